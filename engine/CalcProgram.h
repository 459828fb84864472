#pragma once
// The compiled form of a TCalcNode tree: a flat sequence of operations on an
// accumulator (the value of the latest subexpression) and a stack of pending
// left operands, whose depth is known when it is built, run without recursion
// and without allocating. Literals and x are folded into the operation that
// uses them, so most leaves cost neither an operation nor a trip through the
// stack.
#include "CalcExpress.h"

#include <cstdint>
#include <string>
#include <vector>

namespace calcexpress_detail {

enum OpCode : uint8_t {
  // Leaves: load the accumulator; the Push forms first move it to the stack.
  opConst,
  opPushConst,
  opX,
  opPushX,
  opVar,
  opPushVar,
  opXSquare,     // x*x, with the fault of the square
  opPushXSquare, //
  // Left operand on the stack, right operand in the accumulator.
  opAdd,
  opSub,
  opMul,
  opDiv, // divisor on the stack, dividend in the accumulator
  opPow,
  // One operand is a literal (C) or x (X); it cannot fail, so when it is
  // evaluated does not matter.
  opAddC,  // acc + c
  opAddX,  //
  opSubC,  // acc - c
  opSubX,  //
  opRSubC, // c - acc
  opRSubX, //
  opMulC,  // acc * c
  opMulX,  //
  opDivC,  // acc / c
  opDivX,  //
  opRDivC, // c / acc
  opRDivX, //
  opPowC,  // acc ^ c
  opPowX,  //
  opRPowC, // c ^ acc
  opRPowX, //
  opPowN,  // acc ^ n for an integer literal n, kept in Index
  // Functions of the accumulator.
  opNeg,
  opCos,
  opSin,
  opTanPlot,
  opCotanPlot,
  opTanCalc,
  opCotanCalc,
  opAbs,
  opSgn,
  opRac,
  opLn,
  opExp,
  opArcsin,
  opArccos,
  opArctan,
  opArccotan,
  opSh,
  opCh,
  opTh,
  opCth,
  opHeaviside,
  opRacc,
  opSquare, // a^2 with a constant exponent 2: same result as the general power
  opEnd
};

struct Op {
  OpCode Code = opEnd;
  // Code given to an arithmetic fault of this operation: that of the nearest
  // power, tangent or cotangent around it, else _inconue.
  TCalcErr Fault = _inconue;
  int32_t Index = 0;     // variable index for opVar, exponent for opPowN
  long double Value = 0; // the literal of the C forms
};

struct Program {
  // Programs this deep or less keep their pending operands in the frame of the
  // run, at a fixed distance from its own temporaries: a heap stack lands at
  // an address that depends on the process's history, and when its low 12 bits
  // match those of a temporary the processor takes a load for a dependent of
  // the store, which made the time per sample vary twofold between runs.
  static constexpr size_t kFrameDepth = 16;
  std::vector<Op> Ops;
  size_t Depth = 0;               // the most operands pending at once, plus one
  std::vector<long double> Stack; // the deeper programs' pending operands
  // Every literal is finite, so an infinity or NaN can only come from an
  // operation (see RunProgram).
  bool Finite = true;
};

// Builds the program of a tree. `plotter` selects the plotter's tangent and
// makes every variable stand for x.
void BuildProgram(const TCalcNode& root, bool plotter, Program& program);

// Runs a program. `values` is the variable store (decimal texts). On failure
// sets `err` and returns 0.
long double RunProgram(Program& program, const long double& x, TAngleMode mode,
                       const std::vector<std::string>& values, TCalcErr& err);

// Working space of the row evaluation, kept between rows so that drawing
// allocates nothing once the first row has been evaluated.
struct RowScratch {
  static constexpr size_t kBlock = 64; // samples evaluated together, op by op
  std::vector<double> Values, Errors;   // the pending operands, a block each
};

// Whether every operation of the program has a rule in the row evaluation
// (in radians, with finite literals).
bool RowSupported(const Program& program, TAngleMode mode);

// Evaluates a supported program in double over a row of x. For every sample
// with ok[i] set, the 80-bit evaluation at xs[i] succeeds and its result is
// within bounds[i] of ys[i]; the other samples are left to the 80-bit
// evaluator.
void RunProgramRow(const Program& program, RowScratch& scratch, const double* xs, size_t n,
                   double* ys, double* bounds, unsigned char* ok);

// The engine's natural logarithm (a > 0) and exponential, exposed so that
// their accuracy can be checked against the C library.
long double CalcLn(long double a);
long double CalcExp(long double a);

} // namespace calcexpress_detail
