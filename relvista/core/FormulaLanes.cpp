#include "FormulaLanes.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace relvista {

namespace {

// Unary operations whose value depends on more than the operand: the
// auxiliary functions F0 to F9 (their own formulas, the state entries) and the
// random draws (the generator's sequence, which the walk's order decides).
bool unaryIsPure(std::uint8_t op) { return !(op >= OpAux0 && op <= OpAux0 + 9) && op != 65 && op != 66; }
bool binaryIsPure(std::uint8_t op) { return op != OpBinom && op != OpGauss && op != OpUnif; }

constexpr std::uint8_t LeafConstant = 0, LeafParam = 1, LeafState = 2;

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

void FormulaLanes::clear() {
  code_.clear();
  leaves_.clear();
  registers_ = RegFirstFree;
  out_ = 0;
  readsState0_ = false;
  ready_ = false;
}

int FormulaLanes::leafRegister(const FormulaNode& n) const {
  if (n.kind == NodeVariable) {
    if (n.varIndex < 0) return RegArg;
    if (n.bank == BankState && n.varIndex == 0) return RegState0;
  }
  for (const Leaf& l : leaves_) {
    if (n.kind == NodeConstant) {
      if (l.bank == LeafConstant && sameBits(l.value, n.re)) return l.reg;
    } else if (l.bank == (n.bank == BankState ? LeafState : LeafParam) && l.index == n.varIndex) {
      return l.reg;
    }
  }
  return -1;
}

void FormulaLanes::collectLeaves(const FormulaNode& n, bool& ok) {
  if (!ok) return;
  switch (n.kind) {
  case NodeConstant:
  case NodeVariable:
    if (n.kind == NodeVariable && n.varIndex > 9) {
      ok = false;
      return;
    }
    if (n.kind == NodeVariable && n.varIndex == 0 && n.bank == BankState) readsState0_ = true;
    if (leafRegister(n) >= 0) return;
    if (registers_ >= MaxRegisters) {
      ok = false;
      return;
    }
    leaves_.push_back({static_cast<std::uint16_t>(registers_++),
                       n.kind == NodeConstant ? LeafConstant : n.bank == BankState ? LeafState : LeafParam,
                       static_cast<std::uint8_t>(n.kind == NodeConstant ? 0 : n.varIndex), n.re});
    return;
  case NodeUnary:
    if (!n.left || !unaryIsPure(n.op)) {
      ok = false;
      return;
    }
    collectLeaves(*n.left, ok);
    return;
  case NodeBinary:
    if (!n.left || !n.right || !binaryIsPure(n.op)) {
      ok = false;
      return;
    }
    collectLeaves(*n.left, ok);
    collectLeaves(*n.right, ok);
    return;
  default: // named curves, personal parameters
    ok = false;
    return;
  }
}

// The register holding the node's value, computed into `temp` when it is not a
// leaf; the right operand of a binary node goes one register higher, so the
// left one's value survives it.
int FormulaLanes::compileNode(const FormulaNode& n, int temp, bool& ok) {
  if (!ok) return 0;
  if (n.kind == NodeConstant || n.kind == NodeVariable) return leafRegister(n);
  if (temp >= MaxRegisters) {
    ok = false;
    return 0;
  }
  if (temp + 1 > registers_) registers_ = temp + 1;
  const auto reg = [](int r) { return static_cast<std::uint16_t>(r); };
  if (n.kind == NodeUnary) {
    const int a = compileNode(*n.left, temp, ok);
    switch (n.op) {
    case OpPlus: return a;
    case OpNeg: code_.push_back({Neg, 0, reg(temp), reg(a), 0}); break;
    case OpSquare: code_.push_back({Square, 0, reg(temp), reg(a), 0}); break;
    case 15: code_.push_back({Sin, 0, reg(temp), reg(a), 0}); break;
    case 16: code_.push_back({Cos, 0, reg(temp), reg(a), 0}); break;
    default: code_.push_back({Unary, n.op, reg(temp), reg(a), 0}); break;
    }
    return temp;
  }
  // Binary.
  if (n.op == OpPow && n.right->kind == NodeConstant &&
      (n.right->re == 2.0 || n.right->re == 3.0 || n.right->re == 4.0)) {
    const double e = n.right->re;
    const int a = compileNode(*n.left, temp, ok);
    code_.push_back({e == 2.0 ? Square : e == 3.0 ? Cube : Fourth, 0, reg(temp), reg(a), 0});
    return temp;
  }
  const int a = compileNode(*n.left, temp, ok);
  const int b = compileNode(*n.right, temp + 1, ok);
  std::uint8_t code;
  switch (n.op) {
  case OpAdd: code = Add; break;
  case OpSub: code = Sub; break;
  case OpMul: code = Mul; break;
  case OpDiv: code = Div; break;
  case OpPow: code = Pow; break;
  default: code = Binary; break;
  }
  code_.push_back({code, n.op, reg(temp), reg(a), reg(b)});
  return temp;
}

bool FormulaLanes::compile(const FormulaNode& f) {
  clear();
  bool ok = true;
  collectLeaves(f, ok);
  const int r = ok ? compileNode(f, registers_, ok) : 0;
  if (!ok || r < 0) {
    clear();
    return false;
  }
  out_ = static_cast<std::uint16_t>(r);
  ready_ = true;
  return true;
}

namespace {

constexpr int Lanes = FormulaLanes::Lanes;
using Block = double[Lanes];

// Whether v is neither infinite nor NaN, as a lane mask (the comparison is
// false for NaN).
#define FINITE(v) (std::fabs(v) <= DBL_MAX)

// The arithmetic runs over every lane of a block: a fixed count that the
// compiler turns into vector instructions. Lanes past the points hold zeros.
// Compiled for AVX2 beside the baseline; without contraction into fused
// multiply-adds both round every operation as the walk does.
[[gnu::target_clones("avx2", "default")]] void run(const FormulaLanes::Op* code, std::size_t size, Block* R,
                                                   std::uint8_t* failed, int n) {
  for (std::size_t c = 0; c < size; ++c) {
    const FormulaLanes::Op op = code[c];
    double* d = R[op.dst];
    const double* x = R[op.a];
    const double* y = R[op.b];
    switch (op.code) {
    case FormulaLanes::Add:
      for (int k = 0; k < Lanes; ++k) {
        d[k] = x[k] + y[k];
        failed[k] |= !FINITE(d[k]);
      }
      break;
    case FormulaLanes::Sub:
      for (int k = 0; k < Lanes; ++k) {
        d[k] = x[k] - y[k];
        failed[k] |= !FINITE(d[k]);
      }
      break;
    case FormulaLanes::Mul:
      for (int k = 0; k < Lanes; ++k) {
        d[k] = x[k] * y[k];
        failed[k] |= !FINITE(d[k]);
      }
      break;
    case FormulaLanes::Div:
      // A divisor within the zero threshold (or NaN) fails, as "division par 0 !".
      for (int k = 0; k < Lanes; ++k) {
        const double q = x[k] / y[k];
        failed[k] |= !(std::fabs(y[k]) > ZeroThreshold) | !FINITE(q);
        d[k] = q;
      }
      break;
    case FormulaLanes::Neg:
      for (int k = 0; k < Lanes; ++k) d[k] = -x[k];
      break;
    case FormulaLanes::Square:
      for (int k = 0; k < Lanes; ++k) {
        d[k] = x[k] * x[k];
        failed[k] |= !FINITE(d[k]);
      }
      break;
    case FormulaLanes::Cube:
      for (int k = 0; k < Lanes; ++k) {
        d[k] = x[k] * x[k] * x[k];
        failed[k] |= !FINITE(d[k]);
      }
      break;
    case FormulaLanes::Fourth:
      for (int k = 0; k < Lanes; ++k) {
        d[k] = x[k] * x[k] * x[k] * x[k];
        failed[k] |= !FINITE(d[k]);
      }
      break;
    // The library functions, point by point; a point that has failed already
    // is passed over, as the walk stops there.
    case FormulaLanes::Sin:
      for (int k = 0; k < n; ++k) d[k] = failed[k] ? 0.0 : std::sin(x[k]);
      break;
    case FormulaLanes::Cos:
      for (int k = 0; k < n; ++k) d[k] = failed[k] ? 0.0 : std::cos(x[k]);
      break;
    case FormulaLanes::Pow:
      for (int k = 0; k < n; ++k) {
        if (failed[k]) continue;
        const double a = x[k], b = y[k];
        double v;
        if (b == 2.0) v = a * a;
        else if (b == 3.0) v = a * a * a;
        else if (b == 4.0) v = a * a * a * a;
        else {
          EvalFailed = false;
          v = ApplyBinary(OpPow, a, b);
          failed[k] |= EvalFailed;
        }
        d[k] = v;
        failed[k] |= !FINITE(v);
      }
      break;
    case FormulaLanes::Unary:
      for (int k = 0; k < n; ++k) {
        if (failed[k]) continue;
        EvalFailed = false;
        d[k] = ApplyUnary(op.function, x[k]);
        failed[k] |= EvalFailed;
      }
      break;
    default: // Binary
      for (int k = 0; k < n; ++k) {
        if (failed[k]) continue;
        EvalFailed = false;
        d[k] = ApplyBinary(op.function, x[k], y[k]);
        failed[k] |= EvalFailed;
      }
      break;
    }
  }
}

} // namespace

void FormulaLanes::evaluate(int n, const double* arg, const double* state0, double* values,
                            std::uint8_t* failed) const {
  if (n <= 0) return;
  if (n > Lanes) n = Lanes;
  alignas(32) Block R[MaxRegisters];
  alignas(32) std::uint8_t fails[Lanes] = {};
  std::memcpy(R[RegArg], arg, sizeof(double) * static_cast<std::size_t>(n));
  std::memcpy(R[RegState0], state0, sizeof(double) * static_cast<std::size_t>(n));
  for (int k = n; k < Lanes; ++k) R[RegArg][k] = R[RegState0][k] = 0.0;
  for (const Leaf& l : leaves_) {
    const double v = l.bank == LeafConstant ? l.value
                     : l.bank == LeafParam  ? ParamValues[l.index]
                                            : StateValues[l.index];
    for (double& r : R[l.reg]) r = v;
  }
  run(code_.data(), code_.size(), R, fails, n);
  const double* out = R[out_];
  // The walk's last check: a value that is not finite fails.
  for (int k = 0; k < n; ++k) {
    values[k] = out[k];
    failed[k] = fails[k] | !FINITE(out[k]);
  }
}

} // namespace relvista
