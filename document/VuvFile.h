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

class TVuvFile {
public:
  std::vector<std::string> OptionLines;     // the "lopt" lines, ANSI bytes
  std::vector<std::u16string> CommentLines; // the "cmnt" lines

  // Reads a document; when reading fails in any way nothing is loaded (both
  // lists stay as they were). Returns whether the file was a readable container.
  bool LoadFile(const std::filesystem::path& path);
  // Writes a new compressed container through a temporary file renamed over
  // the target. Returns false on failure, leaving the previous file whole.
  bool SaveFile(const std::filesystem::path& path) const;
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

  // Stream encodings, exposed for tests.
  static std::vector<uint8_t> EncodeComment(const std::vector<std::u16string>& lines);
  static std::vector<std::u16string> DecodeComment(std::span<const uint8_t> bytes);
  static std::vector<uint8_t> EncodeLines(const std::vector<std::string>& lines);
  static std::vector<std::string> DecodeLines(std::span<const uint8_t> bytes);

private:
  void put(const std::string& key, const std::string& value);
  // The value line of the key, or null when absent or not closed by "//".
  const std::string* find(const std::string& key) const;
};
