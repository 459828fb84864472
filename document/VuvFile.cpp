/*
 * Keeps a document as two line lists, comment lines and option lines, which travel as the "cmnt"
 * and "lopt" streams of an HK stream container. Options are stored as key, value and "//" triples,
 * and each key carries a type prefix. Look-ups go through an open-addressing hash index. Its slots
 * hold line number plus one, and 0 marks an empty slot. Loading fills both lists and then rebuilds
 * the index. put indexes only the lines it appends, and keyLine rebuilds the index whenever the
 * list's buffer or length no longer matches what was indexed.
 */
#include "VuvFile.h"

#include "FloatText.h"
#include "HKStreamCol.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <random>
#include <system_error>

namespace {

// Folds only ASCII A to Z, the same folding keyHash uses, so keys that compare equal here also
// hash alike; bytes above 127 must match exactly.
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
// The lines are counted first so that the list is sized once.
template <class Char>
std::vector<std::basic_string<Char>> splitLines(const Char* p, size_t n, bool* cut) {
  // A CR counts only when no LF follows it, so CR LF ends one line. For "a\r\nb" (n=4) the CR is
  // skipped and the LF counts 1, then the unterminated "b" makes 2.
  size_t count = 0;
  for (size_t i = 0; i < n; ++i)
    if (p[i] == Char('\n') || (p[i] == Char('\r') && !(i + 1 < n && p[i + 1] == Char('\n')))) ++count;
  if (n && p[n - 1] != Char('\r') && p[n - 1] != Char('\n')) ++count;
  // Lines past MaxLines are dropped, and the caller learns of it through cut.
  if (cut) *cut = count > TVuvFile::MaxLines;
  std::vector<std::basic_string<Char>> lines;
  lines.reserve(std::min(count, TVuvFile::MaxLines));
  size_t start = 0;
  for (size_t i = 0; i < n && lines.size() < TVuvFile::MaxLines; ++i) {
    if (p[i] == Char('\r') || p[i] == Char('\n')) {
      lines.emplace_back(p + start, p + i);
      // Steps over the LF of a CR LF pair so that it does not end a second, empty line.
      if (p[i] == Char('\r') && i + 1 < n && p[i + 1] == Char('\n')) ++i;
      start = i + 1;
    }
  }
  if (start < n && lines.size() < TVuvFile::MaxLines) lines.emplace_back(p + start, p + n);
  return lines;
}

// A line can be a key only with a type prefix ("_S_", "_I_", "_B_", "_D_"
// in either case), and every look-up asks for one.
bool mayBeKey(const std::string& line) {
  if (line.size() < 3 || line[0] != '_' || line[2] != '_') return false;
  // OR-ing 0x20 lowers an ASCII capital, so "_S_" and "_s_" both give 's'.
  const char t = static_cast<char>(line[1] | 0x20);
  return t == 's' || t == 'i' || t == 'b' || t == 'd';
}

// Case-blind hash, seeded per process so that no file can be made to put
// all its keys in one chain.
uint64_t keyHash(const std::string& key) {
  // The seed is drawn once per process, so slot order differs from run to run and nothing may rely
  // on it.
  static const uint64_t seed = [] {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
  }();
  // FNV-1a over the folded bytes, then a shift-multiply mix that spreads high bits into the low
  // bits the table mask keeps.
  uint64_t h = 0xcbf29ce484222325ull ^ seed;
  for (unsigned char c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
    h = (h ^ c) * 0x100000001b3ull;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

} // namespace

std::vector<uint8_t> TVuvFile::EncodeComment(const std::vector<std::u16string>& lines) {
  // FF FE is the UTF-16 little-endian byte order mark; each unit is written low byte first, and
  // every line ends with CR LF.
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

std::vector<std::u16string> TVuvFile::DecodeComment(std::span<const uint8_t> bytes, bool* cut) {
  size_t start = 0;
  // The mark is optional, and an odd last byte is ignored because the loop needs both bytes of a
  // unit.
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) start = 2;
  std::u16string text;
  text.reserve((bytes.size() - start) / 2);
  for (size_t i = start; i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return splitLines(text.data(), text.size(), cut);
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

std::vector<std::string> TVuvFile::DecodeLines(std::span<const uint8_t> bytes, bool* cut) {
  return splitLines(reinterpret_cast<const char*>(bytes.data()), bytes.size(), cut);
}

void TVuvFile::fill(const TCustomHKStreams& streams) {
  bool cutComment = false, cutOptions = false;
  CommentLines = DecodeComment(streams.StreamData("cmnt"), &cutComment);
  OptionLines = DecodeLines(streams.StreamData("lopt"), &cutOptions);
  // The document counts as partly read when the container was, or when either list was cut at
  // MaxLines.
  PartlyRead = streams.PartlyRead || cutComment || cutOptions;
  rebuildIndex();
}

void TVuvFile::LoadBytes(std::span<const uint8_t> file) {
  THKStreams streams;
  streams.LoadFromBytes(file);
  fill(streams);
}

bool TVuvFile::LoadFile(const std::filesystem::path& path, int* err) {
  if (err) *err = 0;
  try {
    THKStreams streams;
    streams.LoadFromFile(path);
    fill(streams);
    return true;
  } catch (const std::system_error& e) {
    // The file system's refusal (missing, a folder, no permission): the
    // caller can say which.
    if (err) *err = e.code().value();
    return false;
  } catch (const std::bad_alloc&) {
    // Other exceptions, such as ECorruptFile, fall through to the last handler and leave err at 0.
    if (err) *err = ENOMEM;
    return false;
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

bool TVuvFile::SaveFile(const std::filesystem::path& path, int* err) const {
  if (err) *err = 0;
  try {
    writeFileReplacing(path, SaveBytes());
    return true;
  } catch (const std::system_error& e) {
    if (err) *err = e.code().value();
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

void TVuvFile::rebuildIndex() const {
  size_t candidates = 0;
  for (const auto& line : OptionLines) candidates += mayBeKey(line);
  // The size is a power of two, at least 16 and at least twice the candidates, so the table stays
  // at most half full and every probe meets an empty slot. With 20 candidates: 16, then 32, then
  // 64.
  size_t size = 16;
  while (size < 2 * candidates) size *= 2;
  Slots_.assign(size, 0);
  Used_ = 0;
  IndexedLines_ = 0;
  // These two record what the index covers; keyLine compares them with the live list to see
  // whether it must rebuild.
  IndexedData_ = OptionLines.data();
  for (size_t i = 0; i < OptionLines.size(); ++i) indexLine(i);
  IndexedLines_ = OptionLines.size();
}

// Adds the line when it can be a key and no earlier line holds the same key.
void TVuvFile::indexLine(size_t line) const {
  const std::string& key = OptionLines[line];
  if (!mayBeKey(key)) return;
  // Doubles the table before the insert would pass half full, then reinserts every stored line
  // number. After the swap, old holds the previous slots.
  if (2 * (Used_ + 1) > Slots_.size()) {
    std::vector<uint32_t> old(Slots_.size() * 2, 0);
    old.swap(Slots_);
    for (uint32_t s : old)
      if (s) {
        size_t at = keyHash(OptionLines[s - 1]) & (Slots_.size() - 1);
        while (Slots_[at]) at = (at + 1) & (Slots_.size() - 1);
        Slots_[at] = s;
      }
  }
  size_t at = keyHash(key) & (Slots_.size() - 1);
  // Linear probing. On a case-blind duplicate the earliest line wins, so later copies of a key are
  // never found.
  for (; Slots_[at]; at = (at + 1) & (Slots_.size() - 1))
    if (equalsNoCase(OptionLines[Slots_[at] - 1], key)) return;
  Slots_[at] = static_cast<uint32_t>(line + 1);
  ++Used_;
}

size_t TVuvFile::keyLine(const std::string& key) const {
  if (IndexedData_ != OptionLines.data() || IndexedLines_ != OptionLines.size() || Slots_.empty()) rebuildIndex();
  for (size_t at = keyHash(key) & (Slots_.size() - 1); Slots_[at]; at = (at + 1) & (Slots_.size() - 1))
    if (equalsNoCase(OptionLines[Slots_[at] - 1], key)) return Slots_[at] - 1;
  return std::string::npos;
}

void TVuvFile::put(const std::string& key, const std::string& value) {
  const size_t i = keyLine(key);
  if (i != std::string::npos) {
    // An existing key's value line is overwritten in place. If the key is the last line, the value
    // is appended after it.
    if (i + 1 < OptionLines.size()) {
      OptionLines[i + 1] = value;
      return;
    }
    OptionLines.push_back(value);
  } else {
    // A new key is written as a full triple, which is the form find accepts.
    OptionLines.push_back(key);
    OptionLines.push_back(value);
    OptionLines.push_back("//");
  }
  // The list may have moved as it grew: the slots hold line numbers, so
  // only the new lines need adding.
  for (size_t k = IndexedLines_; k < OptionLines.size(); ++k) indexLine(k);
  IndexedLines_ = OptionLines.size();
  IndexedData_ = OptionLines.data();
}

const std::string* TVuvFile::find(const std::string& key) const {
  const size_t i = keyLine(key);
  // Only a key followed by a value and then "//" counts; anything else gives nullptr, and the
  // getter returns its default.
  if (i == std::string::npos || i + 2 >= OptionLines.size() || OptionLines[i + 2] != "//") return nullptr;
  return &OptionLines[i + 1];
}

void TVuvFile::PutText(const std::string& name, const std::string& text) {
  // Empty text is stored as a single blank, and GetText hands that blank back.
  put("_S_" + name, text.empty() ? std::string(" ") : text);
}
void TVuvFile::PutInt(const std::string& name, int32_t value) { put("_I_" + name, std::to_string(value)); }
void TVuvFile::PutBool(const std::string& name, bool value) { put("_B_" + name, value ? "T" : "F"); }
void TVuvFile::PutFloat(const std::string& name, double value) {
  // Written with 15 significant digits.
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
  // from_chars must consume the whole rest of the text. " +42" gives 42, while "42x", a blank
  // value or a number outside int32 gives def.
  const auto r = std::from_chars(b, e, n);
  if (r.ec != std::errc() || r.ptr != e || b == e) return def;
  return n;
}

bool TVuvFile::GetBool(const std::string& name, bool def) const {
  const std::string* v = find("_B_" + name);
  // Only an exact "T" is true; any other stored value is false.
  return v ? *v == "T" : def;
}

double TVuvFile::GetFloat(const std::string& name, double def) const {
  const std::string* v = find("_D_" + name);
  long double x = 0;
  if (!v || !parseFloat(*v, x)) return def;
  const double d = static_cast<double>(x);
  // Infinite or NaN results, including values that overflow the cast to double, return def.
  return std::isfinite(d) ? d : def;
}
