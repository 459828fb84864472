// The row evaluation in double: wherever it vouches for a sample, the 80-bit
// evaluator succeeds there and its result lies within the given bound.
#include "CalcExpress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Random formulas of the plotter's syntax, mixing operations that the row
// evaluation handles with some that it leaves to the 80-bit evaluator.
class FormulaMaker {
public:
  explicit FormulaMaker(unsigned seed) : rng_(seed) {}

  std::string make(int depth) {
    std::uniform_int_distribution<int> pick(0, 99);
    const int r = pick(rng_);
    if (depth == 0 || r < 25) return leaf();
    if (r < 55) {
      // One after the other: the order of a call's operands is the
      // compiler's, and every compiler must test the same formulas.
      static const char* const ops[] = {"+", "-", "*", "/"};
      const std::string left = make(depth - 1);
      const char* const op = ops[pick(rng_) % 4];
      const std::string right = make(depth - 1);
      return "(" + left + ")" + op + "(" + right + ")";
    }
    if (r < 65) {
      static const char* const exps[] = {"2", "3", "4", "(-1)", "(-2)", "0.5", "1.5", "7", "30", "0"};
      return "(" + make(depth - 1) + ")^" + exps[pick(rng_) % 10];
    }
    static const char* const fns[] = {"sin", "cos", "tan",  "exp",       "ln", "rac",
                                      "abs", "sgn", "arctan", "heaviside", "ch", "arcsin"};
    return std::string(fns[pick(rng_) % 12]) + "(" + make(depth - 1) + ")";
  }

private:
  std::string leaf() {
    static const char* const leaves[] = {"x",   "x",  "x",   "2",    "3",   "0.5",
                                         "pi",  "0.1", "1e-3", "7",  "100", "1e6"};
    return leaves[std::uniform_int_distribution<int>(0, 11)(rng_)];
  }
  std::mt19937 rng_;
};

// Rows of x that reach the edges: poles of tan and 1/x, the domain of ln and
// rac, values that overflow double but not 80 bits, tiny and huge x.
std::vector<std::vector<double>> rows() {
  auto grid = [](double lo, double hi, int n) {
    std::vector<double> xs;
    const double step = (hi - lo) / n;
    for (double x = lo; xs.size() <= static_cast<size_t>(n); x += step)
      xs.push_back(x);
    return xs;
  };
  return {grid(-10, 10, 400),        grid(-1e-3, 1e-3, 200),         grid(1.5707963, 1.5707964, 200),
          grid(-800, 800, 400),      grid(1e6, 1e6 + 1, 200),        grid(-1e-12, 1e-12, 100),
          grid(0.999, 1.001, 200),   grid(-3e9, 3e9, 100),           grid(2.99, 3.01, 200)};
}

void checkRow(TCalcfx& f, const std::vector<double>& xs, const std::string& formula,
              size_t& vouched) {
  const size_t n = xs.size();
  std::vector<double> ys(n), bounds(n);
  std::vector<unsigned char> ok(n);
  if (!f.EvalRow(xs.data(), n, ys.data(), bounds.data(), ok.data())) return;
  for (size_t i = 0; i < n; ++i) {
    if (!ok[i]) continue;
    ++vouched;
    const long double v = f.EvalX(xs[i]);
    ASSERT_FALSE(f.Error) << formula << " at x = " << xs[i] << " code " << int(f.ErrCode);
    const long double gap = std::fabs(v - static_cast<long double>(ys[i]));
    ASSERT_LE(gap, static_cast<long double>(bounds[i]))
        << formula << " at x = " << xs[i] << ": 80-bit " << static_cast<double>(v) << ", row "
        << ys[i] << ", bound " << bounds[i];
  }
}

TEST(CalcRow, BoundsHoldOverRandomFormulasAndEdgeRows) {
  FormulaMaker maker(20261213);
  const auto xsRows = rows();
  size_t vouched = 0;
  // Quotients whose divisor, times its own lower end, leaves double's range
  // at both ends, with divisors that carry a bound of their own.
  const char* const fixed[] = {"100/((x^30-3)*(x+0.501))", "(x^(-30))/((x^(-29)+1e-300)*3)",
                               "1/(x^40*x^(-30))", "(x^3+1)/(x^25-7)"};
  for (const char* formula : fixed) {
    TCalcfx f;
    f.Compile(formula);
    ASSERT_FALSE(f.SyntaxError) << formula;
    for (const auto& xs : xsRows)
      checkRow(f, xs, formula, vouched);
    if (HasFatalFailure()) return;
  }
  for (int k = 0; k < 400; ++k) {
    const std::string formula = maker.make(1 + k % 5);
    TCalcfx f;
    f.Compile(formula);
    if (f.SyntaxError) continue;
    for (const auto& xs : xsRows)
      checkRow(f, xs, formula, vouched);
    if (HasFatalFailure()) return;
  }
  // The check above means nothing if the row evaluation vouched for nothing.
  EXPECT_GT(vouched, 100000u);
}

struct EdgeCase {
  const char* Formula;
  double X;
};

// Samples on an edge are never vouched for: the 80-bit evaluator fails there,
// or its value lies beyond double's range.
TEST(CalcRow, EdgesGoToTheExtendedEvaluator) {
  const EdgeCase cases[] = {
      {"ln(x)", 0},          {"ln(x)", -1},        {"rac(x)", -1e-300},   {"1/x", 0},
      {"1/(x-1)", 1},        {"rac(1-x^2)", 1.0000000000000002},          {"x^(-1)", 0},
      {"exp(x)", 710},       {"exp(x^2)", 30},     {"x^30", 1e11},        {"1/x^30", 1e-11},
      {"sgn(x-0.1)", 0.1},   {"heaviside(x-3)", 3}, {"tan(x)", 1.5707963267948966},
      {"x^0", 0},            {"(x-2)^0.5", 1.9},   {"1/(x*x-2)", 1.4142135623730951},
  };
  for (const EdgeCase& c : cases) {
    TCalcfx f;
    f.Compile(c.Formula);
    ASSERT_FALSE(f.SyntaxError) << c.Formula;
    double y = 0, bound = 0;
    unsigned char ok = 1;
    ASSERT_TRUE(f.EvalRow(&c.X, 1, &y, &bound, &ok)) << c.Formula;
    EXPECT_FALSE(ok) << c.Formula << " at " << c.X;
  }
}

// The plotter's common formulas are evaluated in double over an ordinary row,
// with bounds far below a pixel.
TEST(CalcRow, OrdinaryRowsStayInDouble) {
  const char* const formulas[] = {"2x^2-3sin(pi x)", "ln(x)/x", "rac(x^2+1)",
                                  "exp(-x^2/2)/rac(2pi)",
                                  "(x^3-2x^2+x-1)/(x^2+1)+3cos(2x)*exp(-x/4)-abs(x-1)+rac(x^2+4)/2",
                                  "tan(x)", "x^1.5", "arctan(x)-sgn(x)"};
  std::vector<double> xs;
  for (int k = 0; k < 1920; ++k)
    xs.push_back(0.5 + k * 0.01);
  std::vector<double> ys(xs.size()), bounds(xs.size());
  std::vector<unsigned char> ok(xs.size());
  for (const char* formula : formulas) {
    TCalcfx f;
    f.Compile(formula);
    ASSERT_TRUE(f.EvalRow(xs.data(), xs.size(), ys.data(), bounds.data(), ok.data())) << formula;
    size_t kept = 0;
    for (size_t i = 0; i < xs.size(); ++i)
      if (ok[i] && bounds[i] <= 1e-9 * (1 + std::fabs(ys[i]))) ++kept;
    // tan has poles in this row; everything else is kept whole.
    EXPECT_GE(kept, xs.size() - (std::string(formula) == "tan(x)" ? 20 : 0)) << formula;
  }
}

// Formulas the row evaluation has no rule for are left whole to EvalX.
TEST(CalcRow, UnsupportedFormulasAreRefused) {
  const char* const formulas[] = {"arcsin(x)", "ch(x)", "x^x", "2^x", "cotan(x)"};
  for (const char* formula : formulas) {
    TCalcfx f;
    f.Compile(formula);
    const double x = 0.5;
    double y = 0, bound = 0;
    unsigned char ok = 0;
    EXPECT_FALSE(f.EvalRow(&x, 1, &y, &bound, &ok)) << formula;
  }
  // A formula nested deeper than the row's blocks allow.
  std::string deep = "x";
  for (int k = 0; k < 200; ++k)
    deep = "sin(x)+(" + deep + ")";
  TCalcfx nested;
  nested.Compile(deep);
  ASSERT_FALSE(nested.SyntaxError);
  {
    const double x = 0.5;
    double y = 0, bound = 0;
    unsigned char ok = 0;
    EXPECT_FALSE(nested.EvalRow(&x, 1, &y, &bound, &ok));
  }
  TCalcfx degrees;
  degrees.Compile("sin(x)");
  degrees.AngleMode = degree;
  const double x = 30;
  double y = 0, bound = 0;
  unsigned char ok = 0;
  EXPECT_FALSE(degrees.EvalRow(&x, 1, &y, &bound, &ok));
}

} // namespace
