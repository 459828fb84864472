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
