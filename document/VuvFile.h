#pragma once
// The plotter document's two streams: "cmnt", the commentary (UTF-16
// little-endian with a byte-order mark, lines ended by CR LF), and "lopt",
// typed key/value entries of three ANSI lines each: the key (type prefix
// "_S_", "_I_", "_B_" or "_D_" and the name), the value, and "//".
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

class TCustomHKStreams;

class TVuvFile {
public:
  // The "lopt" lines, ANSI bytes. The keys are indexed once, so each look-up
  // costs the same whatever the document's size; the index follows Put*
  // and a replaced list, not a line edited in place.
  std::vector<std::string> OptionLines;
  std::vector<std::u16string> CommentLines; // the "cmnt" lines

  // Set by a read of a damaged document that could be read only in part
  // (its compressed stream ends early, or it holds more lines than any
  // document of ours): the lists hold what was read.
  bool PartlyRead = false;

  // No document of ours has this many lines in a stream; beyond it the
  // lines are dropped and the document is read in part.
  static constexpr size_t MaxLines = size_t{1} << 21;

  // Reads a document; when reading fails in any way nothing is loaded (both
  // lists stay as they were). Returns whether the file was a readable container.
  // On failure `err` receives the system's error number when the file could
  // not be read (missing, a folder, permission refused...), 0 when it was read
  // and is not a container.
  bool LoadFile(const std::filesystem::path& path, int* err = nullptr);
  // Writes a new compressed container through a temporary file renamed over
  // the target. Returns false on failure, leaving the previous file whole;
  // `err` then receives the system's error number (0 when there is none).
  bool SaveFile(const std::filesystem::path& path, int* err = nullptr) const;
  // The same, in memory (LoadBytes raises ECorruptFile).
  void LoadBytes(std::span<const uint8_t> file);
  std::vector<uint8_t> SaveBytes() const;

  void SetComment(const std::vector<std::u16string>& lines) { CommentLines = lines; }

  void PutText(const std::string& name, const std::string& text);
  void PutInt(const std::string& name, int32_t value);
  void PutBool(const std::string& name, bool value);
  void PutFloat(const std::string& name, double value);

  std::string GetText(const std::string& name, const std::string& def) const;
  int32_t GetInt(const std::string& name, int32_t def) const;
  bool GetBool(const std::string& name, bool def) const;
  double GetFloat(const std::string& name, double def) const;
  // Whether the entry is there, closed by its "//" (key with its prefix).
  bool HasEntry(const std::string& key) const { return find(key) != nullptr; }

  // Stream encodings, exposed for tests.
  static std::vector<uint8_t> EncodeComment(const std::vector<std::u16string>& lines);
  // The decoders keep at most MaxLines lines and set `cut` when there were more.
  static std::vector<std::u16string> DecodeComment(std::span<const uint8_t> bytes, bool* cut = nullptr);
  static std::vector<uint8_t> EncodeLines(const std::vector<std::string>& lines);
  static std::vector<std::string> DecodeLines(std::span<const uint8_t> bytes, bool* cut = nullptr);

private:
  void put(const std::string& key, const std::string& value);
  // The value line of the key, or null when absent or not closed by "//".
  const std::string* find(const std::string& key) const;
  // The first line equal to the key without regard to case, or npos.
  size_t keyLine(const std::string& key) const;
  void indexLine(size_t line) const;
  void rebuildIndex() const;
  void fill(const TCustomHKStreams& streams);

  // Open addressing over the lines that can be keys (a type prefix): each
  // slot holds a line number plus one, 0 when free.
  mutable std::vector<uint32_t> Slots_;
  mutable size_t Used_ = 0;
  mutable size_t IndexedLines_ = 0;
  mutable const std::string* IndexedData_ = nullptr;
};
