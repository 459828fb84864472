#include "CalcProgram.h"

#include "FloatText.h"

#include <cmath>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#define CALC_X87 1
#else
#define CALC_X87 0
#endif

namespace calcexpress_detail {

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr long double kE = 2.718281828459045235360287471352662498L;
constexpr long double kTwo63 = 9223372036854775808.0L;

// A result is sound when it is neither infinite nor NaN; the comparison is
// false for NaN.
inline bool sound(long double v) {
  return v * 0.0L == 0.0L;
}

inline long double toRadians(TAngleMode mode) {
  return mode == degree ? kPi / 180 : mode == gradian ? kPi / 200 : 1.0L;
}
inline long double fromRadians(TAngleMode mode) {
  return mode == degree ? 180 / kPi : mode == gradian ? 200 / kPi : 1.0L;
}
inline long double halfTurn(TAngleMode mode) {
  return mode == degree ? 180.0L : mode == gradian ? 200.0L : kPi;
}
// Within 1e-16 of the nearest integer (ties to even, the default rounding).
inline bool nearInteger(long double v) {
  return std::fabs(v - std::nearbyint(v)) <= 1e-16L;
}

// kPoisoned: the unchecked run met an infinity or a NaN and gives way to the
// checked one.
enum : int { kOk = 0, kPoisoned = 254, kFault = 255 };

#if CALC_X87
constexpr long double kLn2 = 0.693147180559945309417232121458176568L;
constexpr long double kLog2e = 1.442695040888963407359924681001892137L;
// ln 2 split so that n * kLn2Hi is exact for every |n| < 2^15.
constexpr long double kLn2Hi = 0x1.62E42FEFA39Ep-1L;
constexpr long double kLn2Lo = 1.688525005076197806790396056774985255e-15L;
// Adding and removing 1.5 * 2^63 rounds a long double below 2^62 to an integer.
constexpr long double kRoundShift = 0x1.8p63L;
// Beyond this the exponential is left to the library, which also raises the
// overflow that the evaluator needs to see.
constexpr long double kExpFastLimit = 11350.0L;
#endif

} // namespace

// The library's logl and expl cost several times the x87 instructions they
// could use; these stay within about an ulp of them.
long double CalcLn(long double a) {
#if CALC_X87
  long double r;
  asm("fyl2x" : "=t"(r) : "0"(a), "u"(kLn2) : "st(1)");
  return r;
#else
  return std::log(a);
#endif
}

long double CalcExp(long double a) {
#if CALC_X87
  if (!(std::fabs(a) <= kExpFastLimit)) return std::exp(a);
  // e^a = 2^n * e^r with |r| <= ln(2)/2 and r carried to the last bit.
  const long double n = (a * kLog2e + kRoundShift) - kRoundShift;
  const long double r = (a - n * kLn2Hi) - n * kLn2Lo;
  long double m;
  asm("f2xm1" : "=t"(m) : "0"(r * kLog2e));
  long double v;
  asm("fscale" : "=t"(v) : "0"(m + 1), "u"(n));
  return v;
#else
  return std::exp(a);
#endif
}

namespace {

// a^n for an integer n with |n| <= 2^31 - 1 and a != 0, by repeated squaring.
inline int integerPower(long double a, int64_t n, long double& r) {
  auto m = static_cast<uint32_t>(n < 0 ? -n : n);
  long double result = 1, base = a;
  for (;;) {
    if (m & 1u) result *= base;
    m >>= 1;
    if (!m) break;
    base *= base;
  }
  // The positive power comes first: its overflow is a fault even when the
  // reciprocal would quietly underflow to 0.
  if (!sound(result)) return kFault;
  if (n < 0) {
    if (result == 0) return kFault;
    // The reciprocal of a subnormal power overflows in turn.
    result = 1 / result;
    if (!sound(result)) return kFault;
  }
  r = result;
  return kOk;
}

// When b is an integer with |b| <= 2^31 - 1, sets n to it. std::trunc and a
// cast to an integer each switch the x87 rounding mode twice, which costs more
// than the whole power; rounding by adding and removing kRoundShift and storing
// an exact integer need no switch.
inline bool smallInteger(long double b, int64_t& n) {
  if (!(std::fabs(b) <= 2147483647.0L)) return false;
#if CALC_X87
  if ((b + kRoundShift) - kRoundShift != b) return false;
  asm("fistpll %0" : "=m"(n) : "t"(b) : "st");
#else
  if (std::trunc(b) != b) return false;
  n = static_cast<int64_t>(b);
#endif
  return true;
}

// Power a^b; returns kOk, a TCalcErr code or kFault.
inline int power(long double a, long double b, long double& r) {
  if (a == 0) {
    if (b > 0) {
      r = 0;
      return kOk;
    }
    return _puiss1;
  }
  if (b == 0) {
    r = 1;
    return kOk;
  }
  int64_t n;
  if (smallInteger(b, n)) return integerPower(a, n, r);
  if (a < 0) return _puiss2;
  r = CalcExp(b * CalcLn(a));
  return sound(r) ? kOk : kFault;
}

// The x87 unit's own sine and cosine reduce their argument with a 66-bit pi,
// which is exact only while there is nothing to reduce: the error grows with
// the argument (sin(1e6) is wrong in the 15th digit, sin(1e15) from the 6th)
// and near every multiple of pi. They are used only on arguments of at most
// about pi/4, after a reduction of our own.
inline long double sineKernel(long double a) {
#if CALC_X87
  long double r;
  asm("fsin" : "=t"(r) : "0"(a));
  return r;
#else
  return std::sin(a);
#endif
}
inline long double cosineKernel(long double a) {
#if CALC_X87
  long double r;
  asm("fcos" : "=t"(r) : "0"(a));
  return r;
#else
  return std::cos(a);
#endif
}

constexpr long double kQuarterPi = kPi / 4;
constexpr long double kTwoOverPi = 0.636619772367581343075535053490057448L;
// pi/2 in three pieces. The first two hold 32 bits each, so that k * kPio2A
// and k * kPio2B are exact for every k below 2^32; the three together are
// within 3e-41 of pi/2.
constexpr long double kPio2A = 0xC90FDAA200000000p-63L;
constexpr long double kPio2B = 0x85A308D300000000p-97L;
constexpr long double kPio2C = 0x98CC51701B839A25p-132L;
constexpr long double kTwo32 = 4294967296.0L;
// Below 2^32 the three-piece reduction is off by at most 1e-30; a remainder
// of at least 2^-40 therefore keeps 18 correct digits. Smaller ones (the
// argument lies that close to a multiple of pi/2) go to the library.
constexpr long double kSmallestReduced = 0x1p-40L;

// An angle as a count of quarter turns (modulo 4) and a remainder in radians
// of at most about pi/4.
struct Reduced {
  long double R;
  unsigned Q;
};

inline int64_t nearestInteger(long double v) {
  // |v| stays below 2^31 here.
#if CALC_X87
  int64_t n;
  const long double k = (v + kRoundShift) - kRoundShift;
  asm("fistpll %0" : "=m"(n) : "t"(k) : "st");
  return n;
#else
  return static_cast<int64_t>(std::nearbyint(v));
#endif
}

// A radian argument with pi/4 < |a| < 2^32; false when the library must do it.
[[gnu::always_inline]] inline bool reduceRadians(long double a, Reduced& out) {
  const int64_t n = nearestInteger(a * kTwoOverPi);
  const auto k = static_cast<long double>(n);
  const long double r = ((a - k * kPio2A) - k * kPio2B) - k * kPio2C;
  if (!(std::fabs(r) >= kSmallestReduced)) return false;
  out.R = r;
  out.Q = static_cast<unsigned>(n) & 3u;
  return true;
}

// Degrees and grads reduce exactly: the remainder of a division by the full
// turn is exact in floating point, and so is taking the nearest quarter turn
// off it. Only the final small remainder is converted to radians.
inline Reduced reduceUnits(long double a, TAngleMode mode) {
  const long double quarter = mode == degree ? 90.0L : 100.0L;
  long double r = std::fmod(a, 4 * quarter);
  const long double k = std::nearbyint(r / quarter); // -4 to 4
  r -= k * quarter;
  const int q = static_cast<int>(k);
  return {r * (mode == degree ? kPi / 180 : kPi / 200), static_cast<unsigned>(q + 4) & 3u};
}

// Sine or cosine of an angle in the given unit; 0 when the argument in
// radians is 2^63 or more in magnitude.
[[gnu::always_inline]] inline long double sinCos(long double a, TAngleMode mode, bool cosine) {
  Reduced red;
  if (mode == radian) {
    const long double m = std::fabs(a);
    if (m <= kQuarterPi) return cosine ? cosineKernel(a) : sineKernel(a);
    if (m >= kTwo63) return 0;
    if (m >= kTwo32 || !reduceRadians(a, red)) return cosine ? std::cos(a) : std::sin(a);
  } else {
    if (std::fabs(a * toRadians(mode)) >= kTwo63) return 0;
    red = reduceUnits(a, mode);
  }
  // cos(r + q pi/2) is sin(r + (q + 1) pi/2).
  const unsigned q = cosine ? (red.Q + 1) & 3u : red.Q;
  const long double v = q & 1u ? cosineKernel(red.R) : sineKernel(red.R);
  return q & 2u ? -v : v;
}

// Tangent, or cotangent, of an angle in the given unit. An exact pole (a
// multiple of the quarter turn in degrees or grads) gives an infinity, which
// the callers turn into their fault.
inline long double tanCot(long double a, TAngleMode mode, bool cotangent) {
  Reduced red;
  if (mode == radian) {
    const long double m = std::fabs(a);
    if (m <= kQuarterPi) {
      red = {a, 0};
    } else if (m >= kTwo32 || !reduceRadians(a, red)) {
      const long double t = std::tan(a);
      return cotangent ? 1 / t : t;
    }
  } else {
    red = reduceUnits(a, mode);
  }
  // tan(r + pi/2) = -1/tan(r); cot is 1/tan.
  const long double t = std::tan(red.R);
  if (red.Q & 1u) return cotangent ? -t : -1 / t;
  return cotangent ? 1 / t : t;
}

// The program's interpreter. With Checked, every result that may overflow or
// be invalid is tested where it is made, which gives each fault the code of
// its node. Without, sums, differences, products, negations, absolute values
// and squares go untested: an infinity or NaN they make survives in whatever
// uses it, and every other operation tests its operands before using them, as
// does the end. Meeting one (kPoisoned) hands over to the checked run, which
// finds the node that made it. Failures of their own (domains, division by an
// exact zero, unknown variables) are tested in both; when the unchecked run
// meets one, a pending operand on the stack may still hold an earlier fault,
// so the stack is looked at before the failure is believed.
template <bool Checked>
[[gnu::always_inline]] inline long double
run(Program& program, const long double& x, TAngleMode mode, const std::vector<std::string>& values,
    TCalcErr& err);

// Kept out of line so that the unchecked run stays small.
[[gnu::noinline, gnu::cold]] long double runChecked(Program& program, const long double& x,
                                                    TAngleMode mode,
                                                    const std::vector<std::string>& values,
                                                    TCalcErr& err) {
  return run<true>(program, x, mode, values, err);
}

// x comes by reference and is read once: a long double passed by value goes
// through memory at every call, and an 80-bit store read back soon after is
// slow on the x87 unit.
template <bool Checked>
[[gnu::always_inline]] inline long double
run(Program& program, const long double& xIn, TAngleMode mode,
    const std::vector<std::string>& values, TCalcErr& err) {
  const long double x = xIn;
  long double frame[Program::kFrameDepth];
  long double* const base = program.Depth <= Program::kFrameDepth ? frame : program.Stack.data();
  long double* sp = base - 1;
  const Op* op = program.Ops.data();
  long double acc = 0;
  int code = kOk;
#define CALC_SOUND(v)                                                                              \
  if (Checked && !sound(v)) {                                                                      \
    code = kFault;                                                                                 \
    break;                                                                                         \
  }
#define CALC_INPUT(v)                                                                              \
  if (!Checked && !sound(v)) {                                                                     \
    code = kPoisoned;                                                                              \
    break;                                                                                         \
  }
  // Only the checked run can meet a non-finite x (see RunProgram). Reading it
  // is the fault: operations that do not test their result (a logarithm, an
  // arctangent, a quotient by x, the end) would otherwise let it out.
#define CALC_X_SOUND                                                                               \
  if (Checked && !sound(x)) {                                                                      \
    code = kFault;                                                                                 \
    break;                                                                                         \
  }
  for (;; ++op) {
    switch (op->Code) {
    case opPushConst:
      *++sp = acc;
      [[fallthrough]];
    case opConst:
      acc = op->Value;
      continue;
    case opPushX:
      *++sp = acc;
      [[fallthrough]];
    case opX:
      CALC_X_SOUND
      acc = x;
      continue;
    case opPushVar:
      *++sp = acc;
      [[fallthrough]];
    case opVar: {
      const auto i = static_cast<size_t>(op->Index);
      if (op->Index < 0 || i >= values.size()) {
        code = _var;
        break;
      }
      long double v;
      if (!parseFloat(values[i], v) || !sound(v)) {
        code = kFault;
        break;
      }
      acc = v;
      continue;
    }
    case opPushXSquare:
      *++sp = acc;
      [[fallthrough]];
    case opXSquare:
      CALC_X_SOUND
      acc = x * x;
      CALC_SOUND(acc)
      continue;
    case opAdd:
      acc = *sp-- + acc;
      CALC_SOUND(acc)
      continue;
    case opSub:
      acc = *sp-- - acc;
      CALC_SOUND(acc)
      continue;
    case opMul:
      acc = *sp-- * acc;
      CALC_SOUND(acc)
      continue;
    case opDiv:
      CALC_INPUT(acc)
      CALC_INPUT(*sp)
      if (*sp == 0) {
        code = _divZero;
        break;
      }
      acc = acc / *sp--;
      CALC_SOUND(acc)
      continue;
    case opPow: {
      CALC_INPUT(acc)
      CALC_INPUT(*sp)
      long double r = 0;
      code = power(*sp, acc, r);
      if (code != kOk) break;
      --sp;
      acc = r;
      continue;
    }
    case opAddC:
      acc += op->Value;
      CALC_SOUND(acc)
      continue;
    case opAddX:
      CALC_X_SOUND
      acc += x;
      CALC_SOUND(acc)
      continue;
    case opSubC:
      acc -= op->Value;
      CALC_SOUND(acc)
      continue;
    case opSubX:
      CALC_X_SOUND
      acc -= x;
      CALC_SOUND(acc)
      continue;
    case opRSubC:
      acc = op->Value - acc;
      CALC_SOUND(acc)
      continue;
    case opRSubX:
      CALC_X_SOUND
      acc = x - acc;
      CALC_SOUND(acc)
      continue;
    case opMulC:
      acc *= op->Value;
      CALC_SOUND(acc)
      continue;
    case opMulX:
      CALC_X_SOUND
      acc *= x;
      CALC_SOUND(acc)
      continue;
    case opDivC:
      CALC_INPUT(acc)
      if (op->Value == 0) {
        code = _divZero;
        break;
      }
      acc /= op->Value;
      CALC_SOUND(acc)
      continue;
    case opDivX:
      CALC_X_SOUND
      CALC_INPUT(acc)
      if (x == 0) {
        code = _divZero;
        break;
      }
      acc /= x;
      CALC_SOUND(acc)
      continue;
    case opRDivC:
      CALC_INPUT(acc)
      if (acc == 0) {
        code = _divZero;
        break;
      }
      acc = op->Value / acc;
      CALC_SOUND(acc)
      continue;
    case opRDivX:
      CALC_X_SOUND
      CALC_INPUT(acc)
      if (acc == 0) {
        code = _divZero;
        break;
      }
      acc = x / acc;
      CALC_SOUND(acc)
      continue;
    case opPowC:
    case opPowX:
    case opRPowC:
    case opRPowX: {
      if (op->Code == opPowX || op->Code == opRPowX) {
        CALC_X_SOUND
      }
      CALC_INPUT(acc)
      const long double leaf = op->Code == opPowC || op->Code == opRPowC ? op->Value : x;
      const bool leafIsBase = op->Code == opRPowC || op->Code == opRPowX;
      long double r = 0;
      code = leafIsBase ? power(leaf, acc, r) : power(acc, leaf, r);
      if (code != kOk) break;
      acc = r;
      continue;
    }
    case opPowN: {
      CALC_INPUT(acc)
      long double r = 0;
      if (acc == 0) {
        if (op->Index > 0) {
          acc = 0;
          continue;
        }
        code = _puiss1;
        break;
      }
      code = integerPower(acc, op->Index, r);
      if (code != kOk) break;
      acc = r;
      continue;
    }
    case opNeg:
      acc = -acc;
      continue;
    case opCos:
    case opSin:
      CALC_INPUT(acc)
      acc = sinCos(acc, mode, op->Code == opCos);
      continue;
    case opTanPlot:
      CALC_INPUT(acc)
      acc = tanCot(acc, mode, false);
      CALC_SOUND(acc)
      continue;
    case opCotanPlot: {
      CALC_INPUT(acc)
      // cotan(0) divides by zero: the fault of its node in either run.
      const long double c = tanCot(acc, mode, true);
      if (!sound(c)) {
        code = kFault;
        break;
      }
      acc = c;
      continue;
    }
    case opTanCalc: {
      CALC_INPUT(acc)
      const long double v = acc / halfTurn(mode);
      if (nearInteger(v - 0.5L)) {
        code = _tan;
        break;
      }
      if (nearInteger(v)) {
        acc = 0;
        continue;
      }
      acc = tanCot(acc, mode, false);
      CALC_SOUND(acc)
      continue;
    }
    case opCotanCalc: {
      CALC_INPUT(acc)
      const long double v = acc / halfTurn(mode);
      if (nearInteger(v - 0.5L) || nearInteger(v)) {
        code = _cotan;
        break;
      }
      const long double c = tanCot(acc, mode, true);
      if (!sound(c)) {
        code = kFault;
        break;
      }
      acc = c;
      continue;
    }
    case opAbs:
      acc = std::fabs(acc);
      continue;
    case opSgn:
      CALC_INPUT(acc)
      acc = acc < 0 ? -1.0L : acc > 0 ? 1.0L : 0.0L;
      continue;
    case opRac:
      CALC_INPUT(acc)
      if (acc < 0) {
        code = _Rac;
        break;
      }
      acc = std::sqrt(acc);
      continue;
    case opLn:
      CALC_INPUT(acc)
      if (acc <= 0) {
        code = _ln;
        break;
      }
      acc = CalcLn(acc);
      continue;
    case opExp:
      CALC_INPUT(acc)
      acc = CalcExp(acc);
      CALC_SOUND(acc)
      continue;
    case opArcsin:
    case opArccos: {
      CALC_INPUT(acc)
      const long double a = acc;
      if (a < -1 || a > 1) {
        code = _arc_sin_cos;
        break;
      }
      const long double r = op->Code == opArcsin ? std::asin(a) : std::acos(a);
      acc = mode == radian ? r : r * fromRadians(mode);
      continue;
    }
    case opArctan: {
      CALC_INPUT(acc)
      const long double r = std::atan(acc);
      acc = mode == radian ? r : r * fromRadians(mode);
      continue;
    }
    case opArccotan: {
      CALC_INPUT(acc)
      const long double r = std::atan(acc);
      acc = mode == radian ? kPi / 2 - r : halfTurn(mode) / 2 - r * fromRadians(mode);
      continue;
    }
    case opSh:
    case opCh:
    case opTh:
    case opCth: {
      CALC_INPUT(acc)
      const long double a = acc;
      if (op->Code == opCth && a == 0) {
        code = _coth;
        break;
      }
      const long double ep = CalcExp(a), em = CalcExp(-a);
      long double r;
      switch (op->Code) {
      case opSh:
        r = (ep - em) / 2;
        break;
      case opCh:
        r = (ep + em) / 2;
        break;
      case opTh:
        r = (ep - em) / (ep + em);
        break;
      default:
        r = (ep + em) / (ep - em);
        break;
      }
      if (Checked && (!sound(ep) || !sound(em) || !sound(r))) {
        code = kFault;
        break;
      }
      acc = r;
      continue;
    }
    case opHeaviside:
      CALC_INPUT(acc)
      acc = acc >= 0 ? 1.0L : 0.0L;
      continue;
    case opRacc:
      CALC_INPUT(acc)
      if (acc < 0) {
        code = _Racc;
        break;
      }
      acc = acc == 0 ? 0.0L : CalcExp(CalcLn(acc) / 3);
      continue;
    case opSquare:
      acc = acc * acc;
      CALC_SOUND(acc)
      continue;
    case opEnd:
      CALC_INPUT(acc)
      // Every operation that can make an infinity or a NaN is meant to catch
      // it; this is the last guard should one ever slip through.
      if (Checked && !sound(acc)) {
        code = kFault;
        break;
      }
      return acc;
    }
    // Only failures leave the switch: the first one ends the evaluation.
    if (!Checked) {
      if (code == kPoisoned) return runChecked(program, x, mode, values, err);
      for (const long double* p = base; p <= sp; ++p)
        if (!sound(*p)) return runChecked(program, x, mode, values, err);
    }
    err = code == kFault ? op->Fault : static_cast<TCalcErr>(code);
    return 0;
  }
#undef CALC_SOUND
#undef CALC_INPUT
#undef CALC_X_SOUND
}

} // namespace

long double RunProgram(Program& program, const long double& x, TAngleMode mode,
                       const std::vector<std::string>& values, TCalcErr& err) {
  // An infinite or NaN x or literal would pass through the unchecked run
  // without being noticed by the operations that do not test their operands.
  if (program.Finite && sound(x)) return run<false>(program, x, mode, values, err);
  return runChecked(program, x, mode, values, err);
}

namespace {

// The builder first lays the tree out as plain stack operations (leaves push,
// operators pop their operands), using opConst, opX and opVar as pushes, opAdd
// to opPow with the left operand below the right one, and for a quotient the
// divisor below the dividend. Convert turns that into the accumulator form.

OpCode loadCode(OpCode leaf, bool spill) {
  switch (leaf) {
  case opConst:
    return spill ? opPushConst : opConst;
  case opX:
    return spill ? opPushX : opX;
  default:
    return spill ? opPushVar : opVar;
  }
}

// The operation when the upper (right) operand is a literal or x and the lower
// one is in the accumulator.
OpCode withUpperLeaf(OpCode op, bool isX) {
  switch (op) {
  case opAdd:
    return isX ? opAddX : opAddC;
  case opSub:
    return isX ? opSubX : opSubC;
  case opMul:
    return isX ? opMulX : opMulC;
  case opDiv: // the dividend is the leaf, the divisor is in the accumulator
    return isX ? opRDivX : opRDivC;
  default:
    return isX ? opPowX : opPowC;
  }
}

// The operation when the lower (left) operand is a literal or x and the upper
// one is in the accumulator. Sums and products give the same bits either way.
OpCode withLowerLeaf(OpCode op, bool isX) {
  switch (op) {
  case opAdd:
    return isX ? opAddX : opAddC;
  case opSub:
    return isX ? opRSubX : opRSubC;
  case opMul:
    return isX ? opMulX : opMulC;
  case opDiv: // the divisor is the leaf, the dividend is in the accumulator
    return isX ? opDivX : opDivC;
  default:
    return isX ? opRPowX : opRPowC;
  }
}

bool isStackBinary(OpCode c) {
  return c == opAdd || c == opSub || c == opMul || c == opDiv || c == opPow;
}

// Literals and x are kept aside until the operation that uses them: they cannot
// fail, so evaluating them late changes nothing. A variable of the store can
// fail (unknown name) and is loaded where it stands.
void convert(const std::vector<Op>& stackOps, Program& program) {
  struct Entry {
    bool Pending; // a literal or x not loaded yet
    Op Leaf;
  };
  std::vector<Entry> entries;
  std::vector<Op>& out = program.Ops;
  out.clear();
  program.Finite = true;
  size_t loaded = 0, maxLoaded = 1;
  auto load = [&](const Op& leaf) {
    Op o = leaf;
    o.Code = loadCode(leaf.Code, loaded > 0);
    out.push_back(o);
    if (++loaded > maxLoaded) maxLoaded = loaded;
  };
  for (const Op& op : stackOps) {
    if (op.Code == opConst && !std::isfinite(op.Value)) program.Finite = false;
    if (op.Code == opConst || op.Code == opX) {
      entries.push_back({true, op});
    } else if (op.Code == opVar) {
      load(op);
      entries.push_back({false, op});
    } else if (isStackBinary(op.Code)) {
      Entry upper = entries.back();
      entries.pop_back();
      Entry& lower = entries.back();
      Op o = op;
      if (lower.Pending && upper.Pending) {
        load(lower.Leaf);
        o.Code = withUpperLeaf(op.Code, upper.Leaf.Code == opX);
        o.Value = upper.Leaf.Value;
      } else if (upper.Pending) {
        o.Code = withUpperLeaf(op.Code, upper.Leaf.Code == opX);
        o.Value = upper.Leaf.Value;
      } else if (lower.Pending) {
        o.Code = withLowerLeaf(op.Code, lower.Leaf.Code == opX);
        o.Value = lower.Leaf.Value;
      } else {
        --loaded; // the lower operand comes back from the stack
      }
      int64_t n;
      if (o.Code == opPowC && smallInteger(o.Value, n)) {
        o.Code = opPowN;
        o.Index = static_cast<int32_t>(n);
      }
      out.push_back(o);
      lower.Pending = false;
    } else if (op.Code == opEnd) {
      if (!entries.empty() && entries.back().Pending) load(entries.back().Leaf);
      out.push_back(op);
    } else { // a function of one operand
      Entry& arg = entries.back();
      if (arg.Pending && arg.Leaf.Code == opX && op.Code == opSquare) {
        Op o = op;
        o.Code = loaded > 0 ? opPushXSquare : opXSquare;
        out.push_back(o);
        if (++loaded > maxLoaded) maxLoaded = loaded;
      } else {
        if (arg.Pending) load(arg.Leaf);
        out.push_back(op);
      }
      arg.Pending = false;
    }
  }
  program.Depth = maxLoaded + 1;
  if (program.Depth > Program::kFrameDepth)
    program.Stack.assign(program.Depth, 0.0L);
  else
    program.Stack.clear();
}

OpCode opFor(int kind, bool plotter) {
  switch (kind) {
  case tkPlus:
    return opAdd;
  case tkMinus:
    return opSub;
  case tkTimes:
    return opMul;
  case tkDivide:
    return opDiv;
  case tkNegate:
    return opNeg;
  case tkCos:
    return opCos;
  case tkSin:
    return opSin;
  case tkTan:
    return plotter ? opTanPlot : opTanCalc;
  case tkCotan:
    return plotter ? opCotanPlot : opCotanCalc;
  case tkAbs:
    return opAbs;
  case tkSgn:
    return opSgn;
  case tkRac:
    return opRac;
  case tkLn:
    return opLn;
  case tkExp:
    return opExp;
  case tkArcsin:
    return opArcsin;
  case tkArccos:
    return opArccos;
  case tkArctan:
    return opArctan;
  case tkArccotan:
    return opArccotan;
  case tkSh:
    return opSh;
  case tkCh:
    return opCh;
  case tkTh:
    return opTh;
  case tkCth:
    return opCth;
  case tkHeaviside:
    return opHeaviside;
  case tkRacc:
    return opRacc;
  case tkPower:
    return opPow;
  default:
    return opEnd;
  }
}

bool angleDependent(OpCode c) {
  switch (c) {
  case opCos:
  case opSin:
  case opTanPlot:
  case opCotanPlot:
  case opTanCalc:
  case opCotanCalc:
  case opArcsin:
  case opArccos:
  case opArctan:
  case opArccotan:
    return true;
  default:
    return false;
  }
}

// Replaces an operation whose operands are all literals by its value, when
// that value does not depend on the angle unit and comes out without failure;
// anything that fails is left for the evaluation to report.
void emitFolded(std::vector<Op>& ops, Op op, int arity) {
  const auto n = static_cast<size_t>(arity);
  bool constant = ops.size() >= n && !angleDependent(op.Code);
  for (size_t i = 0; constant && i < n; ++i)
    constant = ops[ops.size() - 1 - i].Code == opConst;
  if (!constant) {
    ops.push_back(op);
    return;
  }
  std::vector<Op> mini(ops.end() - static_cast<std::ptrdiff_t>(n), ops.end());
  mini.push_back(op);
  mini.push_back(Op{});
  Program folded;
  convert(mini, folded);
  TCalcErr err = _Nine;
  const long double v = run<true>(folded, 0, radian, {}, err);
  if (err != _Nine) {
    ops.push_back(op);
    return;
  }
  ops.resize(ops.size() - n);
  Op c;
  c.Code = opConst;
  c.Value = v;
  ops.push_back(c);
}

} // namespace

void BuildProgram(const TCalcNode& root, bool plotter, Program& program) {
  std::vector<Op> ops;
  struct Item {
    const TCalcNode* Node;
    TCalcErr Fault; // the code of faults inside this node
    int Stage;
  };
  std::vector<Item> todo;
  todo.push_back({&root, _inconue, 0});
  while (!todo.empty()) {
    const size_t top = todo.size() - 1;
    const TCalcNode* node = todo[top].Node;
    const int kind = node->Kind;
    TCalcErr fault = todo[top].Fault;
    if (kind == tkPower)
      fault = _puiss3;
    else if (kind == tkTan)
      fault = _tan;
    else if (kind == tkCotan)
      fault = _cotan;

    Op op;
    op.Fault = fault;
    const bool binary = node->Left && node->Right;
    const bool unary = node->Left && !node->Right;
    if (!binary && !unary) {
      switch (kind) {
      case tkNumber:
        op.Code = opConst;
        op.Value = 0;
        {
          // The literal's value was checked by the parser; read it again here.
          long double v = 0;
          parseFloat(node->Text, v);
          op.Value = v;
        }
        break;
      case tkPi:
        op.Code = opConst;
        op.Value = kPi;
        break;
      case tkE:
        op.Code = opConst;
        op.Value = kE;
        break;
      default:
        if (plotter) {
          op.Code = opX;
        } else {
          op.Code = opVar;
          op.Index = std::atoi(node->Text.c_str());
        }
        break;
      }
      ops.push_back(op);
      todo.pop_back();
      continue;
    }
    const int stage = todo[top].Stage++;
    if (unary) {
      if (stage == 0) {
        todo.push_back({node->Left.get(), fault, 0});
        continue;
      }
      op.Code = opFor(kind, plotter);
      emitFolded(ops, op, 1);
      todo.pop_back();
      continue;
    }
    const bool divide = kind == tkDivide;
    if (stage == 0) {
      todo.push_back({divide ? node->Right.get() : node->Left.get(), fault, 0});
      continue;
    }
    if (stage == 1) {
      todo.push_back({divide ? node->Left.get() : node->Right.get(), fault, 0});
      continue;
    }
    op.Code = opFor(kind, plotter);
    if (op.Code == opPow && ops.back().Code == opConst && ops.back().Value == 2 &&
        !(ops.size() >= 2 && ops[ops.size() - 2].Code == opConst)) {
      // a^2 with a non-zero a is the square; a = 0 gives 0 either way.
      ops.pop_back();
      op.Code = opSquare;
      ops.push_back(op);
    } else {
      emitFolded(ops, op, 2);
    }
    todo.pop_back();
  }
  ops.push_back(Op{});
  convert(ops, program);
}

} // namespace calcexpress_detail
