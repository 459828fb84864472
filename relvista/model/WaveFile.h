#pragma once
// RIFF WAVE files of uncompressed PCM sound (8 or 16 bits, one or two
// channels): sample values to text files and curve ordinates to sound.
// Eight-bit samples are unsigned bytes centred on 128, as every other player
// reads them; they become and come from values centred on 0 (−128 to 127).
#include <cstdint>
#include <string>
#include <vector>

namespace relvista {

struct WaveHeader {
  std::uint16_t FormatTag = 0;
  std::uint16_t Channels = 0;
  std::uint32_t SampleRate = 0;
  std::uint16_t BlockAlign = 0;
  std::uint16_t BitsPerSample = 0;
  std::uint32_t DataOffset = 0; // first sample byte
  std::uint32_t DataSize = 0;   // bytes of samples
  int bytesPerValue() const { return BitsPerSample == 16 ? 2 : 1; }
  bool stereo() const { return Channels == 2; }
  // Values of both channels together.
  std::uint32_t valueCount() const {
    return DataSize / static_cast<std::uint32_t>(bytesPerValue());
  }
  // "8 bits mono", "16 bits mono", "8 bits stéréo" or "16 bits stéréo".
  std::string mode() const;
};

// Reads and checks the header; false with a message in French for anything
// but 8- or 16-bit PCM in one or two channels whose data lie inside the file.
// The "data" tag is looked for at the byte offsets 36 to 40.
bool ReadWaveHeader(const std::string& path, WaveHeader& header, std::string& error);

// Writes the samples as decimal integers, one a line: all values to `mainPath`
// and, in stereo, the left ones to `leftPath` and the right ones to `rightPath`.
bool WaveToText(const std::string& wavePath, const WaveHeader& header, const std::string& mainPath,
                const std::string& leftPath, const std::string& rightPath, std::string& error);

// Mean, extremes and amplitude (the larger distance from the mean) of ordinates.
struct OrdinateSpread {
  double Min = 0, Max = 0, Mean = 0, Amplitude = 0;
};
OrdinateSpread SpreadOf(const std::vector<double>& ys);

// The four sound modes: mono 8, mono 16, stereo 8, stereo 16 bits.
enum WaveMode { WaveMono8 = 0, WaveMono16 = 1, WaveStereo8 = 2, WaveStereo16 = 3 };
// 11025 × 2^rateIndex hertz, rateIndex from 0 to 2.
std::uint32_t WaveRate(int rateIndex);

// Writes the ordinates as samples round((y − mean) × scale), the scale being
// 128 / A (8 bits, held within −128..127) or 32767 / A (16 bits), 0 when A
// is 0. In stereo the
// ordinates go two by two as (left, right), an odd last one to both sides.
// The file appears only once complete.
bool WriteCurveWave(const std::string& path, const std::vector<double>& ys, int rateIndex,
                    WaveMode mode, std::string& error);

} // namespace relvista
