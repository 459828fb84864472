#include "CalculatorInput.h"

#include <cmath>
#include <string>

CalculatorAnswer CalculateTyped(TCalc& calc, std::string_view text) {
  CalculatorAnswer answer;
  answer.Check = CheckSyntax(text, kCalculatorSyntax);
  if (answer.Check.code != TErr_express::_ok) {
    calc.Error = true;
    calc.SyntaxError = true;
    calc.ErrCode = _inconue;
    return answer;
  }
  calc.ScientificNumbers = true;
  long double value = calc.Calc(std::string(text));
  if (calc.ErrCode == _Nine && std::fabs(value) <= 1e-18L) value = 0;
  answer.Value = value;
  return answer;
}

namespace {

bool isDigitChar(char c) {
  return c >= '0' && c <= '9';
}

// The end of the power-of-ten literal starting at `i` (a digit that starts a
// number), or `i` when the number there has no exponent.
size_t scientificEnd(std::string_view t, size_t i) {
  size_t j = i;
  while (j < t.size() && isDigitChar(t[j]))
    ++j;
  if (j + 1 < t.size() && t[j] == '.' && isDigitChar(t[j + 1])) {
    ++j;
    while (j < t.size() && isDigitChar(t[j]))
      ++j;
  }
  if (j >= t.size() || (t[j] != 'e' && t[j] != 'E')) return i;
  size_t k = j + 1;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
  if (k >= t.size() || !isDigitChar(t[k])) return i;
  while (k < t.size() && isDigitChar(t[k]))
    ++k;
  return k;
}

} // namespace

std::string CalculatorDisplayText(std::string_view text) {
  auto nameChar = [](char c) {
    return isDigitChar(c) || c == '_' || c == '.' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  std::string out;
  out.reserve(text.size() + 8);
  size_t i = 0;
  while (i < text.size()) {
    const size_t end = isDigitChar(text[i]) && (i == 0 || !nameChar(text[i - 1])) ? scientificEnd(text, i) : i;
    if (end == i) {
      out += text[i++];
      continue;
    }
    size_t before = i;
    while (before > 0 && text[before - 1] == ' ')
      --before;
    size_t after = end;
    while (after < text.size() && text[after] == ' ')
      ++after;
    const bool boundBefore = before > 0 && (text[before - 1] == '/' || text[before - 1] == '^');
    const std::string_view next = text.substr(after);
    const bool boundAfter = !next.empty() && (next[0] == '/' || next[0] == '^' || next.substr(0, 2) == "\xC2\xB2" ||
                                              next.substr(0, 2) == "\xC2\xB3");
    const std::string_view literal = text.substr(i, end - i);
    if (boundBefore || boundAfter) {
      out += '(';
      out += literal;
      out += ')';
    } else {
      out += literal;
    }
    i = end;
  }
  return out;
}
