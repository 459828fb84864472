// Evaluation speed of the curve tool's formulas, with muparser on the same
// formulas as the yardstick (target: at most 1.5 times muparser's time).
#include "Formula.h"
#include "NumberFormat.h"
#include "NumericalCalculus.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <string>

namespace {

// Each entry is one formula in two spellings: upper case for ours, lower case for muparser.
struct BenchFormula {
  const char* ours;
  const char* muparser;
};

// Typical curve formulas: polynomials, damped signals, rationals, parameters.
const BenchFormula Formulas[] = {
    {"X^2+3*X-1", "x^2+3*x-1"},
    {"SIN(X)*EXP(-X/5)", "sin(x)*exp(-x/5)"},
    {"SQRT(ABS(X))+COS(2*X)", "sqrt(abs(x))+cos(2*x)"},
    {"(X^3-2*X)/(X^2+1)", "(x^3-2*x)/(x^2+1)"},
    {"A*SIN(B*X+C)+D", "a*sin(b*x+c)+d"},
    {"2*X^4-3*X^3+X^2-5*X+7", "2*x^4-3*x^3+x^2-5*x+7"},
};

// Each round samples x from -5.0 up to 4.99 in steps of 0.01.
constexpr int Samples = 1000;

void BM_EvaluateFormula(benchmark::State& state) {
  const BenchFormula& f = Formulas[state.range(0)];
  // Set before compiling; the first four numbers equal a, b, c and d given to muparser below.
  relvista::ParamValues = {1.5, 2.0, 0.25, -1.0, 0, 0, 0, 0, 0, 0};
  relvista::FormulaNode root;
  // A formula that fails to compile ends the run with an error before any timing.
  if (!relvista::CompileFormula(f.ours, root)) {
    state.SkipWithError("does not compile");
    return;
  }
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < Samples; ++i)
      sum += relvista::EvaluateFormula(root, -5.0 + i * 0.01);
    benchmark::DoNotOptimize(sum);
  }
  state.SetLabel(f.ours);
  state.SetItemsProcessed(state.iterations() * Samples);
}

void BM_Muparser(benchmark::State& state) {
  const BenchFormula& f = Formulas[state.range(0)];
  // muparser reads x through its address at every Eval, so assigning x in the loop is how each
  // sample is passed in.
  double x = 0, a = 1.5, b = 2.0, c = 0.25, d = -1.0;
  mu::Parser parser;
  parser.DefineVar("x", &x);
  parser.DefineVar("a", &a);
  parser.DefineVar("b", &b);
  parser.DefineVar("c", &c);
  parser.DefineVar("d", &d);
  parser.SetExpr(f.muparser);
  parser.Eval(); // compiles to byte code
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < Samples; ++i) {
      x = -5.0 + i * 0.01;
      sum += parser.Eval();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetLabel(f.muparser);
  state.SetItemsProcessed(state.iterations() * Samples);
}

void BM_CompileFormula(benchmark::State& state) {
  for (auto _ : state) {
    relvista::FormulaNode root;
    // A new root each round, so building the tree is timed together with parsing.
    benchmark::DoNotOptimize(relvista::CompileFormula("A*SIN(B*X+C)+MAX(X^2,COS(X))", root));
  }
}

void BM_FormatReal(benchmark::State& state) {
  double x = 0.000123456;
  for (auto _ : state) {
    benchmark::DoNotOptimize(relvista::FormatReal(x));
    // Growing by 1.7 and wrapping above 1e12, x runs from 1.23e-4 over about 69 rounds, so many
    // magnitudes are formatted.
    x *= 1.7;
    if (x > 1e12) x = 0.000123456;
  }
}

void BM_RombergIntegral(benchmark::State& state) {
  relvista::FormulaNode root;
  relvista::CompileFormula("SIN(X)*EXP(-X/5)", root);
  for (auto _ : state) {
    double error = 0;
    benchmark::DoNotOptimize(relvista::RombergIntegral(root, 1e-9, 0.0, 10.0, error));
  }
}

} // namespace

// DenseRange(0, 5) covers the six entries of Formulas; a seventh entry needs this bound raised.
BENCHMARK(BM_EvaluateFormula)->DenseRange(0, 5);
BENCHMARK(BM_Muparser)->DenseRange(0, 5);
BENCHMARK(BM_CompileFormula);
BENCHMARK(BM_FormatReal);
BENCHMARK(BM_RombergIntegral);
