/*
 * Numerical calculus for the curve tool: finite-difference derivatives of functions and formulas,
 * three-point derivatives of point data, curvature radius and centre, pedal feet, root search,
 * Romberg and Simpson integrals, and the classification of a general conic. Failures travel
 * through the shared EvalFailed flag, with EvalMessage set by failWith. Each entry point resets
 * the flag before it evaluates and returns 0 or false on failure, so callers read the flag right
 * after each call. The formula overloads wrap the formula in a RealFunction and delegate to the
 * function versions. AnalyseConic rotates the equation onto its principal axes, classifies it,
 * fills the frame used by pointAt, and writes the description lines.
 */
#include "NumericalCalculus.h"

#include "NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace relvista {

// Shared root-search settings, defined here for the rest of the program; nothing in this file
// reads them.
RootSearchSettings RootSearch;

namespace {

// Returns 0 so that callers can write `return failWith(...), false` in one statement.
double failWith(const char* message) {
  EvalFailed = true;
  EvalMessage = message;
  return 0.0;
}

// The lambda captures the formula by reference, so the returned function must not outlive it; each
// use here consumes it within the same call.
RealFunction formulaFunction(const FormulaNode& formula) {
  return [&formula](double x) { return EvaluateFormula(formula, x); };
}

// Central-difference weights: derivative = sum of coefficients[i-1] * (f(x+ih) - f(x-ih)) for odd
// orders, or * (f(x+ih) + f(x-ih) - 2 f(x)) for even orders, divided by divisor * h^order.
struct DifferenceTable {
  int terms;
  double coefficients[5];
  double divisor;
};

// Indexed by order - 1. For f = x, order 1 gives (45*2h - 9*4h + 1*6h) / 60h = 1. For f = x²,
// order 2 gives (270*2 - 27*8 + 2*18) h² / 180h² = 2.
constexpr DifferenceTable Tables[5] = {
    {3, {45, -9, 1}, 60},
    {3, {270, -27, 2}, 180},
    {4, {-488, 338, -72, 7}, 240},
    {4, {-1952, 676, -96, 7}, 240},
    {5, {1938, -1872, 783, -152, 13}, 288},
};

// x(t), y(t) and their first and second derivatives for the curve kinds.
struct CurveJet {
  double x = 0, y = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Stops at the first failure. The flag is checked after the plain evaluation because
// DerivativeOfFormula clears it on entry. d2 is 0 when the second derivative is not asked for.
bool valueAndDerivatives(const FormulaNode& f, double step, double t, bool second, double& v,
                         double& d1, double& d2) {
  v = EvaluateFormula(f, t);
  if (EvalFailed) return false;
  d1 = DerivativeOfFormula(f, 1, step, t);
  if (EvalFailed) return false;
  d2 = second ? DerivativeOfFormula(f, 2, step, t) : 0.0;
  return !EvalFailed;
}

// Kinds: Y is y = f(t) with x = t, X the mirror, T two parametric formulas, and P polar r(t), with
// angle t or the second formula. An unknown kind, or T without a second formula, sets EvalFailed
// and returns false.
bool curveJet(char kind, const FormulaNode& first, const FormulaNode* second, double step, double t,
              bool withSecond, CurveJet& j) {
  EvalFailed = false;
  switch (kind) {
  case 'Y':
    j.x = t, j.x1 = 1, j.x2 = 0;
    return valueAndDerivatives(first, step, t, withSecond, j.y, j.y1, j.y2);
  case 'X':
    j.y = t, j.y1 = 1, j.y2 = 0;
    return valueAndDerivatives(first, step, t, withSecond, j.x, j.x1, j.x2);
  case 'T':
    if (second == nullptr) break;
    return valueAndDerivatives(first, step, t, withSecond, j.x, j.x1, j.x2) &&
           valueAndDerivatives(*second, step, t, withSecond, j.y, j.y1, j.y2);
  case 'P': {
    double r, r1, r2, th = t, th1 = 1, th2 = 0;
    if (!valueAndDerivatives(first, step, t, withSecond, r, r1, r2)) return false;
    if (second != nullptr && !valueAndDerivatives(*second, step, t, withSecond, th, th1, th2))
      return false;
    // Product-rule derivatives of x = r cos θ and y = r sin θ, for example x'' = r'' cos θ - 2 r'
    // θ' sin θ - r θ'² cos θ - r θ'' sin θ.
    const double c = std::cos(th), s = std::sin(th);
    j.x = r * c;
    j.y = r * s;
    j.x1 = r1 * c - r * s * th1;
    j.y1 = r1 * s + r * c * th1;
    j.x2 = r2 * c - 2 * r1 * s * th1 - r * c * th1 * th1 - r * s * th2;
    j.y2 = r2 * s + 2 * r1 * c * th1 - r * s * th1 * th1 + r * c * th2;
    return true;
  }
  default:
    break;
  }
  EvalFailed = true;
  return false;
}

// Indices of the three points used around point i.
bool threePoints(std::size_t n, std::size_t i, std::size_t& a) {
  // Chooses the first index a of a three-point window containing i: the first point starts it, the
  // last point ends it, and any other is centred. With n = 5, i = 0, 2 and 4 give a = 0, 1 and 2.
  if (n < 3 || i >= n) return false;
  a = i == 0 ? 0 : (i + 1 >= n ? n - 3 : i - 1);
  return true;
}

} // namespace

// Orders outside 1..5, or a step that is non-positive, NaN or infinite, fail without any
// evaluation. Odd orders never evaluate f(x) itself.
double DerivativeOfFunction(const RealFunction& f, int order, double h, double x) {
  EvalFailed = false;
  if (order < 1 || order > 5 || !(h > 0) || !std::isfinite(h)) {
    EvalFailed = true;
    return 0.0;
  }
  const DifferenceTable& t = Tables[order - 1];
  const bool odd = order % 2 == 1;
  double f0 = 0.0;
  if (!odd) {
    f0 = f(x);
    if (EvalFailed) return 0.0;
  }
  double sum = 0.0;
  for (int i = 1; i <= t.terms; ++i) {
    const double fp = f(x + i * h);
    if (EvalFailed) return 0.0;
    const double fm = f(x - i * h);
    if (EvalFailed) return 0.0;
    sum += t.coefficients[i - 1] * (odd ? fp - fm : fp + fm - 2.0 * f0);
  }
  // A result that overflows or is NaN is reported as a failure rather than returned.
  const double r = sum / (t.divisor * std::pow(h, order));
  if (!std::isfinite(r)) {
    EvalFailed = true;
    return 0.0;
  }
  return r;
}

double DerivativeOfFormula(const FormulaNode& formula, int order, double h, double x) {
  return DerivativeOfFunction(formulaFunction(formula), order, h, x);
}

double DerivativeOfData(const double* xs, const double* ys, std::size_t n, std::size_t i,
                        int order) {
  EvalFailed = false;
  if (order == 1 && n == 2 && i < 2) {
    const double dx = xs[1] - xs[0];
    if (std::fabs(dx) < 0.001) return (EvalFailed = true, 0.0);
    return (ys[1] - ys[0]) / dx;
  }
  std::size_t a;
  if ((order != 1 && order != 2) || !threePoints(n, i, a)) return (EvalFailed = true, 0.0);
  const double x0 = xs[a], x1 = xs[a + 1], x2 = xs[a + 2];
  const double y0 = ys[a], y1 = ys[a + 1], y2 = ys[a + 2];
  if (std::fabs(x1 - x0) < 0.001 || std::fabs(x2 - x1) < 0.001 || std::fabs(x2 - x0) < 0.001)
    return (EvalFailed = true, 0.0);
  // The second derivative of the parabola is constant, so it does not depend on where i sits in
  // the window. Points (0,0), (1,1) and (2,4) give 2 * (3 - 1) / 2 = 2.
  if (order == 2) return 2.0 * ((y2 - y1) / (x2 - x1) - (y1 - y0) / (x1 - x0)) / (x2 - x0);
  // Derivative at xs[i] of the parabola through the three points.
  const double t = xs[i];
  // For the same points at t = 0, the three terms are 0, 2 and -2, so the slope is 0, as for x².
  return y0 * ((t - x1) + (t - x2)) / ((x0 - x1) * (x0 - x2)) +
         y1 * ((t - x0) + (t - x2)) / ((x1 - x0) * (x1 - x2)) +
         y2 * ((t - x0) + (t - x1)) / ((x2 - x0) * (x2 - x1));
}

// Signed radius (x'² + y'²)^1.5 / (x'y'' - y'x''). The centre lies at radius times (-sin, cos) of
// the tangent angle, so the sign picks the side of the curve. For y = x² at t = 0: x' = 1, y' = 0,
// x'' = 0, y'' = 2, so the radius is 1/2.
bool CurvatureCentreAt(char kind, const FormulaNode& first, const FormulaNode* second, double step,
                       double t, double& radius, double& angle, double& centreX, double& centreY) {
  CurveJet j;
  if (!curveJet(kind, first, second, step, t, true, j)) return false;
  const double den = j.x1 * j.y2 - j.y1 * j.x2;
  if (std::fabs(den) < ZeroThreshold) {
    failWith("Rayon de courbure incalculable");
    return false;
  }
  radius = std::pow(j.x1 * j.x1 + j.y1 * j.y1, 1.5) / den;
  angle = PolarAngle(j.x1, j.y1);
  centreX = j.x - radius * std::sin(angle);
  centreY = j.y + radius * std::cos(angle);
  if (!std::isfinite(radius) || !std::isfinite(centreX) || !std::isfinite(centreY)) {
    failWith("Rayon de courbure incalculable");
    return false;
  }
  return true;
}

// The centre is computed and discarded.
bool CurvatureAt(char kind, const FormulaNode& first, const FormulaNode* second, double step,
                 double t, double& radius, double& angle) {
  double cx, cy;
  return CurvatureCentreAt(kind, first, second, step, t, radius, angle, cx, cy);
}

// The data are read as a graph y(x), so the radius is (1 + y'²)^1.5 / y''. The second derivative
// is taken only when the first succeeded. With (0,0), (1,1), (2,4) at i = 0, y' = 0 and y'' = 2
// give radius 0.5 and centre (0, 0.5).
bool EvoluteOfData(const double* xs, const double* ys, std::size_t n, std::size_t i, double& radius,
                   double& centreX, double& centreY) {
  const double d1 = DerivativeOfData(xs, ys, n, i, 1);
  const double d2 = EvalFailed ? 0.0 : DerivativeOfData(xs, ys, n, i, 2);
  if (EvalFailed) return failWith("Dérivée incalculable"), false;
  if (d2 == 0.0) return failWith("Dérivée seconde nulle"), false;
  radius = std::pow(1.0 + d1 * d1, 1.5) / d2;
  const double a = std::atan(d1);
  centreX = xs[i] - radius * std::sin(a);
  centreY = ys[i] + radius * std::cos(a);
  if (!std::isfinite(radius)) return failWith("Dérivée incalculable"), false;
  return true;
}

namespace {

// Foot of the perpendicular from the pole to the line through (x, y) with direction (dx, dy),
// found by projecting onto the direction. Point (0,0), direction (1,1) and pole (2,0) give k = 1
// and foot (1,1). A success clears EvalFailed.
bool footOnTangent(double x, double y, double dx, double dy, double poleX, double poleY,
                   double& footX, double& footY) {
  if (std::fabs(dx) < ZeroThreshold && std::fabs(dy) < ZeroThreshold) {
    failWith("Podaire incalculable (0/0)");
    return false;
  }
  if (std::fabs(dy) < ZeroThreshold) { // horizontal tangent
    footX = poleX;
    footY = y;
  } else if (std::fabs(dx) < ZeroThreshold) { // vertical tangent
    footX = x;
    footY = poleY;
  } else {
    const double k = ((poleX - x) * dx + (poleY - y) * dy) / (dx * dx + dy * dy);
    footX = x + k * dx;
    footY = y + k * dy;
  }
  EvalFailed = false;
  return true;
}

} // namespace

// Only first derivatives are needed, so the jet skips the second ones.
bool PedalPointOfFormula(char kind, const FormulaNode& first, const FormulaNode* second,
                         double step, double t, double poleX, double poleY, double& footX,
                         double& footY) {
  CurveJet j;
  if (!curveJet(kind, first, second, step, t, false, j)) {
    failWith("Podaire incalculable");
    return false;
  }
  return footOnTangent(j.x, j.y, j.x1, j.y1, poleX, poleY, footX, footY);
}

bool PedalPointOfData(const double* xs, const double* ys, std::size_t n, std::size_t i,
                      double poleX, double poleY, double& footX, double& footY) {
  const double m = DerivativeOfData(xs, ys, n, i, 1);
  if (EvalFailed || !std::isfinite(m)) {
    failWith("Podaire incalculable");
    return false;
  }
  // Slopes beyond 1e8 are treated as a vertical tangent, and footOnTangent then returns (xs[i],
  // poleY).
  if (std::fabs(m) > 1e8) return footOnTangent(xs[i], ys[i], 0.0, 1.0, poleX, poleY, footX, footY);
  return footOnTangent(xs[i], ys[i], 1.0, m, poleX, poleY, footX, footY);
}

// Scans subIntervals equal pieces. An exact zero at the left end is kept, and a sign change is
// bisected. On return, EvalFailed tells whether any evaluation failed, even when roots were found;
// pieces with a failing end are skipped.
std::vector<double> FindRootValues(const RealFunction& f, int subIntervals, double start,
                                   double end, double precisionX, double precisionY) {
  std::vector<double> roots;
  bool anyFailure = false;
  if (subIntervals < 1 || subIntervals > 10000000 || !std::isfinite(start) || !std::isfinite(end)) {
    EvalFailed = true;
    return roots;
  }
  const double width = (end - start) / subIntervals;
  auto value = [&](double x, double& v) {
    v = f(x);
    if (EvalFailed) anyFailure = true;
    return !EvalFailed;
  };
  if (start == end) { // an empty interval holds at most one root, once
    double v;
    if (value(start, v) && v == 0.0) roots.push_back(start);
    EvalFailed = anyFailure;
    return roots;
  }
  double a = start, fa = 0.0;
  bool aOk = value(a, fa);
  for (int i = 0; i < subIntervals; ++i) {
    // The last right end is exactly `end`, not start + n * width, which could round past it.
    const double b = i + 1 == subIntervals ? end : start + (i + 1) * width;
    double fb = 0.0;
    const bool bOk = value(b, fb);
    // An exact zero at an inner boundary is recorded once, as the left end of the next piece; only
    // the final right end is checked separately.
    if (aOk && fa == 0.0) {
      roots.push_back(a);
    } else if (aOk && bOk && fb != 0.0 && (fa < 0) != (fb < 0)) {
      // Bisection; a sign change across a discontinuity leaves a large value at
      // the midpoint and gives no root.
      double lo = a, hi = b, flo = fa, mid = (a + b) / 2, fmid = 0.0;
      bool ok = true;
      for (int guard = 0; guard < 200; ++guard) {
        mid = (lo + hi) / 2;
        // Each break leaves mid at the last point evaluated: a failure, an exact zero, or a
        // bracket narrower than precisionX, at most 200 halvings.
        if (!(ok = value(mid, fmid)) || fmid == 0.0 || std::fabs(hi - lo) < precisionX) break;
        if ((fmid < 0) == (flo < 0)) {
          lo = mid;
          flo = fmid;
        } else {
          hi = mid;
        }
      }
      // The residual test drops sign changes across a pole such as 1/x at 0, where |f(mid)| stays
      // large.
      if (ok && std::fabs(fmid) < precisionY) roots.push_back(mid);
    }
    if (i + 1 == subIntervals && bOk && fb == 0.0) roots.push_back(b);
    a = b;
    fa = fb;
    aOk = bOk;
  }
  EvalFailed = anyFailure;
  return roots;
}

std::vector<double> FindRootValues(const FormulaNode& formula, int subIntervals, double start,
                                   double end, double precisionX, double precisionY) {
  return FindRootValues(formulaFunction(formula), subIntervals, start, end, precisionX, precisionY);
}

// The roots of FindRootValues as FormatReal texts, with EvalFailed left as that call set it.
std::vector<std::string> FindRoots(const FormulaNode& formula, int subIntervals, double start,
                                   double end, double precisionX, double precisionY) {
  std::vector<std::string> texts;
  for (double r : FindRootValues(formula, subIntervals, start, end, precisionX, precisionY))
    texts.push_back(FormatReal(r));
  return texts;
}

// Trapezoid sums with halving steps, refined by Richardson extrapolation. It stops from the second
// level on, once the diagonal moves by at most `tolerance`, and `error` keeps that last change.
// Twelve levels use at most 2 + 4095 = 4097 evaluations.
double RombergIntegral(const RealFunction& f, double tolerance, double start, double end,
                       double& error) {
  constexpr int Levels = 12;
  error = 0.0;
  EvalFailed = false;
  const double fa = f(start);
  if (EvalFailed) return 0.0;
  const double fb = f(end);
  if (EvalFailed) return 0.0;
  double previous[Levels + 1], current[Levels + 1];
  double h = end - start;
  previous[0] = h * (fa + fb) / 2.0;
  for (int i = 1; i <= Levels; ++i) {
    h /= 2.0;
    double sum = 0.0;
    const long count = 1L << (i - 1);
    for (long k = 1; k <= count; ++k) {
      sum += f(start + static_cast<double>(2 * k - 1) * h);
      if (EvalFailed) return 0.0;
    }
    // Reuses the previous sum and adds only the new midpoints. For ∫0..1 x, previous[0] = 0.5 and
    // current[0] = 0.25 + 0.5 * f(0.5) = 0.5.
    current[0] = previous[0] / 2.0 + h * sum;
    double factor = 1.0;
    for (int j = 0; j < i; ++j) {
      factor *= 4.0;
      // factor = 4^(j+1). The first column, (4 T(h/2) - T(h)) / 3, is Simpson's rule.
      current[j + 1] = (factor * current[j] - previous[j]) / (factor - 1.0);
    }
    error = std::fabs(current[i] - previous[i - 1]);
    if (!std::isfinite(current[i])) {
      EvalFailed = true;
      return 0.0;
    }
    if (i >= 2 && error <= tolerance) return current[i];
    std::copy(current, current + i + 1, previous);
  }
  EvalFailed = true; // tolerance not reached
  // After the last copy, previous holds row 12, whose element 12 is the last diagonal value. It is
  // returned with EvalFailed set.
  return previous[Levels];
}

double RombergIntegral(const FormulaNode& formula, double tolerance, double start, double end,
                       double& error) {
  return RombergIntegral(formulaFunction(formula), tolerance, start, end, error);
}

// n is the number of double intervals, so there are 2n steps of width h. The sum times 2h/3 gives
// the weights h/3 * (1, 4, 2, ..., 4, 1). With n = 1 over ∫0..2 x², h = 1 and the sum (0 + 4)/2 +
// 2*1 gives 8/3.
double SimpsonIntegral(const RealFunction& f, int n, double start, double end) {
  EvalFailed = false;
  if (n < 1 || n > 10000000) {
    EvalFailed = true;
    return 0.0;
  }
  const double h = (end - start) / (2.0 * n);
  const double fa = f(start);
  if (EvalFailed) return 0.0;
  const double fb = f(end);
  if (EvalFailed) return 0.0;
  double sum = (fa + fb) / 2.0;
  for (int k = 1; k < 2 * n; ++k) {
    const double v = f(start + k * h);
    if (EvalFailed) return 0.0;
    sum += k % 2 == 1 ? 2.0 * v : v;
  }
  const double r = 2.0 * h / 3.0 * sum;
  if (!std::isfinite(r)) return (EvalFailed = true, 0.0);
  return r;
}

double SimpsonIntegral(const FormulaNode& formula, int n, double start, double end) {
  return SimpsonIntegral(formulaFunction(formula), n, start, end);
}

// Simpson's rule for uneven spacing over successive pairs of steps; on a uniform step h, the
// weights reduce to h/3 * (1, 4, 1). An odd last step uses the trapezoid. Zero-width steps fail,
// and fewer than two points give 0 without failure.
double SimpsonOfData(const double* xs, const double* ys, std::size_t n) {
  EvalFailed = false;
  double sum = 0.0;
  std::size_t i = 0;
  for (; i + 2 < n; i += 2) {
    const double h1 = xs[i + 1] - xs[i], h2 = xs[i + 2] - xs[i + 1];
    if (h1 == 0.0 || h2 == 0.0) return (EvalFailed = true, 0.0);
    sum += (h1 + h2) / 6.0 *
           ((2.0 - h2 / h1) * ys[i] + (h1 + h2) * (h1 + h2) / (h1 * h2) * ys[i + 1] +
            (2.0 - h1 / h2) * ys[i + 2]);
  }
  if (i + 1 < n) {
    const double h = xs[i + 1] - xs[i];
    if (h == 0.0) return (EvalFailed = true, 0.0);
    sum += h * (ys[i] + ys[i + 1]) / 2.0;
  }
  if (!std::isfinite(sum)) return (EvalFailed = true, 0.0);
  return sum;
}

// ---------------------------------------------------------------- conics

bool ConicAnalysis::drawable() const {
  // Line and the curved kinds have a pointAt parametrisation; the other three are reported only
  // through drawMessage.
  return kind != ConicKind::TwoLines && kind != ConicKind::Point && kind != ConicKind::NotConic;
}

// Empty for every drawable kind.
std::string ConicAnalysis::drawMessage() const {
  switch (kind) {
  case ConicKind::TwoLines:
    return "Conique réduite à la réunion de 2 droites (non tracées)!";
  case ConicKind::Point:
    return "Conique réduite à un point (non tracé)!";
  case ConicKind::NotConic:
    return "L'équation donnée n'est pas celle d'une conique !";
  default:
    return "";
  }
}

// Parametrises in the conic's own frame, with u along the main or focal axis, then maps to the
// plane. For hyperbolas, u²/a² - v²/b² = 1 for any t ≠ 0, and the sign of t picks the branch. For
// a parabola, u = v²/(2p). For a line, the centre plus t times v. Other kinds give the centre.
void ConicAnalysis::pointAt(double t, double& x, double& y) const {
  double cu = 0, cv = 0;
  switch (kind) {
  case ConicKind::Ellipse:
  case ConicKind::Circle:
    cu = a * std::cos(t);
    cv = b * std::sin(t);
    break;
  case ConicKind::Hyperbola:
  case ConicKind::EquilateralHyperbola:
    cu = a * (t + 1.0 / t) / 2.0;
    cv = b * (t - 1.0 / t) / 2.0;
    break;
  case ConicKind::Parabola:
    cu = t * t / (2.0 * p);
    cv = t;
    break;
  case ConicKind::Line:
    cv = t;
    break;
  default:
    break;
  }
  x = centreX + cu * ux + cv * vx;
  y = centreY + cu * uy + cv * vy;
}

namespace {

// Values below the zero threshold are rounding residue of the rotation (cos of
// pi/2 is 6.1E-17): the description shows them as 0.
std::string shown(double v) {
  return FormatRealAs(FormatGeneral, v);
}

std::string pointText(double x, double y) {
  std::string text = "(";
  text += shown(x);
  text += " ; ";
  text += shown(y);
  text += ')';
  return text;
}

// Appends French lines for the kind, so it expects an empty description. The hyperbola vertices
// lie at the centre plus or minus a times u.
void describe(ConicAnalysis& c) {
  auto& d = c.description;
  auto line = [&](const std::string& s) { d.push_back(s); };
  switch (c.kind) {
  case ConicKind::Ellipse:
    line("C'est une ellipse");
    line("Centre : " + pointText(c.centreX, c.centreY));
    line("Direction du grand axe : " + pointText(c.ux, c.uy));
    line("Direction du petit axe : " + pointText(c.vx, c.vy));
    line("Demi-grand axe : " + shown(c.a));
    line("Demi-petit axe : " + shown(c.b));
    line("Foyers : " + pointText(c.focus1X, c.focus1Y) + " et " + pointText(c.focus2X, c.focus2Y));
    line("Excentricité : " + shown(c.eccentricity));
    break;
  case ConicKind::Circle:
    line("C'est un cercle");
    line("Centre : " + pointText(c.centreX, c.centreY));
    line("Rayon : " + shown(c.a));
    break;
  case ConicKind::Hyperbola:
  case ConicKind::EquilateralHyperbola:
    line(c.kind == ConicKind::Hyperbola ? "C'est une hyperbole" : "C'est une hyperbole équilatère");
    line("Centre : " + pointText(c.centreX, c.centreY));
    line("Direction de l'axe focal : " + pointText(c.ux, c.uy));
    line("Direction de l'axe non focal : " + pointText(c.vx, c.vy));
    line("Demi-axe focal : " + shown(c.a));
    line("Demi-axe non focal : " + shown(c.b));
    line("Sommets : " + pointText(c.centreX + c.a * c.ux, c.centreY + c.a * c.uy) + " et " +
         pointText(c.centreX - c.a * c.ux, c.centreY - c.a * c.uy));
    line("Foyers : " + pointText(c.focus1X, c.focus1Y) + " et " + pointText(c.focus2X, c.focus2Y));
    line("Excentricité : " + shown(c.eccentricity));
    break;
  case ConicKind::Parabola:
    line("C'est une parabole");
    line("Sommet : " + pointText(c.centreX, c.centreY));
    line("Direction de l'axe : " + pointText(c.ux, c.uy));
    line("Foyer : " + pointText(c.focus1X, c.focus1Y));
    line("Paramètre p : " + shown(c.p));
    break;
  case ConicKind::Line:
    line("C'est une droite (conique dégénérée)");
    line("Point : " + pointText(c.centreX, c.centreY));
    line("Direction : " + pointText(c.vx, c.vy));
    break;
  case ConicKind::TwoLines:
    line("C'est la réunion de deux droites (conique dégénérée)");
    break;
  case ConicKind::Point:
    line("C'est un point (conique dégénérée)");
    line("Point : " + pointText(c.centreX, c.centreY));
    break;
  case ConicKind::NotConic:
    line("Ce n'est pas une conique");
    break;
  }
}

} // namespace

// Reads the equation A x² + B xy + C y² + D x + E y + F = 0, as the rotation formulas use the
// coefficients. The thresholds are relative to the largest coefficient, so scaling the equation
// does not change the result. Non-finite or all-negligible coefficients leave the default
// analysis.
ConicAnalysis AnalyseConic(double A, double B, double C, double D, double E, double F) {
  ConicAnalysis c;
  const double s = std::max({std::fabs(A), std::fabs(B), std::fabs(C)});
  const double all = std::max({s, std::fabs(D), std::fabs(E), std::fabs(F)});
  if (!std::isfinite(all) || all < SignThreshold) {
    describe(c);
    return c;
  }
  // A negligible quadratic part leaves a line whose point is the foot of the perpendicular from
  // the origin. For x + y - 2 = 0, n2 = 2, the point is (1, 1) and the direction is (-1, 1)/√2.
  if (s < SignThreshold * all) {
    // No quadratic part: the line D x + E y + F = 0.
    const double n2 = D * D + E * E;
    if (std::sqrt(n2) < SignThreshold * all) {
      describe(c);
      return c;
    }
    const double n = std::sqrt(n2);
    c.kind = ConicKind::Line;
    c.centreX = -F * D / n2;
    c.centreY = -F * E / n2;
    c.vx = -E / n;
    c.vy = D / n;
    c.ux = D / n;
    c.uy = E / n;
    describe(c);
    return c;
  }

  // Rotate onto the eigenvectors of the quadratic part.
  const double theta = 0.5 * std::atan2(B, A - C);
  // The angle θ = ½ atan2(B, A - C) cancels the xy term. l1 and l2 are the eigenvalues, and d1 and
  // e1 the linear coefficients in the rotated frame. For (x + y)², θ = π/4, l1 = 2 and l2 = 0.
  const double co = std::cos(theta), si = std::sin(theta);
  double ux = co, uy = si, vx = -si, vy = co;
  double l1 = A * co * co + B * co * si + C * si * si;
  double l2 = A * si * si - B * co * si + C * co * co;
  double d1 = D * co + E * si, e1 = -D * si + E * co, f = F;
  const double eps = 1e-11;
  const bool zero1 = std::fabs(l1) <= eps * s, zero2 = std::fabs(l2) <= eps * s;
  auto toPlane = [&](double xr, double yr, double& x, double& y) {
    x = xr * ux + yr * vx;
    y = xr * uy + yr * vy;
  };
  // A quarter turn of the frame, keeping it right-handed, with the coefficients renamed to match.
  auto swapAxes = [&] {
    // New u is the old v, new v is minus the old u (x'new = y'old, y'new = -x'old).
    std::swap(l1, l2);
    const double oux = ux, ouy = uy;
    ux = vx, uy = vy;
    vx = -oux, vy = -ouy;
    const double od = d1;
    d1 = e1;
    e1 = -od;
  };

  if (!zero1 && !zero2) {
    // Negating the whole equation leaves the curve unchanged.
    if (l1 < 0) { // make the first eigenvalue positive
      l1 = -l1, l2 = -l2, d1 = -d1, e1 = -e1, f = -f;
    }
    // Completing the squares gives l1 (x' - x0)² + l2 (y' - y0)² + k = 0 around the centre (x0,
    // y0). tolK scales the zero test of k with the size of the terms it cancels.
    const double x0 = -d1 / (2 * l1), y0 = -e1 / (2 * l2);
    const double k = f - l1 * x0 * x0 - l2 * y0 * y0;
    const double tolK = eps * (std::fabs(f) + l1 * x0 * x0 + std::fabs(l2) * y0 * y0 + s);
    toPlane(x0, y0, c.centreX, c.centreY);
    // Same-sign eigenvalues: k > 0 has no real point, k ≈ 0 only the centre. For x² + 4y² - 4: θ =
    // π/2, l1 = 4, l2 = 1, a = 1, b = 2; the axes swap to give a = 2, b = 1 and eccentricity √3/2.
    if (l2 > 0) {
      if (std::fabs(k) <= tolK) {
        c.kind = ConicKind::Point;
      } else if (k > 0) {
        c.kind = ConicKind::NotConic; // no real point
      } else {
        double a = std::sqrt(-k / l1), b = std::sqrt(-k / l2);
        if (std::fabs(l1 - l2) <= eps * s) {
          c.kind = ConicKind::Circle;
          c.a = c.b = a;
        } else {
          if (b > a) {
            swapAxes();
            std::swap(a, b);
          }
          c.kind = ConicKind::Ellipse;
          c.a = a;
          c.b = b;
          const double cf = std::sqrt(a * a - b * b);
          c.eccentricity = cf / a;
          c.focus1X = c.centreX + cf * ux, c.focus1Y = c.centreY + cf * uy;
          c.focus2X = c.centreX - cf * ux, c.focus2Y = c.centreY - cf * uy;
        }
      }
    } else {
      // Opposite signs: k ≈ 0 gives two crossing lines. For x² - y² - 1: l1 = 1, l2 = -1, k = -1,
      // a = b = 1, l1 + l2 = 0, so the hyperbola is equilateral with eccentricity √2.
      if (std::fabs(k) <= tolK) {
        c.kind = ConicKind::TwoLines;
      } else {
        if (-k / l1 < 0) swapAxes(); // the focal axis carries the positive square
        const double a = std::sqrt(-k / l1), b = std::sqrt(k / l2);
        c.kind =
            std::fabs(l1 + l2) <= eps * s ? ConicKind::EquilateralHyperbola : ConicKind::Hyperbola;
        c.a = a;
        c.b = b;
        const double cf = std::sqrt(a * a + b * b);
        c.eccentricity = cf / a;
        c.focus1X = c.centreX + cf * ux, c.focus1Y = c.centreY + cf * uy;
        c.focus2X = c.centreX - cf * ux, c.focus2Y = c.centreY - cf * uy;
      }
    }
  } else {
    // One eigenvalue is zero; after the possible swap, the remaining equation is l1 x'² + d1 x' +
    // e1 y' + f = 0.
    if (zero1) swapAxes(); // keep the non-zero eigenvalue on the first axis
    // l1 x'^2 + d1 x' + e1 y' + f = 0
    const double x0 = -d1 / (2 * l1);
    const double tolE = eps * (std::fabs(D) + std::fabs(E) + s);
    // Without a y' term the equation holds in x' alone. A zero discriminant gives one line along v
    // at x' = x0, a positive one two parallel lines, and a negative one nothing.
    if (std::fabs(e1) <= tolE) {
      const double disc = d1 * d1 - 4 * l1 * f;
      const double tolD = eps * (d1 * d1 + std::fabs(4 * l1 * f)) + SignThreshold;
      if (std::fabs(disc) <= tolD) {
        c.kind = ConicKind::Line;
        toPlane(x0, 0.0, c.centreX, c.centreY);
      } else if (disc > 0) {
        c.kind = ConicKind::TwoLines;
      } else {
        c.kind = ConicKind::NotConic;
      }
    } else {
      // Setting x' = x0 with d1 = -2 l1 x0 gives the vertex ordinate. For y = x²: l1 = 1, e1 = -1,
      // vertex (0, 0), p = 1/2, axis (0, 1) and focus (0, 1/4).
      const double y0 = (l1 * x0 * x0 - f) / e1;
      const double coefficient = -l1 / e1; // y' - y0 = coefficient (x' - x0)^2
      toPlane(x0, y0, c.centreX, c.centreY);
      const double sign = coefficient > 0 ? 1.0 : -1.0;
      const double axisX = sign * vx, axisY = sign * vy;
      c.kind = ConicKind::Parabola;
      c.p = std::fabs(e1) / (2 * std::fabs(l1));
      // u along the axis towards the opening, v the perpendicular direction.
      vx = ux, vy = uy;
      ux = axisX, uy = axisY;
      c.eccentricity = 1.0;
      c.focus1X = c.focus2X = c.centreX + c.p / 2 * ux;
      c.focus1Y = c.focus2Y = c.centreY + c.p / 2 * uy;
    }
  }
  // The final frame is stored for pointAt, including any swaps and the parabola's reorientation.
  c.ux = ux, c.uy = uy, c.vx = vx, c.vy = vy;
  describe(c);
  return c;
}

} // namespace relvista
