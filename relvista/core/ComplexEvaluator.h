// Evaluation of the curve tool's compiled formulas over complex numbers, for the
// complex transformation of curves and the escape-time pictures. It walks the same
// FormulaNode trees as the real evaluator, supports a subset of its library, and
// reports failures through the same EvalFailed flag and EvalMessage text.
#pragma once

#include "Formula.h"

#include <atomic>
#include <cstdint>
#include <vector>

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

// The escape-time iteration z' = f(z) of a complex formula, compiled once into
// a flat list of operations: each operation is the one the walk of
// EvaluateComplexParts does, on the same operands, so every count is the
// walk's. The parts that read neither Z nor the rank (state entry 1), such as
// B*I, are computed once per point instead of once per step. Formulas with
// auxiliary functions, random draws, named curves or personal parameters
// are left to the walk.
class ComplexIteration {
public:
  bool compile(const FormulaNode& f);
  bool compiled() const { return ready_; }
  void clear();

  // The escape count from the start point (re, im), as the process's walk
  // gives it: the step at which re² + im² passed the threshold, `limit` when
  // it never did, -1 when an evaluation failed or the cancellation flag
  // stopped the iteration. State entry 1 is set to the rank before each
  // step; the other state entries and the parameters are read from the
  // calling thread's evaluator state.
  long long escapeCount(double re, double im, double threshold, long long limit,
                        const std::atomic<bool>* cancel) const;

  // Instruction of the flat list (public for the evaluation only).
  struct Op {
    std::uint8_t kind; // NodeConstant, NodeVariable, NodeUnary, NodeBinary, or a power by an integral constant
    std::uint8_t op;
    std::uint8_t bank;
    std::int32_t varIndex;
    double re, im;
    std::uint16_t dst, a, b;
  };

private:
  int compileNode(const FormulaNode& n, bool& ok);

  std::vector<Op> once_;  // the parts computed once per point
  std::vector<Op> steps_; // the parts computed at every step
  int registers_ = 0;
  std::uint16_t out_ = 0;
  bool ready_ = false;
};

} // namespace relvista
