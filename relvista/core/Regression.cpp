/*
 * Fits regression models to point sets by least squares and writes each result as formula text and
 * as French description lines. FitRegression builds a Model, which maps each point through a
 * change of variables to a problem that is linear in its unknowns. It then sums normal equations
 * from the basis functions, solves them with solveNormalEquations, turns the solution back into
 * model coefficients and measures the residual deviation on the untransformed points. The
 * pulsation, asymptote or pole comes from the `extra` text and stays fixed during a fit. FitCircle
 * fits a circle by its own closed form, and Median gives the middle value of a table.
 */
#include "Regression.h"

#include "Formula.h"
#include "NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace relvista {

namespace {

// Fixed size of every matrix, vector and basis array below, so coefficientCount must never exceed
// it; an order-5 trigonometric model needs 2*5+1.
constexpr std::size_t MaxUnknowns = 11; // order-5 trigonometric model

bool isPolynomial(int type) {
  return type >= ModelConstant && type <= ModelPolynomial5;
}

bool isTrigonometric(int type) {
  return type >= ModelTrigonometric1 && type <= ModelTrigonometric5;
}

// For a polynomial of degree d this is d powers plus the optional constant. For a trigonometric
// model of order h = type - 5 it is one constant plus a cosine and a sine per harmonic, so order 2
// gives 5. Two-parameter models give 2, and any other type gives 0, which FitRegression reports as
// RegressionNoCoefficient.
std::size_t coefficientCount(int type, bool constant) {
  if (type == ModelConstant) return 1;
  if (isPolynomial(type)) return static_cast<std::size_t>(type) + (constant ? 1 : 0);
  if (isTrigonometric(type)) return 2 * static_cast<std::size_t>(type - 5) + 1;
  if (type >= ModelPower && type <= ModelHomographic) return 2;
  return 0;
}

// Carries only the error code, with its message stored in place of the formula; the coefficients
// stay empty.
RegressionResult failure(int code) {
  RegressionResult r;
  r.error = code;
  r.formula = RegressionErrorText(code);
  return r;
}

// Rounding leaves residues such as 5E-17 where a coefficient is 0: below the
// zero threshold a number is written as 0, as the displays write it.
std::string shown(double v) {
  return FormatRealAs(FormatGeneral, v);
}

// Appends a term, leaving out the "+" before a negative one (A-B*x, not A+-B*x).
void join(std::string& text, const std::string& term) {
  if (!text.empty() && (term.empty() || term[0] != '-')) text += '+';
  text += term;
}

// Solves the normal equations m u = v (size k) by Gaussian elimination with
// partial pivoting, each unknown first scaled by the root of its diagonal term so
// that columns of very different sizes (1 and x^5) do not hide a pivot. False
// when the system is singular.
bool solveNormalEquations(double m[MaxUnknowns][MaxUnknowns], double v[MaxUnknowns],
                          std::size_t k, double u[MaxUnknowns]) {
  double scale[MaxUnknowns];
  for (std::size_t i = 0; i < k; ++i) {
    // m and v are overwritten in place, and u is filled only on success. A zero, negative, NaN or
    // infinite diagonal term fails here because it cannot be scaled.
    if (!(m[i][i] > 0.0) || !std::isfinite(m[i][i])) return false;
    scale[i] = 1.0 / std::sqrt(m[i][i]);
  }
  // Scaling both sides by D = diag(scale) turns the system into (D m D) w = D v; the unknowns are
  // recovered at the end as u = D w.
  for (std::size_t i = 0; i < k; ++i) {
    for (std::size_t j = 0; j < k; ++j)
      m[i][j] *= scale[i] * scale[j];
    v[i] *= scale[i];
  }
  // Forward elimination; each row swap is applied to v as well.
  for (std::size_t c = 0; c < k; ++c) {
    std::size_t p = c;
    for (std::size_t i = c + 1; i < k; ++i)
      if (std::fabs(m[i][c]) > std::fabs(m[p][c])) p = i;
    // The scaled matrix has a unit diagonal: a pivot this small means that the
    // columns are dependent to within rounding.
    if (!(std::fabs(m[p][c]) > 1e-13)) return false;
    if (p != c) {
      for (std::size_t j = 0; j < k; ++j)
        std::swap(m[c][j], m[p][j]);
      std::swap(v[c], v[p]);
    }
    for (std::size_t i = c + 1; i < k; ++i) {
      const double f = m[i][c] / m[c][c];
      for (std::size_t j = c; j < k; ++j)
        m[i][j] -= f * m[c][j];
      v[i] -= f * v[c];
    }
  }
  // Back substitution from the last unknown up, over the upper triangle left by the elimination.
  for (std::size_t c = k; c-- > 0;) {
    double s = v[c];
    for (std::size_t j = c + 1; j < k; ++j)
      s -= m[c][j] * u[j];
    u[c] = s / m[c][c];
  }
  // Undoes the scaling; a non-finite unknown counts as a failure.
  for (std::size_t i = 0; i < k; ++i) {
    u[i] *= scale[i];
    if (!std::isfinite(u[i])) return false;
  }
  return true;
}

// A fit uses transform, signOf, basis and coefficients in that order; value and formula then work
// on the model coefficients.
struct Model {
  int type = 0;
  bool constant = true;
  double extra = 0.0;  // pulsation, asymptote or pole
  double sign = 1.0;   // sign of A where the change of variables drops it
  std::size_t k = 0;   // unknowns of the linear problem

  // Basis functions of the linear problem at the transformed abscissa.
  void basis(double x, double* phi) const {
    // With the constant the basis is 1, x, ..., x^degree; without it the powers start at index 0,
    // matching the coefficient order in formula.
    if (isPolynomial(type)) {
      std::size_t i = 0;
      double p = 1.0;
      if (constant) phi[i++] = 1.0;
      for (int d = 1; d <= type; ++d) {
        p *= x;
        phi[i++] = p;
      }
      if (type == ModelConstant) phi[0] = 1.0;
      return;
    }
    // phi[0] is 1, the cosine of harmonic h sits at 2h-1 and the sine at 2h, at frequency h*extra.
    // Order 1 with extra 2 gives 1, cos(2x), sin(2x).
    if (isTrigonometric(type)) {
      phi[0] = 1.0;
      for (int h = 1; h <= type - 5; ++h) {
        phi[2 * h - 1] = std::cos(h * extra * x);
        phi[2 * h] = std::sin(h * extra * x);
      }
      return;
    }
    // Two-parameter models fit the straight line ty = u0 + u1*tx.
    phi[0] = 1.0;
    phi[1] = x;
  }

  // Transformed point; false when the change of variables is impossible.
  bool transform(double x, double y, double& tx, double& ty) const {
    tx = x;
    ty = y;
    switch (type) {
    // y = A x^B gives ln y = ln A + B ln x, and y = A e^(Bx) gives ln y = ln A + Bx, so both need
    // positive values under the logarithm.
    case ModelPower:
      if (x <= 0.0 || y <= 0.0) return false;
      tx = std::log(x);
      ty = std::log(y);
      break;
    case ModelExponential:
      if (y <= 0.0) return false;
      ty = std::log(y);
      break;
    case ModelLogarithm:
      if (x <= 0.0) return false;
      tx = std::log(x);
      break;
    // y = K(1 + A e^(Bx)) with K = extra gives ln|y/K - 1| = ln|A| + Bx; a point on the asymptote
    // y = K has no logarithm and fails.
    case ModelSaturatedExponential: {
      const double u = std::fabs(y / extra - 1.0);
      if (!(u > 0.0)) return false;
      ty = std::log(u);
      break;
    }
    // y = K/(1 + A e^(Bx)) gives ln|K/y - 1| = ln|A| + Bx, so y = 0 and y = K fail.
    case ModelLogistic: {
      if (y == 0.0) return false;
      const double u = std::fabs(extra / y - 1.0);
      if (!(u > 0.0)) return false;
      ty = std::log(u);
      break;
    }
    // y = K exp(A B^x) gives ln|ln|y/K|| = ln|A| + x ln B, so y = 0 and |y| = |K| fail.
    case ModelGompertz: {
      const double q = std::fabs(y / extra);
      if (!(q > 0.0)) return false;
      const double inner = std::fabs(std::log(q));
      if (!(inner > 0.0)) return false;
      ty = std::log(inner);
      break;
    }
    // tx = 1/(x - pole) makes y = u0 + u1*tx linear; a point at the pole fails.
    case ModelHomographic:
      if (x == extra) return false;
      tx = 1.0 / (x - extra);
      break;
    default:
      break;
    }
    // A logarithm or reciprocal can still overflow, for x very close to the pole for example.
    return std::isfinite(tx) && std::isfinite(ty);
  }

  // Sign that A takes back from the points, where the transform keeps only |A|.
  double signOf(double x, double y) const {
    (void)x;
    switch (type) {
    case ModelSaturatedExponential:
      return y / extra - 1.0;
    case ModelLogistic:
      return extra / y - 1.0;
    case ModelGompertz:
      return std::log(std::fabs(y / extra));
    default:
      return 0.0;
    }
  }

  // Model coefficients from the solution of the linear problem.
  bool coefficients(const double* u, std::vector<double>& c) const {
    // Exponentiates the fitted logarithms back. A power fit with u = (ln 2, 3) gives y = 2 x^3,
    // and Gompertz gets B = exp(u1), which is always positive.
    switch (type) {
    case ModelPower:
    case ModelExponential:
      c = {std::exp(u[0]), u[1]};
      break;
    case ModelLogarithm:
      // y = u0 + u1 ln x = A ln(B x) with A = u1 and ln B = u0 / u1.
      if (u[1] == 0.0) return false;
      c = {u[1], std::exp(u[0] / u[1])};
      break;
    case ModelSaturatedExponential:
    case ModelLogistic:
      c = {sign * std::exp(u[0]), u[1]};
      break;
    case ModelGompertz:
      c = {sign * std::exp(u[0]), std::exp(u[1])};
      break;
    case ModelHomographic:
      // y = u0 + u1 / (x - c) = (u0 x + u1 - u0 c) / (x - c).
      c = {u[0], u[1] - u[0] * extra};
      break;
    default:
      c.assign(u, u + k);
      break;
    }
    for (double v : c)
      if (!std::isfinite(v)) return false;
    return true;
  }

  // Evaluated at the raw abscissa for the residuals; polynomial and trigonometric models use their
  // basis directly because their transform leaves x unchanged.
  double value(const std::vector<double>& c, double x) const {
    switch (type) {
    case ModelPower:
      return c[0] * std::pow(x, c[1]);
    case ModelExponential:
      return c[0] * std::exp(c[1] * x);
    case ModelLogarithm:
      return c[0] * std::log(c[1] * x);
    case ModelSaturatedExponential:
      return extra * (1.0 + c[0] * std::exp(c[1] * x));
    case ModelLogistic:
      return extra / (1.0 + c[0] * std::exp(c[1] * x));
    case ModelGompertz:
      return extra * std::exp(c[0] * std::pow(c[1], x));
    case ModelHomographic:
      return (c[0] * x + c[1]) / (x - extra);
    default: {
      double phi[MaxUnknowns];
      basis(x, phi);
      double s = 0.0;
      for (std::size_t i = 0; i < k; ++i)
        s += c[i] * phi[i];
      return s;
    }
    }
  }

  // Writes coefficients in the order value reads them, for example c0+c1*x+c2*x^2 or
  // c0+c1*cos(w*x)+c2*sin(w*x) with w written as h*extra; join drops the "+" before negative
  // terms.
  std::string formula(const std::vector<double>& c) const {
    auto f = [](double v) { return shown(v); };
    std::string t;
    if (isPolynomial(type)) {
      std::size_t i = 0;
      if (constant) join(t, f(c[i++]));
      for (int d = 1; d <= type; ++d)
        join(t, f(c[i++]) + (d == 1 ? "*x" : "*x^" + std::to_string(d)));
      return t;
    }
    if (isTrigonometric(type)) {
      join(t, f(c[0]));
      for (int h = 1; h <= type - 5; ++h) {
        const std::string wx = f(h * extra) + "*x)";
        join(t, f(c[2 * h - 1]) + "*cos(" + wx);
        join(t, f(c[2 * h]) + "*sin(" + wx);
      }
      return t;
    }
    switch (type) {
    case ModelPower:
      return f(c[0]) + "*x^(" + f(c[1]) + ")";
    case ModelExponential:
      return f(c[0]) + "*exp(" + f(c[1]) + "*x)";
    case ModelLogarithm:
      return f(c[0]) + "*ln(" + f(c[1]) + "*x)";
    case ModelSaturatedExponential:
      t = "1";
      join(t, f(c[0]) + "*exp(" + f(c[1]) + "*x)");
      return f(extra) + "*(" + t + ")";
    case ModelLogistic:
      t = "1";
      join(t, f(c[0]) + "*exp(" + f(c[1]) + "*x)");
      return f(extra) + "/(" + t + ")";
    case ModelGompertz:
      return f(extra) + "*exp(" + f(c[0]) + "*(" + f(c[1]) + ")^x)";
    case ModelHomographic: {
      join(t, f(c[0]) + "*x");
      join(t, f(c[1]));
      // With no pole the denominator is plain x; otherwise join writes x-2 for pole 2 and x+2 for
      // pole -2.
      std::string pole = "x";
      if (extra != 0.0) join(pole, f(-extra));
      return "(" + t + ")/(" + pole + ")";
    }
    default:
      return t;
    }
  }
};

} // namespace

std::string RegressionErrorText(int code) {
  const std::string head = "erreur " + std::to_string(code);
  // Both point-count errors share one message; every other code, RegressionNoCoefficient included,
  // gets the unidentified text.
  switch (code) {
  case RegressionTooFewPoints:
  case RegressionFewerPointsThanCoefficients:
    return head + " : Nb de pts insuffisant";
  case RegressionImpossible:
    return head + " : Calculs impossibles";
  default:
    return head + " non identifiée!";
  }
}

std::string RegressionModelName(int type) {
  // Names start at degree 1, so the constant model gets an empty name and DescribeRegression
  // writes no title line for it.
  if (type >= ModelPolynomial1 && type <= ModelPolynomial5)
    return "Régression polynomiale de degré " + std::to_string(type);
  if (isTrigonometric(type)) return "Régression trigonométrique d'ordre " + std::to_string(type - 5);
  switch (type) {
  case ModelPower:
    return "Régression puissance";
  case ModelExponential:
    return "Régression exponentielle";
  case ModelLogarithm:
    return "Régression logarithme";
  case ModelSaturatedExponential:
    return "Régression exponentielle saturée";
  case ModelLogistic:
    return "Régression logistique";
  case ModelGompertz:
    return "Régression de Gompertz";
  case ModelHomographic:
    return "Régression homographique";
  case ModelCircle:
    return "Régression circulaire";
  default:
    return "";
  }
}

std::vector<std::string> DescribeRegression(int type, const RegressionResult& result) {
  // On failure the only line is the error message kept in formula. Otherwise the lines are the
  // title, the residual deviation and then Coef[0], Coef[1], ... in formula order.
  if (result.error != RegressionOk) return {result.formula};
  std::vector<std::string> lines;
  const std::string name = RegressionModelName(type);
  if (!name.empty()) lines.push_back(name);
  lines.push_back("Ecart type résiduel = " + shown(result.residualDeviation));
  for (std::size_t i = 0; i < result.coefficients.size(); ++i)
    lines.push_back("Coef[" + std::to_string(i) + "]= " + shown(result.coefficients[i]));
  return lines;
}

RegressionResult FitRegression(int type, const std::string& constantTerm, const std::string& extra,
                               const double* xs, const double* ys, std::size_t n) {
  Model model;
  model.type = type;
  // A polynomial other than the constant model gets a constant term only when constantTerm is
  // exactly "1"; a cubic without it has k = 3. Every other model always has one.
  model.constant = type == ModelConstant || !isPolynomial(type) || constantTerm == "1";
  model.k = coefficientCount(type, model.constant);

  if (n < 2) return failure(RegressionTooFewPoints);
  if (model.k == 0) return failure(RegressionNoCoefficient);
  if (n < model.k) return failure(RegressionFewerPointsThanCoefficients);
  if (isTrigonometric(type) || (type >= ModelSaturatedExponential && type <= ModelHomographic)) {
    // EvaluateConstantText reports through the global EvalFailed, so the flag is saved and
    // restored to leave the caller's state as it was.
    const bool savedFailed = EvalFailed;
    model.extra = EvaluateConstantText(extra);
    const bool bad = EvalFailed || !std::isfinite(model.extra);
    EvalFailed = savedFailed;
    if (bad) return failure(RegressionImpossible);
    // Saturated and Gompertz divide y by extra in transform, so a zero extra is refused before any
    // point is read.
    if (model.extra == 0.0 && (type == ModelSaturatedExponential || type == ModelGompertz))
      return failure(RegressionImpossible);
  }

  // Normal equations of the transformed points.
  double m[MaxUnknowns][MaxUnknowns] = {};
  double v[MaxUnknowns] = {};
  double signSum = 0.0;
  // Builds m = sum of phi*phi^T and v = sum of phi*ty, the least-squares normal equations in
  // transformed variables. A single non-finite or untransformable point fails the whole fit
  // instead of being skipped.
  for (std::size_t p = 0; p < n; ++p) {
    double tx, ty;
    if (!std::isfinite(xs[p]) || !std::isfinite(ys[p]) || !model.transform(xs[p], ys[p], tx, ty))
      return failure(RegressionImpossible);
    signSum += model.signOf(xs[p], ys[p]) >= 0.0 ? 1.0 : -1.0;
    double phi[MaxUnknowns];
    model.basis(tx, phi);
    for (std::size_t i = 0; i < model.k; ++i) {
      for (std::size_t j = 0; j < model.k; ++j)
        m[i][j] += phi[i] * phi[j];
      v[i] += phi[i] * ty;
    }
  }
  // The majority sign over all points goes back onto |A|, with +1 on a tie.
  model.sign = signSum >= 0.0 ? 1.0 : -1.0;

  double u[MaxUnknowns] = {};
  if (!solveNormalEquations(m, v, model.k, u)) return failure(RegressionImpossible);

  RegressionResult r;
  if (!model.coefficients(u, r.coefficients)) return failure(RegressionImpossible);
  // Residuals compare the raw y with value at the raw x, so the deviation is in the units of y
  // even though the fit minimised transformed residuals. The sum is divided by n, not n - k.
  double sum = 0.0;
  for (std::size_t p = 0; p < n; ++p) {
    const double d = ys[p] - model.value(r.coefficients, xs[p]);
    sum += d * d;
  }
  r.residualDeviation = std::sqrt(sum / static_cast<double>(n));
  if (!std::isfinite(r.residualDeviation)) return failure(RegressionImpossible);
  r.formula = model.formula(r.coefficients);
  return r;
}

RegressionResult FitRegression(int type, const std::string& constantTerm, const std::string& extra,
                               const std::vector<double>& xs, const std::vector<double>& ys) {
  // Elements of the longer vector beyond the shorter one's size are ignored.
  return FitRegression(type, constantTerm, extra, xs.data(), ys.data(),
                       std::min(xs.size(), ys.size()));
}

// The centre solves a 2x2 system built from coordinate power sums, and the radius is the root mean
// square distance to that centre. For (1,0), (0,1), (-1,0), (0,-1): A = C = 8, B = D = E = 0, J =
// 64, centre (0,0), r2 = (2+2)/4 = 1. J is 0 when the points are collinear or coincide, and the
// centre then keeps the CircleFit defaults.
CircleFit FitCircle(const double* xs, const double* ys, std::size_t n) {
  CircleFit c;
  if (n > 0) {
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, sxxx = 0, syyy = 0, sxxy = 0, sxyy = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = xs[i], y = ys[i];
      sx += x;
      sy += y;
      sxx += x * x;
      syy += y * y;
      sxy += x * y;
      sxxx += x * x * x;
      syyy += y * y * y;
      sxxy += x * x * y;
      sxyy += x * y * y;
    }
    const double nn = static_cast<double>(n);
    const double A = nn * sxx - sx * sx, B = nn * sxy - sx * sy, C = nn * syy - sy * sy;
    const double D = (nn * sxxx - sxx * sx) + (nn * sxyy - sx * syy);
    const double E = (nn * syyy - syy * sy) + (nn * sxxy - sxx * sy);
    const double J = A * C - B * B;
    if (J != 0.0) {
      c.a = (D * C - E * B) / (2.0 * J);
      c.b = (E * A - D * B) / (2.0 * J);
    }
    const double r2 = c.a * c.a + c.b * c.b + (sxx + syy - 2.0 * c.a * sx - 2.0 * c.b * sy) / nn;
    // Rounding can make r2 slightly negative; the radius is then 0.
    c.r = r2 > 0.0 ? std::sqrt(r2) : 0.0;
  }
  const std::string r = shown(c.r), a = shown(c.a), b = shown(c.b);
  // The formulas bracket the centre so that a negative coordinate reads +(-2); the descriptions
  // meant for display leave the brackets out.
  c.xFormula = r + "*cos(t)+(" + a + ")";
  c.yFormula = r + "*sin(t)+(" + b + ")";
  c.xDescription = r + "*cos(t)+" + a;
  c.yDescription = r + "*sin(t)+" + b;
  return c;
}

double Median(const double* values, std::size_t n) {
  // Works on a copy, so the caller's table keeps its order. An even count averages the two middle
  // values: {3, 1, 2, NaN} sorts to {1, 2, 3, NaN} and gives 2.5.
  if (n == 0) return 0.0;
  std::vector<double> v(values, values + n);
  // A value table may hold a whole points file: an insertion sort would freeze
  // the program on it, and any sort gives the same middle values.
  // NaN, which would break the ordering, goes last.
  std::sort(v.begin(), v.end(),
            [](double a, double b) { return a < b || (std::isnan(b) && !std::isnan(a)); });
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

double Median(const std::vector<double>& values) {
  return Median(values.data(), values.size());
}

} // namespace relvista
