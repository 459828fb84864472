// Definite integrals of plotter formulas against their closed forms, and the
// refusals where the area does not exist.
#include "Quadrature.h"

#include "CalcExpress.h"
#include "PointsOfInterest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using analysis::Integrate;
using analysis::IntegralResult;
constexpr double Pi = std::numbers::pi;

IntegralResult integral(const char* formula, double a, double b) {
  TCalcfx f;
  f.Compile(formula);
  EXPECT_FALSE(f.SyntaxError) << formula;
  return Integrate(analysis::SampleFormula(f), a, b);
}

TEST(Integrate, AgreesWithClosedFormsTo1E10) {
  const double e = std::numbers::e;
  const struct {
    const char* Formula;
    double A, B;
    double Value;
  } cases[] = {
      {"x^3-2x+1", -1, 2, 3.75},
      {"3x^2", 0, 1e3, 1e9},
      {"exp(x)", 0, 3, std::exp(3.0) - 1},
      {"exp(x)", -40, 10, std::exp(10.0) - std::exp(-40.0)},
      {"sin(x)", 0, 1, 1 - std::cos(1.0)},
      // many periods, and a value that is 0
      {"sin(x)", 0, 31.4, 1 - std::cos(31.4)},
      {"sin(x)", 0, 40 * Pi, 0},
      {"cos(3x)", -50, 50, 2 * std::sin(150.0) / 3},
      {"1/(1+x^2)", -10, 10, 2 * std::atan(10.0)},
      {"1/(1+x^2)", -1000, 1000, 2 * std::atan(1000.0)},
      {"exp(-x^2/2)", -8, 8, std::sqrt(2 * Pi) * std::erf(8 / std::sqrt(2.0))},
      // the derivative is unbounded at an end
      {"rac(x)", 0, 1, 2.0 / 3},
      {"rac(1-x^2)", -1, 1, Pi / 2},
      {"ln(x)", 1, e * e, e * e + 1},
      // corners and jumps inside the interval
      {"abs(x)", -1, 2, 2.5},
      {"heaviside(x-0.3)", -1, 1, 0.7},
      {"sgn(x)", -1, 3, 2},
      {"0*x", -5, 5, 0},
      {"7", 2, 2, 0},
  };
  for (const auto& c : cases) {
    const IntegralResult r = integral(c.Formula, c.A, c.B);
    const std::string what = std::string(c.Formula) + " from " + std::to_string(c.A) + " to " + std::to_string(c.B);
    ASSERT_TRUE(r.Ok) << what << ": " << r.Fault;
    EXPECT_NEAR(r.Value, c.Value, 1e-10 * std::max(1.0, std::fabs(c.Value))) << what;
    EXPECT_TRUE(r.Fault.empty()) << what;
    EXPECT_GE(r.ErrorEstimate, 0) << what;
    EXPECT_LE(r.ErrorEstimate, 1e-9 * std::max(1.0, std::fabs(c.Value))) << what;
    // backwards, the opposite
    const IntegralResult back = integral(c.Formula, c.B, c.A);
    ASSERT_TRUE(back.Ok) << what;
    EXPECT_EQ(back.Value, -r.Value) << what;
  }
}

// Where the function is not defined or not bounded, the area does not
// exist: never a number, and the message says where.
TEST(Integrate, RefusesWhereTheFunctionIsNotDefinedOrNotBounded) {
  const struct {
    const char* Formula;
    double A, B;
    const char* Says;
  } cases[] = {
      {"1/x", -1, 1, "La fonction n'est pas définie en x = 0 : l'aire n'existe pas."},
      {"1/x", 0, 1, "La fonction n'est pas définie en x = 0 : l'aire n'existe pas."},
      {"ln(x)", -1, 1, "La fonction n'est pas définie en x = -1 : l'aire n'existe pas."},
      {"ln(x)", 1, -1, "La fonction n'est pas définie en x = -1 : l'aire n'existe pas."},
      {"rac(x)", -2, 2, "La fonction n'est pas définie en x = -2 : l'aire n'existe pas."},
      {"rac(x^2-1)", -2, 2, "La fonction n'est pas définie en x = 0 : l'aire n'existe pas."},
      {"tan(x)", 0, 2, "La fonction n'est pas bornée au voisinage de x = 1.5707963"},
      {"tan(x)", 2, 0, "La fonction n'est pas bornée au voisinage de x = 1.5707963"},
      {"1/(x-0.3)^2", 0, 1, "La fonction n'est pas bornée au voisinage de x = 0.3"},
      {"1/(x-0.3)", 0, 1, "La fonction n'est pas bornée au voisinage de x = 0.3"},
  };
  for (const auto& c : cases) {
    const IntegralResult r = integral(c.Formula, c.A, c.B);
    const std::string what = std::string(c.Formula) + " from " + std::to_string(c.A) + " to " + std::to_string(c.B);
    EXPECT_FALSE(r.Ok) << what << " gave " << r.Value;
    EXPECT_EQ(r.Fault.substr(0, std::string(c.Says).size()), c.Says) << what;
    EXPECT_EQ(r.Fault.find("INF"), std::string::npos) << what;
    EXPECT_EQ(r.Fault.find("inf"), std::string::npos) << what;
  }
  // Values and areas beyond what a double holds are no numbers to show.
  const IntegralResult huge = integral("exp(x)", 0, 800);
  EXPECT_FALSE(huge.Ok);
  EXPECT_EQ(huge.Fault.rfind("La fonction est trop grande en x = ", 0), 0u) << huge.Fault;
  const IntegralResult wide = integral("10^299", 0, 1e10);
  EXPECT_FALSE(wide.Ok) << wide.Value;
  EXPECT_EQ(wide.Fault, "L'aire est trop grande pour être calculée.");
  const IntegralResult infinite = integral("x", 0, INFINITY);
  EXPECT_FALSE(infinite.Ok);
  EXPECT_EQ(infinite.Fault, "Les bornes de l'intégrale doivent être des nombres finis.");
  EXPECT_FALSE(integral("x", NAN, 1).Ok);
}

// An integrand that no rule settles on ends within its budget, with an
// answer either way.
TEST(Integrate, EndsWithinItsBudget) {
  const IntegralResult r = integral("sin(1/x)", 1e-6, 1);
  if (r.Ok) EXPECT_NEAR(r.Value, 0.5040670619, 1e-6);
  else EXPECT_FALSE(r.Fault.empty());
  const IntegralResult fast = integral("sin(1000000x)", -1000, 1000.5);
  if (fast.Ok) EXPECT_NEAR(fast.Value, (std::cos(-1e9) - std::cos(1000.5e6)) / 1e6, 1e-9);
  else EXPECT_FALSE(fast.Fault.empty());
}

} // namespace
