// A function drawn through the row evaluation puts down exactly the pixel runs
// that sample-by-sample evaluation in 80 bits does.
#include "Graph_Unit.h"

#include <QImage>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Random formulas of the plotter's syntax: polynomials, quotients with poles,
// logarithms and roots with their domain edges, exponentials that overflow,
// and some functions the row evaluation leaves to the 80-bit evaluator.
std::string randomFormula(std::mt19937& rng, int depth) {
  std::uniform_int_distribution<int> pick(0, 99);
  const int r = pick(rng);
  if (depth == 0 || r < 25) {
    static const char* const leaves[] = {"x", "x", "x", "2", "3", "0.5", "pi", "0.1", "1e-3", "7", "1e6"};
    return leaves[pick(rng) % 11];
  }
  if (r < 55) {
    static const char* const ops[] = {"+", "-", "*", "/"};
    return "(" + randomFormula(rng, depth - 1) + ")" + ops[pick(rng) % 4] + "(" +
           randomFormula(rng, depth - 1) + ")";
  }
  if (r < 65) {
    static const char* const exps[] = {"2", "3", "4", "(-1)", "(-2)", "0.5", "1.5", "30"};
    return "(" + randomFormula(rng, depth - 1) + ")^" + exps[pick(rng) % 8];
  }
  static const char* const fns[] = {"sin", "cos", "tan", "exp", "ln", "rac", "abs", "sgn", "arctan", "ch"};
  return std::string(fns[pick(rng) % 10]) + "(" + randomFormula(rng, depth - 1) + ")";
}

struct View {
  double Xmin, Xmax, Ymin, Ymax;
};

// Ordinary views, views on a pole or a domain edge, huge and tiny ranges.
const View Views[] = {
    {-10, 10, -5, 5},
    {-1e-6, 1e-6, -1e-6, 1e-6},
    {1.5707963, 1.5707964, -1e8, 1e8},
    {-1000, 1000, -1e300, 1e300},
    {-800, 800, -1e10, 1e10},
    {0.999999, 1.000001, 0.999999, 1.000001},
    {1e6, 1e6 + 1, -2, 2},
    {-3, 3, 1e-9, 2e-9},
    {-2e9, 2e9, -50, 50},
};

using Runs = std::vector<std::vector<QPoint>>;

Runs sampled(TFonction& f, const TMyPlan& plan, bool row) {
  Runs runs;
  f.SampleRuns(plan, row, [&runs](const QPoint* p, int n) { runs.emplace_back(p, p + n); });
  return runs;
}

TEST(RowSampling, SamePixelRunsAsTheExtendedEvaluator) {
  std::mt19937 rng(1213);
  std::vector<std::string> formulas = {
      "1/x", "ln(x)", "rac(1-x^2)", "tan(x)", "exp(x^2)", "x^30", "1/(x^2-2)", "sgn(x)",
      "2x^2-3sin(pi x)", "exp(-x^2/2)/rac(2pi)", "(x+1)/(x-2)", "3cos(2x)+x/2", "x^1.5",
      "ln(ln(x))", "rac(sin(x))", "1e300*x", "exp(700+x)", "1/sin(1/x)"};
  for (int k = 0; k < 300; ++k)
    formulas.push_back(randomFormula(rng, 1 + k % 5));

  TMyPlan plan;
  plan.SetWidth(320);
  plan.SetHeight(200);
  for (const View& v : Views) {
    plan.SetXRange(v.Xmin, v.Xmax);
    plan.SetYRange(v.Ymin, v.Ymax);
    for (const std::string& formula : formulas) {
      TFonction f;
      f.SetFormula(formula);
      if (f.Evaluator.SyntaxError) continue;
      const Runs extended = sampled(f, plan, false);
      const Runs row = sampled(f, plan, true);
      ASSERT_EQ(row, extended) << formula << " in [" << v.Xmin << ", " << v.Xmax << "] x ["
                               << v.Ymin << ", " << v.Ymax << "]";
    }
  }
}

// The domain bounds and the evaluator's state after drawing do not depend on
// the path taken.
TEST(RowSampling, DomainAndEvaluatorStateAsBefore) {
  TMyPlan plan;
  plan.SetWidth(200);
  plan.SetHeight(100);
  plan.SetXRange(-4, 4);
  plan.SetYRange(-3, 3);
  for (const char* formula : {"ln(x)", "1/x", "x^2-1", "rac(x)"}) {
    TFonction f;
    f.SetFormula(formula);
    f.Domain = a_b;
    f.A = -1.3;
    f.B = 2.2;
    const Runs extended = sampled(f, plan, false);
    const long double x = f.Evaluator.X;
    const TCalcErr code = f.Evaluator.ErrCode;
    const Runs row = sampled(f, plan, true);
    EXPECT_EQ(row, extended) << formula;
    EXPECT_EQ(f.Evaluator.X, x) << formula;
    EXPECT_EQ(f.Evaluator.ErrCode, code) << formula;
  }
}

// A plane wider than the sampler's chunk of columns: one sample per column,
// stepped as x += step from the left edge, whatever the chunk boundaries.
TEST(RowSampling, WidePlaneSampledColumnByColumn) {
  TMyPlan plan;
  plan.SetWidth(5000);
  plan.SetHeight(400);
  plan.SetXRange(-1, 1);
  plan.SetYRange(-2, 2);
  std::vector<QPoint> expected;
  const double step = 2.0 / 5000;
  double x = -1;
  expected.push_back(plan.WorldToPixel(x, x));
  for (int left = 5002; left > 0 && 1 - step >= x; --left) {
    x += step;
    expected.push_back(plan.WorldToPixel(x, x));
  }
  for (bool row : {false, true}) {
    TFonction f;
    f.SetFormula("x");
    const Runs runs = sampled(f, plan, row);
    ASSERT_EQ(runs.size(), 1u) << row;
    EXPECT_EQ(runs[0], expected) << row;
    EXPECT_EQ(static_cast<double>(f.Evaluator.X), x) << row;
  }
  // Pen lifts across chunk boundaries: a pole in each chunk.
  TFonction f;
  f.SetFormula("1/sin(3pi x)");
  EXPECT_EQ(sampled(f, plan, true), sampled(f, plan, false));
}

// Drawn on a picture, both paths ink the same pixels, wide pens included.
TEST(RowSampling, SamePictureDrawn) {
  for (int width : {1, 3}) {
    QImage images[2];
    for (int path = 0; path < 2; ++path) {
      images[path] = QImage(400, 300, QImage::Format_RGB32);
      images[path].fill(Qt::white);
      Canvas canvas(&images[path]);
      TMyPlan plan;
      plan.Canvas = &canvas;
      plan.SetWidth(400);
      plan.SetHeight(300);
      plan.SetXRange(-6, 6);
      plan.SetYRange(-4, 4);
      for (const char* formula : {"x^3-x^2-5x+3", "1/x", "ln(x)", "rac(1-x^2)", "tan(x)"}) {
        TFonction f;
        f.SetFormula(formula);
        f.Pen.Width = width;
        f.RowEvaluation = path == 1;
        f.Draw(plan);
      }
    }
    EXPECT_TRUE(images[0] == images[1]) << "pen width " << width;
  }
}

} // namespace
