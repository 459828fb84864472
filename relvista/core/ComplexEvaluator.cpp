#include "ComplexEvaluator.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace relvista {

const char* const ComplexUnavailableMessage = "fonction non disponible pour les complexes !";

void SetPolarForm(ComplexValue& v) {
  v.modulus = std::hypot(v.re, v.im);
  v.argument = PolarAngle(v.re, v.im);
}

void SetCartesianForm(ComplexValue& v) {
  const double m = v.modulus, a = v.argument;
  v.re = m * std::cos(a);
  v.im = m * std::sin(a);
  SetPolarForm(v);
}

ComplexValue MakeComplex(double re, double im) {
  ComplexValue v;
  v.re = re;
  v.im = im;
  SetPolarForm(v);
  return v;
}

namespace {

// A value of the evaluation: its parts, and its polar form computed when it is
// first asked for. The polar form of every value is that of its parts (a
// result built from a polar form is put back into parts and its polar form
// taken again, as SetCartesianForm does), so computing it late gives the very
// bits MakeComplex gives at once, and sums, differences and their operands,
// most of the values, never pay for an arc tangent.
class Value {
public:
  double re = 0.0;
  double im = 0.0;
  double modulus() const {
    polar();
    return modulus_;
  }
  double argument() const {
    polar();
    return argument_;
  }

private:
  void polar() const {
    if (known_) return;
    modulus_ = std::hypot(re, im);
    argument_ = PolarAngle(re, im);
    known_ = true;
  }
  mutable double modulus_ = 0.0, argument_ = 0.0;
  mutable bool known_ = false;
};

Value parts(double re, double im) {
  Value v;
  v.re = re;
  v.im = im;
  return v;
}

// SetCartesianForm's parts.
Value fromPolar(double modulus, double argument) {
  return parts(modulus * std::cos(argument), modulus * std::sin(argument));
}

// Depth of nested evaluations of auxiliary slots, bounded as in the real evaluator.
int callDepth = 0;

bool fail(const char* message) {
  EvalFailed = true;
  EvalMessage = message;
  return false;
}

// An arithmetic fault: the flag only, the message stays.
bool fault() {
  EvalFailed = true;
  return false;
}

bool finite(const Value& v) {
  if (!std::isfinite(v.re) || !std::isfinite(v.im)) return false;
  // Below this the modulus cannot overflow; above it, it is asked for.
  constexpr double Safe = 1e300;
  return (std::fabs(v.re) < Safe && std::fabs(v.im) < Safe) || std::isfinite(v.modulus());
}

// Stores a cartesian result, or reports an overflow or invalid operation.
bool give(double re, double im, Value& out) {
  out = parts(re, im);
  return finite(out) || fault();
}

bool givePolar(double modulus, double argument, Value& out) {
  out = fromPolar(modulus, argument);
  return finite(out) || fault();
}

bool product(const Value& a, const Value& b, Value& out) {
  return givePolar(a.modulus() * b.modulus(), a.argument() + b.argument(), out);
}

// Quotient in polar form; a divisor below the zero threshold fails with `message`.
bool quotient(const Value& a, const Value& b, Value& out,
              const char* message) {
  if (b.modulus() < ZeroThreshold) return fail(message);
  return givePolar(a.modulus() / b.modulus(), a.argument() - b.argument(), out);
}

// Natural logarithm: false (no message) for 0.
bool logarithm(const Value& z, Value& out) {
  if (z.modulus() == 0.0) return false;
  return give(std::log(z.modulus()), z.argument(), out);
}

Value squareRoot(const Value& z) {
  return fromPolar(std::sqrt(z.modulus()), z.argument() / 2.0);
}

Value square(const Value& z) {
  return parts(z.re * z.re - z.im * z.im, 2.0 * z.re * z.im);
}

Value sine(const Value& z) {
  return parts(std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im));
}

Value cosine(const Value& z) {
  return parts(std::cos(z.re) * std::cosh(z.im), -std::sin(z.re) * std::sinh(z.im));
}

Value hyperbolicSine(const Value& z) {
  return parts(std::sinh(z.re) * std::cos(z.im), std::cosh(z.re) * std::sin(z.im));
}

Value hyperbolicCosine(const Value& z) {
  return parts(std::cosh(z.re) * std::cos(z.im), std::sinh(z.re) * std::sin(z.im));
}

// ln(w) of an inverse function, failing with the function's own message.
bool inverseLog(const Value& w, Value& out, const char* message) {
  if (!finite(w)) return fault();
  if (!logarithm(w, out)) return EvalFailed ? false : fail(message);
  return true;
}

// -i ln(w)
bool timesMinusI(const Value& l, Value& out) {
  return give(l.im, -l.re, out);
}

bool evaluate(const FormulaNode& n, const Value& z, Value& out);

bool unary(std::uint8_t op, const Value& a, Value& out) {
  switch (op) {
  case 0:
    return give(-a.re, -a.im, out);
  case 1:
    out = a;
    return true;
  case 2:
  case 3:
  case 4:
  case 5:
  case 6:
  case 7:
  case 8:
  case 9:
  case 10:
  case 11: {
    const AuxFormulaSlot& slot = AuxFormulas[op - 2u];
    if (!slot.compiled) return fault();
    if (callDepth >= MaxCallDepth) return fail(CallDepthMessage);
    ++callDepth;
    const bool ok = evaluate(slot.root, a, out);
    --callDepth;
    return ok;
  }
  case 12:
    return give(a.re, -a.im, out);
  case 13:
    return give(a.re, 0.0, out);
  case 14:
    return give(0.0, a.im, out);
  case 15:
    out = sine(a);
    return finite(out) || fault();
  case 16:
    out = cosine(a);
    return finite(out) || fault();
  case 17: {
    const Value s = sine(a), c = cosine(a);
    if (!finite(s) || !finite(c)) return fault();
    return quotient(s, c, out, "tangente d'un multiple impair de pi/2");
  }
  case 21: { // -i ln(iz + sqrt(1 - z^2))
    // Above the real axis iz + sqrt(1 - z^2) cancels to nothing far out (ARCSIN(1E10*I)
    // would fail); arcsin is odd, so the value below the axis serves.
    if (a.im > 0.0) {
      Value r;
      if (!unary(21, parts(-a.re, -a.im), r)) return false;
      return give(-r.re, -r.im, out);
    }
    const Value z2 = square(a);
    const Value r = squareRoot(parts(1.0 - z2.re, -z2.im));
    Value l;
    if (!inverseLog(parts(r.re - a.im, r.im + a.re), l, "arcsin non défini")) return false;
    return timesMinusI(l, out);
  }
  case 22: { // -i ln(z + i sqrt(1 - z^2))
    const Value z2 = square(a);
    const Value r = squareRoot(parts(1.0 - z2.re, -z2.im));
    Value l;
    if (!inverseLog(parts(a.re - r.im, a.im + r.re), l, "arccos non défini")) return false;
    return timesMinusI(l, out);
  }
  case 23: { // (i/2) ln((i + z) / (i - z))
    const char* const message = "arctan non définie";
    Value q, l;
    if (!quotient(parts(a.re, 1.0 + a.im), parts(-a.re, 1.0 - a.im), q, message))
      return false;
    if (!inverseLog(q, l, message)) return false;
    return give(-l.im / 2.0, l.re / 2.0, out);
  }
  case 25:
    out = hyperbolicSine(a);
    return finite(out) || fault();
  case 26:
    out = hyperbolicCosine(a);
    return finite(out) || fault();
  case 27: {
    const Value s = hyperbolicSine(a), c = hyperbolicCosine(a);
    if (!finite(s) || !finite(c)) return fault();
    return quotient(s, c, out, "division par 0 !");
  }
  case 29: { // ln(z + sqrt(z^2 + 1))
    // Left of the imaginary axis z + sqrt(z^2 + 1) cancels (ARGSH(-1E10) would
    // fail); argsh is odd, so the value on the right serves.
    if (a.re < 0.0) {
      Value r;
      if (!unary(29, parts(-a.re, -a.im), r)) return false;
      return give(-r.re, -r.im, out);
    }
    const Value z2 = square(a);
    const Value r = squareRoot(parts(z2.re + 1.0, z2.im));
    return inverseLog(parts(a.re + r.re, a.im + r.im), out, "argsh non défini");
  }
  case 30: { // ln(z + sqrt(z^2 - 1))
    const Value z2 = square(a);
    const Value r = squareRoot(parts(z2.re - 1.0, z2.im));
    return inverseLog(parts(a.re + r.re, a.im + r.im), out, "argch non défini");
  }
  case 31: { // ln((1 + z) / (1 - z)) / 2
    const char* const message = "argth non défini";
    Value q, l;
    if (!quotient(parts(1.0 + a.re, a.im), parts(1.0 - a.re, -a.im), q, message))
      return false;
    if (!inverseLog(q, l, message)) return false;
    return give(l.re / 2.0, l.im / 2.0, out);
  }
  case 33:
    return give(a.modulus(), 0.0, out);
  case 34:
    return give(std::trunc(a.re), std::trunc(a.im), out);
  case 35:
    return give(std::floor(a.re), std::floor(a.im), out);
  case 36:
    return give(std::nearbyint(a.re), std::nearbyint(a.im), out);
  case 38:
    return give(a.re - std::trunc(a.re), a.im - std::trunc(a.im), out);
  case 40:
    out = square(a);
    return finite(out) || fault();
  case 41: {
    if (a.re > 85.0) return fail("exponentielle d'un nombre trop grand!");
    const double m = std::exp(a.re);
    return give(m * std::cos(a.im), m * std::sin(a.im), out);
  }
  case 42:
    if (a.modulus() == 0.0) return fail("logarithme d'un complexe nul!");
    return give(std::log(a.modulus()), a.argument(), out);
  case 43:
    // The base-10 logarithm of the modulus, exact on powers of ten as in the real LOG.
    if (a.modulus() == 0.0) return fail("logarithme d'un complexe nul!");
    return give(std::log10(a.modulus()), a.argument() / std::log(10.0), out);
  case 45:
  case 46:
  case 47:
    out = squareRoot(a);
    return finite(out) || fault();
  case 65:
    return give(a.re * UniformRandom(), a.im * UniformRandom(), out);
  default:
    return fail(ComplexUnavailableMessage);
  }
}

// z to an integral power n, |n| below 32765: the base multiplied by itself
// |n| times in polar form.
bool integralPower(const Value& z, double n, Value& out) {
  const char* const message = "puissance non calculable !";
  if (z.modulus() == 0.0 && n == 0.0) return fail(message);
  const long count = static_cast<long>(std::fabs(n));
  double m = 1.0, arg = 0.0;
  for (long k = 0; k < count; ++k) {
    m *= z.modulus();
    arg += z.argument();
    if (m == 0.0) break;
    if (!std::isfinite(m)) return fault();
  }
  if (n < 0) {
    if (m == 0.0) return fail(message);
    m = 1.0 / m;
    arg = -arg;
  }
  return givePolar(m, arg, out);
}

bool isIntegralExponent(const Value& w) {
  return w.im == 0.0 && w.re == std::floor(w.re) && std::fabs(w.re) < 32765.0;
}

bool power(const Value& z, const Value& w, Value& out) {
  const char* const message = "puissance non calculable !";
  if (isIntegralExponent(w)) return integralPower(z, w.re, out);
  // e^(w ln z)
  if (z.modulus() == 0.0) return fail(message);
  const double lr = std::log(z.modulus()), li = z.argument();
  const double er = w.re * lr - w.im * li, ei = w.re * li + w.im * lr;
  const double m = std::exp(er);
  return give(m * std::cos(ei), m * std::sin(ei), out);
}

bool binary(std::uint8_t op, const Value& a, const Value& b, Value& out) {
  switch (op) {
  case OpAdd:
    return give(a.re + b.re, a.im + b.im, out);
  case OpSub:
    return give(a.re - b.re, a.im - b.im, out);
  case OpMul:
    return product(a, b, out);
  case OpDiv:
    return quotient(a, b, out, "division par 0 !");
  case OpPow:
    return power(a, b, out);
  default:
    return fail(ComplexUnavailableMessage);
  }
}

// Products, quotients and powers cost sines, cosines and arc tangents, and an
// escape-time iteration computes the same ones again and again (B*I, the
// constants of a formula): the last successful result of each such node is
// kept with its operands' parts, per thread, and given back while they recur.
// Each of these operations reads nothing but its operands' parts.
struct Remembered {
  const FormulaNode* node = nullptr;
  std::uint8_t op = 0; // a later node at the same address may be another operation
  double a[2], b[2];
  Value result;
};
constexpr std::size_t RememberedSlots = 16;
thread_local Remembered remembered[RememberedSlots];

bool sameParts(const double kept[2], const Value& v) {
  // Bits, not values: -0 and 0 give different arguments.
  return std::memcmp(&kept[0], &v.re, sizeof(double)) == 0 && std::memcmp(&kept[1], &v.im, sizeof(double)) == 0;
}

bool costlyBinary(const FormulaNode& n, const Value& a, const Value& b, Value& out) {
  Remembered& r = remembered[(reinterpret_cast<std::uintptr_t>(&n) / alignof(FormulaNode)) % RememberedSlots];
  if (r.node == &n && r.op == n.op && sameParts(r.a, a) && sameParts(r.b, b)) {
    out = r.result;
    return true;
  }
  if (!binary(n.op, a, b, out)) return false;
  r.node = &n;
  r.op = n.op;
  r.a[0] = a.re;
  r.a[1] = a.im;
  r.b[0] = b.re;
  r.b[1] = b.im;
  r.result = out;
  return true;
}

bool evaluate(const FormulaNode& n, const Value& z, Value& out) {
  EvalFailed = false;
  switch (n.kind) {
  case NodeConstant:
    out = parts(n.re, n.im);
    return true;
  case NodeVariable:
    if (n.varIndex < 0) {
      out = z;
      return true;
    }
    out = parts(
        (n.bank == BankState ? StateValues : ParamValues)[static_cast<std::size_t>(n.varIndex)],
        0.0);
    return true;
  case NodeUnary: {
    Value a;
    if (!n.left) return fault();
    if (!evaluate(*n.left, z, a)) return false;
    return unary(n.op, a, out);
  }
  case NodeBinary: {
    Value a, b;
    if (!n.left || !n.right) return fault();
    if (!evaluate(*n.left, z, a) || !evaluate(*n.right, z, b)) return false;
    if (n.op == OpMul || n.op == OpDiv || n.op == OpPow) return costlyBinary(n, a, b, out);
    return binary(n.op, a, b, out);
  }
  default: // named curves and personal parameters have no complex form
    return fail(ComplexUnavailableMessage);
  }
}

} // namespace

bool EvaluateComplexParts(const FormulaNode& root, double re, double im, double& resultRe, double& resultIm) {
  EvalFailed = false;
  Value r;
  if (!evaluate(root, parts(re, im), r)) {
    EvalFailed = true;
    resultRe = resultIm = 0.0;
    return false;
  }
  resultRe = r.re;
  resultIm = r.im;
  return true;
}

void EvaluateComplex(const FormulaNode& root, const ComplexValue& z, ComplexValue& result) {
  // Callers may fill only the cartesian parts: the polar form is taken from them.
  double re, im;
  if (!EvaluateComplexParts(root, z.re, z.im, re, im)) {
    result = ComplexValue{};
    return;
  }
  result = MakeComplex(re, im);
}

// ---- ComplexIteration ----

namespace {

// Whether the node reads Z or the rank N (state entry 1), which change at every step.
bool changesAtEachStep(const FormulaNode& n) {
  if (n.kind == NodeVariable) return n.varIndex < 0 || (n.bank == BankState && n.varIndex == 1);
  if (n.left && changesAtEachStep(*n.left)) return true;
  return n.right && changesAtEachStep(*n.right);
}

// A power whose exponent is an integral constant: the choice power() makes
// from the exponent is made once, when compiling.
constexpr std::uint8_t IntegralPowerOp = 16;
// Register 0 holds Z.
constexpr int RegZ = 0;
constexpr int MaxComplexRegisters = 32;

// Runs the operations, each as the walk's node does it (the failure flag
// cleared first); false at the first failure.
bool runOperations(const std::vector<ComplexIteration::Op>& ops, Value* R) {
  for (const ComplexIteration::Op& op : ops) {
    EvalFailed = false;
    switch (op.kind) {
    case NodeConstant:
      R[op.dst] = parts(op.re, op.im);
      break;
    case NodeVariable:
      R[op.dst] = parts((op.bank == BankState ? StateValues : ParamValues)[static_cast<std::size_t>(op.varIndex)], 0.0);
      break;
    case NodeUnary:
      if (!unary(op.op, R[op.a], R[op.dst])) return false;
      break;
    case IntegralPowerOp:
      if (!integralPower(R[op.a], op.re, R[op.dst])) return false;
      break;
    default:
      // Not through the walk's memory of the last products: looking it up
      // costs more than the sines and cosines it saves here.
      if (!binary(op.op, R[op.a], R[op.b], R[op.dst])) return false;
      break;
    }
  }
  return true;
}

} // namespace

void ComplexIteration::clear() {
  once_.clear();
  steps_.clear();
  registers_ = 0;
  out_ = 0;
  ready_ = false;
}

int ComplexIteration::compileNode(const FormulaNode& n, bool& ok) {
  if (!ok) return 0;
  Op op{n.kind, n.op, n.bank, n.varIndex, n.re, n.im, 0, 0, 0};
  switch (n.kind) {
  case NodeConstant:
    break;
  case NodeVariable:
    if (n.varIndex < 0) return RegZ;
    if (n.varIndex > 9) ok = false;
    break;
  case NodeUnary:
    // Auxiliary functions run formulas of their own; RND draws from the generator.
    if (!n.left || (n.op >= OpAux0 && n.op <= OpAux0 + 9) || n.op == 65) ok = false;
    else op.a = static_cast<std::uint16_t>(compileNode(*n.left, ok));
    break;
  case NodeBinary:
    if (!n.left || !n.right) {
      ok = false;
    } else if (n.op == OpPow && n.right->kind == NodeConstant &&
               isIntegralExponent(parts(n.right->re, n.right->im))) {
      op.kind = IntegralPowerOp;
      op.re = n.right->re;
      op.a = static_cast<std::uint16_t>(compileNode(*n.left, ok));
    } else {
      op.a = static_cast<std::uint16_t>(compileNode(*n.left, ok));
      op.b = static_cast<std::uint16_t>(compileNode(*n.right, ok));
    }
    break;
  default: // named curves and personal parameters
    ok = false;
    break;
  }
  if (!ok || registers_ >= MaxComplexRegisters) {
    ok = false;
    return 0;
  }
  op.dst = static_cast<std::uint16_t>(registers_++);
  (changesAtEachStep(n) ? steps_ : once_).push_back(op);
  return op.dst;
}

bool ComplexIteration::compile(const FormulaNode& f) {
  clear();
  registers_ = RegZ + 1;
  bool ok = true;
  const int r = compileNode(f, ok);
  if (!ok) {
    clear();
    return false;
  }
  out_ = static_cast<std::uint16_t>(r);
  ready_ = true;
  return true;
}

long long ComplexIteration::escapeCount(double re, double im, double threshold, long long limit,
                                        const std::atomic<bool>* cancel) const {
  Value R[MaxComplexRegisters];
  // A part that fails fails at the first step of the walk.
  if (!runOperations(once_, R)) return -1;
  double zx = re, zy = im;
  long long i = 0;
  do {
    if (i % 4096 == 4095 && cancel && cancel->load(std::memory_order_relaxed)) return -1;
    StateValues[1] = static_cast<double>(i);
    R[RegZ] = parts(zx, zy);
    if (!runOperations(steps_, R)) return -1;
    zx = R[out_].re;
    zy = R[out_].im;
    ++i;
  } while (zx * zx + zy * zy <= threshold && i < limit);
  return zx * zx + zy * zy > threshold ? i : limit;
}

} // namespace relvista
