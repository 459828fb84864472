#pragma once
// Points files: 28-byte records, parameter value, x and y as little-endian
// 64-bit floats, the pen state byte and three bytes of padding.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace relvista {

enum : std::uint8_t { PenStart = 0, PenJoin = 1, PenFailed = 3 };

struct PointRecord {
  double t = 0;
  double x = 0;
  double y = 0;
  std::uint8_t pen = PenStart;
};

constexpr std::size_t PointRecordSize = 28;

void EncodePointRecord(const PointRecord& r, unsigned char out[PointRecordSize]);
PointRecord DecodePointRecord(const unsigned char in[PointRecordSize]);

// Streams records to a file through a buffer of its own (a computation
// writes thousands of records); closes it on destruction.
class PointsFileWriter {
public:
  PointsFileWriter() = default;
  ~PointsFileWriter();
  PointsFileWriter(const PointsFileWriter&) = delete;
  PointsFileWriter& operator=(const PointsFileWriter&) = delete;
  // Truncates or creates the file; false when it cannot be created.
  bool open(const std::string& path);
  bool write(const PointRecord& r);
  bool close(); // false when a write failed
  bool isOpen() const { return f_ != nullptr; }

private:
  void flush();
  static constexpr std::size_t kBufferedRecords = 1024;
  std::FILE* f_ = nullptr;
  bool failed_ = false;
  std::size_t used_ = 0; // bytes waiting in buf_
  unsigned char buf_[kBufferedRecords * PointRecordSize];
};

// Reads every whole record; false when the file cannot be opened. A trailing
// partial record is ignored.
bool ReadPointsFile(const std::string& path, std::vector<PointRecord>& out);

// Text files of the work folder (errors, legends): lines ended by CR LF.
class TextLinesWriter {
public:
  ~TextLinesWriter();
  bool open(const std::string& path);
  void line(const std::string& text);
  void close();

private:
  std::FILE* f_ = nullptr;
};

// Most lines a text file of the curve tool (data, imposed values) may have:
// beyond, it holds more than a curve may draw and is refused rather than
// read into memory many times its size.
constexpr std::size_t MaxTextFileLines = 4000000;
// Largest such file: a window file carries them whole, so the same limit.
constexpr std::size_t MaxTextFileSize = 256u << 20;

// The file's lines (CR LF or LF). False when it is missing (`why` empty), or
// is no regular file, is larger than MaxTextFileSize or holds more than
// MaxTextFileLines lines (`why` says so in French).
bool ReadTextLines(const std::string& path, std::vector<std::string>& out, std::string* why = nullptr);

} // namespace relvista
