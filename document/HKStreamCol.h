#pragma once
// Named-stream container: several named byte streams in one file, the whole
// compressed with the -lh5- coder. Layout: two flag bytes ("&" compressed or
// " " stored; "*" encrypted or " "), then the body, which is the inner image
// (magic 01..08, signed 32-bit entry count, then per entry a 16-bit name
// length, the name, a signed 32-bit data size and the data), compressed when
// the first flag says so. Integers are little-endian.
#include "Lh5Coder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TCustomHKStreams {
public:
  struct Entry {
    std::string Name; // 8-bit characters
    std::vector<uint8_t> Data;
  };

  TCustomHKStreams() = default;
  virtual ~TCustomHKStreams() = default;

  // Kept sorted by name without regard to case.
  const std::vector<Entry>& Streams() const { return Streams_; }

  bool Compressed = true;
  bool Encrypted = false;
  std::string Key;
  // Asked for the key when reading an encrypted file; may change it.
  std::function<void(TCustomHKStreams& sender, std::string& key)> OnAskForKey;
  // Told before a corrupt-file error is raised.
  std::function<void(TCustomHKStreams& sender)> OnCorrupt;

  // Copies the whole source into a new entry. An empty name is ignored, and
  // so is a name already present (ignoring case): the first data stays.
  void AddStream(const std::string& name, std::span<const uint8_t> source);
  // Appends the entry's data to target; false (target untouched) when the
  // name is not there. Names are found without regard to case.
  bool GetStream(const std::string& name, std::vector<uint8_t>& target) const;
  // The entry's data in place (empty when the name is not there), for
  // readers that need no copy of their own.
  std::span<const uint8_t> StreamData(const std::string& name) const;
  void Clear() { Streams_.clear(); }

  // Set by a read whose compressed body ended before its declared size: the
  // entries hold what the file still had (the last one possibly cut short),
  // and the document is damaged.
  bool PartlyRead = false;

  // Replaces all entries with the file's. Raises ECorruptFile ("File is
  // corrupt.") for anything that is not a sound container, after OnCorrupt;
  // file-system failures raise std::filesystem::filesystem_error.
  void LoadFromFile(const std::filesystem::path& path);
  // Writes a temporary file in the same folder and renames it over the
  // target, so a failed save leaves the previous file whole. Failures raise
  // std::filesystem::filesystem_error.
  void SaveToFile(const std::filesystem::path& path) const;

  // The same, in memory.
  void LoadFromBytes(std::span<const uint8_t> file);
  std::vector<uint8_t> SaveToBytes() const;

private:
  [[noreturn]] void corrupt();
  const Entry* find(const std::string& name) const;
  std::vector<Entry> Streams_;
};

// The container as a component with published settings.
class THKStreams : public TCustomHKStreams {
public:
  // The entry at this position of the sorted list; out of range does nothing.
  bool GetStreamAt(int index, std::vector<uint8_t>& target) const;
};

// Reads a whole file, refusing anything larger than `limit` bytes.
std::vector<uint8_t> readWholeFile(const std::filesystem::path& path, size_t limit);
// Writes `bytes` through a temporary file in the same folder renamed over
// `path`. Raises std::filesystem::filesystem_error on failure; the previous
// file is then untouched.
void writeFileReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes);
