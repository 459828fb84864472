/*
 * Stores computed points as fixed 28-byte binary records and reads them back, and handles the
 * plain text files of the work folder. The record writer gathers up to 1024 encoded records in its
 * own buffer and writes them in one call, keeping a failure flag from open to close. The text
 * reader refuses files past fixed size and line limits before splitting them.
 */
#include "PointsFile.h"

#include "BoundedFile.h"

#include <algorithm>
#include <filesystem>

#include <bit>
#include <cstring>

namespace relvista {

namespace {

void putDouble(double v, unsigned char* p) {
  // The file is little-endian on any host: a big-endian host writes the bytes least significant
  // first.
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, 8);
  } else {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(bits >> (8 * i));
  }
}

double getDouble(const unsigned char* p) {
  double v;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, 8);
  } else {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    std::memcpy(&v, &bits, 8);
  }
  return v;
}

} // namespace

void EncodePointRecord(const PointRecord& r, unsigned char out[PointRecordSize]) {
  putDouble(r.t, out);
  putDouble(r.x, out + 8);
  putDouble(r.y, out + 16);
  out[24] = r.pen;
  // Padding is zeroed so that identical points give identical file bytes.
  out[25] = out[26] = out[27] = 0;
}

PointRecord DecodePointRecord(const unsigned char in[PointRecordSize]) {
  PointRecord r;
  r.t = getDouble(in);
  r.x = getDouble(in + 8);
  r.y = getDouble(in + 16);
  r.pen = in[24];
  return r;
}

PointsFileWriter::~PointsFileWriter() { close(); }

bool PointsFileWriter::open(const std::string& path) {
  close();
  failed_ = false;
  f_ = std::fopen(path.c_str(), "wb");
  // The records are gathered here; the stream's own buffer would only copy them again.
  if (f_) std::setvbuf(f_, nullptr, _IONBF, 0);
  return f_ != nullptr;
}

void PointsFileWriter::flush() {
  if (used_ && std::fwrite(buf_, 1, used_, f_) != used_) failed_ = true;
  used_ = 0;
}

bool PointsFileWriter::write(const PointRecord& r) {
  if (!f_) return false;
  // The buffer holds 1024 records (28672 bytes), so the 1025th write first flushes the 1024
  // waiting ones.
  if (used_ + PointRecordSize > sizeof buf_) flush();
  EncodePointRecord(r, buf_ + used_);
  used_ += PointRecordSize;
  // A failed flush stays recorded until the next open, so every later write returns false too.
  return !failed_;
}

bool PointsFileWriter::close() {
  if (f_) {
    flush();
    if (std::fclose(f_) != 0) failed_ = true;
    f_ = nullptr;
  }
  return !failed_;
}

bool ReadPointsFile(const std::string& path, std::vector<PointRecord>& out) {
  out.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char buf[PointRecordSize];
  while (std::fread(buf, 1, PointRecordSize, f) == PointRecordSize) out.push_back(DecodePointRecord(buf));
  std::fclose(f);
  return true;
}

TextLinesWriter::~TextLinesWriter() { close(); }

bool TextLinesWriter::open(const std::string& path) {
  close();
  f_ = std::fopen(path.c_str(), "wb");
  return f_ != nullptr;
}

void TextLinesWriter::line(const std::string& text) {
  if (!f_) return;
  std::fwrite(text.data(), 1, text.size(), f_);
  std::fwrite("\r\n", 1, 2, f_);
}

void TextLinesWriter::close() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& out, std::string* why) {
  out.clear();
  if (why) why->clear();
  std::error_code ec;
  // A missing file keeps its callers' own wording.
  if (std::filesystem::status(path, ec).type() == std::filesystem::file_type::not_found) return false;
  std::string bytes, error;
  if (!ReadBoundedFile(path, MaxTextFileSize, bytes, error)) {
    if (why) *why = error;
    return false;
  }
  const std::size_t count = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  // With exactly MaxTextFileLines newlines, any text after the last one would be one line more, so
  // such a file is refused unless it ends with a newline.
  if (count > MaxTextFileLines || (count == MaxTextFileLines && !bytes.empty() && bytes.back() != '\n')) {
    if (why) *why = path + " : plus de " + std::to_string(MaxTextFileLines) + " lignes, fichier trop long !";
    return false;
  }
  out.reserve(count + 1);
  ForEachLine(bytes, [&out](std::string_view line) { out.emplace_back(line); });
  return true;
}

} // namespace relvista
