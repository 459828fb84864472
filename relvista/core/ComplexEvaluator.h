// Evaluation of the curve tool's compiled formulas over complex numbers, for the
// complex transformation of curves and the escape-time pictures. It walks the same
// FormulaNode trees as the real evaluator, supports a subset of its library, and
// reports failures through the same EvalFailed flag and EvalMessage text.
#pragma once

#include "Formula.h"

namespace relvista {

// Both forms are kept: the cartesian parts and the polar form (argument in
// radians from PolarAngle, so the argument of 0 is 0).
struct ComplexValue {
  double re = 0.0;
  double im = 0.0;
  double modulus = 0.0;
  double argument = 0.0;
};

// Modulus and argument from the real and imaginary parts.
void SetPolarForm(ComplexValue& v);
// Real and imaginary parts from the modulus and argument (the polar form is then
// recomputed from them, so the argument lands in (-pi, pi]).
void SetCartesianForm(ComplexValue& v);
ComplexValue MakeComplex(double re, double im);

// Message of a function or operator that has no complex counterpart here (named
// curves, personal parameters, the functions outside the supported subset).
extern const char* const ComplexUnavailableMessage;

// Evaluates a compiled formula at the complex argument z. EvalFailed is cleared
// on entry and set at the first failure; the result is meaningless then.
void EvaluateComplex(const FormulaNode& root, const ComplexValue& z, ComplexValue& result);
// The same evaluation for callers that need only the parts of the result (an
// iteration feeding it back): false, with EvalFailed set, on a failure.
bool EvaluateComplexParts(const FormulaNode& root, double re, double im, double& resultRe, double& resultIm);

} // namespace relvista
