// The points of interest of plotter formulas and lines, checked against
// their closed forms.
#include "PointsOfInterest.h"

#include "CalcExpress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using analysis::FindPointsOfInterest;
using analysis::PlotObject;
using analysis::PointKind;
using analysis::PointOfInterest;
using analysis::PointsResult;
constexpr double Pi = std::numbers::pi;
constexpr double Inf = std::numeric_limits<double>::infinity();

// 1E-12 relative, absolute near 0.
bool near(double got, double want) {
  return std::fabs(got - want) <= 1e-12 * std::max(1.0, std::fabs(want));
}

const char* kindName(PointKind k) {
  switch (k) {
  case PointKind::Root: return "root";
  case PointKind::ZeroInterval: return "zeros";
  case PointKind::Minimum: return "min";
  case PointKind::Maximum: return "max";
  case PointKind::YIntercept: return "y0";
  case PointKind::Intersection: return "cut";
  }
  return "?";
}

std::string show(const PointsResult& r) {
  std::ostringstream s;
  s.precision(17);
  for (const PointOfInterest& p : r.Points) {
    s << "\n  " << p.Object << " " << kindName(p.Kind);
    if (p.Other >= 0) s << "/" << p.Other;
    s << " (" << p.X;
    if (p.XHi != p.X) s << ".." << p.XHi;
    s << " ; " << p.Y << ")";
  }
  return s.str() + (r.More ? "\n  (more)" : "");
}

// Formulas compiled once and kept alive for the objects that sample them.
class Objects {
public:
  Objects& function(const char* formula, double lo = -Inf, double hi = Inf) {
    TCalcfx& f = formulas_.emplace_back();
    f.Compile(formula);
    EXPECT_FALSE(f.SyntaxError) << formula;
    PlotObject o;
    o.F = analysis::SampleFormula(f);
    o.DomainLo = lo;
    o.DomainHi = hi;
    list.push_back(std::move(o));
    return *this;
  }
  // a x + b y + c = 0
  Objects& line(double a, double b, double c) {
    PlotObject o;
    o.IsLine = true;
    o.A = a;
    o.B = b;
    o.C = c;
    list.push_back(std::move(o));
    return *this;
  }
  std::vector<PlotObject> list;

private:
  std::deque<TCalcfx> formulas_;
};

struct Want {
  PointKind Kind;
  double X, Y;
  int Object = 0;
  int Other = -1;
};

void expectPoints(const PointsResult& r, const std::vector<Want>& want, const std::string& what) {
  const std::string where = what + ":" + show(r);
  ASSERT_EQ(r.Points.size(), want.size()) << where;
  for (size_t i = 0; i < want.size(); ++i) {
    const PointOfInterest& p = r.Points[i];
    EXPECT_EQ(p.Kind, want[i].Kind) << where << "\npoint " << i;
    EXPECT_EQ(p.Object, want[i].Object) << where << "\npoint " << i;
    EXPECT_EQ(p.Other, want[i].Other) << where << "\npoint " << i;
    EXPECT_TRUE(near(p.X, want[i].X)) << where << "\npoint " << i << " x, want " << want[i].X;
    EXPECT_TRUE(near(p.Y, want[i].Y)) << where << "\npoint " << i << " y, want " << want[i].Y;
    EXPECT_EQ(p.XHi, p.X) << where << "\npoint " << i;
  }
}

using K = PointKind;

TEST(PointsOfInterest, OfOneFunctionAgreeWithClosedForms) {
  const double r3 = std::sqrt(3.0), e = std::numbers::e;
  const struct {
    const char* Formula;
    double Lo, Hi;         // the view
    double DomLo, DomHi;   // the domain
    std::vector<Want> Points;
  } cases[] = {
      {"x^2-1", -10, 10, -Inf, Inf,
       {{K::Root, -1, 0}, {K::Root, 1, 0}, {K::Minimum, 0, -1}, {K::YIntercept, 0, -1}}},
      // touching roots are roots and extrema at once
      {"x^2", -10, 10, -Inf, Inf, {{K::Root, 0, 0}, {K::Minimum, 0, 0}, {K::YIntercept, 0, 0}}},
      {"x^2", -1.1, 2.3, -Inf, Inf, {{K::Root, 0, 0}, {K::Minimum, 0, 0}, {K::YIntercept, 0, 0}}},
      // a touching root where f is a difference of close numbers
      {"cos(x)-1", -4, 3.9, -Inf, Inf,
       {{K::Root, 0, 0}, {K::Minimum, -Pi, -2}, {K::Minimum, Pi, -2}, {K::Maximum, 0, 0}, {K::YIntercept, 0, 0}}},
      {"cos(x)+1", -4, 3.9, -Inf, Inf,
       {{K::Root, -Pi, 0}, {K::Root, Pi, 0}, {K::Minimum, -Pi, 0}, {K::Minimum, Pi, 0}, {K::Maximum, 0, 2},
        {K::YIntercept, 0, 2}}},
      {"(x-1)^2*(x+2)", -5, 5, -Inf, Inf,
       {{K::Root, -2, 0}, {K::Root, 1, 0}, {K::Minimum, 1, 0}, {K::Maximum, -1, 4}, {K::YIntercept, 0, 2}}},
      // view edges that are no samples of a round grid
      {"x^3-3x", -3.3, 2.9, -Inf, Inf,
       {{K::Root, -r3, 0}, {K::Root, 0, 0}, {K::Root, r3, 0}, {K::Minimum, 1, -2}, {K::Maximum, -1, 2},
        {K::YIntercept, 0, 0}}},
      // roots on the view's edges; the edges of the view are no extrema
      {"x^2-4", -2, 2, -Inf, Inf, {{K::Root, -2, 0}, {K::Root, 2, 0}, {K::Minimum, 0, -4}, {K::YIntercept, 0, -4}}},
      {"x", -3, 5, -Inf, Inf, {{K::Root, 0, 0}, {K::YIntercept, 0, 0}}},
      // an extremum where the curve is not symmetric about it
      {"x*exp(-x)", -1, 5, -Inf, Inf, {{K::Root, 0, 0}, {K::Maximum, 1, 1 / e}, {K::YIntercept, 0, 0}}},
      {"sin(x)", -4, 4, -Inf, Inf,
       {{K::Root, -Pi, 0}, {K::Root, 0, 0}, {K::Root, Pi, 0}, {K::Minimum, -Pi / 2, -1}, {K::Maximum, Pi / 2, 1},
        {K::YIntercept, 0, 0}}},
      {"exp(-x^2/2)", -7, 7, -Inf, Inf, {{K::Maximum, 0, 1}, {K::YIntercept, 0, 1}}},
      // extrema on the bounds of the domain, inside the view
      {"x^2", -10, 10, 1, 3, {{K::Minimum, 1, 1}, {K::Maximum, 3, 9}}},
      {"x^2", -10, 10, -1, 2,
       {{K::Root, 0, 0}, {K::Minimum, 0, 0}, {K::Maximum, -1, 1}, {K::Maximum, 2, 4}, {K::YIntercept, 0, 0}}},
      {"x^2-3", -10, 10, 0, Inf, {{K::Root, r3, 0}, {K::Minimum, 0, -3}, {K::YIntercept, 0, -3}}},
      // the end of the formula's own domain
      {"rac(x)", -5, 5, -Inf, Inf, {{K::Root, 0, 0}, {K::Minimum, 0, 0}, {K::YIntercept, 0, 0}}},
      {"rac(4-x^2)", -5, 5, -Inf, Inf,
       {{K::Root, -2, 0}, {K::Root, 2, 0}, {K::Minimum, -2, 0}, {K::Minimum, 2, 0}, {K::Maximum, 0, 2},
        {K::YIntercept, 0, 2}}},
      // poles, jumps and holes are neither roots nor extrema
      {"tan(x)", -1.5, 4, -Inf, Inf, {{K::Root, 0, 0}, {K::Root, Pi, 0}, {K::YIntercept, 0, 0}}},
      {"1/x", -5, 5, -Inf, Inf, {}},
      {"1/x^2", -5.05, 5, -Inf, Inf, {}},
      {"1/(x-1)+1", -3, 3, -Inf, Inf, {{K::Root, 0, 0}, {K::YIntercept, 0, 0}}},
      {"x-sgn(x)+0.5", -3, 3, -Inf, Inf, {{K::Root, -1.5, 0}, {K::Root, 0.5, 0}, {K::YIntercept, 0, 0.5}}},
      {"(x^2-1)/(x-1)", -3, 3, -Inf, Inf, {{K::Root, -1, 0}, {K::YIntercept, 0, 1}}},
      {"ln(x)", -5, 5, -Inf, Inf, {{K::Root, 1, 0}}},
      {"abs(x)-2", -5, 5, -Inf, Inf,
       {{K::Root, -2, 0}, {K::Root, 2, 0}, {K::Minimum, 0, -2}, {K::YIntercept, 0, -2}}},
      // defined nowhere in the view
      {"ln(x)", -5, -1, -Inf, Inf, {}},
      {"x^2", -10, 10, 20, 30, {}},
  };
  for (const auto& c : cases) {
    Objects o;
    o.function(c.Formula, c.DomLo, c.DomHi);
    const PointsResult r = FindPointsOfInterest(o.list, c.Lo, c.Hi);
    const std::string what = std::string(c.Formula) + " in [" + std::to_string(c.Lo) + ", " + std::to_string(c.Hi) +
                             "] on [" + std::to_string(c.DomLo) + ", " + std::to_string(c.DomHi) + "]";
    EXPECT_FALSE(r.More) << what << show(r);
    expectPoints(r, c.Points, what);
  }
}

TEST(PointsOfInterest, AFunctionZeroOnAnIntervalGivesTheInterval) {
  Objects o;
  o.function("x+abs(x)").function("0*x");
  const PointsResult r = FindPointsOfInterest(o.list, -3, 3.7);
  // f and g are one curve on [-3, 0]: that is their intersection.
  ASSERT_EQ(r.Points.size(), 5u) << show(r);
  const struct {
    PointKind Kind;
    int Object;
    double X, XHi;
  } want[] = {{K::ZeroInterval, 0, -3, 0}, {K::YIntercept, 0, 0, 0}, {K::Intersection, 0, -3, 0},
              {K::ZeroInterval, 1, -3, 3.7}, {K::YIntercept, 1, 0, 0}};
  for (size_t i = 0; i < 5; ++i) {
    const PointOfInterest& p = r.Points[i];
    EXPECT_EQ(p.Kind, want[i].Kind) << show(r) << "\n" << i;
    EXPECT_EQ(p.Object, want[i].Object) << show(r) << "\n" << i;
    EXPECT_TRUE(near(p.X, want[i].X) && near(p.XHi, want[i].XHi)) << show(r) << "\n" << i;
    EXPECT_EQ(p.Y, 0);
  }
  EXPECT_EQ(r.Points[2].Other, 1);
  EXPECT_FALSE(r.More);
}

// In a view of [-8, 8] 0 is one of the scan's samples: what lies there is
// given as 0 exactly (a report writes it "0", not "-2.8E-14"), and the end of
// a domain is never given beyond it.
TEST(PointsOfInterest, PointsOnASampleAreExact) {
  Objects o;
  o.function("rac(x)").function("x+abs(x)").function("rac(4-x^2)");
  const PointsResult r = FindPointsOfInterest(o.list, -8, 8);
  int checked = 0;
  for (const PointOfInterest& p : r.Points) {
    if (p.Kind == K::Intersection) continue;
    for (double x : {p.X, p.XHi})
      if (std::fabs(x) < 1e-9 || std::fabs(std::fabs(x) - 2) < 1e-9) {
        EXPECT_TRUE(x == 0 || std::fabs(x) == 2) << show(r);
        ++checked;
      }
  }
  EXPECT_EQ(checked, 21) << show(r);
}

TEST(PointsOfInterest, IntersectionsOfFunctionsAndLines) {
  const double h = std::sqrt(0.5);
  // x^2-1 meets y = x + 1 where x^2 - x - 2 = 0.
  Objects parabolaAndLine;
  parabolaAndLine.function("x^2-1").line(1, -1, 1);
  expectPoints(FindPointsOfInterest(parabolaAndLine.list, -10, 10),
               {{K::Root, -1, 0}, {K::Root, 1, 0}, {K::Minimum, 0, -1}, {K::YIntercept, 0, -1},
                {K::Intersection, -1, 0, 0, 1}, {K::Intersection, 2, 3, 0, 1},
                {K::Root, -1, 0, 1}, {K::YIntercept, 0, 1, 1}},
               "x^2-1 and x-y+1=0");

  const struct {
    const char* F;
    const char* G;
    double Lo, Hi;
    std::vector<double> X, Y;
  } pairs[] = {
      {"x^2", "2-x^2", -10, 10, {-1, 1}, {1, 1}},
      {"sin(x)", "cos(x)", -4, 4, {-3 * Pi / 4, Pi / 4, 5 * Pi / 4}, {-h, h, -h}},
      // touching, between two samples: the tangent at 0
      {"exp(x)", "x+1", -3, 2.9, {0}, {1}},
      {"exp(x-1)", "x", -3, 2.9, {1}, {1}},
      {"1/x", "x", -5, 5, {-1, 1}, {-1, 1}}, // not at the pole
      {"tan(x)", "0*x+2", -1.5, 1.5, {std::atan(2.0)}, {2}},
      {"ln(x)", "x-1", -2, 3.9, {1}, {0}},   // touching, on half the view
  };
  for (const auto& c : pairs) {
    Objects o;
    o.function(c.F).function(c.G);
    const PointsResult r = FindPointsOfInterest(o.list, c.Lo, c.Hi);
    std::vector<const PointOfInterest*> cuts;
    for (const PointOfInterest& p : r.Points)
      if (p.Kind == K::Intersection) cuts.push_back(&p);
    const std::string where = std::string(c.F) + " and " + c.G + show(r);
    EXPECT_FALSE(r.More) << where;
    ASSERT_EQ(cuts.size(), c.X.size()) << where;
    for (size_t i = 0; i < cuts.size(); ++i) {
      EXPECT_EQ(cuts[i]->Object, 0);
      EXPECT_EQ(cuts[i]->Other, 1);
      EXPECT_TRUE(near(cuts[i]->X, c.X[i])) << where << "\n" << i;
      EXPECT_TRUE(near(cuts[i]->Y, c.Y[i])) << where << "\n" << i;
    }
  }
}

TEST(PointsOfInterest, VerticalAndParallelLines) {
  Objects o;
  o.function("x^2-1", -Inf, 1.5) // x = 2 is beyond its domain
      .line(1, 0, -2)             // x = 2
      .line(1, 1, -3)             // y = 3 - x
      .line(2, 2, 5)              // parallel to it
      .line(2, 0, 1);             // x = -0.5
  const PointsResult r = FindPointsOfInterest(o.list, -10, 10);
  std::vector<Want> cuts;
  for (const PointOfInterest& p : r.Points)
    if (p.Kind == K::Intersection || p.Object > 0) cuts.push_back({p.Kind, p.X, p.Y, p.Object, p.Other});
  // x^2 - 1 = 3 - x: x = (-1 ± rac(17)) / 2, the larger one beyond 1.5.
  const double x1 = (-1 - std::sqrt(17.0)) / 2;
  const std::vector<Want> want = {
      {K::Intersection, x1, 3 - x1, 0, 2},
      {K::Intersection, -0.5, -0.75, 0, 4},
      {K::Root, 2, 0, 1},
      {K::Intersection, 2, 1, 1, 2},
      {K::Intersection, 2, -4.5, 1, 3},
      {K::Root, 3, 0, 2},
      {K::YIntercept, 0, 3, 2},
      {K::Intersection, -0.5, 3.5, 2, 4},
      {K::Root, -2.5, 0, 3},
      {K::YIntercept, 0, -2.5, 3},
      {K::Intersection, -0.5, -2, 3, 4},
      {K::Root, -0.5, 0, 4},
  };
  ASSERT_EQ(cuts.size(), want.size()) << show(r);
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(cuts[i].Kind, want[i].Kind) << show(r) << "\n" << i;
    EXPECT_EQ(cuts[i].Object, want[i].Object) << show(r) << "\n" << i;
    EXPECT_EQ(cuts[i].Other, want[i].Other) << show(r) << "\n" << i;
    EXPECT_TRUE(near(cuts[i].X, want[i].X) && near(cuts[i].Y, want[i].Y)) << show(r) << "\n" << i;
  }
}

// sin(1/x) has infinitely many roots and extrema near 0: the first ones are
// given, each a true one, and the answer says there are more.
TEST(PointsOfInterest, InfinitelyManyPointsAreBoundedAndSaidToBeMore) {
  Objects o;
  o.function("sin(1/x)");
  const PointsResult r = FindPointsOfInterest(o.list, -1, 1);
  EXPECT_TRUE(r.More);
  int roots = 0, extrema = 0;
  for (const PointOfInterest& p : r.Points) {
    if (p.Kind == K::Root) {
      ++roots;
      const double k = 1 / (p.X * Pi);
      EXPECT_TRUE(near(k, std::round(k))) << p.X;
    }
    if (p.Kind == K::Minimum || p.Kind == K::Maximum) {
      ++extrema;
      // 1/x = pi/2 + k pi
      const double k = 1 / (p.X * Pi) - 0.5;
      EXPECT_NEAR(k, std::round(k), 1e-9 * std::max(1.0, std::fabs(k))) << p.X;
      EXPECT_NEAR(std::fabs(p.Y), 1, 1e-12) << p.X;
      EXPECT_EQ(p.Kind == K::Maximum, p.Y > 0) << p.X;
    }
  }
  EXPECT_GT(roots, 20);
  EXPECT_LE(roots, 100);
  EXPECT_GT(extrema, 10);
  EXPECT_LE(extrema, 100);
  // The leftmost ones come first and none is left out among them.
  ASSERT_EQ(r.Points[0].Kind, K::Root);
  EXPECT_TRUE(near(r.Points[0].X, -1 / Pi));
  EXPECT_TRUE(near(r.Points[1].X, -1 / (2 * Pi)));
}

// A document of many objects that oscillate everywhere: the analysis ends,
// within its bounds, and says it is not the whole.
TEST(PointsOfInterest, TheWorkIsBounded) {
  Objects o;
  for (int i = 0; i < 6; ++i)
    o.function("sin(1000x)");
  analysis::RootSearch search;
  search.MaxEvaluations = 200000;
  const PointsResult r = FindPointsOfInterest(o.list, -1000, 1000, search);
  EXPECT_TRUE(r.More);
  // Each kind of each object and of each pair at most MaxZeros.
  EXPECT_LE(r.Points.size(), size_t(6 * 5 * 100 + 15 * 100));
  for (const PointOfInterest& p : r.Points)
    if (p.Kind == K::Root) {
      const double k = p.X * 1000 / Pi;
      EXPECT_NEAR(k, std::round(k), 1e-6 * std::max(1.0, std::fabs(k)));
    }
  // Views that are no interval give nothing.
  EXPECT_TRUE(FindPointsOfInterest(o.list, 1, 1).Points.empty());
  EXPECT_TRUE(FindPointsOfInterest(o.list, 1, -1).Points.empty());
  EXPECT_TRUE(FindPointsOfInterest(o.list, -Inf, 1).Points.empty());
  EXPECT_TRUE(FindPointsOfInterest(o.list, 0, NAN).Points.empty());
}

TEST(FindExtrema, TakeTheEndsOfTheIntervalWhereTheCurveIsExtremeThere) {
  TCalcfx f;
  f.Compile("x^3-3x");
  const auto e = analysis::FindExtrema(analysis::SampleFormula(f), -1.5, 3);
  ASSERT_EQ(e.size(), 4u);
  const double want[][3] = {{-1.5, 1.125, 0}, {-1, 2, 1}, {1, -2, 0}, {3, 18, 1}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(near(e[i].X, want[i][0])) << i << " " << e[i].X;
    EXPECT_TRUE(near(e[i].Y, want[i][1])) << i << " " << e[i].Y;
    EXPECT_EQ(e[i].Maximum, want[i][2] != 0) << i;
  }
  bool more = true;
  EXPECT_TRUE(analysis::FindExtrema(analysis::SampleFormula(f), 3, 2, {}, &more).empty());
  EXPECT_FALSE(more);
}

} // namespace
