#pragma once
// The compiled form of a TCalcNode tree: a flat sequence of stack operations
// whose stack depth is known when it is built, run without recursion and
// without allocating.
#include "CalcExpress.h"

#include <cstdint>
#include <string>
#include <vector>

namespace calcexpress_detail {

enum OpCode : uint8_t {
  opConst,
  opX,
  opVar,
  opAdd,
  opSub,
  opMul,
  opDivR, // dividend on top, divisor below it: the divisor is evaluated first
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
  opPow,
  opSquare, // x^2 with a constant exponent 2: same result as the general power
  opEnd
};

struct Op {
  OpCode Code = opEnd;
  // Code given to an arithmetic fault of this operation: that of the nearest
  // power, tangent or cotangent around it, else _inconue.
  TCalcErr Fault = _inconue;
  int32_t Index = 0;     // variable index for opVar
  long double Value = 0; // literal for opConst
};

struct Program {
  std::vector<Op> Ops;
  std::vector<long double> Stack;
};

// Builds the program of a tree. `plotter` selects the plotter's tangent and
// makes every variable stand for x.
void BuildProgram(const TCalcNode& root, bool plotter, Program& program);

// Runs a program. `values` is the variable store (decimal texts). On failure
// sets `err` and returns 0.
long double RunProgram(Program& program, long double x, TAngleMode mode,
                       const std::vector<std::string>& values, TCalcErr& err);

} // namespace calcexpress_detail
