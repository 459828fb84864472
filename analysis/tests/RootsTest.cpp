// The roots of plotter formulas, checked against their closed forms.
#include "Roots.h"

#include "CalcExpress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using analysis::FindRoots;
using analysis::RootsResult;
using analysis::Zero;
constexpr double Pi = std::numbers::pi;

// 1E-12 relative, absolute at zero.
bool near(double got, double want) {
  return std::fabs(got - want) <= (want == 0 ? 1e-12 : 1e-12 * std::fabs(want));
}

RootsResult rootsOf(const std::string& formula, double lo, double hi, analysis::RootSearch search = {}) {
  TCalcfx f;
  f.Compile(formula);
  EXPECT_FALSE(f.SyntaxError) << formula;
  return FindRoots(f, lo, hi, search);
}

std::string show(const RootsResult& r) {
  std::string s;
  for (const Zero& z : r.Zeros)
    s += z.IsPoint() ? std::to_string(z.Lo) + " " : "[" + std::to_string(z.Lo) + ";" + std::to_string(z.Hi) + "] ";
  return s + (r.More ? "(more)" : "");
}

TEST(FindRoots, AgreeWithClosedForms) {
  const double r3 = std::sqrt(3.0);
  const struct {
    const char* Formula;
    double Lo, Hi;
    std::vector<double> Roots;
  } cases[] = {
      {"x^2-3", -10, 10, {-r3, r3}},
      // the domain bound keeps the negative root out; a root on the bound is one
      {"x^2-3", 0, 5, {r3}},
      {"x-1", 1, 3, {1}},
      {"x^2-4", -2, 2, {-2, 2}},
      // touching roots, on a sample and between samples
      {"x^2", -10, 10, {0}},
      {"x^2", -1, 2.3, {0}},
      {"(x-1)^2*(x+2)", -5, 5, {-2, 1}},
      {"(x-0.3)^4", -1, 1, {0.3}},
      // an extremum just beyond zero: two close roots between two samples
      {"x^2-0.000001", -1, 1.3, {-0.001, 0.001}},
      {"x^3", -1, 2.3, {0}},
      {"sin(x)", -10, 10, {-3 * Pi, -2 * Pi, -Pi, 0, Pi, 2 * Pi, 3 * Pi}},
      // poles and jumps are not roots
      {"tan(x)", 1, 2, {}},
      {"tan(x)", -1, 4, {0, Pi}},
      {"1/x", -1, 1.3, {}},
      {"1/x", -1, 1, {}},
      {"1/(x-1)+1", -3, 3, {0}},
      {"heaviside(x)-0.5", -2, 3, {}},
      {"x^2+1", -10, 10, {}},
      {"x^2+0.001", -10, 10, {}},
      {"exp(x)", -50, 50, {}},
      // samples outside the formula's domain are left out
      {"ln(x)", -5, 5, {1}},
      {"ln(x)+5", -5, 5, {std::exp(-5.0)}},
      {"rac(x)", -1, 1.3, {0}},
      {"rac(1-x^2)", -3, 2, {-1, 1}},
      {"1/ln(x)", 0.5, 3, {}},
  };
  for (const auto& c : cases) {
    const RootsResult r = rootsOf(c.Formula, c.Lo, c.Hi);
    const std::string where = std::string(c.Formula) + " on [" + std::to_string(c.Lo) + ", " +
                              std::to_string(c.Hi) + "]: " + show(r);
    EXPECT_FALSE(r.More) << where;
    ASSERT_EQ(r.Zeros.size(), c.Roots.size()) << where;
    for (size_t i = 0; i < c.Roots.size(); ++i) {
      EXPECT_TRUE(r.Zeros[i].IsPoint()) << where;
      EXPECT_TRUE(near(r.Zeros[i].Lo, c.Roots[i])) << where << " root " << i << " want " << c.Roots[i]
                                                  << " got " << r.Zeros[i].Lo;
    }
  }
}

TEST(FindRoots, AFunctionZeroOnAnIntervalGivesTheInterval) {
  const struct {
    const char* Formula;
    double Lo, Hi;
    double ZeroLo, ZeroHi;
  } cases[] = {
      {"0*x", -10, 10, -10, 10},
      {"x+abs(x)", -3, 3.7, -3, 0},
      {"x-abs(x)", -3.3, 3, 0, 3},
  };
  for (const auto& c : cases) {
    const RootsResult r = rootsOf(c.Formula, c.Lo, c.Hi);
    ASSERT_EQ(r.Zeros.size(), 1u) << c.Formula << ": " << show(r);
    EXPECT_TRUE(near(r.Zeros[0].Lo, c.ZeroLo)) << c.Formula << ": " << show(r);
    EXPECT_TRUE(near(r.Zeros[0].Hi, c.ZeroHi)) << c.Formula << ": " << show(r);
    EXPECT_FALSE(r.More);
  }
}

// sin(1/x) has infinitely many roots near 0: the leftmost ones are given, in
// order, and the result says there are more.
TEST(FindRoots, InfinitelyManyRootsAreBoundedAndSaidToBeMore) {
  analysis::RootSearch search;
  search.MaxZeros = 40;
  const RootsResult r = rootsOf("sin(1/x)", -1, -0.00001, search);
  EXPECT_TRUE(r.More);
  ASSERT_EQ(r.Zeros.size(), 40u) << show(r);
  for (int k = 1; k <= 40; ++k)
    EXPECT_TRUE(near(r.Zeros[k - 1].Lo, -1 / (k * Pi))) << "k = " << k << ": " << r.Zeros[k - 1].Lo;

  // Across 0 as well, and the search ends.
  const RootsResult across = rootsOf("sin(1/x)", -1, 1);
  EXPECT_TRUE(across.More);
  ASSERT_EQ(across.Zeros.size(), 100u);
  for (const Zero& z : across.Zeros) { // each one a root: 1/x a multiple of pi
    const double k = 1 / (z.Lo * Pi);
    EXPECT_TRUE(near(k, std::round(k))) << z.Lo;
  }
  for (int k = 1; k <= 40; ++k)
    EXPECT_TRUE(near(across.Zeros[k - 1].Lo, -1 / (k * Pi))) << "k = " << k;
}

TEST(FindRoots, EmptyOrInvalidIntervalsAndFormulas) {
  EXPECT_TRUE(rootsOf("x", 1, -1).Zeros.empty());
  EXPECT_TRUE(rootsOf("x", NAN, 1).Zeros.empty());
  EXPECT_TRUE(rootsOf("x", -INFINITY, 1).Zeros.empty());
  const RootsResult point = rootsOf("x-2", 2, 2);
  ASSERT_EQ(point.Zeros.size(), 1u);
  EXPECT_EQ(point.Zeros[0].Lo, 2);
  TCalcfx bad;
  bad.Compile("x+(");
  EXPECT_TRUE(FindRoots(bad, -1, 1).Zeros.empty());
  // Huge bounds: the scan still ends, at the roots.
  const RootsResult wide = rootsOf("x-1", -1e300, 1e300);
  ASSERT_EQ(wide.Zeros.size(), 1u) << show(wide);
  EXPECT_TRUE(near(wide.Zeros[0].Lo, 1));
}

// The evaluation budget bounds the work of a function that oscillates
// everywhere, and the answer says it is not the whole.
TEST(FindRoots, TheBudgetEndsTheSearch) {
  analysis::RootSearch search;
  search.MaxEvaluations = 20000;
  search.MaxZeros = 1000000;
  const RootsResult r = rootsOf("sin(1000*x)", -1000, 1000, search);
  EXPECT_TRUE(r.More);
  for (const Zero& z : r.Zeros) {
    const double k = z.Lo * 1000 / Pi;
    EXPECT_NEAR(k, std::round(k), 1e-6 * std::max(1.0, std::fabs(k)));
  }
}

} // namespace
