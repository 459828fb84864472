// Speed of the plotter's analysis tools: every point of interest of a
// lesson's functions in a full-screen view (goal: 2 ms), and one area to
// 1E-10 (goal: 100 µs), both asked again at each change of the view.
#include "CalcExpress.h"
#include "PointsOfInterest.h"
#include "Quadrature.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

#include "HeapAllocations.h"

namespace {

// The plot benchmark's ten functions: polynomials, trigonometry with a pole,
// rational functions with their asymptotes, roots and logarithms with their
// domain edges.
const char* const TypicalFormulas[] = {
    "x^3-x^2-5x+3", "2x^2-3sin(pi x)", "1/x",      "ln(x)",        "rac(1-x^2)",
    "exp(-x^2/2)",  "(x+1)/(x-2)",     "abs(x)-2", "3cos(2x)+x/2", "tan(x)",
};

struct Lesson {
  std::deque<TCalcfx> Formulas;
  std::vector<analysis::PlotObject> Objects;
  long long Evaluations = 0;
  explicit Lesson(const std::vector<const char*>& formulas) {
    for (const char* text : formulas) {
      TCalcfx& f = Formulas.emplace_back();
      f.Compile(text);
      analysis::PlotObject o = analysis::FormulaObject(f);
      o.F = [this, sampled = analysis::SampleFormula(f)](double x, long double& y) {
        ++Evaluations;
        return sampled(x, y);
      };
      Objects.push_back(std::move(o));
    }
  }
};

// The view of a 1920-pixel-wide plot: x in [-10, 10], the default scan.
void BM_PointsOfInterest_10Functions(benchmark::State& state) {
  Lesson lesson({std::begin(TypicalFormulas), std::end(TypicalFormulas)});
  size_t points = 0;
  const long long before = heapAllocations.load();
  for (auto _ : state) {
    const analysis::PointsResult r = analysis::FindPointsOfInterest(lesson.Objects, -10, 10);
    points = r.Points.size();
    benchmark::DoNotOptimize(r.Points.data());
  }
  state.counters["allocs"] =
      static_cast<double>(heapAllocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["points"] = static_cast<double>(points);
  state.counters["evaluations"] = static_cast<double>(lesson.Evaluations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PointsOfInterest_10Functions)->Unit(benchmark::kMillisecond);

// Each function alone (its roots, extrema and y-intercept), to see where
// the time goes.
void BM_PointsOfInterest_OneFunction(benchmark::State& state) {
  const char* formula = TypicalFormulas[state.range(0)];
  Lesson lesson({formula});
  for (auto _ : state) {
    const analysis::PointsResult r = analysis::FindPointsOfInterest(lesson.Objects, -10, 10);
    benchmark::DoNotOptimize(r.Points.data());
  }
  state.counters["evaluations"] = static_cast<double>(lesson.Evaluations) / static_cast<double>(state.iterations());
  state.SetLabel(formula);
}
BENCHMARK(BM_PointsOfInterest_OneFunction)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

// An area under a smooth curve to 1E-10 relative.
void BM_Integrate(benchmark::State& state) {
  const struct {
    const char* Formula;
    double A, B;
  } cases[] = {{"3cos(2x)+x/2", -10, 10}, {"exp(-x^2/2)", -10, 10}, {"1/(1+x^2)", -10, 10}, {"x^3-x^2-5x+3", -3, 4}};
  const auto& c = cases[state.range(0)];
  TCalcfx f;
  f.Compile(c.Formula);
  const analysis::SampledFunction sampled = analysis::SampleFormula(f);
  for (auto _ : state) {
    const analysis::IntegralResult r = analysis::Integrate(sampled, c.A, c.B, 1e-10);
    if (!r.Ok) state.SkipWithError(r.Fault.c_str());
    benchmark::DoNotOptimize(r.Value);
  }
  state.SetLabel(c.Formula);
}
BENCHMARK(BM_Integrate)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

} // namespace
