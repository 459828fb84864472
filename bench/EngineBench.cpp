// Time per sample of the plotter's evaluator (TCalcfx::EvalX, long double,
// every error code checked) against muparser (double) on the same formulas.
// Each muparser run is reported next to ours; the counter "ratio" on our runs
// is our processor time divided by muparser's for that formula.
//
// For comparing two builds, run each with a fixed layout and pinned to one
// core, several times over, and compare medians:
//   taskset -c 1 setarch -R env -i ./engine_bench --benchmark_min_time=0.1
// setarch -R turns off address randomisation and env -i fixes the size of the
// environment, so the stack and heap land at the same addresses every run.
// On a shared virtual machine the time per sample still drifts by a third or
// more from minute to minute, which no layout explains.
#include "CalcExpress.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

struct Formula {
  const char* Name;
  const char* Ours;     // the plotter's syntax
  const char* MuParser; // the same formula in muparser's syntax
};

// The last one has 40 nodes in our tree.
const Formula kFormulas[] = {
    {"poly_sin", "2x^2-3sin(pi x)", "2*x^2-3*sin(_pi*x)"},
    {"ln_over_x", "ln(x)/x", "ln(x)/x"},
    {"root", "rac(x^2+1)", "sqrt(x^2+1)"},
    {"gauss", "exp(-x^2/2)/rac(2pi)", "exp(-x^2/2)/sqrt(2*_pi)"},
    {"forty_nodes", "(x^3-2x^2+x-1)/(x^2+1)+3cos(2x)*exp(-x/4)-abs(x-1)+rac(x^2+4)/2",
     "(x^3-2*x^2+x-1)/(x^2+1)+3*cos(2*x)*exp(-x/4)-abs(x-1)+sqrt(x^2+4)/2"},
};

constexpr int kSamples = 1000; // one plot width of samples per iteration

double ourSeconds[std::size(kFormulas)];
double muSeconds[std::size(kFormulas)];

void setRatio(benchmark::State& state, size_t i) {
  if (ourSeconds[i] > 0 && muSeconds[i] > 0) state.counters["ratio"] = ourSeconds[i] / muSeconds[i];
}

void BM_EvalX(benchmark::State& state) {
  const auto i = static_cast<size_t>(state.range(0));
  TCalcfx f;
  f.Compile(kFormulas[i].Ours);
  if (f.SyntaxError) state.SkipWithError("formula rejected");
  long double sum = 0;
  const std::clock_t start = std::clock();
  for (auto _ : state) {
    for (int k = 0; k < kSamples; ++k)
      sum += f.EvalX(0.5L + k * 0.01L);
    benchmark::DoNotOptimize(sum);
  }
  const double spent = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  ourSeconds[i] = spent / (static_cast<double>(state.iterations()) * kSamples);
  state.SetItemsProcessed(state.iterations() * kSamples);
  state.SetLabel(kFormulas[i].Name);
  setRatio(state, i);
}

void BM_MuParser(benchmark::State& state) {
  const auto i = static_cast<size_t>(state.range(0));
  mu::Parser p;
  double x = 0;
  p.DefineVar("x", &x);
  p.DefineConst("_pi", 3.141592653589793);
  p.SetExpr(kFormulas[i].MuParser);
  double sum = 0;
  const std::clock_t start = std::clock();
  for (auto _ : state) {
    for (int k = 0; k < kSamples; ++k) {
      x = 0.5 + k * 0.01;
      sum += p.Eval();
    }
    benchmark::DoNotOptimize(sum);
  }
  const double spent = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  muSeconds[i] = spent / (static_cast<double>(state.iterations()) * kSamples);
  state.SetItemsProcessed(state.iterations() * kSamples);
  state.SetLabel(kFormulas[i].Name);
}

// A drawing samples a whole row of x at once: muparser's bulk evaluation of
// a row against ours, sample after sample (a 1920 pixel wide plot).
constexpr int kRow = 1920;
double ourRowSeconds[std::size(kFormulas)];
double muRowSeconds[std::size(kFormulas)];

void BM_MuParserBulk(benchmark::State& state) {
  const auto i = static_cast<size_t>(state.range(0));
  std::vector<double> xs(kRow), ys(kRow);
  for (int k = 0; k < kRow; ++k)
    xs[k] = 0.5 + k * 0.01;
  mu::Parser p;
  p.DefineVar("x", xs.data());
  p.DefineConst("_pi", 3.141592653589793);
  p.SetExpr(kFormulas[i].MuParser);
  double sum = 0;
  const std::clock_t start = std::clock();
  for (auto _ : state) {
    p.Eval(ys.data(), kRow);
    sum += ys[kRow / 2];
    benchmark::DoNotOptimize(sum);
  }
  const double spent = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  muRowSeconds[i] = spent / (static_cast<double>(state.iterations()) * kRow);
  state.SetItemsProcessed(state.iterations() * kRow);
  state.SetLabel(kFormulas[i].Name);
}

void BM_EvalXRow(benchmark::State& state) {
  const auto i = static_cast<size_t>(state.range(0));
  TCalcfx f;
  f.Compile(kFormulas[i].Ours);
  if (f.SyntaxError) state.SkipWithError("formula rejected");
  std::vector<double> ys(kRow);
  const std::clock_t start = std::clock();
  for (auto _ : state) {
    for (int k = 0; k < kRow; ++k)
      ys[k] = static_cast<double>(f.EvalX(0.5L + k * 0.01L));
    benchmark::DoNotOptimize(ys.data());
  }
  const double spent = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  ourRowSeconds[i] = spent / (static_cast<double>(state.iterations()) * kRow);
  state.SetItemsProcessed(state.iterations() * kRow);
  state.SetLabel(kFormulas[i].Name);
  if (ourRowSeconds[i] > 0 && muRowSeconds[i] > 0)
    state.counters["ratio"] = ourRowSeconds[i] / muRowSeconds[i];
}

// The drawing's path: the whole row in double with a bound per sample, the
// samples it cannot vouch for evaluated again in 80 bits (as the plot sampler
// does; in this row there are none).
double ourRowPassSeconds[std::size(kFormulas)];

void BM_EvalRow(benchmark::State& state) {
  const auto i = static_cast<size_t>(state.range(0));
  TCalcfx f;
  f.Compile(kFormulas[i].Ours);
  if (f.SyntaxError) state.SkipWithError("formula rejected");
  std::vector<double> xs(kRow), ys(kRow), bounds(kRow);
  std::vector<unsigned char> ok(kRow);
  for (int k = 0; k < kRow; ++k)
    xs[k] = 0.5 + k * 0.01;
  size_t again = 0;
  const std::clock_t start = std::clock();
  for (auto _ : state) {
    if (!f.EvalRow(xs.data(), kRow, ys.data(), bounds.data(), ok.data())) {
      state.SkipWithError("no row form");
      break;
    }
    for (int k = 0; k < kRow; ++k)
      if (!ok[k]) {
        ys[k] = static_cast<double>(f.EvalX(xs[k]));
        ++again;
      }
    benchmark::DoNotOptimize(ys.data());
  }
  const double spent = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  ourRowPassSeconds[i] = spent / (static_cast<double>(state.iterations()) * kRow);
  state.SetItemsProcessed(state.iterations() * kRow);
  state.SetLabel(kFormulas[i].Name);
  state.counters["80-bit share"] =
      static_cast<double>(again) / (static_cast<double>(state.iterations()) * kRow);
  if (ourRowPassSeconds[i] > 0 && muRowSeconds[i] > 0)
    state.counters["ratio"] = ourRowPassSeconds[i] / muRowSeconds[i];
}

// muparser first, so that our runs can report the ratio.
BENCHMARK(BM_MuParser)->DenseRange(0, std::size(kFormulas) - 1);
BENCHMARK(BM_EvalX)->DenseRange(0, std::size(kFormulas) - 1);
BENCHMARK(BM_MuParserBulk)->DenseRange(0, std::size(kFormulas) - 1);
BENCHMARK(BM_EvalXRow)->DenseRange(0, std::size(kFormulas) - 1);
BENCHMARK(BM_EvalRow)->DenseRange(0, std::size(kFormulas) - 1);

} // namespace
