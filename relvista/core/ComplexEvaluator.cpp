#include "ComplexEvaluator.h"

#include <cmath>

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

bool finite(const ComplexValue& v) {
  return std::isfinite(v.re) && std::isfinite(v.im) && std::isfinite(v.modulus);
}

// Stores a cartesian result, or reports an overflow or invalid operation.
bool give(double re, double im, ComplexValue& out) {
  out = MakeComplex(re, im);
  return finite(out) || fault();
}

bool givePolar(double modulus, double argument, ComplexValue& out) {
  out.modulus = modulus;
  out.argument = argument;
  SetCartesianForm(out);
  return finite(out) || fault();
}

bool product(const ComplexValue& a, const ComplexValue& b, ComplexValue& out) {
  return givePolar(a.modulus * b.modulus, a.argument + b.argument, out);
}

// Quotient in polar form; a divisor below the zero threshold fails with `message`.
bool quotient(const ComplexValue& a, const ComplexValue& b, ComplexValue& out,
              const char* message) {
  if (b.modulus < ZeroThreshold) return fail(message);
  return givePolar(a.modulus / b.modulus, a.argument - b.argument, out);
}

// Natural logarithm: false (no message) for 0.
bool logarithm(const ComplexValue& z, ComplexValue& out) {
  if (z.modulus == 0.0) return false;
  return give(std::log(z.modulus), z.argument, out);
}

ComplexValue squareRoot(const ComplexValue& z) {
  ComplexValue r;
  r.modulus = std::sqrt(z.modulus);
  r.argument = z.argument / 2.0;
  SetCartesianForm(r);
  return r;
}

ComplexValue square(const ComplexValue& z) {
  return MakeComplex(z.re * z.re - z.im * z.im, 2.0 * z.re * z.im);
}

ComplexValue sine(const ComplexValue& z) {
  return MakeComplex(std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im));
}

ComplexValue cosine(const ComplexValue& z) {
  return MakeComplex(std::cos(z.re) * std::cosh(z.im), -std::sin(z.re) * std::sinh(z.im));
}

ComplexValue hyperbolicSine(const ComplexValue& z) {
  return MakeComplex(std::sinh(z.re) * std::cos(z.im), std::cosh(z.re) * std::sin(z.im));
}

ComplexValue hyperbolicCosine(const ComplexValue& z) {
  return MakeComplex(std::cosh(z.re) * std::cos(z.im), std::sinh(z.re) * std::sin(z.im));
}

// ln(w) of an inverse function, failing with the function's own message.
bool inverseLog(const ComplexValue& w, ComplexValue& out, const char* message) {
  if (!finite(w)) return fault();
  if (!logarithm(w, out)) return EvalFailed ? false : fail(message);
  return true;
}

// -i ln(w)
bool timesMinusI(const ComplexValue& l, ComplexValue& out) {
  return give(l.im, -l.re, out);
}

bool evaluate(const FormulaNode& n, const ComplexValue& z, ComplexValue& out);

bool unary(std::uint8_t op, const ComplexValue& a, ComplexValue& out) {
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
    const ComplexValue s = sine(a), c = cosine(a);
    if (!finite(s) || !finite(c)) return fault();
    return quotient(s, c, out, "tangente d'un multiple impair de pi/2");
  }
  case 21: { // -i ln(iz + sqrt(1 - z^2))
    // Above the real axis iz + sqrt(1 - z^2) cancels to nothing far out (ARCSIN(1E10*I)
    // would fail); arcsin is odd, so the value below the axis serves.
    if (a.im > 0.0) {
      ComplexValue r;
      if (!unary(21, MakeComplex(-a.re, -a.im), r)) return false;
      return give(-r.re, -r.im, out);
    }
    const ComplexValue z2 = square(a);
    const ComplexValue r = squareRoot(MakeComplex(1.0 - z2.re, -z2.im));
    ComplexValue l;
    if (!inverseLog(MakeComplex(r.re - a.im, r.im + a.re), l, "arcsin non défini")) return false;
    return timesMinusI(l, out);
  }
  case 22: { // -i ln(z + i sqrt(1 - z^2))
    const ComplexValue z2 = square(a);
    const ComplexValue r = squareRoot(MakeComplex(1.0 - z2.re, -z2.im));
    ComplexValue l;
    if (!inverseLog(MakeComplex(a.re - r.im, a.im + r.re), l, "arccos non défini")) return false;
    return timesMinusI(l, out);
  }
  case 23: { // (i/2) ln((i + z) / (i - z))
    const char* const message = "arctan non définie";
    ComplexValue q, l;
    if (!quotient(MakeComplex(a.re, 1.0 + a.im), MakeComplex(-a.re, 1.0 - a.im), q, message))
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
    const ComplexValue s = hyperbolicSine(a), c = hyperbolicCosine(a);
    if (!finite(s) || !finite(c)) return fault();
    return quotient(s, c, out, "division par 0 !");
  }
  case 29: { // ln(z + sqrt(z^2 + 1))
    // Left of the imaginary axis z + sqrt(z^2 + 1) cancels (ARGSH(-1E10) would
    // fail); argsh is odd, so the value on the right serves.
    if (a.re < 0.0) {
      ComplexValue r;
      if (!unary(29, MakeComplex(-a.re, -a.im), r)) return false;
      return give(-r.re, -r.im, out);
    }
    const ComplexValue z2 = square(a);
    const ComplexValue r = squareRoot(MakeComplex(z2.re + 1.0, z2.im));
    return inverseLog(MakeComplex(a.re + r.re, a.im + r.im), out, "argsh non défini");
  }
  case 30: { // ln(z + sqrt(z^2 - 1))
    const ComplexValue z2 = square(a);
    const ComplexValue r = squareRoot(MakeComplex(z2.re - 1.0, z2.im));
    return inverseLog(MakeComplex(a.re + r.re, a.im + r.im), out, "argch non défini");
  }
  case 31: { // ln((1 + z) / (1 - z)) / 2
    const char* const message = "argth non défini";
    ComplexValue q, l;
    if (!quotient(MakeComplex(1.0 + a.re, a.im), MakeComplex(1.0 - a.re, -a.im), q, message))
      return false;
    if (!inverseLog(q, l, message)) return false;
    return give(l.re / 2.0, l.im / 2.0, out);
  }
  case 33:
    return give(a.modulus, 0.0, out);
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
    if (a.modulus == 0.0) return fail("logarithme d'un complexe nul!");
    return give(std::log(a.modulus), a.argument, out);
  case 43:
    // The base-10 logarithm of the modulus, exact on powers of ten as in the real LOG.
    if (a.modulus == 0.0) return fail("logarithme d'un complexe nul!");
    return give(std::log10(a.modulus), a.argument / std::log(10.0), out);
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

bool power(const ComplexValue& z, const ComplexValue& w, ComplexValue& out) {
  const char* const message = "puissance non calculable !";
  const bool integral = w.im == 0.0 && w.re == std::floor(w.re);
  if (integral && std::fabs(w.re) < 32765.0) {
    if (z.modulus == 0.0 && w.re == 0.0) return fail(message);
    // The base multiplied by itself |n| times in polar form.
    const long count = static_cast<long>(std::fabs(w.re));
    double m = 1.0, arg = 0.0;
    for (long k = 0; k < count; ++k) {
      m *= z.modulus;
      arg += z.argument;
      if (m == 0.0) break;
      if (!std::isfinite(m)) return fault();
    }
    if (w.re < 0) {
      if (m == 0.0) return fail(message);
      m = 1.0 / m;
      arg = -arg;
    }
    return givePolar(m, arg, out);
  }
  // e^(w ln z)
  if (z.modulus == 0.0) return fail(message);
  const double lr = std::log(z.modulus), li = z.argument;
  const double er = w.re * lr - w.im * li, ei = w.re * li + w.im * lr;
  const double m = std::exp(er);
  return give(m * std::cos(ei), m * std::sin(ei), out);
}

bool binary(std::uint8_t op, const ComplexValue& a, const ComplexValue& b, ComplexValue& out) {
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

bool evaluate(const FormulaNode& n, const ComplexValue& z, ComplexValue& out) {
  EvalFailed = false;
  switch (n.kind) {
  case NodeConstant:
    out = MakeComplex(n.re, n.im);
    return true;
  case NodeVariable:
    if (n.varIndex < 0) {
      out = z;
      return true;
    }
    out = MakeComplex(
        (n.bank == BankState ? StateValues : ParamValues)[static_cast<std::size_t>(n.varIndex)],
        0.0);
    return true;
  case NodeUnary: {
    ComplexValue a;
    if (!n.left) return fault();
    if (!evaluate(*n.left, z, a)) return false;
    return unary(n.op, a, out);
  }
  case NodeBinary: {
    ComplexValue a, b;
    if (!n.left || !n.right) return fault();
    if (!evaluate(*n.left, z, a) || !evaluate(*n.right, z, b)) return false;
    return binary(n.op, a, b, out);
  }
  default: // named curves and personal parameters have no complex form
    return fail(ComplexUnavailableMessage);
  }
}

} // namespace

void EvaluateComplex(const FormulaNode& root, const ComplexValue& z, ComplexValue& result) {
  EvalFailed = false;
  ComplexValue zz = z;
  SetPolarForm(zz); // callers may fill only the cartesian parts
  if (!evaluate(root, zz, result)) {
    EvalFailed = true;
    result = ComplexValue{};
  }
}

} // namespace relvista
