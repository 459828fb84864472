/*
 * Formats long doubles in general notation by rounding their decimal digits by hand, and parses
 * trimmed decimal text with std::from_chars, which ignores the locale.
 */
#include "FloatText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string formatGeneral(long double value, int digits) {
  if (digits < 1) digits = 1;
  if (digits > 18) digits = 18;
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Negative zero also compares equal here and prints "0".
  if (value == 0) return "0";

  // 18 significant digits first, as the extended-precision decimal conversion
  // does; the requested precision is then taken from that text.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17Le", value);
  std::string text(buf);
  bool negative = text[0] == '-';
  size_t p = negative ? 1 : 0;
  std::string mant;
  for (; p < text.size() && text[p] != 'e'; ++p)
    if (text[p] != '.') mant += text[p];
  // "%.17Le" gives "d.ddd…e±x"; adding 1 moves the point before the first digit, so 1.5 gives mant
  // "15000…0" and exp10 1.
  int exp10 = std::atoi(text.c_str() + p + 1) + 1; // value = 0.mant × 10^exp10

  if (static_cast<int>(mant.size()) > digits) {
    bool up = mant[digits] >= '5';
    mant.resize(digits);
    if (up) {
      int i = digits - 1;
      while (i >= 0 && mant[i] == '9') mant[i--] = '0';
      // All nines carried over: 9.96 with 2 digits has "99" become "00", then "100" trimmed to
      // "10" with exp10 2, and prints "10".
      if (i < 0) {
        mant.insert(mant.begin(), '1');
        mant.pop_back();
        ++exp10;
      } else {
        ++mant[i];
      }
    }
  }
  while (mant.size() > 1 && mant.back() == '0') mant.pop_back();

  std::string out = negative ? "-" : "";
  // 0.000001 has exp10 -5 and takes "1E-6", while 0.00001 has -4 and stays "0.00001"; with 15
  // digits, 1E15 has exp10 16 and switches to exponent form.
  if (exp10 <= digits && exp10 >= -4) {
    if (exp10 <= 0) {
      out += "0.";
      out.append(static_cast<size_t>(-exp10), '0');
      out += mant;
    } else if (static_cast<int>(mant.size()) <= exp10) {
      out += mant;
      out.append(exp10 - mant.size(), '0');
    } else {
      out += mant.substr(0, exp10);
      out += '.';
      out += mant.substr(exp10);
    }
  } else {
    out += mant[0];
    if (mant.size() > 1) {
      out += '.';
      out += mant.substr(1);
    }
    out += 'E';
    out += std::to_string(exp10 - 1);
  }
  return out;
}

template <typename F> static bool parseAny(std::string_view text, F& value) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  // from_chars takes no leading '+', so one is skipped here, and "+-1" or "++1" is refused.
  if (b < e && text[b] == '+') {
    ++b;
    if (b < e && (text[b] == '-' || text[b] == '+')) return false;
  }
  if (b == e) return false;
  F v{};
  auto res = std::from_chars(text.data() + b, text.data() + e, v, std::chars_format::general);
  if (res.ec != std::errc() || res.ptr != text.data() + e) return false;
  // from_chars accepts "inf" and "nan" as text; these are refused here, like out-of-range values.
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

bool parseFloat(std::string_view text, long double& value) { return parseAny(text, value); }
bool parseFloat(std::string_view text, double& value) { return parseAny(text, value); }
