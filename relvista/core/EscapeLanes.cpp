#include "EscapeLanes.h"

#include "LaneVectors.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace relvista {

void EscapeLanes::clear() {
  code_.clear();
  constants_.clear();
  outX_ = outY_ = 0;
  registers_ = RegFirstFree;
  divisions_ = false;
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
int EscapeLanes::compileNode(const FormulaNode& n, int temp, bool& ok, bool& computed) {
  computed = false;
  if (!ok) return 0;
  if (temp >= MaxRegisters) {
    ok = false;
    return 0;
  }
  if (temp + 1 > registers_) registers_ = temp + 1;
  const auto reg = [](int r) { return static_cast<std::uint16_t>(r); };
  switch (n.kind) {
  case NodeConstant:
    return constants_[nextConstant_++].first;
  case NodeVariable:
    if (n.varIndex < 0) return RegX;
    if (n.varIndex > 9) break;
    return (n.bank == BankState ? RegState : RegParam) + n.varIndex;
  case NodeUnary: {
    if (!n.left) break;
    const int a = compileNode(*n.left, temp, ok, computed);
    if (n.op == OpPlus) return a;
    if (n.op == OpNeg) {
      // Not checked by the walk, but the negation of a checked value is as finite as it.
      code_.push_back({Neg, 0, reg(temp), reg(a), 0});
      return temp;
    }
    if (n.op != OpSquare) break;
    code_.push_back({Square, 0, reg(temp), reg(a), 0});
    computed = true;
    return temp;
  }
  case NodeBinary: {
    if (!n.left || !n.right) break;
    bool unused;
    if (n.op == OpPow) {
      // Only the exponents the walk turns into products of the base.
      if (n.right->kind != NodeConstant) break;
      const double e = n.right->re;
      if (!(e == 2.0 || e == 3.0 || e == 4.0)) break;
      const int a = compileNode(*n.left, temp, ok, unused);
      ++nextConstant_; // the exponent's register is not read
      code_.push_back({e == 2.0 ? Square : e == 3.0 ? Cube : Fourth, 0, reg(temp), reg(a), 0});
      computed = true;
      return temp;
    }
    if (n.op > OpDiv) break;
    const int a = compileNode(*n.left, temp, ok, unused);
    bool divisorComputed = false;
    const int b = compileNode(*n.right, temp + 1, ok, divisorComputed);
    static constexpr std::uint8_t codes[] = {Add, Sub, Mul, Div};
    code_.push_back({codes[n.op], static_cast<std::uint8_t>(n.op == OpDiv && divisorComputed), reg(temp), reg(a), reg(b)});
    if (n.op == OpDiv) divisions_ = true;
    computed = true;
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
  bool computed;
  const int rx = ok ? compileNode(fx, registers_, ok, computed) : 0;
  // g's temporaries lie above every register f used, so f's value survives g.
  const int ry = ok ? compileNode(fy, registers_, ok, computed) : 0;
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

using lanes::M;
using lanes::V;
using lanes::Width;
constexpr int Groups = EscapeLanes::Lanes / Width;
struct Reg {
  V v[Groups];
};

// Every orbit of a row, 64 at a time. Compiled for AVX2 beside the baseline;
// without fused multiply-adds (neither target contracts) both round every
// operation as the walk does.
//
// The walk fails at the first checked operation whose value is not finite, or
// at a divisor within the zero threshold. Here only the two results and the
// computed divisors are looked at: an overflow or an invalid operation stays
// non-finite through sums, differences, products, powers and negations, and
// through a quotient as its numerator, so it reaches one of them.
[[gnu::target_clones("avx2", "default")]] bool runPoints(const EscapeLanes::Op* code, std::size_t size,
                                                          bool divisions, Reg* R, int outX, int outY,
                                                          const EscapeLanes::Points& p, long long* out) {
  constexpr int Lanes = EscapeLanes::Lanes;
  // The rank N of each orbit is read by formulas: it lives in its register.
  V* rank = R[EscapeLanes::RegState + 1].v;
  M live[Groups];
  int pixel[Lanes];
  double* zx = reinterpret_cast<double*>(R[EscapeLanes::RegX].v);
  double* zy = reinterpret_cast<double*>(R[EscapeLanes::RegState].v);
  double* pa = reinterpret_cast<double*>(R[EscapeLanes::RegParam].v);
  double* pb = reinterpret_cast<double*>(R[EscapeLanes::RegParam + 1].v);
  double* rk = reinterpret_cast<double*>(rank);
  long long* lv = reinterpret_cast<long long*>(live);
  int next = 0, running = 0;
  // Lane k takes the next point of the row, or rests when none is left.
  auto start = [&](int k) {
    rk[k] = 0.0;
    if (next >= p.Count) {
      lv[k] = 0;
      zx[k] = zy[k] = 0.0;
      return;
    }
    const int q = next++;
    pixel[k] = q;
    lv[k] = -1;
    ++running;
    if (p.AreParameters) {
      pa[k] = p.X[q];
      pb[k] = p.Y[q];
      zx[k] = p.StartX;
      zy[k] = p.StartY;
    } else {
      zx[k] = p.X[q];
      zy[k] = p.Y[q];
    }
  };
  for (int k = 0; k < Lanes; ++k) start(k);

  const V threshold = BROADCAST(p.Threshold);
  const V limit = BROADCAST(static_cast<double>(p.Limit));
  const V zeroThreshold = BROADCAST(ZeroThreshold);
  const V largest = BROADCAST(std::numeric_limits<double>::max());
  M refused[Groups] = {}; // divisors the walk would refuse, this iteration
  for (long long step = 1; running > 0; ++step) {
    // As the walk does: one look at the flag every so many iterations.
    if (step % 4096 == 0 && p.Cancel && p.Cancel->load(std::memory_order_relaxed)) return false;
    if (divisions)
      for (M& r : refused) r = M{0, 0, 0, 0};
    for (std::size_t c = 0; c < size; ++c) {
      const EscapeLanes::Op op = code[c];
      V* d = R[op.dst].v;
      const V* x = R[op.a].v;
      const V* y = R[op.b].v;
      switch (op.code) {
      case EscapeLanes::Add:
        UNROLL for (int g = 0; g < Groups; ++g) d[g] = x[g] + y[g];
        break;
      case EscapeLanes::Sub:
        UNROLL for (int g = 0; g < Groups; ++g) d[g] = x[g] - y[g];
        break;
      case EscapeLanes::Mul:
        UNROLL for (int g = 0; g < Groups; ++g) d[g] = x[g] * y[g];
        break;
      case EscapeLanes::Div:
        UNROLL for (int g = 0; g < Groups; ++g) {
          const V m = MAGNITUDE(y[g]);
          M good = m > zeroThreshold;
          if (op.computedDivisor) good &= m <= largest;
          refused[g] |= ~good;
          d[g] = x[g] / y[g];
        }
        break;
      case EscapeLanes::Neg:
        UNROLL for (int g = 0; g < Groups; ++g) d[g] = -x[g];
        break;
      case EscapeLanes::Square:
        UNROLL for (int g = 0; g < Groups; ++g) d[g] = x[g] * x[g];
        break;
      case EscapeLanes::Cube:
        UNROLL for (int g = 0; g < Groups; ++g) d[g] = x[g] * x[g] * x[g];
        break;
      default: // Fourth
        UNROLL for (int g = 0; g < Groups; ++g) d[g] = x[g] * x[g] * x[g] * x[g];
        break;
      }
    }
    M failedAt[Groups], endedAt[Groups];
    M anyEnded = M{0, 0, 0, 0};
    UNROLL for (int g = 0; g < Groups; ++g) {
      const V nx = R[outX].v[g], ny = R[outY].v[g];
      const V c = (nx - nx) + (ny - ny); // NaN unless both are finite
      const M failed = (c != c) | refused[g];
      R[EscapeLanes::RegX].v[g] = nx;
      R[EscapeLanes::RegState].v[g] = ny;
      rank[g] += BROADCAST(1.0);
      const V m = nx * nx + ny * ny;
      const M ended = live[g] & (failed | ~(m <= threshold) | (rank[g] >= limit));
      failedAt[g] = failed;
      endedAt[g] = ended;
      anyEnded |= ended;
    }
    if (!(anyEnded[0] | anyEnded[1] | anyEnded[2] | anyEnded[3])) continue;
    for (int g = 0; g < Groups; ++g) {
      const M ended = endedAt[g];
      if (!(ended[0] | ended[1] | ended[2] | ended[3])) continue;
      for (int j = 0; j < Width; ++j) {
        if (!ended[j]) continue;
        const int k = g * Width + j;
        // Past the threshold or at the limit, the count is the rank reached.
        out[pixel[k]] = failedAt[g][j] ? -1 : static_cast<long long>(rk[k]);
        --running;
        start(k);
      }
    }
  }
  return true;
}

} // namespace

bool EscapeLanes::counts(const Points& points, long long* out) const {
  if (!ready_) return false;
  if (points.Count <= 0) return true;
  Reg R[MaxRegisters];
  auto fill = [&](int r, double v) {
    for (V& g : R[r].v) g = BROADCAST(v);
  };
  for (int s = 0; s < 10; ++s) {
    fill(RegState + s, StateValues[static_cast<std::size_t>(s)]);
    fill(RegParam + s, ParamValues[static_cast<std::size_t>(s)]);
  }
  for (const auto& [r, v] : constants_) fill(r, v);
  return runPoints(code_.data(), code_.size(), divisions_, R, outX_, outY_, points, out);
}

} // namespace relvista
