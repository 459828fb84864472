// Escape-time iteration of many points at once. The two formulas of a process
// (Xn+1 = f(x, y), Yn+1 = g(x, y)) are compiled into one flat program over
// blocks of points, run in lock step: each operation is the same double
// operation, in the same order, as the tree walk of EvaluateFormula does for one
// point, so every count is the one the walk gives. Only the arithmetic that
// escape-time pictures use is taken (+, -, *, /, squares, cubes and fourth
// powers, negation); a formula with anything else is left to the walk.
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

  struct Block {
    int Count = 0;            // points in the block, 1 to Lanes
    const double* StartX;     // start point of each orbit
    const double* StartY;
    const double* ParamA = nullptr; // when set, parameters A and B of each point (Mandelbrot)
    const double* ParamB = nullptr;
    double Threshold = 0.0;   // escape when x² + y² passes it
    long long Limit = 1;      // iterations at most
    const std::atomic<bool>* Cancel = nullptr;
  };

  // The escape count of each point, as GCProcDyn::escapeCount gives it: the
  // iteration at which x² + y² passed the threshold, Limit when it never did,
  // -1 when an evaluation failed. The other parameters and state entries are
  // read from the calling thread's evaluator state. False when the
  // cancellation flag stopped the iteration (the counts are then meaningless).
  bool counts(const Block& block, long long* out) const;

  // Instruction of the flat program (public for the kernel only).
  struct Op {
    std::uint8_t code;
    std::uint16_t dst, a, b;
  };
  enum : std::uint8_t { Add, Sub, Mul, Div, Neg, Square, Cube, Fourth };
  // Registers: the argument X, the ten state entries, the ten parameters,
  // then constants and temporaries.
  static constexpr int RegX = 0, RegState = 1, RegParam = 11, RegFirstFree = 21;
  static constexpr int MaxRegisters = 96;

private:
  int emit(const FormulaNode& n, int temp, bool& ok);
  void collectConstants(const FormulaNode& n, bool& ok);

  std::vector<Op> code_;
  std::vector<std::pair<std::uint16_t, double>> constants_;
  std::size_t nextConstant_ = 0; // while compiling
  std::uint16_t outX_ = 0, outY_ = 0;
  int registers_ = RegFirstFree;
  bool ready_ = false;
};

} // namespace relvista
