/*
 * Checks the curve-fitting routines: FitRegression for each model type number, the formula text it
 * writes, its error codes and texts, the description lines, the circle fit and the median. Points
 * come from exact functions through sample, so a noiseless fit must return the generating
 * coefficients. Each formula text is checked by compiling and evaluating it with the formula
 * compiler through evalText. Noisy fits are compared with normal equations and a log-linear line,
 * both solved independently inside the test.
 */
#include "Regression.h"

#include "Formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace relvista;

namespace {

const double Pi = 3.141592653589793;

struct Points {
  std::vector<double> xs, ys;
};

// Spaces n points evenly from from to to, both ends included; n must be at least 2 for the step
// (to - from)/(n - 1).
Points sample(const std::function<double(double)>& f, double from, double to, int n) {
  Points p;
  for (int i = 0; i < n; ++i) {
    const double x = from + (to - from) * i / (n - 1);
    p.xs.push_back(x);
    p.ys.push_back(f(x));
  }
  return p;
}

// Evaluates a fitted formula text with the curve tool's own compiler.
double evalText(const std::string& text, double x) {
  FormulaNode root;
  EXPECT_TRUE(CompileFormula(text, root)) << text;
  const double v = EvaluateFormula(root, x);
  EXPECT_FALSE(EvalFailed) << text;
  return v;
}

struct ModelCase {
  int type;
  const char* constant;
  const char* extra;
  std::function<double(double)> f;
  double from, to;
  std::vector<double> coefficients;
};

TEST(Regression, NoiselessDataGivesBackTheCoefficientsOfEveryModel) {
  const double w = 2.0;
  // Types 1 to 5 are polynomial degrees, and constant "0" drops the constant term, so degree 1
  // fits only -3x. Types 6, 8 and 10 are trigonometric of order 1, 3 and 5 at the pulsation given
  // as extra, with coefficients ordered as the constant, then cos and sin of each multiple. For
  // the saturated, logistic and Gompertz models extra is the limit; for the homographic model it
  // is the pole, as in (2x - 3)/(x - 1) with extra 1.
  const ModelCase cases[] = {
      {ModelConstant, "1", "", [](double) { return 4.5; }, -2, 2, {4.5}},
      {1, "1", "", [](double x) { return 1 + 2 * x; }, -2, 2, {1, 2}},
      {2, "1", "", [](double x) { return 3 - x + 0.5 * x * x; }, -2, 3, {3, -1, 0.5}},
      {3, "1", "", [](double x) { return -1 + 2 * x - 3 * x * x + 0.25 * x * x * x; }, -3, 3,
       {-1, 2, -3, 0.25}},
      {4, "1", "", [](double x) { return 1 + x + x * x + x * x * x + x * x * x * x; }, -2, 2,
       {1, 1, 1, 1, 1}},
      {5, "1", "", [](double x) { return 2 - x + 0.5 * std::pow(x, 3) - 0.1 * std::pow(x, 5); },
       -2, 2, {2, -1, 0, 0.5, 0, -0.1}},
      {1, "0", "", [](double x) { return -3 * x; }, -2, 2, {-3}},
      {3, "0", "", [](double x) { return x - 2 * x * x + x * x * x; }, -2, 2, {1, -2, 1}},
      {6, "1", "2", [w](double x) { return 1 + 2 * std::cos(w * x) - std::sin(w * x); }, -3, 3,
       {1, 2, -1}},
      {8, "1", "2",
       [w](double x) {
         return 0.5 + std::cos(w * x) + 0.25 * std::sin(2 * w * x) - 0.75 * std::cos(3 * w * x);
       },
       -3, 3, {0.5, 1, 0, 0, 0.25, -0.75, 0}},
      {10, "1", "2",
       [w](double x) {
         double s = 1;
         for (int k = 1; k <= 5; ++k)
           s += std::cos(k * w * x) / k - std::sin(k * w * x) * k / 10.0;
         return s;
       },
       -3, 3, {1, 1, -0.1, 0.5, -0.2, 1.0 / 3, -0.3, 0.25, -0.4, 0.2, -0.5}},
      {ModelPower, "1", "", [](double x) { return 3 * std::pow(x, -1.5); }, 0.5, 4, {3, -1.5}},
      {ModelExponential, "1", "", [](double x) { return 2 * std::exp(-0.5 * x); }, -2, 3,
       {2, -0.5}},
      {ModelLogarithm, "1", "", [](double x) { return 1.5 * std::log(4 * x); }, 0.5, 5, {1.5, 4}},
      {ModelSaturatedExponential, "1", "5", [](double x) { return 5 * (1 - 2 * std::exp(-x)); },
       0, 4, {-2, -1}},
      {ModelSaturatedExponential, "1", "5", [](double x) { return 5 * (1 + 0.5 * std::exp(x)); },
       0, 4, {0.5, 1}},
      {ModelLogistic, "1", "10", [](double x) { return 10 / (1 + 3 * std::exp(-0.8 * x)); }, -3,
       5, {3, -0.8}},
      {ModelGompertz, "1", "4", [](double x) { return 4 * std::exp(-2 * std::pow(0.5, x)); }, -1,
       5, {-2, 0.5}},
      {ModelGompertz, "1", "4", [](double x) { return 4 * std::exp(0.3 * std::pow(0.5, x)); },
       -1, 5, {0.3, 0.5}},
      {ModelHomographic, "1", "1", [](double x) { return (2 * x - 3) / (x - 1); }, 1.5, 6,
       {2, -3}},
      {ModelHomographic, "1", "-2", [](double x) { return (-x + 4) / (x + 2); }, 0, 6, {-1, 4}},
  };
  for (const auto& c : cases) {
    // 25 samples exceed the 11 coefficients of the largest model.
    const Points p = sample(c.f, c.from, c.to, 25);
    const RegressionResult r = FitRegression(c.type, c.constant, c.extra, p.xs, p.ys);
    // ASSERT ends the whole test at the first model that fails, so later models go unchecked in
    // that run.
    ASSERT_EQ(r.error, RegressionOk) << c.type << " " << r.formula;
    ASSERT_EQ(r.coefficients.size(), c.coefficients.size()) << c.type;
    for (std::size_t i = 0; i < c.coefficients.size(); ++i)
      EXPECT_NEAR(r.coefficients[i], c.coefficients[i], 1e-9) << c.type << " coef " << i;
    // residualDeviation is the root mean square of the residuals, as the noisy test below computes
    // it.
    EXPECT_LT(r.residualDeviation, 1e-9) << c.type;
    // The formula text compiles and draws the model (to its 5 written decimals).
    for (double x : {p.xs.front(), p.xs[7], p.xs.back()})
      EXPECT_NEAR(evalText(r.formula, x), c.f(x), 1e-3 * (1 + std::fabs(c.f(x))))
          << c.type << " " << r.formula << " at " << x;
  }
}

TEST(Regression, FormulaTexts) {
  struct TextCase {
    int type;
    const char* constant;
    const char* extra;
    std::function<double(double)> f;
    double from, to;
    const char* text;
  };
  // Each coefficient is written as it is, so a factor of 1 or 0 stays as 1* or 0*. A negative one
  // replaces the plus sign, as in -1*x^2; extra -0.5 gives the denominator x+0.5, and extra 0
  // gives (x).
  const TextCase cases[] = {
      {1, "1", "", [](double x) { return 2 * x + 1; }, -2, 2, "1+2*x"},
      {1, "1", "", [](double x) { return 1 - 2 * x; }, -2, 2, "1-2*x"},
      {2, "1", "", [](double x) { return -1 + 0.5 * x - x * x; }, -2, 2, "-1+0.5*x-1*x^2"},
      {2, "0", "", [](double x) { return 3 * x + x * x; }, -2, 2, "3*x+1*x^2"},
      {6, "1", "3", [](double x) { return 2 - std::sin(3 * x); }, -2, 2, "2+0*cos(3*x)-1*sin(3*x)"},
      {ModelPower, "1", "", [](double x) { return 2 * std::pow(x, -0.5); }, 1, 3, "2*x^(-0.5)"},
      {ModelExponential, "1", "", [](double x) { return 3 * std::exp(-2 * x); }, 0, 2,
       "3*exp(-2*x)"},
      {ModelLogarithm, "1", "", [](double x) { return 2 * std::log(0.5 * x); }, 1, 3,
       "2*ln(0.5*x)"},
      {ModelSaturatedExponential, "1", "2", [](double x) { return 2 * (1 - 0.5 * std::exp(-x)); },
       0, 3, "2*(1-0.5*exp(-1*x))"},
      {ModelLogistic, "1", "2", [](double x) { return 2 / (1 + 4 * std::exp(-x)); }, -2, 3,
       "2/(1+4*exp(-1*x))"},
      {ModelGompertz, "1", "3", [](double x) { return 3 * std::exp(-1.5 * std::pow(0.25, x)); },
       0, 3, "3*exp(-1.5*(0.25)^x)"},
      {ModelHomographic, "1", "1", [](double x) { return (2 * x - 3) / (x - 1); }, 2, 5,
       "(2*x-3)/(x-1)"},
      {ModelHomographic, "1", "-0.5", [](double x) { return (x + 1) / (x + 0.5); }, 0, 5,
       "(1*x+1)/(x+0.5)"},
      {ModelHomographic, "1", "0", [](double x) { return (x + 1) / x; }, 1, 5, "(1*x+1)/(x)"},
  };
  for (const auto& c : cases) {
    const Points p = sample(c.f, c.from, c.to, 9);
    const RegressionResult r = FitRegression(c.type, c.constant, c.extra, p.xs, p.ys);
    ASSERT_EQ(r.error, RegressionOk) << c.text;
    EXPECT_EQ(r.formula, c.text);
  }
}

TEST(Regression, NoisyDataMatchesADirectNormalEquationsSolution) {
  // Degree 2 on noisy points: the normal equations solved independently by
  // Cramer's rule on the 3 x 3 system.
  std::mt19937 gen(7);
  std::normal_distribution<double> noise(0.0, 0.3);
  Points p;
  for (int i = 0; i < 40; ++i) {
    const double x = -3 + 0.17 * i;
    p.xs.push_back(x);
    p.ys.push_back(1 - 2 * x + 0.7 * x * x + noise(gen));
  }
  // s[k] holds the sum of x^k for k from 0 to 4, and t[k] the sum of x^k y for k from 0 to 2.
  // These are the entries of the normal equations for a parabola.
  double s[5] = {}, t[3] = {};
  for (std::size_t i = 0; i < p.xs.size(); ++i) {
    double xp = 1;
    for (int k = 0; k < 5; ++k) {
      s[k] += xp;
      if (k < 3) t[k] += xp * p.ys[i];
      xp *= p.xs[i];
    }
  }
  auto det3 = [](double a, double b, double c, double d, double e, double f, double g, double h,
                 double i) { return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g); };
  // By Cramer's rule, each coefficient is the determinant with its column replaced by t, divided
  // by the determinant of the power-sum matrix.
  const double d = det3(s[0], s[1], s[2], s[1], s[2], s[3], s[2], s[3], s[4]);
  const double a0 = det3(t[0], s[1], s[2], t[1], s[2], s[3], t[2], s[3], s[4]) / d;
  const double a1 = det3(s[0], t[0], s[2], s[1], t[1], s[3], s[2], t[2], s[4]) / d;
  const double a2 = det3(s[0], s[1], t[0], s[1], s[2], t[1], s[2], s[3], t[2]) / d;
  RegressionResult r = FitRegression(2, "1", "", p.xs, p.ys);
  ASSERT_EQ(r.error, RegressionOk);
  EXPECT_NEAR(r.coefficients[0], a0, 1e-10);
  EXPECT_NEAR(r.coefficients[1], a1, 1e-10);
  EXPECT_NEAR(r.coefficients[2], a2, 1e-10);
  double ssr = 0;
  for (std::size_t i = 0; i < p.xs.size(); ++i) {
    const double e = p.ys[i] - (a0 + a1 * p.xs[i] + a2 * p.xs[i] * p.xs[i]);
    ssr += e * e;
  }
  // The divisor is the point count 40, not 40 minus the 3 coefficients.
  EXPECT_NEAR(r.residualDeviation, std::sqrt(ssr / 40), 1e-12);

  // Exponential model on noisy positive data: the straight line fitted to
  // (x, ln y) by the closed-form slope and intercept.
  Points q;
  std::uniform_real_distribution<double> factor(0.9, 1.1);
  for (int i = 0; i < 30; ++i) {
    const double x = 0.1 * i;
    q.xs.push_back(x);
    q.ys.push_back(2 * std::exp(0.8 * x) * factor(gen));
  }
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < q.xs.size(); ++i) {
    const double y = std::log(q.ys[i]);
    sx += q.xs[i];
    sy += y;
    sxx += q.xs[i] * q.xs[i];
    sxy += q.xs[i] * y;
  }
  // These are the least-squares slope and intercept of ln y against x. The model's factor is exp
  // of the intercept, and its rate is the slope.
  const double slope = (30 * sxy - sx * sy) / (30 * sxx - sx * sx);
  const double intercept = (sy - slope * sx) / 30;
  r = FitRegression(ModelExponential, "1", "", q.xs, q.ys);
  ASSERT_EQ(r.error, RegressionOk);
  EXPECT_NEAR(r.coefficients[0], std::exp(intercept), 1e-10);
  EXPECT_NEAR(r.coefficients[1], slope, 1e-10);
}

TEST(Regression, ErrorCodesAndTexts) {
  struct ErrorCase {
    int type;
    const char* constant;
    const char* extra;
    Points points;
    int code;
    const char* text;
  };
  // Too few points give error 1 in the linear cases and error 3 for the cubic and fifth-order
  // trigonometric cases. Data outside a model's domain, a zero or unreadable extra, a singular
  // system or a NaN give error 4, while type 19 and ModelCircle give error 2.
  const ErrorCase cases[] = {
      {1, "1", "", {{1}, {2}}, 1, "erreur 1 : Nb de pts insuffisant"},
      {1, "1", "", {{}, {}}, 1, "erreur 1 : Nb de pts insuffisant"},
      {3, "1", "", {{0, 1, 2}, {1, 2, 5}}, 3, "erreur 3 : Nb de pts insuffisant"},
      {10, "1", "1", {{0, 1, 2, 3}, {1, 2, 5, 1}}, 3, "erreur 3 : Nb de pts insuffisant"},
      {ModelExponential, "1", "", {{0, 1, 2}, {1, 0, 3}}, 4, "erreur 4 : Calculs impossibles"},
      {ModelPower, "1", "", {{0, 1, 2}, {1, 2, 3}}, 4, "erreur 4 : Calculs impossibles"},
      {ModelLogarithm, "1", "", {{-1, 1, 2}, {1, 2, 3}}, 4, "erreur 4 : Calculs impossibles"},
      {ModelSaturatedExponential, "1", "0", {{0, 1, 2}, {1, 2, 3}}, 4,
       "erreur 4 : Calculs impossibles"},
      {ModelGompertz, "1", "0", {{0, 1, 2}, {1, 2, 3}}, 4, "erreur 4 : Calculs impossibles"},
      {ModelGompertz, "1", "2", {{0, 1, 2}, {1, 2, 3}}, 4, "erreur 4 : Calculs impossibles"},
      {ModelLogistic, "1", "2", {{0, 1, 2}, {1, 0, 3}}, 4, "erreur 4 : Calculs impossibles"},
      {ModelHomographic, "1", "1", {{0, 1, 2}, {1, 2, 3}}, 4, "erreur 4 : Calculs impossibles"},
      {ModelSaturatedExponential, "1", "2*", {{0, 1, 2}, {1, 2, 3}}, 4,
       "erreur 4 : Calculs impossibles"},
      // Two distinct abscissae cannot fix a parabola: a singular system.
      {2, "1", "", {{0, 0, 1, 1}, {1, 2, 3, 4}}, 4, "erreur 4 : Calculs impossibles"},
      {6, "1", "0", {{0, 1, 2, 3}, {1, 2, 3, 4}}, 4, "erreur 4 : Calculs impossibles"},
      {1, "1", "", {{0, 1, NAN}, {1, 2, 3}}, 4, "erreur 4 : Calculs impossibles"},
      {19, "1", "", {{0, 1, 2}, {1, 2, 3}}, 2, "erreur 2 non identifiée!"},
      {ModelCircle, "1", "", {{0, 1, 2}, {1, 2, 3}}, 2, "erreur 2 non identifiée!"},
  };
  for (const auto& c : cases) {
    const RegressionResult r = FitRegression(c.type, c.constant, c.extra, c.points.xs,
                                             c.points.ys);
    EXPECT_EQ(r.error, c.code) << c.type << " " << c.text;
    EXPECT_EQ(r.formula, c.text) << c.type;
    // When a fit fails, the description is the error text alone.
    EXPECT_EQ(DescribeRegression(c.type, r), std::vector<std::string>{c.text});
  }
  // A code with no text of its own gets the not-identified wording with its number.
  EXPECT_EQ(RegressionErrorText(5), "erreur 5 non identifiée!");
}

TEST(Regression, Description) {
  const Points p = sample([](double x) { return 2 * x + 1; }, 0, 4, 5);
  const RegressionResult r = FitRegression(1, "1", "", p.xs, p.ys);
  // A residual of exactly 0 is written as 0, and each coefficient is written as Coef[i]= value.
  EXPECT_EQ(DescribeRegression(1, r),
            (std::vector<std::string>{"Régression polynomiale de degré 1",
                                      "Ecart type résiduel = 0", "Coef[0]= 1", "Coef[1]= 2"}));
  // Type 7 is trigonometric of order 2, and type 16 is the Gompertz model.
  EXPECT_EQ(RegressionModelName(7), "Régression trigonométrique d'ordre 2");
  EXPECT_EQ(RegressionModelName(16), "Régression de Gompertz");
}

TEST(Regression, CircleFit) {
  const double xs[] = {1, 0, -1, 0}, ys[] = {0, 1, 0, -1};
  // The four points lie on the unit circle about the origin, so the centre and radius come out to
  // within 1e-15.
  CircleFit c = FitCircle(xs, ys, 4);
  EXPECT_NEAR(c.a, 0, 1e-15);
  EXPECT_NEAR(c.b, 0, 1e-15);
  EXPECT_NEAR(c.r, 1, 1e-15);
  // The formula text puts the centre in parentheses, as in +(-1) below, while the description
  // texts leave them out and give +-1.
  EXPECT_EQ(c.xFormula, "1*cos(t)+(0)");
  // Points on the circle of centre (2, -1) and radius 3.
  std::vector<double> px, py;
  // Twelve points at steps of pi/6 around centre (2, -1) with radius 3.
  for (int i = 0; i < 12; ++i) {
    px.push_back(2 + 3 * std::cos(i * Pi / 6));
    py.push_back(-1 + 3 * std::sin(i * Pi / 6));
  }
  c = FitCircle(px.data(), py.data(), px.size());
  EXPECT_NEAR(c.a, 2, 1e-12);
  EXPECT_NEAR(c.b, -1, 1e-12);
  EXPECT_NEAR(c.r, 3, 1e-12);
  EXPECT_EQ(c.xFormula, "3*cos(t)+(2)");
  EXPECT_EQ(c.yFormula, "3*sin(t)+(-1)");
  EXPECT_EQ(c.xDescription, "3*cos(t)+2");
  EXPECT_EQ(c.yDescription, "3*sin(t)+-1");
}

TEST(Regression, Median) {
  // An odd count takes the middle value, an even count averages the two middle values, (2 + 3)/2 =
  // 2.5, and an empty set gives 0.
  EXPECT_EQ(Median({3, 1, 2}), 2);
  EXPECT_EQ(Median({4, 1, 3, 2}), 2.5);
  EXPECT_EQ(Median({7}), 7);
  EXPECT_EQ(Median(std::vector<double>{}), 0);
  // A large set stays quick (a value table may hold a whole points file).
  std::vector<double> v(200000);
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = static_cast<double>((i * 7919) % v.size());
  EXPECT_EQ(Median(v), 99999.5);
}

} // namespace
