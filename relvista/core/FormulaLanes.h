// A real formula evaluated at many points at once. The tree is compiled into a
// flat program whose every instruction runs over a block of points side by
// side: sums, products, quotients and small powers as vector arithmetic, the
// other functions point by point through the evaluator's own library. Each
// operation is the one EvaluateFormula does for a single point, on the same
// operands, with the same checks, so every value and every failure is the
// walk's. Formulas whose value depends on more than their operands (random
// draws, auxiliary functions, named curves, personal parameters) are left to
// the walk: compile() refuses them.
#pragma once

#include "Formula.h"

#include <cstdint>
#include <vector>

namespace relvista {

class FormulaLanes {
public:
  // Points evaluated together by one call of evaluate().
  static constexpr int Lanes = 64;

  // Compiles a formula whose Y is read from state entry 0; false (nothing
  // kept) when the formula holds something the lanes do not compute.
  bool compile(const FormulaNode& f);
  bool compiled() const { return ready_; }
  // Whether the formula reads state entry 0 (Y, or the radius in polar form).
  bool readsState0() const { return readsState0_; }
  void clear();

  // The formula at n points (n at most Lanes): argument arg[k], state entry 0
  // state0[k], the other state entries and the parameters from the calling
  // thread's evaluator state. A point whose failed[k] is set on entry is not
  // wanted: nothing costly is computed for it and it stays failed. For the
  // others values[k] is EvaluateFormula's value and failed[k] is set where
  // EvaluateFormula sets EvalFailed (values[k] is then meaningless).
  // EvalFailed itself is left undefined.
  void evaluate(int n, const double* arg, const double* state0, double* values, std::uint8_t* failed) const;
  // The same at exactly Lanes points, the arrays aligned to 32 bytes, a
  // failure being a lane of all bits set (0 otherwise) in and out.
  void evaluateBlock(const double* arg, const double* state0, double* values, std::int64_t* failed) const;

  // Instruction of the flat program (public for the kernel only).
  struct Op {
    std::uint8_t code;
    std::uint8_t function; // Unary, Binary: the operation's code in the evaluator's library
    std::uint16_t dst, a, b;
  };
  enum : std::uint8_t { Add, Sub, Mul, Div, Neg, Square, Cube, Fourth, Sin, Cos, Pow, Unary, Binary };
  // What a leaf register holds: a constant, a parameter or a state entry (1 to 9).
  struct Leaf {
    std::uint16_t reg;
    std::uint8_t bank; // 0: constant, 1: parameter, 2: state entry
    std::uint8_t index;
    double value;
  };
  // Registers: the argument, state entry 0, then leaves and temporaries.
  static constexpr int RegArg = 0, RegState0 = 1, RegFirstFree = 2;
  static constexpr int MaxRegisters = 48;

private:
  void collectLeaves(const FormulaNode& n, bool& ok);
  int leafRegister(const FormulaNode& n) const;
  int compileNode(const FormulaNode& n, int temp, bool& ok);
  // The value a leaf register holds for this thread.
  double leafValue(int reg) const;

  std::vector<Op> code_;
  std::vector<Leaf> leaves_;
  int registers_ = RegFirstFree;
  std::uint16_t out_ = 0;
  bool readsState0_ = false;
  bool ready_ = false;
};

} // namespace relvista
