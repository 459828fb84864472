// The curve tool's other outside files: a sound file's header and samples,
// and a palette file, whatever their bytes, are read or refused with a
// message, never a crash or an unbounded allocation.
#include "PaletteFile.h"
#include "RvcFile.h"
#include "WaveFile.h"

#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 262144) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  static const std::filesystem::path dir = [] {
    const auto d = std::filesystem::temp_directory_path() / "relvista-fuzz-sound";
    std::filesystem::create_directories(d);
    return d;
  }();
  const std::string wav = (dir / "in.wav").string();
  { std::ofstream(wav, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size())); }
  relvista::WaveHeader header;
  std::string error;
  if (relvista::ReadWaveHeader(wav, header, error))
    relvista::WaveToText(wav, header, (dir / "all.txt").string(), (dir / "g.txt").string(),
                         (dir / "d.txt").string(), error);
  (void)relvista::ParsePaletteLines(relvista::DecodeRvcLines(bytes));
  return 0;
}
