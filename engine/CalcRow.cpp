#include "CalcProgram.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define CALC_ROW_AVX_GUARD 1
#else
#define CALC_ROW_AVX_GUARD 0
#endif

// Row evaluation in double precision for drawing.
//
// Every value of the row is carried with a bound on its distance to the value
// that the 80-bit evaluator computes for the same subexpression at the same x.
// The bounds are exact enclosures, not estimates: each operation adds what its
// own rounding can cost in either precision (the C library's double functions
// and the evaluator's 80-bit ones are both within a few units of the last place
// of double) and propagates its operands' bounds through the largest slope of
// the function over the interval they allow. Whatever cannot be bounded so (an
// operand interval that reaches a domain edge, a pole or a zero divisor, a
// value near the end of double's range, an operation without a rule here) marks
// the sample, and the caller evaluates that sample with the 80-bit evaluator,
// which gives it its exact error code.
namespace calcexpress_detail {

namespace {

// Relative cost of one rounding of a sum, product, quotient, square root or
// conversion: half an ulp in double plus the 80-bit evaluator's own, with room.
constexpr double kArith = 0x1p-52;
// Relative cost of a library function (at most an ulp or two in double, and
// the 80-bit kernels' few ulps of 80 bits), with room.
constexpr double kFunc = 0x1p-49;
// Absolute slack added by every operation: covers values that underflow in
// double (or below the 80-bit reduction's absolute error) and the rounding of
// the bounds themselves.
constexpr double kTiny = 0x1p-900;
// Beyond this a value, or its bound, is left to the 80-bit evaluator, whose
// range is far wider than double's.
constexpr double kHuge = 1e300;
// Smallest safe distance from zero for a divisor or a logarithm's argument.
constexpr double kSmall = 1e-280;
// Arguments of the trigonometric functions stay within this, where both
// evaluators reduce them accurately.
constexpr double kTrigLimit = 1e9;

// The operations that have a rule here.
bool rowOperation(OpCode c) {
  switch (c) {
  case opConst:
  case opPushConst:
  case opX:
  case opPushX:
  case opXSquare:
  case opPushXSquare:
  case opAdd:
  case opSub:
  case opMul:
  case opDiv:
  case opAddC:
  case opAddX:
  case opSubC:
  case opSubX:
  case opRSubC:
  case opRSubX:
  case opMulC:
  case opMulX:
  case opDivC:
  case opDivX:
  case opRDivC:
  case opRDivX:
  case opPowC:
  case opPowN:
  case opNeg:
  case opCos:
  case opSin:
  case opTanPlot:
  case opAbs:
  case opSgn:
  case opRac:
  case opLn:
  case opExp:
  case opArctan:
  case opHeaviside:
  case opSquare:
  case opEnd:
    return true;
  default:
    return false;
  }
}

inline double rounding(double v) {
  return std::fabs(v) * kArith + kTiny;
}
// A propagated bound, grown by what the 80-bit rounding of a value up to that
// far from the double one can add.
inline double grow(double e) {
  return e + e * 0x1p-58;
}
inline double funcRounding(double v) {
  return std::fabs(v) * kFunc + kTiny;
}

// Quotient a / b with bounds; sets bad when the divisor's interval may hold 0.
inline void quotient(double a, double ea, double b, double eb, double& v, double& e,
                     unsigned char& bad) {
  const double mb = std::fabs(b);
  const double low = mb - eb;
  if (!(low > kSmall)) bad = 1;
  v = a / b;
  // |a/b - t/u| <= (|a| eb + |b| ea) / (|b| low), written without the product
  // |b| low, which leaves double's range for divisors past 1e154 (the bound
  // then came out as 0) or below 1e-154. |a|/|b| is |v| and 1/low is exact
  // within an ulp each, which the factor covers; 1/low stays below 1e280; a
  // product that overflows gives an infinite or undefined bound and the sample
  // goes to the 80-bit evaluator, and one that underflows loses less than kTiny
  // or than v's own rounding.
  const double inv = 1 / low;
  e = grow((std::fabs(v) * (eb * inv) + ea * inv) * (1 + 0x1p-50)) + rounding(v);
}

// a^n for an integer n >= 1 by repeated squaring, with the count of products.
inline double positivePower(double a, uint32_t n, int& products) {
  double result = 1, base = a;
  products = 0;
  for (;;) {
    if (n & 1u) {
      result *= base;
      ++products;
    }
    n >>= 1;
    if (!n) break;
    base *= base;
    ++products;
  }
  return result;
}

// a^n for an integer literal n: the 80-bit evaluator's integer power.
inline void integerPowerRow(double a, double ea, int32_t n, double& v, double& e,
                            unsigned char& bad) {
  if (n == 0) {
    // 0^0 is a failure; any other base gives 1.
    if (!(std::fabs(a) > ea)) bad = 1;
    v = 1;
    e = 0;
    return;
  }
  const uint32_t m = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  int products = 0;
  const double p = positivePower(a, m, products);
  // Mean value: |t^m - a^m| <= m * max|t|^(m-1) * |t - a|.
  // The slope's own products round upwards by at most (1 + 2^-52) each, which
  // the factor 2 covers many times over.
  int unused = 0;
  const double top = std::fabs(a) + ea;
  const double slope = m == 1 ? 1.0 : 2.0 * m * positivePower(top, m - 1, unused);
  const double ep = grow(slope * ea) + std::fabs(p) * kArith * (products + 1) + kTiny;
  if (n > 0) {
    v = p;
    e = ep;
    return;
  }
  // The reciprocal of the positive power, which must keep clear of 0.
  quotient(1.0, 0.0, p, ep, v, e, bad);
}

#if CALC_ROW_AVX_GUARD
// Code built for wider vectors (the C library's, the toolkit's drawing) may
// return with the upper halves of the vector registers in use; the plain
// double arithmetic here then pays a penalty on every instruction, which
// doubled the time of a row in a drawing. Clearing them first costs nothing.
[[gnu::target("avx")]] void clearUpperHalves() {
  _mm256_zeroupper();
}
bool detectAvx() {
  __builtin_cpu_init(); // this may run before the library's own initialisation
  return __builtin_cpu_supports("avx");
}
const bool HasAvx = detectAvx();
#endif

} // namespace

bool RowSupported(const Program& program, TAngleMode mode) {
  // A block of every pending operand is kept; programs deeper than this (no
  // formula a person types) stay with the 80-bit evaluator, whose stack is
  // 64 times smaller.
  constexpr size_t kMaxDepth = 64;
  if (!program.Finite || mode != radian || program.Ops.empty() || program.Depth > kMaxDepth)
    return false;
  for (const Op& op : program.Ops)
    if (!rowOperation(op.Code)) return false;
  return true;
}

void RunProgramRow(const Program& program, RowScratch& scratch, const double* xs, size_t n,
                   double* ys, double* bounds, unsigned char* ok) {
  constexpr size_t B = RowScratch::kBlock;
  const size_t depth = program.Depth + 1;
  if (scratch.Values.size() < depth * B) {
    scratch.Values.assign(depth * B, 0.0);
    scratch.Errors.assign(depth * B, 0.0);
  }
  double* const stackV = scratch.Values.data();
  double* const stackE = scratch.Errors.data();
  double va[B], ea[B];
  unsigned char bad[B];
#if CALC_ROW_AVX_GUARD
  if (HasAvx) clearUpperHalves();
#endif

  for (size_t start = 0; start < n; start += B) {
    const size_t count = std::min(B, n - start);
    const double* x = xs + start;
    std::memset(bad, 0, sizeof bad);
    for (size_t i = 0; i < count; ++i)
      if (!(std::fabs(x[i]) <= kHuge)) bad[i] = 1;
    size_t sp = 0; // pending operands on the stack
    for (const Op* op = program.Ops.data();; ++op) {
      const OpCode code = op->Code;
      if (code == opEnd) break;
      const double c = static_cast<double>(op->Value);
      // A literal read in double is within half an ulp of its 80-bit value.
      const double ec = rounding(c);
      switch (code) {
      case opPushConst:
      case opPushX:
      case opPushXSquare:
        std::memcpy(stackV + sp * B, va, count * sizeof(double));
        std::memcpy(stackE + sp * B, ea, count * sizeof(double));
        ++sp;
        break;
      default:
        break;
      }
      double* const sv = sp > 0 ? stackV + (sp - 1) * B : nullptr;
      double* const se = sp > 0 ? stackE + (sp - 1) * B : nullptr;
      switch (code) {
      case opConst:
      case opPushConst:
        for (size_t i = 0; i < count; ++i) {
          va[i] = c;
          ea[i] = ec;
        }
        break;
      case opX:
      case opPushX:
        for (size_t i = 0; i < count; ++i) {
          va[i] = x[i];
          ea[i] = 0;
        }
        break;
      case opXSquare:
      case opPushXSquare:
        for (size_t i = 0; i < count; ++i) {
          const double v = x[i] * x[i];
          va[i] = v;
          ea[i] = rounding(v);
        }
        break;
      case opAdd:
        for (size_t i = 0; i < count; ++i) {
          const double v = sv[i] + va[i];
          ea[i] = grow(se[i] + ea[i]) + rounding(v);
          va[i] = v;
        }
        --sp;
        break;
      case opSub:
        for (size_t i = 0; i < count; ++i) {
          const double v = sv[i] - va[i];
          ea[i] = grow(se[i] + ea[i]) + rounding(v);
          va[i] = v;
        }
        --sp;
        break;
      case opMul:
        for (size_t i = 0; i < count; ++i) {
          const double v = sv[i] * va[i];
          ea[i] = grow(std::fabs(sv[i]) * ea[i] + std::fabs(va[i]) * se[i] + se[i] * ea[i]) + rounding(v);
          va[i] = v;
        }
        --sp;
        break;
      case opDiv: // divisor on the stack, dividend in the accumulator
        for (size_t i = 0; i < count; ++i)
          quotient(va[i], ea[i], sv[i], se[i], va[i], ea[i], bad[i]);
        --sp;
        break;
      case opAddC:
        for (size_t i = 0; i < count; ++i) {
          const double v = va[i] + c;
          ea[i] = grow(ea[i] + ec) + rounding(v);
          va[i] = v;
        }
        break;
      case opAddX:
        for (size_t i = 0; i < count; ++i) {
          const double v = va[i] + x[i];
          ea[i] = grow(ea[i]) + rounding(v);
          va[i] = v;
        }
        break;
      case opSubC:
        for (size_t i = 0; i < count; ++i) {
          const double v = va[i] - c;
          ea[i] = grow(ea[i] + ec) + rounding(v);
          va[i] = v;
        }
        break;
      case opSubX:
        for (size_t i = 0; i < count; ++i) {
          const double v = va[i] - x[i];
          ea[i] = grow(ea[i]) + rounding(v);
          va[i] = v;
        }
        break;
      case opRSubC:
        for (size_t i = 0; i < count; ++i) {
          const double v = c - va[i];
          ea[i] = grow(ea[i] + ec) + rounding(v);
          va[i] = v;
        }
        break;
      case opRSubX:
        for (size_t i = 0; i < count; ++i) {
          const double v = x[i] - va[i];
          ea[i] = grow(ea[i]) + rounding(v);
          va[i] = v;
        }
        break;
      case opMulC:
        for (size_t i = 0; i < count; ++i) {
          const double v = va[i] * c;
          ea[i] = grow(std::fabs(c) * ea[i] + std::fabs(va[i]) * ec + ec * ea[i]) + rounding(v);
          va[i] = v;
        }
        break;
      case opMulX:
        for (size_t i = 0; i < count; ++i) {
          const double v = va[i] * x[i];
          ea[i] = grow(std::fabs(x[i]) * ea[i]) + rounding(v);
          va[i] = v;
        }
        break;
      case opDivC:
        for (size_t i = 0; i < count; ++i)
          quotient(va[i], ea[i], c, ec, va[i], ea[i], bad[i]);
        break;
      case opDivX:
        for (size_t i = 0; i < count; ++i)
          quotient(va[i], ea[i], x[i], 0.0, va[i], ea[i], bad[i]);
        break;
      case opRDivC:
        for (size_t i = 0; i < count; ++i)
          quotient(c, ec, va[i], ea[i], va[i], ea[i], bad[i]);
        break;
      case opRDivX:
        for (size_t i = 0; i < count; ++i)
          quotient(x[i], 0.0, va[i], ea[i], va[i], ea[i], bad[i]);
        break;
      case opPowC:
        // acc^c for a literal c that is not a small integer: e^(c ln acc) on
        // a positive base.
        for (size_t i = 0; i < count; ++i) {
          const double a = va[i], e = ea[i];
          const double low = a - e;
          if (!(low > kSmall)) bad[i] = 1;
          const double v = std::pow(a, c);
          const double lnA = std::log(a);
          // The base's interval scales the result by at most (1 +- e/a)^c,
          // the literal's by e^(ec |ln a|); the 80-bit evaluator's own
          // logarithm and exponential cost an ulp of c ln a each.
          const double d = e / a;
          const double spread =
              std::max(std::fabs(std::pow(1 + d, c) - 1), std::fabs(std::pow(low / a, c) - 1));
          const double lit = std::expm1(ec * std::fabs(lnA));
          va[i] = v;
          ea[i] = grow(std::fabs(v) * (spread + lit + spread * lit)) +
                  std::fabs(v) * kFunc * (1 + std::fabs(c) + std::fabs(c * lnA)) + kTiny;
        }
        break;
      case opPowN:
        for (size_t i = 0; i < count; ++i)
          integerPowerRow(va[i], ea[i], op->Index, va[i], ea[i], bad[i]);
        break;
      case opSquare:
        for (size_t i = 0; i < count; ++i) {
          const double a = va[i];
          const double v = a * a;
          ea[i] = grow((2 * std::fabs(a) + ea[i]) * ea[i]) + rounding(v);
          va[i] = v;
        }
        break;
      case opNeg:
        for (size_t i = 0; i < count; ++i)
          va[i] = -va[i];
        break;
      case opAbs:
        for (size_t i = 0; i < count; ++i)
          va[i] = std::fabs(va[i]);
        break;
      case opSin:
      case opCos: {
        const bool cosine = code == opCos;
        for (size_t i = 0; i < count; ++i) {
          const double a = va[i];
          if (!(std::fabs(a) <= kTrigLimit)) bad[i] = 1;
          const double v = cosine ? std::cos(a) : std::sin(a);
          // Both are 1-Lipschitz.
          ea[i] = grow(ea[i]) + funcRounding(v);
          va[i] = v;
        }
        break;
      }
      case opTanPlot:
        for (size_t i = 0; i < count; ++i) {
          const double a = va[i];
          if (!(std::fabs(a) <= kTrigLimit)) bad[i] = 1;
          // The slope 1/cos^2 is largest where |cos| is smallest, and cos is
          // 1-Lipschitz; near a pole the sample is the 80-bit evaluator's.
          const double sine = std::sin(a), cosine = std::cos(a);
          const double low = std::fabs(cosine) - ea[i] - 0x1p-40;
          if (!(low > 0x1p-20)) bad[i] = 1;
          // Within three ulps of the tangent, well inside the function's share.
          const double v = sine / cosine;
          ea[i] = grow(ea[i] / (low * low)) + funcRounding(v);
          va[i] = v;
        }
        break;
      case opArctan:
        for (size_t i = 0; i < count; ++i) {
          const double v = std::atan(va[i]);
          ea[i] = grow(ea[i]) + funcRounding(v);
          va[i] = v;
        }
        break;
      case opExp:
        for (size_t i = 0; i < count; ++i) {
          const double a = va[i];
          const double e = ea[i];
          if (!(a + e <= 700) || !(e <= 1)) bad[i] = 1;
          const double v = std::exp(a);
          // Convex and increasing: the farthest point is the upper end, and
          // e^t - 1 <= t + t^2 for t <= 1.
          ea[i] = grow(v * (e + e * e) * (1 + 0x1p-50)) + funcRounding(v);
          va[i] = v;
        }
        break;
      case opLn:
        for (size_t i = 0; i < count; ++i) {
          const double a = va[i];
          const double low = a - ea[i];
          if (!(low > kSmall)) bad[i] = 1;
          const double v = std::log(a);
          // The slope 1/t is largest at the lower end.
          ea[i] = grow(ea[i] / low) + funcRounding(v) + 0x1p-62;
          va[i] = v;
        }
        break;
      case opRac:
        for (size_t i = 0; i < count; ++i) {
          const double a = va[i];
          const double low = a - ea[i];
          if (!(low >= 0)) bad[i] = 1;
          const double v = std::sqrt(a);
          // |sqrt(t) - sqrt(a)| = |t - a| / (sqrt(t) + sqrt(a)).
          const double e = ea[i] == 0 ? 0.0 : ea[i] / (v + std::sqrt(std::max(low, 0.0)));
          ea[i] = grow(e) + rounding(v);
          va[i] = v;
        }
        break;
      case opSgn:
        for (size_t i = 0; i < count; ++i) {
          const double a = va[i];
          if (!(std::fabs(a) > ea[i])) bad[i] = 1;
          va[i] = a < 0 ? -1.0 : 1.0;
          ea[i] = 0;
        }
        break;
      case opHeaviside:
        for (size_t i = 0; i < count; ++i) {
          const double a = va[i];
          if (!(std::fabs(a) > ea[i])) bad[i] = 1;
          va[i] = a >= 0 ? 1.0 : 0.0;
          ea[i] = 0;
        }
        break;
      default: // not reached: RowSupported turned such programs away
        for (size_t i = 0; i < count; ++i)
          bad[i] = 1;
        break;
      }
    }
    for (size_t i = 0; i < count; ++i) {
      const double v = va[i], e = ea[i];
      ys[start + i] = v;
      bounds[start + i] = e;
      ok[start + i] = !bad[i] && std::fabs(v) <= kHuge && e <= kHuge;
    }
  }
}

} // namespace calcexpress_detail
