/*
 * CalculateTyped runs the syntax check with the calculators' rules first, and only text that
 * passes reaches the evaluator, with scientific numbers switched on for that evaluator from then
 * on. CalculatorDisplayText walks the text and uses ScientificNumberEnd to find each literal,
 * copying all other bytes unchanged.
 */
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
  // Only a successful result is snapped to zero: 1.2e-19 becomes 0, while a failed evaluation
  // keeps whatever value it returned.
  if (calc.ErrCode == _Nine && std::fabs(value) <= 1e-18L) value = 0;
  answer.Value = value;
  return answer;
}

std::string CalculatorDisplayText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  size_t i = 0;
  while (i < text.size()) {
    const size_t end = ScientificNumberEnd(text, i);
    // No number starts at i, so this single byte is copied as it is.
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
    // Spaces are skipped on both sides, so "2 / 3E5" brackets the literal just as "2/3E5" does.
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
