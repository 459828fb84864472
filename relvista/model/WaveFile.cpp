/*
 * Reads and checks the header of PCM WAVE files, dumps their samples as decimal text, and writes
 * curve ordinates as a new WAVE file. ReadWaveHeader must run first: WaveToText relies on the
 * WaveHeader it fills for the data offset, size and sample width, and reopens the file itself.
 * SpreadOf supplies the mean and amplitude that WriteCurveWave uses to centre and scale its
 * samples. Little-endian helpers read and write the header fields the same way on any host.
 */
#include "WaveFile.h"

#include "BoundedFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace relvista {

namespace {
// A RIFF file states its size in 32 bits: nothing larger is a sound file.
constexpr std::size_t MaxWaveFileSize = 0xFFFFFFFFull + 8;
} // namespace

namespace {

// Deleter for unique_ptr, so that each early return closes its files.
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Assembling byte by byte keeps the file's little-endian order whatever the host's byte order.
std::uint16_t le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void put16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

const char* const kUnsupported = " : seuls les sons non compressés (PCM) de 8 ou 16 bits, mono ou "
                                 "stéréo, peuvent être convertis.";

} // namespace

// The mode is read from BlockAlign: 2 is ambiguous and settled by the sample width, and any other
// value reads as 16-bit stereo, which after ReadWaveHeader's checks can only be 4.
std::string WaveHeader::mode() const {
  switch (BlockAlign) {
  case 1:
    return "8 bits mono";
  case 2:
    return BitsPerSample == 16 ? "16 bits mono" : "8 bits stéréo";
  default:
    return "16 bits stéréo";
  }
}

bool ReadWaveHeader(const std::string& path, WaveHeader& h, std::string& error) {
  File f(OpenBoundedFile(path, MaxWaveFileSize, error));
  if (!f) return false;
  // The size is taken first so that the announced data can later be checked against it.
  std::fseek(f.get(), 0, SEEK_END);
  const long fileSize = std::ftell(f.get());
  std::fseek(f.get(), 0, SEEK_SET);
  // Zeroed so that bytes past a short read compare as zeros; 48 bytes leave room for a data tag at
  // offset 40 with its size after it.
  unsigned char b[48] = {};
  const std::size_t got = std::fread(b, 1, sizeof b, f.get());
  if (got < 44 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0 ||
      std::memcmp(b + 12, "fmt ", 4) != 0) {
    error = "Le fichier " + path + " n'est pas un fichier son WAV.";
    return false;
  }
  h = WaveHeader{};
  h.FormatTag = le16(b + 20);
  h.Channels = le16(b + 22);
  h.SampleRate = le32(b + 24);
  h.BlockAlign = le16(b + 32);
  h.BitsPerSample = le16(b + 34);
  const std::uint32_t fmtSize = le32(b + 16);
  if (h.FormatTag != 1) {
    error = "Son compressé ou codé autrement qu'en PCM (format " + std::to_string(h.FormatTag) +
            ")" + kUnsupported;
    return false;
  }
  if ((h.BitsPerSample != 8 && h.BitsPerSample != 16) || (h.Channels != 1 && h.Channels != 2)) {
    error = "Son de " + std::to_string(h.BitsPerSample) + " bits sur " +
            std::to_string(h.Channels) + " voie(s)" + kUnsupported;
    return false;
  }
  // BlockAlign must equal channels × bits / 8, for example 2 × 16 / 8 = 4 for 16-bit stereo.
  if (h.BlockAlign != h.Channels * h.BitsPerSample / 8 || h.SampleRate == 0 || fmtSize < 16) {
    error = "En-tête du fichier son " + path + " incohérent (taille des blocs ou fréquence).";
    return false;
  }
  int at = -1;
  // The tag sits at 36 after a 16-byte format chunk; offsets up to 40 accept a few extra format
  // bytes.
  for (int off = 36; off <= 40 && at < 0; ++off)
    if (std::memcmp(b + off, "data", 4) == 0) at = off;
  if (at < 0) {
    error = "DATA non trouvé!";
    return false;
  }
  h.DataSize = le32(b + at + 4);
  h.DataOffset = static_cast<std::uint32_t>(at + 8);
  // Summed in 64 bits so that offset plus size cannot wrap; a failed ftell gives −1 and is
  // refused.
  if (fileSize < 0 || static_cast<std::uint64_t>(h.DataOffset) + h.DataSize >
                          static_cast<std::uint64_t>(fileSize)) {
    error = "Fichier son " + path + " tronqué : les données annoncées (" +
            std::to_string(h.DataSize) + " octets) dépassent la fin du fichier.";
    return false;
  }
  return true;
}

bool WaveToText(const std::string& wavePath, const WaveHeader& h, const std::string& mainPath,
                const std::string& leftPath, const std::string& rightPath, std::string& error) {
  std::string why;
  File in(OpenBoundedFile(wavePath, MaxWaveFileSize, why));
  if (!in) {
    error = why;
    return false;
  }
  if (std::fseek(in.get(), static_cast<long>(h.DataOffset), SEEK_SET) != 0) {
    error = "Impossible de lire le fichier " + wavePath;
    return false;
  }
  auto create = [&error](const std::string& p) {
    File f(std::fopen(p.c_str(), "wb"));
    if (!f) error = "Impossible de créer le fichier " + p;
    return f;
  };
  File main = create(mainPath);
  if (!main) return false;
  File left, right;
  if (h.stereo()) {
    left = create(leftPath);
    if (!left) return false;
    right = create(rightPath);
    if (!right) return false;
  }
  const int bytes = h.bytesPerValue();
  // Both block sizes are multiples of every frame size (1, 2 or 4 bytes), so each read ends on a
  // whole left/right pair and the alternation below stays in step.
  const std::size_t block = bytes == 2 ? 65536 : 32768;
  std::vector<unsigned char> buf(block);
  // Only whole values (and whole left/right pairs) are converted.
  const std::uint32_t frame = static_cast<std::uint32_t>(bytes * h.Channels);
  // Example: with 4-byte frames, 10 data bytes convert only 8.
  std::uint32_t remaining = h.DataSize / frame * frame;
  bool isLeft = true;
  bool ok = true;
  char line[16];
  while (remaining > 0 && ok) {
    const std::size_t want = std::min<std::size_t>(block, remaining);
    if (std::fread(buf.data(), 1, want, in.get()) != want) {
      error = "Lecture interrompue dans le fichier " + wavePath;
      return false;
    }
    remaining -= static_cast<std::uint32_t>(want);
    for (std::size_t i = 0; i + static_cast<std::size_t>(bytes) <= want;
         i += static_cast<std::size_t>(bytes)) {
      // 16-bit samples are signed; 8-bit ones are shifted from 0..255 to −128..127.
      const int v = bytes == 2 ? static_cast<int>(static_cast<std::int16_t>(le16(&buf[i])))
                               : static_cast<int>(buf[i]) - 128;
      // 16 bytes hold the longest line, −32768 followed by CR LF.
      const int n = std::snprintf(line, sizeof line, "%d\r\n", v);
      const auto len = static_cast<std::size_t>(n);
      ok = std::fwrite(line, 1, len, main.get()) == len;
      if (h.stereo() && ok) {
        // Stereo values alternate, left first, and each one also goes to the main file.
        ok = std::fwrite(line, 1, len, (isLeft ? left : right).get()) == len;
        isLeft = !isLeft;
      }
    }
  }
  // release() comes before fclose so that the deleter does not close again, and a failed close
  // counts as a failed write.
  for (File* f : {&main, &left, &right})
    if (*f && std::fclose(f->release()) != 0) ok = false;
  if (!ok) error = "Ecriture impossible du fichier " + mainPath;
  return ok;
}

OrdinateSpread SpreadOf(const std::vector<double>& ys) {
  OrdinateSpread s;
  if (ys.empty()) return s;
  s.Min = s.Max = ys.front();
  double sum = 0;
  for (double y : ys) {
    s.Min = std::min(s.Min, y);
    s.Max = std::max(s.Max, y);
    sum += y;
  }
  s.Mean = sum / static_cast<double>(ys.size());
  // Example: 0, 1 and 4 have mean 5/3, so the amplitude is 4 − 5/3 = 7/3.
  s.Amplitude = std::max(s.Mean - s.Min, s.Max - s.Mean);
  return s;
}

std::uint32_t WaveRate(int rateIndex) {
  // Out-of-range indexes are clamped: 0, 1 and 2 give 11025, 22050 and 44100 Hz.
  return 11025u << std::clamp(rateIndex, 0, 2);
}

bool WriteCurveWave(const std::string& path, const std::vector<double>& ys, int rateIndex,
                    WaveMode mode, std::string& error) {
  const bool stereo = mode == WaveStereo8 || mode == WaveStereo16;
  const bool wide = mode == WaveMono16 || mode == WaveStereo16;
  const std::uint16_t channels = stereo ? 2 : 1;
  const std::uint16_t bits = wide ? 16 : 8;
  const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
  const std::uint32_t rate = WaveRate(rateIndex);
  const OrdinateSpread s = SpreadOf(ys);
  const double scale =
      s.Amplitude > 0 && std::isfinite(s.Amplitude) ? (wide ? 32767.0 : 128.0) / s.Amplitude : 0.0;
  auto sample = [&](double y) {
    const double v = std::round((y - s.Mean) * scale);
    // Non-finite results, such as from a NaN ordinate, become silence.
    return std::isfinite(v) ? v : 0.0;
  };

  std::vector<unsigned char> data;
  // Stereo takes two ordinates per frame, so 5 ordinates make 3 frames.
  const std::size_t frames = stereo ? (ys.size() + 1) / 2 : ys.size();
  // Checked before anything is built: the RIFF sizes are 32 bits wide, and the header adds 44
  // bytes.
  if (frames > (0xFFFFFFFFu - 44u) / align) {
    error = "Courbe trop longue pour un fichier son.";
    return false;
  }
  data.reserve(frames * align);
  auto put = [&](double y) {
    const double v = sample(y);
    if (wide) {
      const auto w = static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
      data.push_back(static_cast<unsigned char>(static_cast<std::uint16_t>(w) & 0xFF));
      data.push_back(static_cast<unsigned char>(static_cast<std::uint16_t>(w) >> 8));
    } else {
      // Eight-bit PCM is unsigned with silence at 128; the peak +128 is held at +127
      // rather than wrapping round to the opposite extreme.
      data.push_back(static_cast<unsigned char>(static_cast<int>(std::clamp(v, -128.0, 127.0)) + 128));
    }
  };
  if (stereo) {
    for (std::size_t i = 0; i < ys.size(); i += 2) {
      put(ys[i]);
      put(i + 1 < ys.size() ? ys[i + 1] : ys[i]);
    }
  } else {
    for (double y : ys)
      put(y);
  }

  unsigned char head[44];
  std::memcpy(head, "RIFF", 4);
  put32(head + 4, static_cast<std::uint32_t>(36 + data.size()));
  std::memcpy(head + 8, "WAVEfmt ", 8);
  put32(head + 16, 16);
  put16(head + 20, 1);
  put16(head + 22, channels);
  put32(head + 24, rate);
  // Byte rate: frames per second times bytes per frame.
  put32(head + 28, rate * align);
  put16(head + 32, align);
  put16(head + 34, bits);
  std::memcpy(head + 36, "data", 4);
  put32(head + 40, static_cast<std::uint32_t>(data.size()));

  // Written beside the target and renamed: an older file stays whole on failure.
  const std::string temp = path + ".part";
  File out(std::fopen(temp.c_str(), "wb"));
  if (!out) {
    error = "Impossible de créer le fichier " + path;
    return false;
  }
  bool ok = std::fwrite(head, 1, sizeof head, out.get()) == sizeof head;
  if (ok && !data.empty()) ok = std::fwrite(data.data(), 1, data.size(), out.get()) == data.size();
  if (std::fclose(out.release()) != 0) ok = false;
  if (ok) {
    // The old file is removed first because std::rename need not replace an existing target.
    std::remove(path.c_str());
    ok = std::rename(temp.c_str(), path.c_str()) == 0;
  }
  if (!ok) {
    // The partial file is removed on any failure.
    std::remove(temp.c_str());
    error = "Ecriture impossible du fichier " + path;
  }
  return ok;
}

} // namespace relvista
