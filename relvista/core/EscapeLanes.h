// Escape-time iteration of many points at once. The two formulas of a process
// (Xn+1 = f(x, y), Yn+1 = g(x, y)) are compiled into one flat program run over
// 64 orbits side by side; an orbit that ends hands its lane to the next point of
// the row. Each operation is the same double operation, on the same operands,
// as the tree walk of EvaluateFormula does for one point, and a failure is
// found where the walk finds it, so every count is the one the walk gives.
// Only the arithmetic that escape-time pictures use is taken (+, -, *, /,
// squares, cubes and fourth powers, negation); a formula with anything else is
// left to the walk.
#pragma once

#include "Formula.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace relvista {

class EscapeLanes {
public:
  // Points iterated together by one call of counts().
  static constexpr int Lanes = 64;

  // Compiles the pair of formulas (Y read from state entry 0, as processes
  // compile them); false when one of them is outside what the lanes compute.
  bool compile(const FormulaNode& fx, const FormulaNode& fy);
  bool compiled() const { return ready_; }
  void clear();

  // The points of a row and how their orbits run.
  struct Points {
    int Count = 0;
    const double* X = nullptr;
    const double* Y = nullptr;
    // Mandelbrot: the points are the parameters A and B, every orbit starting
    // at (StartX, StartY); otherwise each point starts its own orbit.
    bool AreParameters = false;
    double StartX = 0.0, StartY = 0.0;
    double Threshold = 0.0; // escape when x² + y² passes it
    long long Limit = 1;    // iterations at most
    const std::atomic<bool>* Cancel = nullptr;
  };

  // The escape count of each point, as GCProcDyn::escapeCount gives it: the
  // iteration at which x² + y² passed the threshold, Limit when it never did,
  // -1 when an evaluation failed. The other parameters and state entries are
  // read from the calling thread's evaluator state. False when the
  // cancellation flag stopped the iteration (the counts are then incomplete).
  bool counts(const Points& points, long long* out) const;

  // Instruction of the flat program (public for the kernel only).
  struct Op {
    std::uint8_t code;
    // Div: the divisor is a computed value, which the walk has checked to be
    // finite (only a division can turn a non-finite operand into a finite result).
    std::uint8_t computedDivisor;
    std::uint16_t dst, a, b;
  };
  enum : std::uint8_t { Add, Sub, Mul, Div, Neg, Square, Cube, Fourth };
  // Registers: the argument X, the ten state entries, the ten parameters,
  // then constants and temporaries.
  static constexpr int RegX = 0, RegState = 1, RegParam = 11, RegFirstFree = 21;
  static constexpr int MaxRegisters = 96;

private:
  // The register of the node's value; `computed` tells whether that value
  // went through a check of the walk (or is the negation of one that did).
  int compileNode(const FormulaNode& n, int temp, bool& ok, bool& computed);
  void collectConstants(const FormulaNode& n, bool& ok);

  std::vector<Op> code_;
  std::vector<std::pair<std::uint16_t, double>> constants_;
  std::size_t nextConstant_ = 0; // while compiling
  std::uint16_t outX_ = 0, outY_ = 0;
  int registers_ = RegFirstFree;
  bool divisions_ = false;
  bool ready_ = false;
};

} // namespace relvista
