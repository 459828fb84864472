#include "FormulaLanes.h"

#include "LaneVectors.h"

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

using lanes::M;
using lanes::V;
constexpr int Groups = Lanes / lanes::Width;
struct Reg {
  V v[Groups];
};

// All bits set in the lanes that are infinite or NaN.
#define NOT_FINITE(v) (~(MAGNITUDE(v) <= largest))
// Whether one double is neither infinite nor NaN.
#define FINITE(v) (std::fabs(v) <= DBL_MAX)

// The arithmetic runs over every lane of a block, four at a time; lanes past
// the points hold zeros. Compiled for AVX2 beside the baseline; without
// contraction into fused multiply-adds both round every operation as the
// walk does. A failure is kept as a whole 64-bit lane of all bits set.
[[gnu::target_clones("avx2", "default")]] void run(const FormulaLanes::Op* code, std::size_t size, Reg* R,
                                                   M* failed, int n) {
  const V largest = BROADCAST(DBL_MAX);
  const V zeroThreshold = BROADCAST(ZeroThreshold);
  long long* fl = reinterpret_cast<long long*>(failed);
  for (std::size_t c = 0; c < size; ++c) {
    const FormulaLanes::Op op = code[c];
    V* d = R[op.dst].v;
    const V* x = R[op.a].v;
    const V* y = R[op.b].v;
    double* ds = reinterpret_cast<double*>(d);
    const double* xs = reinterpret_cast<const double*>(x);
    const double* ys = reinterpret_cast<const double*>(y);
    switch (op.code) {
    case FormulaLanes::Add:
      UNROLL for (int g = 0; g < Groups; ++g) {
        const V v = x[g] + y[g];
        d[g] = v;
        failed[g] |= NOT_FINITE(v);
      }
      break;
    case FormulaLanes::Sub:
      UNROLL for (int g = 0; g < Groups; ++g) {
        const V v = x[g] - y[g];
        d[g] = v;
        failed[g] |= NOT_FINITE(v);
      }
      break;
    case FormulaLanes::Mul:
      UNROLL for (int g = 0; g < Groups; ++g) {
        const V v = x[g] * y[g];
        d[g] = v;
        failed[g] |= NOT_FINITE(v);
      }
      break;
    case FormulaLanes::Div:
      // A divisor within the zero threshold (or NaN) fails, as "division par 0 !".
      UNROLL for (int g = 0; g < Groups; ++g) {
        const V v = x[g] / y[g];
        failed[g] |= ~(MAGNITUDE(y[g]) > zeroThreshold) | NOT_FINITE(v);
        d[g] = v;
      }
      break;
    case FormulaLanes::Neg:
      UNROLL for (int g = 0; g < Groups; ++g) d[g] = -x[g];
      break;
    case FormulaLanes::Square:
      UNROLL for (int g = 0; g < Groups; ++g) {
        const V v = x[g] * x[g];
        d[g] = v;
        failed[g] |= NOT_FINITE(v);
      }
      break;
    case FormulaLanes::Cube:
      UNROLL for (int g = 0; g < Groups; ++g) {
        const V v = x[g] * x[g] * x[g];
        d[g] = v;
        failed[g] |= NOT_FINITE(v);
      }
      break;
    case FormulaLanes::Fourth:
      UNROLL for (int g = 0; g < Groups; ++g) {
        const V v = x[g] * x[g] * x[g] * x[g];
        d[g] = v;
        failed[g] |= NOT_FINITE(v);
      }
      break;
    // The library functions, point by point; a point that has failed already
    // is passed over, as the walk stops there.
    case FormulaLanes::Sin:
      for (int k = 0; k < n; ++k) ds[k] = fl[k] ? 0.0 : std::sin(xs[k]);
      break;
    case FormulaLanes::Cos:
      for (int k = 0; k < n; ++k) ds[k] = fl[k] ? 0.0 : std::cos(xs[k]);
      break;
    case FormulaLanes::Pow:
      for (int k = 0; k < n; ++k) {
        if (fl[k]) continue;
        const double a = xs[k], b = ys[k];
        double v;
        if (b == 2.0) v = a * a;
        else if (b == 3.0) v = a * a * a;
        else if (b == 4.0) v = a * a * a * a;
        else {
          EvalFailed = false;
          v = ApplyBinary(OpPow, a, b);
          if (EvalFailed) fl[k] = -1;
        }
        ds[k] = v;
        if (!FINITE(v)) fl[k] = -1;
      }
      break;
    case FormulaLanes::Unary:
      for (int k = 0; k < n; ++k) {
        if (fl[k]) continue;
        EvalFailed = false;
        ds[k] = ApplyUnary(op.function, xs[k]);
        if (EvalFailed) fl[k] = -1;
      }
      break;
    default: // Binary
      for (int k = 0; k < n; ++k) {
        if (fl[k]) continue;
        EvalFailed = false;
        ds[k] = ApplyBinary(op.function, xs[k], ys[k]);
        if (EvalFailed) fl[k] = -1;
      }
      break;
    }
  }
}

// The walk's last check over a block: a value that is not finite fails.
[[gnu::target_clones("avx2", "default")]] void finish(const double* values, std::int64_t* failed) {
  const V largest = BROADCAST(DBL_MAX);
  const V* out = reinterpret_cast<const V*>(values);
  M* fails = reinterpret_cast<M*>(failed);
  UNROLL for (int g = 0; g < Groups; ++g) fails[g] |= NOT_FINITE(out[g]);
}

} // namespace

double FormulaLanes::leafValue(int reg) const {
  for (const Leaf& l : leaves_)
    if (l.reg == reg)
      return l.bank == LeafConstant ? l.value : l.bank == LeafParam ? ParamValues[l.index] : StateValues[l.index];
  return 0.0;
}

void FormulaLanes::evaluateBlock(const double* arg, const double* state0, double* values,
                                 std::int64_t* failed) const {
  M* fails = reinterpret_cast<M*>(failed);
  V* out = reinterpret_cast<V*>(values);
  if (code_.empty()) {
    // A leaf: its value, checked as the walk's last step does.
    if (out_ == RegArg || out_ == RegState0) {
      std::memcpy(values, out_ == RegArg ? arg : state0, sizeof(double) * Lanes);
    } else {
      const double v = leafValue(out_);
      for (int g = 0; g < Groups; ++g) out[g] = BROADCAST(v);
    }
  } else {
    Reg R[MaxRegisters];
    std::memcpy(R[RegArg].v, arg, sizeof(double) * Lanes);
    std::memcpy(R[RegState0].v, state0, sizeof(double) * Lanes);
    for (const Leaf& l : leaves_) {
      const double v = leafValue(l.reg);
      for (V& g : R[l.reg].v) g = BROADCAST(v);
    }
    run(code_.data(), code_.size(), R, fails, Lanes);
    std::memcpy(values, R[out_].v, sizeof(double) * Lanes);
  }
  finish(values, failed);
}

void FormulaLanes::evaluate(int n, const double* arg, const double* state0, double* values,
                            std::uint8_t* failed) const {
  if (n <= 0) return;
  if (n > Lanes) n = Lanes;
  alignas(32) double a[Lanes] = {}, s[Lanes] = {}, v[Lanes];
  alignas(32) std::int64_t f[Lanes];
  for (int k = 0; k < Lanes; ++k) f[k] = k < n && !failed[k] ? 0 : -1;
  std::memcpy(a, arg, sizeof(double) * static_cast<std::size_t>(n));
  std::memcpy(s, state0, sizeof(double) * static_cast<std::size_t>(n));
  evaluateBlock(a, s, v, f);
  for (int k = 0; k < n; ++k) {
    values[k] = v[k];
    failed[k] = static_cast<std::uint8_t>(f[k] != 0);
  }
}

} // namespace relvista
