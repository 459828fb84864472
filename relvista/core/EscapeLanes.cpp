#include "EscapeLanes.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace relvista {

void EscapeLanes::clear() {
  code_.clear();
  constants_.clear();
  outX_ = outY_ = 0;
  registers_ = RegFirstFree;
  ready_ = false;
}

void EscapeLanes::collectConstants(const FormulaNode& n, bool& ok) {
  if (!ok) return;
  if (n.kind == NodeConstant) {
    if (registers_ >= MaxRegisters) {
      ok = false;
      return;
    }
    constants_.emplace_back(static_cast<std::uint16_t>(registers_++), n.re);
    return;
  }
  if (n.left) collectConstants(*n.left, ok);
  if (n.right) collectConstants(*n.right, ok);
}

// The register holding the node's value, computed into `temp` when it is not a
// leaf; the right operand of a binary node goes one register higher, so the
// left one's value survives it. Constants were given their registers in the
// same order of the walk by collectConstants.
int EscapeLanes::emit(const FormulaNode& n, int temp, bool& ok) {
  if (!ok) return 0;
  if (temp >= MaxRegisters) {
    ok = false;
    return 0;
  }
  if (temp + 1 > registers_) registers_ = temp + 1;
  switch (n.kind) {
  case NodeConstant:
    return constants_[nextConstant_++].first;
  case NodeVariable:
    if (n.varIndex < 0) return RegX;
    if (n.varIndex > 9) break;
    return (n.bank == BankState ? RegState : RegParam) + n.varIndex;
  case NodeUnary: {
    if (!n.left) break;
    const int a = emit(*n.left, temp, ok);
    if (n.op == OpPlus) return a;
    if (n.op != OpNeg && n.op != OpSquare) break;
    code_.push_back({n.op == OpNeg ? Neg : Square, static_cast<std::uint16_t>(temp), static_cast<std::uint16_t>(a), 0});
    return temp;
  }
  case NodeBinary: {
    if (!n.left || !n.right) break;
    if (n.op == OpPow) {
      // Only the exponents the walk turns into products of the base.
      if (n.right->kind != NodeConstant) break;
      const double e = n.right->re;
      if (!(e == 2.0 || e == 3.0 || e == 4.0)) break;
      const int a = emit(*n.left, temp, ok);
      ++nextConstant_; // the exponent's register is not read
      code_.push_back({e == 2.0 ? Square : e == 3.0 ? Cube : Fourth, static_cast<std::uint16_t>(temp),
                       static_cast<std::uint16_t>(a), 0});
      return temp;
    }
    if (n.op > OpDiv) break;
    const int a = emit(*n.left, temp, ok);
    const int b = emit(*n.right, temp + 1, ok);
    static constexpr std::uint8_t codes[] = {Add, Sub, Mul, Div};
    code_.push_back({codes[n.op], static_cast<std::uint16_t>(temp), static_cast<std::uint16_t>(a),
                     static_cast<std::uint16_t>(b)});
    return temp;
  }
  default:
    break;
  }
  ok = false;
  return 0;
}

bool EscapeLanes::compile(const FormulaNode& fx, const FormulaNode& fy) {
  clear();
  bool ok = true;
  collectConstants(fx, ok);
  collectConstants(fy, ok);
  nextConstant_ = 0;
  const int rx = ok ? emit(fx, registers_, ok) : 0;
  // g's temporaries lie above every register f used, so f's value survives g.
  const int ry = ok ? emit(fy, registers_, ok) : 0;
  if (!ok) {
    clear();
    return false;
  }
  outX_ = static_cast<std::uint16_t>(rx);
  outY_ = static_cast<std::uint16_t>(ry);
  ready_ = true;
  return true;
}

namespace {

// Four doubles: one AVX register, or two SSE2 registers where AVX is missing.
typedef double V __attribute__((vector_size(32)));
typedef long long M __attribute__((vector_size(32)));
constexpr int Width = 4;
constexpr int Groups = EscapeLanes::Lanes / Width;
struct Reg {
  V v[Groups];
};

[[gnu::always_inline]] inline V broadcast(double d) { return V{d, d, d, d}; }
[[gnu::always_inline]] inline M select(M mask, M a, M b) { return (a & mask) | (b & ~mask); }
[[gnu::always_inline]] inline V select(M mask, V a, V b) { return (V)select(mask, (M)a, (M)b); }

// One block in lock step. Lanes that escaped or failed keep their last values
// and their count; their further arithmetic is computed and thrown away.
// Compiled for AVX2 beside the baseline; without fused multiply-adds (neither
// target contracts) both round every operation as the walk does.
[[gnu::target_clones("avx2", "default")]] bool runBlock(const EscapeLanes::Op* code, std::size_t size, Reg* R,
                                                         int outX, int outY, const EscapeLanes::Block& b,
                                                         long long* out) {
  V zx[Groups], zy[Groups];
  M active[Groups], count[Groups];
  double* px = reinterpret_cast<double*>(zx);
  double* py = reinterpret_cast<double*>(zy);
  long long* pa = reinterpret_cast<long long*>(active);
  for (int k = 0; k < EscapeLanes::Lanes; ++k) {
    const bool used = k < b.Count;
    px[k] = used ? b.StartX[k] : 0.0;
    py[k] = used ? b.StartY[k] : 0.0;
    pa[k] = used ? -1 : 0;
  }
  for (int g = 0; g < Groups; ++g) count[g] = M{0, 0, 0, 0};
  const V threshold = broadcast(b.Threshold);
  const V zeroThreshold = broadcast(ZeroThreshold);
  const M magnitude = M{0x7FFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFF};
  const M nanBits = (M)broadcast(std::numeric_limits<double>::quiet_NaN());
  for (long long i = 0;;) {
    // As the walk does: one look at the flag every so many iterations.
    if (i % 4096 == 4095 && b.Cancel && b.Cancel->load(std::memory_order_relaxed)) return false;
    const V rank = broadcast(static_cast<double>(i));
    for (int g = 0; g < Groups; ++g) {
      R[EscapeLanes::RegX].v[g] = zx[g];
      R[EscapeLanes::RegState].v[g] = zy[g];
      R[EscapeLanes::RegState + 1].v[g] = rank;
    }
    // Sums of `v - v` over every checked result: 0 while all are finite, NaN
    // from the first overflow or invalid operation on.
    V check[Groups] = {};
    for (std::size_t c = 0; c < size; ++c) {
      const EscapeLanes::Op op = code[c];
      V* d = R[op.dst].v;
      const V* x = R[op.a].v;
      const V* y = R[op.b].v;
      switch (op.code) {
      case EscapeLanes::Add:
        for (int g = 0; g < Groups; ++g) d[g] = x[g] + y[g], check[g] += d[g] - d[g];
        break;
      case EscapeLanes::Sub:
        for (int g = 0; g < Groups; ++g) d[g] = x[g] - y[g], check[g] += d[g] - d[g];
        break;
      case EscapeLanes::Mul:
        for (int g = 0; g < Groups; ++g) d[g] = x[g] * y[g], check[g] += d[g] - d[g];
        break;
      case EscapeLanes::Div:
        for (int g = 0; g < Groups; ++g) {
          // A divisor within the zero threshold fails the point.
          const M small = ~((V)((M)y[g] & magnitude) > zeroThreshold);
          d[g] = x[g] / y[g];
          check[g] += (d[g] - d[g]) + (V)(small & nanBits);
        }
        break;
      case EscapeLanes::Neg:
        for (int g = 0; g < Groups; ++g) d[g] = -x[g];
        break;
      case EscapeLanes::Square:
        for (int g = 0; g < Groups; ++g) d[g] = x[g] * x[g], check[g] += d[g] - d[g];
        break;
      case EscapeLanes::Cube:
        for (int g = 0; g < Groups; ++g) d[g] = x[g] * x[g] * x[g], check[g] += d[g] - d[g];
        break;
      default: // Fourth
        for (int g = 0; g < Groups; ++g) d[g] = x[g] * x[g] * x[g] * x[g], check[g] += d[g] - d[g];
        break;
      }
    }
    ++i;
    const M done = M{i, i, i, i};
    M any = M{0, 0, 0, 0};
    for (int g = 0; g < Groups; ++g) {
      // The results of both formulas are checked as the walk checks them.
      const V nx = R[outX].v[g], ny = R[outY].v[g];
      const V c = check[g] + (nx - nx) + (ny - ny);
      const M failed = active[g] & (c != c);
      count[g] = select(failed, M{-1, -1, -1, -1}, count[g]);
      M going = active[g] & ~failed;
      zx[g] = select(going, nx, zx[g]);
      zy[g] = select(going, ny, zy[g]);
      const V m = zx[g] * zx[g] + zy[g] * zy[g];
      const M escaped = going & ~(m <= threshold);
      count[g] = select(escaped, done, count[g]);
      going &= ~escaped;
      active[g] = going;
      any |= going;
    }
    if (!(any[0] | any[1] | any[2] | any[3])) break;
    if (i >= b.Limit) {
      const M limit = M{b.Limit, b.Limit, b.Limit, b.Limit};
      for (int g = 0; g < Groups; ++g) count[g] = select(active[g], limit, count[g]);
      break;
    }
  }
  const long long* counts = reinterpret_cast<const long long*>(count);
  for (int k = 0; k < b.Count; ++k) out[k] = counts[k];
  return true;
}

} // namespace

bool EscapeLanes::counts(const Block& block, long long* out) const {
  if (!ready_ || block.Count < 1 || block.Count > Lanes) return false;
  Reg R[MaxRegisters];
  auto fill = [&](int r, double v) {
    for (V& g : R[r].v) g = broadcast(v);
  };
  for (int s = 0; s < 10; ++s) {
    fill(RegState + s, StateValues[static_cast<std::size_t>(s)]);
    fill(RegParam + s, ParamValues[static_cast<std::size_t>(s)]);
  }
  if (block.ParamA && block.ParamB) {
    double* a = reinterpret_cast<double*>(R[RegParam].v);
    double* b = reinterpret_cast<double*>(R[RegParam + 1].v);
    for (int k = 0; k < Lanes; ++k) {
      a[k] = k < block.Count ? block.ParamA[k] : 0.0;
      b[k] = k < block.Count ? block.ParamB[k] : 0.0;
    }
  }
  for (const auto& [r, v] : constants_) fill(r, v);
  return runBlock(code_.data(), code_.size(), R, outX_, outY_, block, out);
}

} // namespace relvista
