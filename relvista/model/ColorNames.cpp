/*
 * Converts colours to and from the text of the curve tool's files, looking up names in one table
 * before falling back to numbers. When writing, the first table entry with the colour's value
 * wins; otherwise the text is "$" and eight upper-case hexadecimal digits, which TextToColor reads
 * back. When reading, names are compared without regard to case, and hexadecimal or signed decimal
 * numbers within 32 bits are accepted.
 */
#include "ColorNames.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace relvista {
namespace {

struct NamedColor {
  const char* name;
  TColor value;
};

// Names first found win when writing; the aliases after them are read only.
constexpr NamedColor kNames[] = {
    {"clBlack", 0x000000},     {"clMaroon", 0x000080},  {"clGreen", 0x008000},
    {"clOlive", 0x008080},     {"clNavy", 0x800000},    {"clPurple", 0x800080},
    {"clTeal", 0x808000},      {"clGray", 0x808080},    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},       {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},      {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},     {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},     {"clMedGray", 0xA4A0A0}, {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
};

// True only when both strings end together: "clred" matches "clRed", but "clRedX" and "clRe" do
// not.
bool equalsNoCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && !b[i];
}

} // namespace

std::string ColorToText(TColor c) {
  for (const auto& n : kNames)
    if (n.value == c) return n.name;
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(c));
  return buf;
}

bool TextToColor(const std::string& raw, TColor& c) {
  std::string text = raw;
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) return false;
  for (const auto& n : kNames)
    if (equalsNoCase(text, n.name)) {
      c = n.value;
      return true;
    }
  const bool hex = text[0] == '$';
  const std::string digits = hex ? text.substr(1) : text;
  // At most ten characters are allowed, enough for eight hexadecimal digits or a signed 32-bit
  // decimal. A minus sign is allowed only without "$", and "-" alone is refused.
  if (digits.empty() || digits.size() > 10) return false;
  std::size_t start = (!hex && digits[0] == '-') ? 1 : 0;
  if (start == digits.size()) return false;
  for (std::size_t i = start; i < digits.size(); ++i)
    if (hex ? !std::isxdigit(static_cast<unsigned char>(digits[i]))
            : !std::isdigit(static_cast<unsigned char>(digits[i])))
      return false;
  const long long v = std::strtoll(digits.c_str(), nullptr, hex ? 16 : 10);
  // Both the signed and the unsigned 32-bit ranges pass, so "-1" is accepted as well as any
  // eight-digit hexadecimal value.
  if (v < -0x80000000LL || v > 0xFFFFFFFFLL) return false;
  c = static_cast<TColor>(v);
  return true;
}

} // namespace relvista
