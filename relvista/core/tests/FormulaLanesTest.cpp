// Formulas evaluated over blocks of points must give, point by point, the
// value and the failure of the one-point walk (EvaluateFormula).
#include "FormulaLanes.h"
#include "EscapeLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace relvista;

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Compiled with Y read from state entry 0, as relations are.
bool compileRelationSide(const std::string& text, FormulaNode& f) {
  const bool saved = YIsArgument;
  YIsArgument = false;
  const bool ok = CompileFormula(text, f);
  YIsArgument = saved;
  return ok;
}

} // namespace

TEST(FormulaLanes, EveryPointAsTheWalkGivesIt) {
  struct Case {
    const char* formula;
    bool lanes; // whether the block evaluation takes it
  } cases[] = {
      {"X^2+Y^2", true},
      {"SIN(3*X)/2", true},
      {"COS(X)-Y*X^3+X^4", true},
      {"1/X", true},
      {"X/(Y-0.5)", true},
      {"Y/(X*X)", true},
      {"-X*1E300*1E10", true},
      {"LN(X)+RAC(Y)", true},
      {"X^0.5+Y^-1+X^(1/3)", true},
      {"X^Y", true},
      {"EXP(X*Y)", true},
      {"ARCTAN(1/X)", true},
      {"MIN(X,Y)-MAX(X,0.5)+ENT(3*X)", true},
      {"TAN(X)*GAMMA(X+3)", true},
      {"A*X+B-C*Y^2+D", true},
      {"-(X)+Y''", true},
      {"5", true},
      {"Y", true},
      {"X", true},
      {"RND(1)+X", false},
      {"F2(X)", false},
  };
  ParamValues = {0.7, -0.25, 0.4, 1.5, 0, 0, 0, 0, 0, 0};
  StateValues = {0, 0.125, 2, 0, 0, 0, 0, 0, 0, 0};
  std::vector<double> xs, ys;
  const double specials[] = {0.0, -0.0, 1e-12, -1e-12, 0.5, -0.5, 1.0, -1.0, 2.0, 3.5, -7.25, 1e200, -1e200,
                             std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
  for (double x : specials)
    for (double y : specials) {
      xs.push_back(x);
      ys.push_back(y);
    }
  for (int k = 0; k < 150; ++k) {
    xs.push_back(-3.0 + 0.043 * k);
    ys.push_back(2.0 - 0.031 * k);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    FormulaNode f;
    ASSERT_TRUE(compileRelationSide(c.formula, f));
    FormulaLanes lanes;
    EXPECT_EQ(lanes.compile(f), c.lanes);
    if (!c.lanes) continue;
    long long failures = 0;
    for (std::size_t base = 0; base < xs.size(); base += FormulaLanes::Lanes) {
      const int n = static_cast<int>(std::min<std::size_t>(FormulaLanes::Lanes, xs.size() - base));
      double values[FormulaLanes::Lanes];
      std::uint8_t failed[FormulaLanes::Lanes] = {};
      // Every third point is not wanted: it must stay failed.
      for (int k = 0; k < n; k += 3) failed[k] = 1;
      lanes.evaluate(n, xs.data() + base, ys.data() + base, values, failed);
      for (int k = 0; k < n; ++k) {
        const double x = xs[base + static_cast<std::size_t>(k)], y = ys[base + static_cast<std::size_t>(k)];
        if (k % 3 == 0) {
          EXPECT_TRUE(failed[k]);
          continue;
        }
        StateValues[0] = y;
        const double v = EvaluateFormula(f, x);
        ASSERT_EQ(failed[k] != 0, EvalFailed) << "at " << x << ", " << y;
        if (!EvalFailed) {
          ASSERT_TRUE(sameBits(values[k], v)) << "at " << x << ", " << y << ": " << values[k] << " " << v;
        }
        failures += EvalFailed;
      }
    }
    // Most formulas fail somewhere among the special points.
    if (std::string(c.formula) != "5") {
      EXPECT_GT(failures, 0);
    }
  }
  EvalFailed = false;
}

// A personal parameter's value is a text read at every use: the block
// evaluators cannot hold it in a register, so they leave such formulas to the
// walk instead of computing something else.
TEST(FormulaLanes, PersonalParametersAreLeftToTheWalk) {
  PersonalParams.push_back({"pente", "2"});
  struct Case {
    const char* x;
    const char* y;
  } cases[] = {{"PENTE*X", "Y"}, {"X", "Y-PENTE"}, {"SIN(X)+PENTE^2", "X*Y"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x + std::string(" ; ") + c.y);
    FormulaNode fx, fy;
    ASSERT_TRUE(compileRelationSide(c.x, fx));
    ASSERT_TRUE(compileRelationSide(c.y, fy));
    FormulaLanes lanesX, lanesY;
    EXPECT_EQ(lanesX.compile(fx), std::string(c.x).find("PENTE") == std::string::npos);
    EXPECT_EQ(lanesY.compile(fy), std::string(c.y).find("PENTE") == std::string::npos);
    EscapeLanes escape;
    EXPECT_FALSE(escape.compile(fx, fy));
  }
  PersonalParams.clear();
}
