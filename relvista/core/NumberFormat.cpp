#include "NumberFormat.h"

#include "Formula.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace relvista {

namespace {

int decimals() {
  return std::clamp(DisplayDecimals, 0, 18);
}

std::string nonFinite(double x) {
  if (std::isnan(x)) return "NAN";
  return x < 0 ? "-INF" : "INF";
}

// Fixed notation with `d` decimals, independent of the C locale.
std::string fixed(double x, int d) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, d);
  return std::string(buf, r.ptr);
}

// Mantissa with 15 significant digits and the exponent written without leading
// zeros but with its sign ("1.23400000000000E-6").
std::string scientific15(double x) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
  std::string s(buf, r.ptr); // 1.23400000000000e-06
  const auto e = s.find('e');
  std::string mantissa = s.substr(0, e);
  const char sign = s[e + 1];
  std::string digits = s.substr(e + 2);
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  return mantissa + "E" + sign + digits;
}

// Removes the zeros just before "E" (the decimal point stays).
std::string trimMantissaZeros(const std::string& s) {
  const auto e = s.find('E');
  if (e == std::string::npos) return s;
  std::string mantissa = s.substr(0, e);
  if (mantissa.find('.') != std::string::npos)
    while (!mantissa.empty() && mantissa.back() == '0')
      mantissa.pop_back();
  return mantissa + s.substr(e);
}

// Trailing zeros after the separator, then a separator left at the end.
std::string trimFixedZeros(std::string s) {
  const auto sep = s.find_first_of(".,");
  if (sep == std::string::npos) return s;
  for (std::size_t i = sep + 1; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return s; // not a plain number after the separator
  while (s.size() > sep + 1 && s.back() == '0')
    s.pop_back();
  if (s.size() == sep + 1) s.pop_back();
  return s;
}

std::string trimLeft(const std::string& s) {
  const auto p = s.find_first_not_of(' ');
  return p == std::string::npos ? std::string() : s.substr(p);
}

} // namespace

std::string FormatReal(double x) {
  if (x == 0.0) return "0";
  if (!std::isfinite(x)) return nonFinite(x);
  const int d = decimals();
  std::string s;
  if (std::fabs(x) >= std::pow(10.0, -d) && std::fabs(x) < 1e18) {
    s = trimFixedZeros(fixed(x, d));
  } else {
    // Tiny values (and values too long for fixed notation) in scientific notation,
    // the mantissa cut to the number of decimals.
    s = trimMantissaZeros(scientific15(x));
    const auto e = s.find('E');
    const auto dot = s.find('.');
    if (dot != std::string::npos && dot < e && e - dot - 1 > static_cast<std::size_t>(d))
      s = s.substr(0, dot + 1 + static_cast<std::size_t>(d)) + s.substr(e);
  }
  s = trimLeft(s);
  if (s == "-0") s = "0";
  return s;
}

std::string FormatRealAs(int format, double x) {
  if (std::fabs(x) < 1e-11) return "0";
  if (!std::isfinite(x)) return nonFinite(x);
  switch (format) {
  case FormatGrouped: {
    // Thousands separated by blanks: a comma would read as a decimal separator.
    std::string s = fixed(std::fabs(x), decimals());
    const auto dot = s.find('.');
    std::string integer = s.substr(0, dot), rest = dot == std::string::npos ? "" : s.substr(dot);
    std::string grouped;
    for (std::size_t i = 0; i < integer.size(); ++i) {
      if (i > 0 && (integer.size() - i) % 3 == 0) grouped += ' ';
      grouped += integer[i];
    }
    s = trimFixedZeros(grouped + rest);
    // A value that rounds to zero at the display decimals has no sign to show.
    return x < 0 && s.find_first_of("123456789") != std::string::npos ? "-" + s : s;
  }
  case FormatScientific: {
    std::string s = trimMantissaZeros(scientific15(x));
    const auto e = s.find('E');
    if (e > 0 && (s[e - 1] == '.' || s[e - 1] == ',')) s.erase(e - 1, 1);
    if (s.back() == '+' || s.back() == '-') s += '0';
    return s;
  }
  case FormatEngineering: {
    // The mantissa is scaled by one power of ten rather than by repeated steps of
    // 1000, whose roundings add up (1e300 read 999.99999...E297), and it is the
    // written mantissa that must lie in [1, 1000): 999.9999999 is 1E3.
    const double ax = std::fabs(x);
    int steps = static_cast<int>(std::floor(std::log10(ax) / 3.0));
    auto mantissa = [ax](int k) {
      return k >= 0 ? ax / std::pow(10.0, 3 * k) : ax * std::pow(10.0, -3 * k);
    };
    double m = mantissa(steps);
    if (m >= 1000.0) m = mantissa(++steps);
    if (m < 1.0) m = mantissa(--steps);
    std::string text = FormatReal(m);
    if (std::strtod(text.c_str(), nullptr) >= 1000.0) text = FormatReal(mantissa(++steps));
    return (x < 0 ? "-" : "") + text + "E" + std::to_string(3 * steps);
  }
  case FormatPercent:
    return FormatReal(100.0 * x) + "%";
  case FormatFraction: {
    const Fraction f = NearestFraction(x);
    if (f.denominator == 1.0) return FormatReal(f.numerator);
    return FormatReal(f.numerator) + "/" + FormatReal(f.denominator);
  }
  default:
    return FormatReal(x);
  }
}

Fraction NearestFraction(double x) {
  Fraction result;
  if (!std::isfinite(x)) {
    result.numerator = x;
    return result;
  }
  const double ax = std::fabs(x);
  double a = std::floor(ax), r = ax - a;
  double pPrev = 1, qPrev = 0, p = a, q = 1;
  auto closeEnough = [&] { return std::fabs(ax * q - p) * 1000000.0 <= ax * q; };
  bool rounded = false;
  for (int guard = 0; !closeEnough() && r > 0 && guard < 100; ++guard) {
    const double y = 1.0 / r;
    a = std::floor(y);
    r = y - a;
    const double pn = a * p + pPrev, qn = a * q + qPrev;
    if (qn > 1e7 || pn * qn > 1e9) {
      rounded = true;
      break;
    }
    pPrev = p;
    qPrev = q;
    p = pn;
    q = qn;
  }
  if (rounded) {
    p = std::nearbyint(p / q);
    q = 1;
  }
  result.numerator = x < 0 ? -p : p;
  result.denominator = q;
  return result;
}

std::string RepeatText(const std::string& text, int count) {
  std::string r;
  for (int i = 0; i < count; ++i)
    r += text;
  return r;
}

std::string ReplaceWord(const std::string& text, const std::string& word,
                        const std::string& replacement) {
  if (word.empty()) return text;
  std::string r;
  std::size_t from = 0;
  for (std::size_t p; (p = text.find(word, from)) != std::string::npos; from = p + word.size())
    r += text.substr(from, p - from) + replacement;
  return r + text.substr(from);
}

namespace {

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string valueText(double v) {
  const std::string s = FormatReal(v);
  return v < 0 ? "(" + s + ")" : s;
}

// Replaces the parameter `name` (compared case-insensitively) where it stands as a
// whole name: not inside a longer name, and not followed by a blank or "(" (a
// function) or by a letter, digit or apostrophe (a longer parameter form).
std::string replaceName(const std::string& text, const std::string& name,
                        const std::string& value) {
  if (name.empty()) return text;
  std::string r;
  std::size_t i = 0;
  while (i < text.size()) {
    bool match = i + name.size() <= text.size();
    for (std::size_t k = 0; match && k < name.size(); ++k)
      match = upper(text[i + k]) == upper(name[k]);
    if (match) {
      const std::size_t end = i + name.size();
      const char next = end < text.size() ? text[end] : '\0';
      const char prev = i > 0 ? text[i - 1] : '\0';
      const bool nextOk =
          next != ' ' && next != '(' && !isLetter(next) && !isDigit(next) && next != '\'';
      const bool prevOk = !isLetter(prev) && !isDigit(prev) && prev != '_';
      if (nextOk && prevOk) {
        r += value;
        i = end;
        continue;
      }
    }
    r += text[i++];
  }
  return r;
}

} // namespace

std::string PutParamValues(const std::string& text) {
  std::string r = text;
  // Copies: evaluating a value text may touch the shared state.
  const std::vector<GCParamPerso> personal = PersonalParams;
  const bool savedFailed = EvalFailed;
  for (const auto& p : personal) {
    const double v = EvaluateConstantText(p.Value);
    if (!EvalFailed) r = replaceName(r, p.Name, valueText(v));
  }
  EvalFailed = savedFailed;
  static const char Letters[] = "ABCDGHKLMP";
  for (int i = 0; i < 10; ++i) {
    const std::string letter(1, Letters[i]);
    for (int d = 0; d <= 9; ++d)
      r = replaceName(r, letter + char('0' + d),
                      valueText(ParamValues[static_cast<std::size_t>(d)]));
    for (int k = 9; k >= 1; --k)
      r = replaceName(r, letter + std::string(static_cast<std::size_t>(k), '\''),
                      valueText(ParamValues[static_cast<std::size_t>(k)]));
    r = replaceName(r, letter, valueText(ParamValues[static_cast<std::size_t>(i)]));
  }
  return r;
}

} // namespace relvista
