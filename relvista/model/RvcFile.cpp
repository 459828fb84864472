/*
 * Converts the line-based window files between raw Windows-1252 bytes and UTF-8 lines, and maps
 * those lines to and from an RvcWindow. Loading reads a bounded file and decodes it, either into a
 * vector of strings or into RvcLines, which packs every line into one text with end offsets.
 * Saving encodes each line with CRLF and writes the bytes through QSaveFile. WriteRvcWindow emits
 * the records in the order that Reader dispatches on by each line's first character. Reader
 * registers curves, areas and names in a shared RvcReadContext. Once the windows are read,
 * LinkRvcMothers attaches derived curves and then areas to their mothers, and ForgetRvcWindow
 * undoes one window's registration.
 */
#include "RvcFile.h"
#include "BoundedFile.h"
#include "RvcOperationRecords.h"

#include "ColorNames.h"
#include "CurveState.h"
#include "FileErrorText.h"
#include "FontText.h"
#include "GCAire.h"
#include "Formula.h"
#include "NumberFormat.h"
#include "RvcKindFields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <unordered_set>
#include <stdexcept>

namespace relvista {

// ---- code page ----

namespace {
// Windows-1252 bytes 0x80..0x9F; 0 where the byte is unassigned (kept as the same code point).
const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                            0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Handles only code points below 0x10000, which is all this file passes in: either a byte value or
// a table entry. For example, 0x20AC becomes the three bytes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
} // namespace

// Each input byte becomes exactly one code point, so the output is at least as long as the input.
// Bytes 0x80..0x9F that have a table entry take that entry. Every other byte, including the
// unassigned ones, keeps its own value: 0xE9 becomes U+00E9, which is C3 A9.
std::string Cp1252ToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    // The table is indexed by b - 0x80, so the range test must come first to keep the index within
    // its 32 entries.
    if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80]) appendUtf8(out, kHigh[b - 0x80]);
    else appendUtf8(out, b);
  }
  return out;
}

// Inverts Cp1252ToUtf8 one code point at a time. Continuation bytes are masked but not checked. A
// lead byte whose sequence would run past the end is taken as a single byte.
std::string Utf8ToCp1252(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    char32_t cp;
    std::size_t n;
    // Four-byte sequences decode to 0x110000, which no table entry equals, so they always come out
    // as '?'.
    if (b < 0x80) cp = b, n = 1;
    else if ((b & 0xE0) == 0xC0 && i + 1 < s.size()) cp = ((b & 0x1F) << 6) | (s[i + 1] & 0x3F), n = 2;
    else if ((b & 0xF0) == 0xE0 && i + 2 < s.size())
      cp = ((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F), n = 3;
    else if ((b & 0xF8) == 0xF0 && i + 3 < s.size()) cp = 0x110000, n = 4;
    else cp = b, n = 1; // a stray byte is taken as it is
    i += n;
    // Code points below 0x80 and from 0xA0 to 0xFF are the same number in Windows-1252, so they
    // are written as one byte without a table search.
    if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100)) {
      out += static_cast<char>(cp);
      continue;
    }
    // The search below maps table values back to their byte, for example U+2026 to 0x85. It also
    // maps U+0081 (an unassigned slot) back to 0x81, so such bytes survive a decode and encode.
    // Anything else stays '?'.
    char mapped = '?';
    for (int k = 0; k < 32; ++k)
      if (kHigh[k] == cp || (!kHigh[k] && cp == static_cast<char32_t>(0x80 + k))) mapped = static_cast<char>(0x80 + k);
    out += mapped;
  }
  return out;
}

// Splits on LF and drops one CR before each LF, so both CRLF and LF files give the same lines. A
// trailing LF adds no empty last line: "a\r\nb\r\n" gives ["a", "b"]. Empty input gives no lines.
std::vector<std::string> DecodeRvcLines(const std::string& bytes) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  std::string cur;
  for (char c : bytes) {
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(Cp1252ToUtf8(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  // A last line without a newline is kept only when it has characters.
  if (!cur.empty()) {
    if (cur.back() == '\r') cur.pop_back();
    lines.push_back(Cp1252ToUtf8(cur));
  }
  return lines;
}

// Builds the packed form from a vector, one append per line, so the length limit applies here too.
RvcLines::RvcLines(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) append(l);
}

// Each line is added to the shared text, and the running end offset is stored in starts_. A line
// that would push the total past 32 bits throws std::length_error. LoadRvcLines turns that into a
// size message.
void RvcLines::append(std::string_view line) {
  // Offsets are 32-bit: the largest window file, even in 3-byte UTF-8, stays far below.
  if (text_.size() + line.size() > UINT32_MAX) throw std::length_error("texte trop long");
  text_.append(line);
  starts_.push_back(static_cast<std::uint32_t>(text_.size()));
}

// Same result as DecodeRvcLines, but into packed storage. The line splitting is done by
// ForEachLine.
RvcLines DecodeRvcText(const std::string& bytes) {
  RvcLines lines;
  lines.reserve(bytes.size(), static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  // Memory is reserved up front for the whole byte count and for one entry per LF plus one.
  ForEachLine(bytes, [&lines](std::string_view raw) {
    // Plain ASCII lines (all the numbers of a data block) need no conversion.
    if (std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      lines.append(raw);
    else
      lines.append(Cp1252ToUtf8(std::string(raw)));
  });
  return lines;
}

namespace {
// Every line, the last included, ends with CRLF. A file of n lines therefore decodes back into the
// same n lines.
void encodeLine(std::string& out, const std::string& utf8) {
  out += Utf8ToCp1252(utf8);
  out += "\r\n";
}

std::string encodeLines(const std::string* first, const std::string* last) {
  std::string out;
  for (const std::string* l = first; l != last; ++l) encodeLine(out, *l);
  return out;
}

std::string encodeLines(const RvcLines& lines, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) encodeLine(out, lines[i]);
  return out;
}

// What is saved must open again: a file past the readers' limit is not written.
bool saveBytes(const std::string& path, const std::string& bytes, std::string& error) {
  // The size is checked on the encoded bytes before anything is opened, so an oversized save never
  // touches the existing file.
  if (bytes.size() > RvcMaxFileSize) {
    error = "Le fichier " + path + " aurait plus de " + SizeText(RvcMaxFileSize) +
            " : trop volumineux pour \xC3\xAAtre relu, il n'est pas enregistr\xC3\xA9.";
    return false;
  }
  // QSaveFile writes to a temporary file and replaces the target only on commit(). A failed write,
  // flush or commit therefore leaves the earlier file in place, as the message says.
  QSaveFile f(QString::fromStdString(path));
  // errno is cleared before each step so that the message reports this step's cause rather than a
  // stale value.
  errno = 0;
  if (!f.open(QIODevice::WriteOnly)) {
    error = CannotCreateFileMessage(path, errno);
    return false;
  }
  errno = 0;
  if (f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) || !f.flush() ||
      !f.commit()) {
    error = "Erreur d'\xC3\xA9" "criture du fichier " + path + " (" + FrenchReasonForErrno(errno, true) +
            ") : l'ancien fichier est conserv\xC3\xA9.";
    return false;
  }
  return true;
}
} // namespace

// Returns the bytes that SaveRvcLines would write for the same lines, without touching any file.
std::string EncodeRvcLines(const std::vector<std::string>& lines) {
  return encodeLines(lines.data(), lines.data() + lines.size());
}

bool SaveRvcLines(const std::string& path, const std::vector<std::string>& lines, std::string& error) {
  return SaveRvcLines(path, lines.data(), lines.data() + lines.size(), error);
}

bool SaveRvcLines(const std::string& path, const std::string* first, const std::string* last, std::string& error) {
  return saveBytes(path, encodeLines(first, last), error);
}

// Saves only lines [from, to) of a packed text. The data block restore uses this to write one
// block out of a window file.
bool SaveRvcLines(const std::string& path, const RvcLines& lines, std::size_t from, std::size_t to, std::string& error) {
  return saveBytes(path, encodeLines(lines, from, to), error);
}

// The size limit is enforced while reading, so a file above RvcMaxFileSize fails here with
// ReadBoundedFile's message.
bool LoadRvcLines(const std::string& path, std::vector<std::string>& lines, std::string& error) {
  std::string bytes;
  if (!ReadBoundedFile(path, RvcMaxFileSize, bytes, error)) return false;
  lines = DecodeRvcLines(bytes);
  return true;
}

// Packed variant. Any exception from decoding, the 32-bit offset limit in particular, becomes a
// "too large" error instead of escaping.
bool LoadRvcLines(const std::string& path, RvcLines& lines, std::string& error) {
  std::string bytes;
  if (!ReadBoundedFile(path, RvcMaxFileSize, bytes, error)) return false;
  try {
    lines = DecodeRvcText(bytes);
  } catch (const std::exception&) {
    error = "Fichier " + path + " trop volumineux pour un fichier Relvista.";
    return false;
  }
  return true;
}

// These are the kinds whose first label WriteRvcWindow treats as a data file whose lines are
// embedded after the curve record.
bool KindCarriesData(char kind) { return kind == 'B' || kind == 'C' || kind == 'L' || kind == 'W'; }

std::string TooManyListWindowsMessage(const std::string& path) {
  return "La liste " + path + " nomme plus de " + std::to_string(MaxListWindows) +
         " fen\xC3\xAAtres : elle n'est pas ouverte (" + std::to_string(MaxListWindows) + " au plus).";
}

// Puts the number before a ".rvc" suffix, matched in any letter case, or at the end when there is
// none. "Plot.RVC" with k = 2 gives "Plot2.RVC", "plot" gives "plot2", and k <= 0 returns the path
// unchanged.
std::string NumberedSavePath(const std::string& first, int k) {
  if (k <= 0) return first;
  const std::string lower = QString::fromStdString(first).toLower().toStdString();
  const std::size_t dot = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".rvc") == 0 ? first.size() - 4
                                                                                                 : first.size();
  return first.substr(0, dot) + std::to_string(k) + first.substr(dot);
}

// Swaps a ".rvc" suffix (any case) for ".rvl", or appends ".rvl" otherwise: "a.rvc" gives "a.rvl"
// and "a.txt" gives "a.txt.rvl".
std::string ListPathFor(const std::string& first) {
  const std::string lower = QString::fromStdString(first).toLower().toStdString();
  if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".rvc") == 0) return first.substr(0, first.size() - 4) + ".rvl";
  return first + ".rvl";
}

// ---- fields ----

namespace {

// Booleans are written in lower case. Fields::boolean reads either case back.
std::string flag(bool b) { return b ? "v;" : "f;"; }
std::string num(long long v) { return std::to_string(v) + ";"; }

// Every ';' ends a field, and a non-empty tail without ';' counts as a last field. So "a;b;" gives
// [a, b], "a;;b" gives [a, "", b], ";" gives [""] and an empty line gives none.
std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == ';') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Thrown by every parsing step. It is caught only in Reader::run, which turns it into a single
// message with the line number.
struct Corrupt : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A piece of the file quoted in a message: control characters (what binary
// bytes become) show as "?", and a long field is cut.
std::string printable(const std::string& utf8, std::size_t most = std::string::npos) {
  // Counts characters, not bytes. Each malformed byte counts as one character and becomes '?'.
  std::string out;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    bool ok = n > 0 && i + n <= utf8.size();
    for (std::size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    // The cut is tested before each character is taken, so the ellipsis appears only when
    // characters remain beyond the limit.
    if (shown == most) {
      out += "\xE2\x80\xA6";
      break;
    }
    if (!ok) {
      out += '?';
      ++i;
    } else if (b < 0x20 || b == 0x7F || (n == 2 && b == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) < 0xA0)) {
      // A two-byte sequence C2 80..C2 9F is a C1 control, which is what bytes 0x80..0x9F without a
      // table entry decode to.
      out += '?'; // C0 and C1 controls
      i += n;
    } else {
      out.append(utf8, i, n);
      i += n;
    }
    ++shown;
  }
  return out;
}

// Limits quoted fields to 32 characters so that a binary line cannot flood a message.
std::string quoted(const std::string& field) { return "\"" + printable(field, 32) + "\""; }

// A cursor over one line's fields. Each getter takes the next field, or seven for a font, and
// throws Corrupt with the given description when the field is missing or invalid. The raw line is
// kept so that rest() can return the remainder unsplit.
class Fields {
public:
  explicit Fields(const std::string& line) : line_(line), f_(fieldsOf(line)) {}
  bool more() const { return i_ < f_.size(); }
  std::string text(const char* what) {
    if (i_ >= f_.size()) throw Corrupt(std::string("champ manquant : ") + what);
    return f_[i_++];
  }
  bool boolean(const char* what) {
    const std::string t = text(what);
    if (t == "v" || t == "V") return true;
    if (t == "f" || t == "F") return false;
    throw Corrupt(std::string("bool\xC3\xA9" "en attendu pour ") + what + " (" + quoted(t) + ")");
  }
  // The whole field must be a number within [lo, hi], bounds included. "12x" parses only two of
  // its three characters and is rejected. Leading blanks are skipped by std::stoll and accepted.
  // An out-of-range or non-numeric field lands in the catch and is rejected too.
  long long integer(const char* what, long long lo, long long hi) {
    const std::string t = text(what);
    std::size_t used = 0;
    long long v = 0;
    try {
      v = std::stoll(t, &used);
    } catch (...) {
      used = 0;
    }
    if (t.empty() || used != t.size() || v < lo || v > hi)
      throw Corrupt(std::string("entier attendu pour ") + what + " (" + quoted(t) + ")");
    return v;
  }
  // The field may be any constant expression the formula evaluator accepts, not only a literal.
  double real(const char* what) {
    const std::string t = text(what);
    // The global flag is cleared before the call so that an earlier failure is not counted here,
    // and cleared again after so that this one does not leak into later evaluations.
    EvalFailed = false;
    const double v = EvaluateConstantText(t);
    const bool failed = EvalFailed || !std::isfinite(v);
    EvalFailed = false;
    if (failed) throw Corrupt(std::string("valeur incalculable pour ") + what + " (" + quoted(t) + ")");
    return v;
  }
  TColor color(const char* what) {
    const std::string t = text(what);
    TColor c;
    if (!TextToColor(t, c)) throw Corrupt(std::string("couleur illisible pour ") + what + " (" + quoted(t) + ")");
    return c;
  }
  Font font(const char* what) {
    std::string t;
    // A font spans seven fields. They are joined back with ';' into the text form that TextToFont
    // reads.
    for (int k = 0; k < 7; ++k) t += text(what) + ";";
    Font f;
    TextToFont(t, f);
    return f;
  }
  // Whatever follows the fields read so far, to the end of the line.
  std::string rest() const {
    // Skips one separator per field taken, so for "a;b;c;d" after two reads the result is "c;d".
    // When a field has been taken without a following ';', as in "a;b" after two reads, the result
    // is empty.
    std::size_t pos = 0;
    for (std::size_t k = 0; k < i_; ++k) {
      pos = line_.find(';', pos);
      if (pos == std::string::npos) return {};
      ++pos;
    }
    return pos <= line_.size() ? line_.substr(pos) : std::string();
  }

private:
  std::string line_;
  std::vector<std::string> f_;
  std::size_t i_ = 0;
};

// Removes only one trailing ';'.
std::string stripSemicolon(std::string s) {
  if (!s.empty() && s.back() == ';') s.pop_back();
  return s;
}

// Only spaces and tabs are trimmed.
std::string trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// ASCII-only upper case. It serves as the case-insensitive key for curve and parameter names.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The test on c excludes '\0', which std::strchr would otherwise find as the string's terminator.
bool oneOf(char c, const char* set) { return c && std::strchr(set, c) != nullptr; }

// Kinds whose record carries a domain line, a legend, a mother reference.
constexpr const char* DomainKinds = "DEGHIJOPQRSTUXY";
constexpr const char* LegendKinds = "PQTUXY";
constexpr const char* MotherKinds = "ADGKQU";
// Kinds this version builds curve objects for when reading.
constexpr const char* ReadableKinds = "ABCDEGHIJKLNOPQRSTUWXY";

// Writes the two lines that Reader::conditions reads back: all conditions on one line, each ended
// by ';', then the replacement font followed directly by the replacement text.
std::string attributLines(const GCTexte& t, std::vector<std::string>& out) {
  std::string c;
  for (const auto& line : t.Attribut.Conditions) c += line + ";";
  out.push_back(c);
  out.push_back(FontToText(t.Attribut.FonteFaux) + t.Attribut.TexteFaux);
  return c;
}

} // namespace

// ---- writing ----

void WriteCurveRecord(const GCCourbe& c, std::vector<std::string>& out) {
  // Each record starts with a line holding one space, which the reader skips. The head line
  // follows, then the optional extra lines, domain, style, legend, the three label lines,
  // parameters and mother. The three labels are written on separate lines, and the reader accepts
  // that form as well as a single line.
  out.push_back(" ");
  std::string head = "&" + std::string(1, c.Type) + ";" + c.Tampon + ";";
  const auto* y = dynamic_cast<const GCY*>(&c);
  const auto* rel = dynamic_cast<const GCRelNum*>(&c);
  switch (c.Type) {
  case 'A':
    if (const auto* a = dynamic_cast<const GCA*>(&c)) head += num(a->Fermeture);
    break;
  case 'B':
  case 'C':
  case 'W':
    if (const auto* g = dynamic_cast<const GCC*>(&c)) head += g->Reglage1 + ";" + g->Reglage2 + ";";
    break;
  case 'D':
  case 'G':
    if (const auto* d = dynamic_cast<const GCDG*>(&c)) head += num(d->Ordre);
    break;
  case 'O':
  case 'Q':
  case 'U': WriteOperationHeadFields(c, head); break;
  case 'K': WriteTransformedPlateFields(c, head); break;
  default:
    WriteComputedKindFields(c, head);
    break;
  }
  head += num(c.ModePoint);
  // Reader::curve does not read this field. It decides on the two extra lines from the kind alone
  // (L, or Q whose first kind field is "17").
  if (c.Type == 'L' || OperationHasExtraLines(c)) head += "2;";
  out.push_back(head);
  if (c.Type == 'L' || OperationHasExtraLines(c)) {
    out.push_back(c.Extra1);
    out.push_back(c.Extra2);
  }
  // Written only when the object is a GCY. For the kinds in DomainKinds the reader always expects
  // this line.
  if (oneOf(c.Type, DomainKinds) && y) {
    // Imposed values are written as "v;file;", a computed domain as "start;end;step;". The reader
    // tells them apart by whether the first field is v or V.
    std::string d = y->ValeursImposees ? "v;" + y->FichierValeurs + ";" : y->Debut + ";" + y->Fin + ";" + y->Pas + ";";
    d += flag(y->Aleatoire) + num(y->Fleches);
    out.push_back(d);
  }
  std::string style = flag(c.Visible) + flag(c.Silent) + ColorToText(c.Couleur) + ";" + num(c.Style) +
                      num(c.Epaisseur) + num(c.Temporisation) + flag(c.Baton) + flag(c.Connecte);
  // The two fill fields sit between the line style and the point style. The reader expects them
  // for kinds A and K.
  if (const auto* a = dynamic_cast<const GCA*>(&c)) style += num(a->StyleBrosse) + num(a->StyleBrosse2);
  style += num(c.Point.Forme) + num(c.Point.Epaisseur) + ColorToText(c.Point.Couleur) + ";" + num(c.Point.Angle) +
           flag(c.Point.Rempli);
  // The legend model is the last field of the style line, so the reader can take it whole with
  // rest() even when it holds ';'. The legend line follows only when the model is non-empty, which
  // is also the reader's test.
  const bool legend = oneOf(c.Type, LegendKinds) && rel && !rel->Legende.Modele.empty();
  if (oneOf(c.Type, LegendKinds)) style += (rel ? rel->Legende.Modele : std::string()) + ";";
  out.push_back(style);
  if (legend) {
    const GCTexte& l = rel->Legende;
    out.push_back(num(l.DecalH) + num(l.DecalV) + flag(l.ADroite) + l.Orientation + ";" + FontToText(l.Fonte) +
                  num(static_cast<long long>(l.Attribut.Conditions.size())));
    if (!l.Attribut.Conditions.empty()) attributLines(l, out);
  }
  out.push_back(c.Libelle1 + ";");
  out.push_back(c.Libelle2 + ";");
  out.push_back(c.Nom + ";");
  std::string params;
  for (const std::string& p : c.Params) params += p + ";";
  out.push_back(params);
  // A linked mother's current stamp takes precedence over the stored Mere1. Kind O carries two
  // mother references on one line.
  if (const auto* a = dynamic_cast<const GCA*>(&c); a && a->Mere) out.push_back(a->Mere->Tampon + ";");
  else if (oneOf(c.Type, MotherKinds)) out.push_back(c.Mere1 + ";");
  else if (c.Type == 'O') out.push_back(c.Mere1 + ";" + c.Mere2 + ";");
}

// Emits the records in the order that Reader::run understands: header, optional menu file,
// settings, personal parameters, window line, frame, auxiliary functions, curves with their data
// blocks, texts, areas, and an optional comment file.
std::vector<std::string> WriteRvcWindow(const RvcWindow& w) {
  std::vector<std::string> out;
  out.push_back(RvcHeader);
  if (!w.MenuFile.empty()) out.push_back("\\" + w.MenuFile);
  // Settings line: display width, decimals, epsilon and the two label offsets, read back by
  // Reader::settings within its ranges.
  out.push_back("[" + num(w.DisplayWidth) + num(w.Decimals) + FormatReal(w.Epsilon) + ";" + num(w.LabelOffsetH) +
                num(w.LabelOffsetV));
  // A parameter without a key writes " ;", which the reader trims to empty and so reads as no key.
  for (const RvcPersonalParam& p : w.Personal)
    out.push_back("\xC2\xA3" + p.Param.Name + ";" + p.Param.Value + ";" + p.Param.Min + ";" + p.Param.Max + ";" +
                  p.Param.Step + ";" + (p.Key ? std::string(1, p.Key) + ";" : std::string(" ;")));
  // The caption comes first. Reader::window counts the remaining fields from the right, so a
  // caption may contain ';'.
  std::string win = "#" + w.Caption + ";" + num(w.Left) + num(w.Top) + num(w.Height) + num(w.Width);
  if (w.HasPicture) {
    out.push_back(win + "v;");
    out.push_back(w.PicturePath + ";" + flag(w.Stretch));
  } else {
    out.push_back(win + "f;" + ColorToText(w.Surface) + ";");
  }
  for (const std::string& l : w.Frame.writeRecord(w.Params)) out.push_back(l);
  // Ten function slots. An empty slot or one holding "0" is skipped, and the rest are written as
  // ">F<i>=<formula>".
  for (int i = 0; i < 10; ++i)
    if (w.Aux[i] != "0" && !w.Aux[i].empty()) out.push_back(">F" + std::to_string(i) + "=" + w.Aux[i]);
  // Each data file is embedded once per window. Later curves naming the same file get no block and
  // are redirected by the reader's restored_ map.
  std::set<std::string> dataWritten;
  for (const GCCourbe* c : w.CurvesOut) {
    WriteCurveRecord(*c, out);
    if (KindCarriesData(c->Type) && !c->Libelle1.empty() && dataWritten.insert(c->Libelle1).second) {
      std::vector<std::string> data;
      std::string err;
      // When the data file cannot be read, the curve is still saved but without a block, and the
      // error text is dropped.
      if (LoadRvcLines(c->Libelle1, data, err)) {
        out.push_back("!" + std::to_string(data.size()) + ";");
        out.insert(out.end(), data.begin(), data.end());
      }
    }
  }
  // The empty line and the line holding one space are separators. Reader::run skips empty lines
  // and lines whose first character it does not know.
  out.push_back("");
  out.push_back(" ");
  for (const GCTexte* t : w.TextsOut) {
    out.push_back("\xC2\xA7" + FontToText(t->Fonte) + t->Orientation + ";" + flag(t->Visible));
    // World coordinates are kept as text and pixel coordinates as integers, matching
    // setWorldPosition and setPixelPosition on reading.
    const std::string p1 = t->Monde ? t->XMonde : std::to_string(t->XPixel);
    const std::string p2 = t->Monde ? t->YMonde : std::to_string(t->YPixel);
    // The model goes last so that the reader takes it with rest() and any ';' inside it survives.
    out.push_back(flag(t->Monde) + p1 + ";" + p2 + ";" + t->Modele);
    out.push_back(num(t->NumPoint) + t->LienPoint + ";" + t->LienStat + ";" + t->LienAire + ";" + t->LienLib + ";" +
                  num(static_cast<long long>(t->Attribut.Conditions.size())));
    if (!t->Attribut.Conditions.empty()) attributLines(*t, out);
  }
  out.push_back(" ");
  for (const GCAire* a : w.AreasOut) WriteAreaRecord(*a, out);
  out.push_back("");
  // The comment file is written last, after its own separator line.
  if (!w.CommentFile.empty()) {
    out.push_back(" ");
    out.push_back("%" + w.CommentFile + ";");
  }
  return out;
}

// ---- reading ----

namespace {

// Walks the lines once. at_ is the next line to take and lineNo_ the last line taken, used in
// messages. Each record method takes its lines through next(), so a record that is too short
// throws instead of reading past the end.
class Reader {
public:
  Reader(const RvcLines& lines, RvcWindow& w, RvcReadContext& ctx) : l_(lines), w_(w), ctx_(ctx) {}

  // Dispatches each line on its first character or its two-byte prefix. Unknown first characters
  // and blank lines are skipped, so separators and unsupported records do not stop the read. The
  // read ends early only on Corrupt or when curve() refuses a duplicate name.
  bool run() {
    try {
      while (at_ < l_.size()) {
        const std::string& line = l_[at_];
        if (line.size() > RvcMaxLineLength) throw Corrupt("ligne trop longue");
        if (line.empty()) {
          ++at_;
          continue;
        }
        const char c = line[0];
        if (startsWith(line, "\xC2\xA3")) personal();
        else if (startsWith(line, "\xC2\xA7")) text();
        else if (c == 'R') {
          // The flag is passed to the frame reader when a frame record follows.
          current_ = true;
          ++at_;
        } else if (c == '\\') {
          w_.MenuFile = trim(line.substr(1));
          ++at_;
        } else if (c == '[') settings();
        else if (c == '#') window();
        else if (c == '$') frame();
        else if (c == '>') aux();
        else if (c == '&') {
          if (!curve()) return false;
        } else if (c == '!') data();
        else if (c == '@') area();
        else if (c == '%') {
          w_.CommentFile = trim(stripSemicolon(line.substr(1)));
          ++at_;
        } else {
          ++at_;
        }
      }
    } catch (const Corrupt& e) {
      // lineNo_ is zero-based, hence the + 1. The exception text is cut at 400 characters.
      tell("Fichier illisible \xC3\xA0 la ligne " + std::to_string(lineNo_ + 1) + " : " + printable(e.what(), 400) + ".");
      return false;
    }
    return true;
  }

private:
  static bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

  // Every line a record method takes goes through the same length limit as the dispatch loop.
  std::string next() {
    if (at_ >= l_.size()) throw Corrupt("fin de fichier inattendue");
    lineNo_ = at_;
    if (l_.view(at_).size() > RvcMaxLineLength) throw Corrupt("ligne trop longue");
    return l_[at_++];
  }

  void tell(const std::string& m) {
    if (ctx_.Message) ctx_.Message(m);
  }

  // With a counter from the context, curve and area numbers continue across the windows read with
  // that context. Without one, they restart from the context's local value.
  int& curveCounter() { return ctx_.CurveCounter ? *ctx_.CurveCounter : ctx_.localCurves; }
  int& textCounter() { return ctx_.TextCounter ? *ctx_.TextCounter : ctx_.localTexts; }

  // Unlike the other records, the key field is optional. Only a single letter A..Z counts as a
  // key, and anything else leaves the parameter without one.
  void personal() {
    Fields f(next().substr(2));
    RvcPersonalParam p;
    p.Param.Name = f.text("nom du param\xC3\xA8tre");
    p.Param.Value = f.text("valeur");
    p.Param.Min = f.text("minimum");
    p.Param.Max = f.text("maximum");
    p.Param.Step = f.text("incr\xC3\xA9ment");
    const std::string key = f.more() ? trim(f.text("touche")) : std::string();
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') p.Key = key[0];
    if (p.Param.Name.empty()) throw Corrupt("param\xC3\xA8tre personnel sans nom");
    // The first line of a name counts; a set keeps many lines linear.
    if (!personalNames_.insert(upper(p.Param.Name)).second) return;
    w_.Personal.push_back(p);
  }

  void settings() {
    Fields f(next().substr(1));
    // Each setting must lie within its range, bounds included, or the whole file is refused.
    w_.DisplayWidth = static_cast<int>(f.integer("longueur d'affichage", 1, 40));
    w_.Decimals = static_cast<int>(f.integer("d\xC3\xA9" "cimales", 0, 30));
    w_.Epsilon = f.real("epsilon");
    w_.LabelOffsetH = static_cast<int>(f.integer("d\xC3\xA9" "calage horizontal", -10000, 10000));
    w_.LabelOffsetV = static_cast<int>(f.integer("d\xC3\xA9" "calage vertical", -10000, 10000));
    w_.HasSettings = true;
  }

  void window() {
    // A caption may hold ";": the fields after it are counted from the right.
    std::vector<std::string> all = fieldsOf(next().substr(1));
    // Example: "My;Plot;10;20;300;400;v" has 7 fields and its second-to-last is not f, so tail
    // stays 5 and the caption is "My;Plot". With "...;400;f;<colour>" the f in second-to-last
    // place raises tail to 6.
    std::size_t tail = 5; // left, top, height, width, background flag
    if (all.size() >= 7 && (all[all.size() - 2] == "f" || all[all.size() - 2] == "F")) tail = 6;
    std::string caption, line;
    // With fewer fields than tail, only the first field becomes the caption, and the integer reads
    // below then throw for the missing fields.
    const std::size_t split = all.size() > tail ? all.size() - tail : std::min<std::size_t>(1, all.size());
    for (std::size_t k = 0; k < split; ++k) caption += (k ? ";" : "") + all[k];
    if (split == 0) throw Corrupt("champ manquant : titre");
    for (std::size_t k = split; k < all.size(); ++k) line += all[k] + ";";
    Fields f(line);
    w_.Caption = caption;
    w_.Left = static_cast<int>(f.integer("position", -100000, 100000));
    w_.Top = static_cast<int>(f.integer("position", -100000, 100000));
    w_.Height = static_cast<int>(f.integer("hauteur", 0, 100000));
    w_.Width = static_cast<int>(f.integer("largeur", 0, 100000));
    // A missing background field means no picture.
    const std::string bg = f.more() ? f.text("fond") : std::string("f");
    if (!bg.empty() && (bg[0] == 'v' || bg[0] == 'V')) {
      Fields p(next());
      w_.HasPicture = true;
      w_.PicturePath = trim(p.text("image de fond"));
      w_.Stretch = p.more() ? p.boolean("\xC3\xA9tirement") : true;
    } else {
      w_.HasPicture = false;
      if (f.more()) w_.Surface = f.color("couleur du fond");
    }
    w_.HasWindowLine = true;
  }

  // The frame reader works on a copy of at most 32 lines from the record's start and reports
  // through pos how many it used. at_ then moves past exactly those lines.
  void frame() {
    std::size_t pos = at_;
    std::string error;
    lineNo_ = at_;
    // The record's lines only: the frame reader walks a few of them.
    std::vector<std::string> record;
    for (std::size_t i = at_; i < l_.size() && i < at_ + 32; ++i) record.push_back(l_[i]);
    pos = 0;
    // Errors are reported as being on the record's first line, since lineNo_ is set to it above.
    if (!w_.Frame.readRecord(record, pos, w_.Params, error, current_)) {
      // The frame reader's own words when it has some in French.
      const bool told = !error.empty() && error != "File is corrupt.";
      throw Corrupt("rep\xC3\xA8re illisible" + (told ? " (" + error + ")" : std::string()));
    }
    at_ += pos;
    w_.HasFrame = true;
  }

  // Example: ">F3=sin(x)" stores "sin(x)" in slot 3. The letter may be F or f and the index is one
  // digit.
  void aux() {
    const std::string& line = next();
    const std::size_t eq = line.find('=');
    if (line.size() < 4 || (line[1] != 'F' && line[1] != 'f') || eq == std::string::npos || line[2] < '0' ||
        line[2] > '9')
      throw Corrupt("fonction auxiliaire mal form\xC3\xA9" "e");
    const int index = line[2] - '0';
    const std::string formula = line.substr(eq + 1);
    w_.Aux[index] = formula;
    // A formula that does not compile is kept in Aux and reported. The read continues.
    if (!CompileAuxFormula(index, formula))
      tell("La fonction auxiliaire f" + std::to_string(index) + " n'a pas pu \xC3\xAAtre compil\xC3\xA9" "e!");
  }

  // Returns false when the reading must stop (a name already used).
  bool curve() {
    // Takes the whole record, with every line the kind calls for, before deciding whether to keep
    // the curve. Shared, unreadable and duplicate-named curves therefore leave the reader at the
    // next record.
    Fields h(next().substr(1));
    const std::string kindText = h.text("type de courbe");
    if (kindText.size() != 1 || !IsCurveKind(kindText[0])) throw Corrupt("type de courbe inconnu " + quoted(kindText));
    const char kind = kindText[0];
    std::string stamp = h.text("tampon");
    std::vector<std::string> kindFields;
    // The number of kind fields depends on the kind. Kinds not listed have none, and a missing
    // field throws.
    auto take = [&](int n) {
      for (int k = 0; k < n; ++k) kindFields.push_back(h.text("caract\xC3\xA9ristique de la courbe"));
    };
    switch (kind) {
    case 'A': take(1); break;
    case 'B': case 'C': case 'W': take(2); break;
    case 'D': case 'G': take(1); break;
    case 'E': take(12); break;
    case 'H': take(2); break;
    case 'I': take(7); break;
    case 'J': case 'R': case 'S': take(2); break;
    case 'K': take(8); break;
    case 'N': {
      take(4);
      // Kind N takes four fields, then two more when its fourth is not "0" and three when it is.
      // In the "0" case a mother line also follows (see below).
      take(kindFields[3] != "0" ? 2 : 3);
      break;
    }
    case 'O': take(4); break;
    case 'Q': case 'U': take(8); break;
    default: break;
    }
    // The kind fields must come before the point mode, because the mode is read at a position that
    // depends on the kind.
    const int mode = static_cast<int>(h.integer("mode d'affichage des points", 0, 6));
    // The first kind field exists whenever kind is Q, since take(8) threw otherwise.
    const bool q17 = kind == 'Q' && kindFields[0] == "17";
    std::string extra1 = "aucun", extra2 = "aucun";
    if (kind == 'L' || q17) {
      extra1 = next();
      extra2 = next();
    }
    // The number is assigned before the keep-or-drop checks. Each path that drops the curve
    // decrements it, so the numbers stay consecutive.
    const int number = ++curveCounter();
    std::unique_ptr<GCCourbe> cv = CreateCurve(kind, number, ctx_.Window);
    auto* y = dynamic_cast<GCY*>(cv.get());
    auto* rel = dynamic_cast<GCRelNum*>(cv.get());
    // The domain line is always parsed for these kinds. Its values are stored only when the object
    // is a GCY.
    if (oneOf(kind, DomainKinds)) {
      Fields d(next());
      const std::string first = d.text("domaine");
      if (first == "v" || first == "V") {
        const std::string file = d.text("fichier des valeurs impos\xC3\xA9" "es");
        if (y) y->ValeursImposees = 1, y->FichierValeurs = file;
      } else {
        const std::string end = d.text("fin du domaine"), step = d.text("pas");
        if (y) y->Debut = first, y->Fin = end, y->Pas = step;
      }
      // The random and arrow fields are optional and default to off and 0.
      const bool random = d.more() ? d.boolean("trac\xC3\xA9 al\xC3\xA9" "atoire") : false;
      const int arrows = d.more() ? static_cast<int>(d.integer("fl\xC3\xA8" "ches", 0, 3)) : 0;
      if (y) y->Aleatoire = random, y->Fleches = static_cast<std::uint8_t>(arrows);
    }
    Fields s(next());
    cv->Visible = s.boolean("visible");
    cv->Silent = s.boolean("muet");
    cv->Couleur = s.color("couleur");
    cv->Style = static_cast<std::uint8_t>(s.integer("style", 0, 4));
    cv->Epaisseur = static_cast<std::int32_t>(s.integer("\xC3\xA9" "paisseur", 0, 100));
    cv->Temporisation = static_cast<std::int32_t>(s.integer("temporisation", 0, 65500));
    cv->Baton = s.boolean("b\xC3\xA2ton");
    cv->Connecte = s.boolean("connect\xC3\xA9");
    // These two fields are present only for kinds A and K, mirroring WriteCurveRecord.
    if (kind == 'A' || kind == 'K') {
      auto* a = dynamic_cast<GCA*>(cv.get());
      a->StyleBrosse = static_cast<std::uint8_t>(s.integer("style de remplissage", 0, 255));
      a->StyleBrosse2 = static_cast<std::uint8_t>(s.integer("superposition", 0, 255));
    }
    cv->Point.Forme = static_cast<std::uint8_t>(s.integer("forme des points", 0, 7));
    cv->Point.Epaisseur = static_cast<std::int32_t>(s.integer("taille des points", 0, 100));
    cv->Point.Couleur = s.color("couleur des points");
    cv->Point.Angle = static_cast<std::int32_t>(s.integer("angle des points", -360, 360));
    cv->Point.Rempli = s.boolean("points remplis");
    std::string legend;
    // Whatever follows the point fields on the style line is the legend model. An empty model
    // means no legend line follows.
    if (oneOf(kind, LegendKinds)) legend = stripSemicolon(s.rest());
    if (!legend.empty()) {
      Fields g(next());
      GCTexte scratch;
      // When the curve has no legend member, the legend is read into a temporary object, so its
      // lines are still taken and the reading stays in step.
      GCTexte& l = rel ? rel->Legende : scratch;
      l.Modele = legend;
      l.DecalH = static_cast<std::int32_t>(g.integer("d\xC3\xA9" "calage de la l\xC3\xA9gende", -100000, 100000));
      l.DecalV = static_cast<std::int32_t>(g.integer("d\xC3\xA9" "calage de la l\xC3\xA9gende", -100000, 100000));
      l.ADroite = g.boolean("c\xC3\xB4t\xC3\xA9 de la l\xC3\xA9gende");
      l.Orientation = g.text("orientation de la l\xC3\xA9gende");
      l.Fonte = g.font("police de la l\xC3\xA9gende");
      conditions(l, g);
    }
    std::string l1, l2, name;
    // The decision depends on the next two lines, read without taking them.
    if (labelsOnOneLine()) {
      Fields n(next());
      l1 = n.text("libell\xC3\xA9 1");
      l2 = n.text("libell\xC3\xA9 2");
      name = trim(n.text("nom de la courbe"));
    } else {
      l1 = stripSemicolon(next());
      l2 = stripSemicolon(next());
      name = trim(stripSemicolon(next()));
    }
    Fields p(next());
    // Exactly ten parameter fields are required. Extra fields are ignored.
    for (int i = 0; i < 10; ++i) cv->Params[i] = p.text("param\xC3\xA8tre");
    // Which kinds have a mother line must match WriteCurveRecord, or every later line would be
    // misread.
    if (oneOf(kind, MotherKinds) || (kind == 'N' && kindFields[3] == "0")) {
      Fields m(next());
      cv->Mere1 = m.text("r\xC3\xA9" "f\xC3\xA9rence de la m\xC3\xA8re");
    } else if (kind == 'O') {
      Fields m(next());
      cv->Mere1 = m.text("r\xC3\xA9" "f\xC3\xA9rence de la m\xC3\xA8re");
      cv->Mere2 = m.text("r\xC3\xA9" "f\xC3\xA9rence de la m\xC3\xA8re");
    }
    // Recorded before the early returns. A data block that follows a shared or skipped curve is
    // still restored under this label, while lastCurve_ stays null so that no object is
    // redirected.
    lastLabel1_ = l1;
    lastCurve_ = nullptr;

    // A stamp without '/' is regenerated from the curve number.
    if (stamp.find('/') == std::string::npos) stamp = GCCourbe::MakeStamp(number);
    // A stamp already in the context means another window has read this curve. Only the stamp is
    // recorded and the new object is discarded.
    if (ctx_.ByStamp.count(stamp)) {
      // The same curve shown by another window: shared, not duplicated.
      w_.SharedStamps.push_back(stamp);
      --curveCounter();
      return true;
    }
    // The record is already fully taken, so the reading carries on with the next one.
    if (!oneOf(kind, ReadableKinds)) {
      tell("La courbe " + name + " (type " + std::string(1, kind) +
           ") ne peut pas encore \xC3\xAAtre lue par cette version : elle est ignor\xC3\xA9" "e.");
      --curveCounter();
      return true;
    }
    // Example: an unnamed curve numbered 7 gets the name "fn7".
    if (name.empty()) name = "fn" + std::to_string(curveCounter());
    // Only kinds X and Y must have unique names. They are checked case-insensitively against the
    // caller's names and the names read so far. A clash ends the whole read, not just this curve.
    if ((kind == 'X' || kind == 'Y') && nameUsed(name)) {
      tell("Il existe d\xC3\xA9j\xC3\xA0 une courbe appel\xC3\xA9" "e :" + name + "\r" +
           "Changer son nom et essayer de recharger le fichier");
      --curveCounter();
      return false;
    }
    cv->Tampon = stamp;
    cv->ModePoint = static_cast<std::uint8_t>(mode);
    cv->Extra1 = extra1;
    cv->Extra2 = extra2;
    switch (kind) {
    case 'A':
      // atoi gives 0 for a non-numeric field, and the result is then clamped to 0..2.
      dynamic_cast<GCA*>(cv.get())->Fermeture = static_cast<std::uint8_t>(std::clamp(std::atoi(kindFields[0].c_str()), 0, 2));
      break;
    case 'B':
    case 'C':
    case 'W': {
      auto* g = dynamic_cast<GCC*>(cv.get());
      g->Reglage1 = kindFields[0];
      g->Reglage2 = kindFields[1];
      break;
    }
    case 'D':
    case 'G':
      // The order is clamped to 1..8, so "0" becomes 1 and "12" becomes 8.
      dynamic_cast<GCDG*>(cv.get())->Ordre = std::clamp(std::atoi(kindFields[0].c_str()), 1, 8);
      break;
    case 'O':
    case 'Q':
    case 'U':
      // The operation helpers return an empty string on success, or a message that becomes the
      // Corrupt text.
      if (const std::string bad = ReadOperationHeadFields(*cv, kindFields); !bad.empty()) throw Corrupt(bad);
      break;
    case 'K':
      if (const std::string bad = ReadTransformedPlateFields(*cv, kindFields); !bad.empty()) throw Corrupt(bad);
      break;
    default:
      // The counter is decremented before the throw, so a shared counter does not keep the lost
      // number.
      if (std::string what; !ReadComputedKindFields(*cv, kindFields, what)) {
        --curveCounter();
        throw Corrupt("valeur illisible pour " + what);
      }
      break;
    }
    cv->setName(name);
    if (rel) rel->setLabels(l1, l2);
    else cv->Libelle1 = l1, cv->Libelle2 = l2;
    // A data file carried once for several curves: the later ones read it where it was restored.
    if (auto it = restored_.find(l1); it != restored_.end() && !QFileInfo::exists(QString::fromStdString(l1)))
      cv->Libelle1 = it->second;
    // The next data block is restored for this curve.
    lastCurve_ = cv.get();
    // Registering the stamp lets later windows share this curve and lets LinkRvcMothers find it as
    // a mother.
    ctx_.ByStamp[stamp] = cv.get();
    ctx_.NamesRead.insert(upper(cv->Nom));
    w_.Curves.push_back(std::move(cv));
    return true;
  }

  // The labels and the name may stand on one line "label1;label2;name;" or
  // on three; the one-line form is a line of three fields followed at once by
  // the line of the ten parameters.
  bool labelsOnOneLine() const {
    // Example: "x.txt;y.txt;Masse;" followed by a line of ten parameters is the one-line form. The
    // written three-line form starts with "x.txt;", which has a single field.
    if (at_ + 1 >= l_.size()) return false;
    const std::string& line = l_[at_];
    const std::string& params = l_[at_ + 1];
    return !line.empty() && line.back() == ';' && fieldsOf(line).size() == 3 && fieldsOf(params).size() == 10;
  }

  bool nameUsed(const std::string& name) const {
    const std::string up = upper(name);
    // The caller's callback receives the name as written, while the names read so far are compared
    // in upper case.
    if (ctx_.NameInUse && ctx_.NameInUse(name)) return true;
    return ctx_.NamesRead.count(up) > 0;
  }

  // Precondition: Modele and Fonte must already be set, because they are copied as the text and
  // font used when the conditions hold. The count comes from the caller's line, and the condition
  // lines follow only when it is non-zero.
  void conditions(GCTexte& t, Fields& f) {
    const long long n = f.integer("nombre de conditions", 0, 1000);
    t.Attribut.Conditions.clear();
    t.Attribut.TexteVrai = t.Modele;
    t.Attribut.FonteVrai = t.Fonte;
    if (n == 0) return;
    // All n conditions sit on one line, then the replacement font takes seven fields and the rest
    // of that line is the replacement text.
    Fields c(next());
    for (long long k = 0; k < n; ++k) t.Attribut.Conditions.push_back(c.text("condition"));
    Fields d(next());
    t.Attribut.FonteFaux = d.font("police du texte de remplacement");
    t.Attribut.TexteFaux = d.rest();
  }

  // The block is always skipped as a whole, even when it cannot be restored. Its size is checked
  // against the lines left before anything is taken.
  void data() {
    Fields f(next().substr(1));
    const long long n = f.integer("nombre de lignes des donn\xC3\xA9" "es", 0, 100000000);
    if (static_cast<long long>(l_.size() - at_) < n)
      throw Corrupt("le bloc de donn\xC3\xA9" "es annonce " + std::to_string(n) + " lignes, le fichier en a moins");
    const std::size_t first = at_, last = at_ + static_cast<std::size_t>(n);
    at_ = last;
    // A block with no preceding curve label is skipped without being saved.
    if (lastLabel1_.empty()) return;
    std::string file = lastLabel1_;
    // Only the last path component is kept: "C:\data\m.txt" is restored as TempFolder + "/m.txt".
    const std::size_t slash = file.find_last_of("/\\");
    if (slash != std::string::npos) file = file.substr(slash + 1);
    if (file.empty()) return;
    const std::string target = ctx_.TempFolder + "/" + file;
    std::string error;
    // A failed save is reported, and the curve keeps its own path.
    if (!SaveRvcLines(target, l_, first, last, error)) {
      tell(error);
      return;
    }
    // Curves read later that name the same file find the restored copy through this map.
    restored_[lastLabel1_] = target;
    // The curve reads its data where they are now when its own path is gone.
    if (lastCurve_ && !QFileInfo::exists(QString::fromStdString(lastCurve_->Libelle1))) lastCurve_->Libelle1 = target;
  }

  void area() { ReadAreaRecord(); }
  void ReadAreaRecord();

  // A text takes three lines plus its condition lines. The orientation and visible fields are
  // optional and default to "0" and true.
  void text() {
    const std::string head = next().substr(2);
    Fields a(head);
    auto t = std::make_unique<GCTexte>();
    t->Fonte = a.font("police du texte");
    t->Orientation = a.more() ? a.text("orientation") : std::string("0");
    if (t->Orientation.empty()) t->Orientation = "0";
    t->Visible = a.more() ? a.boolean("visible") : true;
    Fields b(next());
    t->Monde = b.boolean("coordonn\xC3\xA9" "es du monde");
    const std::string p1 = b.text("position"), p2 = b.text("position");
    if (t->Monde) t->setWorldPosition(p1, p2);
    else t->setPixelPosition(p1, p2);
    // The model is the rest of the line, so it keeps any ';' it contains.
    t->Modele = b.rest();
    Fields c(next());
    t->NumPoint = static_cast<std::int32_t>(c.integer("num\xC3\xA9ro de point", -100000000, 100000000));
    t->LienPoint = c.text("lien");
    t->LienStat = c.text("lien");
    t->LienAire = c.text("lien");
    t->LienLib = c.text("lien");
    conditions(*t, c);
    // The number is assigned only after the whole record has parsed.
    t->Numero = ++textCounter();
    w_.Texts.push_back(std::move(t));
  }

  const RvcLines& l_;
  RvcWindow& w_;
  RvcReadContext& ctx_;
  // Always at most l_.size(), so l_.size() - at_ never wraps.
  std::size_t at_ = 0;
  std::size_t lineNo_ = 0;
  // Set by an 'R' line and passed to every later frame record of this read.
  bool current_ = false;
  // Each palette file that fails to load is reported once per read.
  std::set<std::string> paletteTold_;
  std::unordered_set<std::string> personalNames_; // upper case
  std::string lastLabel1_;
  // Reset for each curve record, and left null when the curve was shared or dropped.
  GCCourbe* lastCurve_ = nullptr;
  std::map<std::string, std::string> restored_; // data file named by a curve -> where its block was restored
};

// An area record: the head line says the kind and what follows it.
void Reader::ReadAreaRecord() {
  // The kind letter comes straight after '@' and the stamp straight after the kind, with no ';'
  // between them, as WriteAreaRecord writes it.
  const std::string head = next().substr(1);
  if (head.empty() || std::string("AJMNPT").find(head[0]) == std::string::npos)
    throw Corrupt("type d'aire inconnu " + quoted(head.substr(0, 1)));
  const char kind = head[0];
  // J, M and N are computed areas, and P and T are transformed areas. Each group has its own head
  // fields and trailing lines.
  const bool process = kind == 'J' || kind == 'M' || kind == 'N';
  const bool transformed = kind == 'P' || kind == 'T';
  Fields h(head.substr(1));
  std::string stamp = h.text("tampon de l'aire");
  int code = 26;
  // Only P and T carry a transformation code, which must lie in 19..33. The other kinds keep the
  // default.
  if (transformed) code = static_cast<int>(h.integer("code de la transformation", 19, 33));
  const std::string name = h.text("nom de l'aire");
  TColor colour = 0xFFFF;
  long long brush = 0, superposition = 8, polar = 0, iterations = 100;
  std::string threshold, xo, yo;
  // A and T carry colour, fill, superposition and polar fields. The ranges come from the lengths
  // of the name tables, so any index into them is valid.
  if (kind == 'A' || kind == 'T') {
    colour = h.color("couleur de l'aire");
    brush = h.integer("style de remplissage", 0, static_cast<long long>(AreaBrushStyleNames.size()) - 1);
    superposition = h.integer("mode de superposition", 0, static_cast<long long>(AreaSuperpositionNames.size()) - 1);
    polar = h.integer("coordonn\xC3\xA9" "es polaires", 0, 1);
  } else if (process) {
    threshold = h.text("seuil");
    iterations = h.integer("nombre maximal d'it\xC3\xA9rations", 1, 2147483647);
    // Kinds J and M are capped at MaxAreaIterations. Kind N is not.
    if (kind != 'N' && iterations > MaxAreaIterations) throw Corrupt(TooManyAreaIterationsMessage());
    xo = h.text("Xo");
    yo = h.text("Yo");
  }
  // The announced definition lines are checked against the lines left before any of them is taken.
  const long long lines = h.integer("nombre de lignes de d\xC3\xA9" "finition", 0, 100000);
  if (static_cast<long long>(l_.size() - at_) < lines)
    throw Corrupt("l'aire annonce " + std::to_string(lines) + " lignes, le fichier en a moins");
  std::vector<std::string> definition;
  for (long long k = 0; k < lines; ++k) definition.push_back(next());
  Fields p(next());
  std::array<std::string, 10> params;
  for (std::string& t : params) t = p.text("param\xC3\xA8tre");
  // The visible flag and the flag after it are optional, defaulting to true and false.
  const bool visible = p.more() ? p.boolean("visible") : true;
  const bool flagSet = p.more() ? p.boolean("forme complexe") : false;
  long long period = 256;
  std::string palette = DefaultPaletteFile;
  std::array<std::string, 6> coefficients{"0", "0", "0", "0", "0", "0"};
  std::string mother;
  // Computed areas have a palette line with an optional file name. Transformed areas have a line
  // of six coefficients and a mother line.
  if (process) {
    Fields q(next());
    period = q.integer("p\xC3\xA9riode de la palette", -2147483647, 2147483647);
    if (q.more()) palette = q.text("fichier de palette");
  } else if (transformed) {
    Fields c(next());
    for (std::string& t : coefficients) t = c.text("coefficient");
    Fields m(next());
    mother = m.text("r\xC3\xA9" "f\xC3\xA9rence de la r\xC3\xA9gion m\xC3\xA8re");
  }

  // Set whenever an area record is read, shared ones included.
  w_.BackgroundMode = 2;
  // Areas share the curves' counter, with the same decrement on a shared stamp.
  const int number = ++curveCounter();
  if (stamp.find('/') == std::string::npos) stamp = GCCourbe::MakeStamp(number);
  // A stamp already in the context means another window has read this area. LinkRvcAreas later
  // adds that object to this window.
  if (ctx_.AreasByStamp.count(stamp)) {
    // The same area shown by another window: shared, not duplicated.
    w_.SharedAreaStamps.push_back(stamp);
    --curveCounter();
    return;
  }
  std::unique_ptr<GCAire> a = CreateArea(kind, number, ctx_.Window);
  a->Tampon = stamp;
  a->Nom = name;
  a->Params = params;
  a->Visible = visible;
  if (kind == 'A' || kind == 'T') {
    a->Couleur = colour;
    a->StyleBrosse = static_cast<std::uint8_t>(brush);
    a->Superposition = static_cast<std::uint8_t>(superposition);
    a->Polaire = static_cast<std::uint8_t>(polar);
    a->Relations = definition;
  }
  // For kind N the second flag is its polar form, and for J and M it is the complex form.
  // WriteAreaRecord makes the same choice.
  if (auto* d = dynamic_cast<GCProcDyn*>(a.get())) {
    d->Seuil = threshold;
    d->NbIterations = static_cast<std::int32_t>(iterations);
    d->Xo = xo;
    d->Yo = yo;
    d->setFormulaLines(definition);
    // Level zones have no complex form: the flag's place keeps their polar form.
    if (kind == 'N') d->Polaire = flagSet;
    else d->Complexe = flagSet;
    // The period is clamped here and again when writing.
    d->Periode = ClampPeriod(static_cast<int>(period));
    // A blank palette name falls back to the default file.
    d->FichierPalette = trim(palette).empty() ? std::string(DefaultPaletteFile) : trim(palette);
    std::string error;
    // On a failed load the area keeps the default colours.
    if (!d->loadPalette(&error) && paletteTold_.insert(d->FichierPalette).second)
      tell(error + "\r" + "Les couleurs par d\xC3\xA9" "faut sont utilis\xC3\xA9" "es.");
  }
  if (auto* t = dynamic_cast<GCTrAire*>(a.get())) {
    t->CodeTransformation = static_cast<std::uint8_t>(code);
    t->Coefficients = coefficients;
    t->Mere1 = mother;
  }
  ctx_.AreasByStamp[stamp] = a.get();
  w_.Areas.push_back(std::shared_ptr<GCAire>(std::move(a)));
}

} // namespace

// Mirrors Reader::ReadAreaRecord: the head line, the definition lines, the parameter line with two
// flags, then the palette line for computed areas or the coefficient and mother lines for
// transformed ones.
void WriteAreaRecord(const GCAire& a, std::vector<std::string>& out) {
  // A field may not hold the separator: it would shift every later field.
  auto field = [](std::string text) {
    // Example: a name "a;b" is saved as "a,b". Colours and integers are written without this
    // replacement.
    std::replace(text.begin(), text.end(), ';', ',');
    return text + ";";
  };
  const char kind = a.Type;
  const auto* d = dynamic_cast<const GCProcDyn*>(&a);
  const auto* t = dynamic_cast<const GCTrAire*>(&a);
  // No ';' between kind and stamp, because the reader takes the kind as the head's first
  // character.
  std::string head = "@" + std::string(1, kind) + a.Tampon + ";";
  if (t) head += num(t->CodeTransformation);
  head += field(a.Nom);
  std::vector<std::string> definition;
  if (d) {
    head += field(d->Seuil) + num(d->NbIterations) + field(d->Xo) + field(d->Yo);
    definition = d->formulaLines();
  } else {
    if (kind == 'A' || kind == 'T')
      head += ColorToText(a.Couleur) + ";" + num(a.StyleBrosse) + num(a.Superposition) + num(a.Polaire ? 1 : 0);
    definition = a.Relations;
  }
  // The count lets the reader take the definition lines as a block, whatever they contain.
  head += num(static_cast<long long>(definition.size()));
  out.push_back(head);
  for (const std::string& l : definition) out.push_back(l);
  std::string params;
  for (const std::string& p : a.Params) params += field(p);
  // The same choice as the reader: for N areas the flag holds Polaire, for the others Complexe.
  const bool flagSet = d && kind == 'N' ? a.Polaire != 0 : a.Complexe != 0;
  out.push_back(params + flag(a.Visible) + flag(flagSet));
  if (d) out.push_back(num(ClampPeriod(d->Periode)) + field(d->FichierPalette));
  if (t) {
    std::string coefs;
    for (const std::string& c : t->Coefficients) coefs += field(c);
    out.push_back(coefs);
    out.push_back(field(t->Mere1));
  }
}

namespace {

// Areas met again join the window that named them; transformed areas find
// their mother among the areas read and those already registered.
void LinkRvcAreas(std::vector<RvcWindow*>& windows, RvcReadContext& ctx) {
  // Returns the shared_ptr that some window already owns for a stamp, so a shared area has one
  // object held by several windows.
  auto sharedArea = [&](const std::string& stamp) -> std::shared_ptr<GCAire> {
    for (RvcWindow* w : windows)
      for (const auto& a : w->Areas)
        if (a->Tampon == stamp) return a;
    return nullptr;
  };
  // Each shared stamp is added at most once per window.
  for (RvcWindow* w : windows)
    for (const std::string& stamp : w->SharedAreaStamps)
      if (auto a = sharedArea(stamp); a && std::find(w->Areas.begin(), w->Areas.end(), a) == w->Areas.end())
        w->Areas.push_back(a);
  // Looks in the areas read with this context first, then in every curve already registered
  // globally, keeping only those that are areas.
  auto find = [&](const std::string& stamp) -> GCAire* {
    if (auto it = ctx.AreasByStamp.find(stamp); it != ctx.AreasByStamp.end()) return it->second;
    for (GCCourbe* c : CurveState.AllCurves)
      if (c->Tampon == stamp)
        if (auto* a = dynamic_cast<GCAire*>(c)) return a;
    return nullptr;
  };
  // i advances only past areas that are not transformed or that found a mother. Each restart
  // follows a removal, so the loop ends.
  for (RvcWindow* w : windows)
    for (std::size_t i = 0; i < w->Areas.size();) {
      auto* t = dynamic_cast<GCTrAire*>(w->Areas[i].get());
      if (!t) {
        ++i;
        continue;
      }
      GCAire* mother = find(t->Mere1);
      // An area naming itself counts as having no mother.
      if (mother == t) mother = nullptr;
      if (mother) {
        t->Mere = mother;
        ++i;
        continue;
      }
      if (ctx.Message) ctx.Message("Pas de r\xC3\xA9gion m\xC3\xA8re! Supprimer cette r\xC3\xA9gion.");
      const GCAire* gone = t;
      // The area is dropped from the stamp map and from every window's list. When no list still
      // holds its shared_ptr, the object is destroyed.
      for (auto it = ctx.AreasByStamp.begin(); it != ctx.AreasByStamp.end();)
        it = it->second == gone ? ctx.AreasByStamp.erase(it) : std::next(it);
      for (RvcWindow* other : windows)
        other->Areas.erase(std::remove_if(other->Areas.begin(), other->Areas.end(),
                                          [gone](const std::shared_ptr<GCAire>& a) { return a.get() == gone; }),
                           other->Areas.end());
      // The list may have lost entries before i too (shared areas); start again.
      i = 0;
    }
}

} // namespace

// Reads one window. The same context must be used for all the windows of a file, followed by
// LinkRvcMothers, so that shared stamps and names resolve.
bool ReadRvcWindow(const RvcLines& lines, RvcWindow& w, RvcReadContext& ctx) {
  Reader r(lines, w, ctx);
  return r.run();
}

// Packs the lines first, so the 32-bit limit of RvcLines applies and can throw here.
bool ReadRvcWindow(const std::vector<std::string>& lines, RvcWindow& w, RvcReadContext& ctx) {
  return ReadRvcWindow(RvcLines(lines), w, ctx);
}

// Undoes what a read registered for this window: its curve names and every stamp entry that points
// to one of its curves or areas. Then it resets the window to empty.
void ForgetRvcWindow(RvcWindow& w, RvcReadContext& ctx) {
  // Curves and areas go into one set of addresses, because the two stamp maps are checked against
  // both.
  std::set<const void*> gone;
  for (const auto& c : w.Curves) {
    gone.insert(c.get());
    ctx.NamesRead.erase(upper(c->Nom));
  }
  for (const auto& a : w.Areas) gone.insert(a.get());
  for (auto it = ctx.ByStamp.begin(); it != ctx.ByStamp.end();)
    it = gone.count(it->second) ? ctx.ByStamp.erase(it) : std::next(it);
  for (auto it = ctx.AreasByStamp.begin(); it != ctx.AreasByStamp.end();)
    it = gone.count(it->second) ? ctx.AreasByStamp.erase(it) : std::next(it);
  w = RvcWindow{};
}

// Attaches each curve that needs a mother, then the areas through LinkRvcAreas. A curve whose
// mother is missing, is itself, or fails the operation linking is reported and removed from the
// map and its window.
void LinkRvcMothers(std::vector<RvcWindow*>& windows, RvcReadContext& ctx) {
  // The context is searched first, then the global curve list, so mothers may come from windows
  // read earlier.
  auto find = [&](const std::string& stamp) -> GCCourbe* {
    if (auto it = ctx.ByStamp.find(stamp); it != ctx.ByStamp.end()) return it->second;
    for (GCCourbe* c : CurveState.AllCurves)
      if (c->Tampon == stamp) return c;
    return nullptr;
  };
  // After an erase, i is not advanced, because the next curve has moved into slot i.
  for (RvcWindow* w : windows)
    for (std::size_t i = 0; i < w->Curves.size();) {
      GCCourbe* c = w->Curves[i].get();
      // A derivative of a formula carries a mother reference but needs no mother.
      if ((!oneOf(c->Type, MotherKinds) && c->Type != 'O') || c->Type == 'D') {
        ++i;
        continue;
      }
      GCCourbe* mother = find(c->Mere1);
      if (mother == c) mother = nullptr;
      // Operation kinds may need further references resolved. When that fails, the curve is
      // treated as motherless.
      if (mother && !LinkOperationMothers(*c, *mother, find)) mother = nullptr;
      if (!mother) {
        if (ctx.Message) ctx.Message("La courbe " + c->Nom + " n'a pas de m\xC3\xA8re!");
        for (auto it = ctx.ByStamp.begin(); it != ctx.ByStamp.end();)
          it = it->second == c ? ctx.ByStamp.erase(it) : std::next(it);
        w->Curves.erase(w->Curves.begin() + static_cast<long>(i));
        continue;
      }
      // attach may change the parameters and colour, so the values read from the file are saved
      // and restored around it.
      if (auto* a = dynamic_cast<GCA*>(c); a && a->Type == 'A') {
        const std::uint8_t closing = a->Fermeture;
        const auto params = a->Params;
        const TColor colour = a->Couleur;
        a->attach(*mother, closing);
        a->Params = params;
        a->Couleur = colour;
      }
      // The mother keeps a plain pointer to each derived curve. The window's list keeps ownership.
      mother->Derivees.push_back(c);
      ++i;
    }
  // Areas are linked last, after every curve has its mother.
  LinkRvcAreas(windows, ctx);
}

} // namespace relvista
