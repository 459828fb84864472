#include "VuvFile.h"

#include "FloatText.h"
#include "HKStreamCol.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool equalsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Lines end at CR LF, CR or LF; a last line without its end still counts.
template <class Char>
std::vector<std::basic_string<Char>> splitLines(const Char* p, size_t n) {
  std::vector<std::basic_string<Char>> lines;
  size_t start = 0;
  for (size_t i = 0; i < n; ++i) {
    if (p[i] == Char('\r') || p[i] == Char('\n')) {
      lines.emplace_back(p + start, p + i);
      if (p[i] == Char('\r') && i + 1 < n && p[i + 1] == Char('\n')) ++i;
      start = i + 1;
    }
  }
  if (start < n) lines.emplace_back(p + start, p + n);
  return lines;
}

} // namespace

std::vector<uint8_t> TVuvFile::EncodeComment(const std::vector<std::u16string>& lines) {
  std::vector<uint8_t> out{0xFF, 0xFE};
  auto unit = [&](char16_t c) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  };
  for (const auto& line : lines) {
    for (char16_t c : line) unit(c);
    unit(u'\r');
    unit(u'\n');
  }
  return out;
}

std::vector<std::u16string> TVuvFile::DecodeComment(std::span<const uint8_t> bytes) {
  size_t start = 0;
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) start = 2;
  std::u16string text;
  text.reserve((bytes.size() - start) / 2);
  for (size_t i = start; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return splitLines(text.data(), text.size());
}

std::vector<uint8_t> TVuvFile::EncodeLines(const std::vector<std::string>& lines) {
  std::vector<uint8_t> out;
  for (const auto& line : lines) {
    out.insert(out.end(), line.begin(), line.end());
    out.push_back('\r');
    out.push_back('\n');
  }
  return out;
}

std::vector<std::string> TVuvFile::DecodeLines(std::span<const uint8_t> bytes) {
  return splitLines(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void TVuvFile::LoadBytes(std::span<const uint8_t> file) {
  THKStreams streams;
  streams.LoadFromBytes(file);
  std::vector<uint8_t> cmnt, lopt;
  streams.GetStream("cmnt", cmnt);
  streams.GetStream("lopt", lopt);
  CommentLines = DecodeComment(cmnt);
  OptionLines = DecodeLines(lopt);
}

bool TVuvFile::LoadFile(const std::filesystem::path& path) {
  try {
    THKStreams streams;
    streams.LoadFromFile(path);
    std::vector<uint8_t> cmnt, lopt;
    streams.GetStream("cmnt", cmnt);
    streams.GetStream("lopt", lopt);
    CommentLines = DecodeComment(cmnt);
    OptionLines = DecodeLines(lopt);
    return true;
  } catch (const std::exception&) {
    // A document that cannot be read is an empty one; the plot refuses it
    // at its signature.
    return false;
  }
}

std::vector<uint8_t> TVuvFile::SaveBytes() const {
  THKStreams streams;
  streams.AddStream("cmnt", EncodeComment(CommentLines));
  streams.AddStream("lopt", EncodeLines(OptionLines));
  return streams.SaveToBytes();
}

bool TVuvFile::SaveFile(const std::filesystem::path& path) const {
  try {
    writeFileReplacing(path, SaveBytes());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TVuvFile::put(const std::string& key, const std::string& value) {
  for (size_t i = 0; i < OptionLines.size(); ++i)
    if (equalsNoCase(OptionLines[i], key)) {
      if (i + 1 < OptionLines.size()) OptionLines[i + 1] = value;
      else OptionLines.push_back(value);
      return;
    }
  OptionLines.push_back(key);
  OptionLines.push_back(value);
  OptionLines.push_back("//");
}

const std::string* TVuvFile::find(const std::string& key) const {
  for (size_t i = 0; i < OptionLines.size(); ++i)
    if (equalsNoCase(OptionLines[i], key)) {
      if (i + 2 >= OptionLines.size() || OptionLines[i + 2] != "//") return nullptr;
      return &OptionLines[i + 1];
    }
  return nullptr;
}

void TVuvFile::PutText(const std::string& name, const std::string& text) {
  put("_S_" + name, text.empty() ? std::string(" ") : text);
}
void TVuvFile::PutInt(const std::string& name, int32_t value) { put("_I_" + name, std::to_string(value)); }
void TVuvFile::PutBool(const std::string& name, bool value) { put("_B_" + name, value ? "T" : "F"); }
void TVuvFile::PutFloat(const std::string& name, double value) {
  put("_D_" + name, formatGeneral(static_cast<long double>(value), 15));
}

std::string TVuvFile::GetText(const std::string& name, const std::string& def) const {
  const std::string* v = find("_S_" + name);
  return v ? *v : def;
}

int32_t TVuvFile::GetInt(const std::string& name, int32_t def) const {
  const std::string* v = find("_I_" + name);
  if (!v) return def;
  const char* b = v->data();
  const char* e = b + v->size();
  while (b < e && *b == ' ') ++b; // leading blanks, as the decimal conversion allows
  if (b < e && *b == '+') ++b;
  int32_t n = 0;
  const auto r = std::from_chars(b, e, n);
  if (r.ec != std::errc() || r.ptr != e || b == e) return def;
  return n;
}

bool TVuvFile::GetBool(const std::string& name, bool def) const {
  const std::string* v = find("_B_" + name);
  return v ? *v == "T" : def;
}

double TVuvFile::GetFloat(const std::string& name, double def) const {
  const std::string* v = find("_D_" + name);
  long double x = 0;
  if (!v || !parseFloat(*v, x)) return def;
  const double d = static_cast<double>(x);
  return std::isfinite(d) ? d : def;
}
