#pragma once
// What the two calculators (the calculator program, its --eval, and the
// plotter's calculator box) do with a typed expression, in one place so that
// they accept the same names and numbers: the syntax check with the
// calculators' rules, then the evaluation reading 1E15 and 2.5E-3 as the
// calculators print them.
#include "CalcExpress.h"
#include "utilscript.h"

#include <string>
#include <string_view>

struct CalculatorAnswer {
  // _ok when the text was evaluated; then the evaluator's Error and ErrCode
  // tell whether Value holds a result.
  SyntaxCheckResult Check;
  long double Value = 0;
};

// Checks and evaluates `text` (UTF-8) with `calc` and its variables. A result
// within 1e-18 of 0 is the rounding left over by an exact zero (sin(pi) and
// the like) and is given as 0.
CalculatorAnswer CalculateTyped(TCalc& calc, std::string_view text);

// The typed text as the calculators' display typesets it: a power of ten
// written next to "/", "^", "²" or "³" is put in brackets, so that the
// typesetting takes it whole as the evaluation does (1.5E434/exp(1000) is a
// fraction of 1.5E434, not 1.5E over 434). Elsewhere the text is unchanged.
std::string CalculatorDisplayText(std::string_view text);
