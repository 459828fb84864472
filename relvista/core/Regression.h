// Least-squares fits of the curve tool. Every model is brought back to a linear
// least-squares problem (some after a change of variables), solved through its
// normal equations, and written as a formula text y=f(x) with the general number
// conversion. The circle fit of the regression command and the median of a set
// of values live here too.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace relvista {

// Model types.
enum : int {
  ModelConstant = 0,
  ModelPolynomial1 = 1, // 1 to 5: degree = type
  ModelPolynomial5 = 5,
  ModelTrigonometric1 = 6, // 6 to 10: order = type - 5
  ModelTrigonometric5 = 10,
  ModelPower = 11,
  ModelExponential = 12,
  ModelLogarithm = 13,
  ModelSaturatedExponential = 14,
  ModelLogistic = 15,
  ModelGompertz = 16,
  ModelHomographic = 17,
  ModelCircle = 18,
};

// Error codes of a fit.
enum : int {
  RegressionOk = 0,
  RegressionTooFewPoints = 1,     // fewer than 2 points
  RegressionNoCoefficient = 2,    // nothing to fit (no such model)
  RegressionFewerPointsThanCoefficients = 3,
  RegressionImpossible = 4,       // bad change of variables, zero asymptote, singular system
};

struct RegressionResult {
  int error = RegressionOk;
  // The formula text (A+B*x, ...) or, after a failure, the error text.
  std::string formula;
  // A, B, C, ... in the order the formula writes them (trigonometric models: A,
  // then B and C for each harmonic in turn).
  std::vector<double> coefficients;
  // Residual standard deviation on the untransformed points: sqrt(sum of squared
  // residuals / number of points).
  double residualDeviation = 0.0;
};

// Fits model `type` to the n points (xs[i], ys[i]).
// `constantTerm`: polynomial models keep their constant term when it is "1"
// (the operation's second parameter: "0" when the user asked for a = 0).
// `extra`: the pulsation w (trigonometric models), the asymptote c (saturated
// exponential, logistic, Gompertz) or the pole value (homographic model,
// (A*x+B)/(x-c)); a formula text read as a constant.
RegressionResult FitRegression(int type, const std::string& constantTerm, const std::string& extra,
                               const double* xs, const double* ys, std::size_t n);
RegressionResult FitRegression(int type, const std::string& constantTerm, const std::string& extra,
                               const std::vector<double>& xs, const std::vector<double>& ys);

// "erreur " + code + the text of that code.
std::string RegressionErrorText(int code);
// Name of the model as the regression operation describes it ("" for type 0).
std::string RegressionModelName(int type);
// The description lines: name, "Ecart type résiduel = ...", then "Coef[i]= ..."
// (only the error text after a failure).
std::vector<std::string> DescribeRegression(int type, const RegressionResult& result);

// Circle (x-a)^2 + (y-b)^2 = r^2 fitted by algebraic least squares.
struct CircleFit {
  double a = 0.0, b = 0.0, r = 0.0;
  std::string xFormula, yFormula;         // r*cos(t)+(a), r*sin(t)+(b)
  std::string xDescription, yDescription; // r*cos(t)+a, r*sin(t)+b
};
CircleFit FitCircle(const double* xs, const double* ys, std::size_t n);

// Median: the middle value of the sorted values, or the mean of the two middle
// ones for an even count (0 for no value).
double Median(const double* values, std::size_t n);
double Median(const std::vector<double>& values);

} // namespace relvista
