// Drawing speed of the plotted objects: one evaluation and one segment per
// pixel column for every function.
#include "Graph_Unit.h"
#include "Traceurfx.h"

#include <QApplication>
#include <QImage>
#include <QWheelEvent>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <new>

#include "HeapAllocations.h"

namespace {

// Ten functions such as a lesson shows: polynomials, a rational function with
// its asymptote, roots and logarithms with their domain edges, trigonometry.
const char* const TypicalFormulas[] = {
    "x^3-x^2-5x+3", "2x^2-3sin(pi x)", "1/x",      "ln(x)",        "rac(1-x^2)",
    "exp(-x^2/2)",  "(x+1)/(x-2)",     "abs(x)-2", "3cos(2x)+x/2", "tan(x)",
};

void BM_DrawAll_10Functions_1920x1080(benchmark::State& state) {
  QImage image(1920, 1080, QImage::Format_RGB32);
  image.fill(Qt::white);
  Canvas canvas(&image);
  TMyPlan plan;
  plan.Canvas = &canvas;
  plan.SetWidth(1920);
  plan.SetHeight(1080);
  plan.SetXmin(-9.6);
  plan.SetXmax(9.6);
  plan.SetYmin(-5.4);
  plan.SetYmax(5.4);
  TGraphes graphes(&plan);
  TColor colour = 0x202020;
  for (const char* formula : TypicalFormulas) {
    TFonction* f = graphes.AddFonction(std::make_unique<TFonction>());
    f->SetFormula(formula);
    f->Pen.Color = colour;
    f->Pen.Width = state.range(0);
    // Second argument 0: every sample through the 80-bit evaluator, for comparison.
    f->RowEvaluation = state.range(1) != 0;
    colour += 0x101010;
  }
  graphes.DrawAll(); // the first drawing fills the caches
  const long long before = heapAllocations.load();
  for (auto _ : state) {
    graphes.DrawAll();
    benchmark::ClobberMemory();
  }
  state.counters["allocs/draw"] =
      static_cast<double>(heapAllocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["samples/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 10 * 1920, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawAll_10Functions_1920x1080)
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace

// ---------------------------------------------------------------------------
// Plot view: one full redraw (frame, grid, labels and ten functions) of a
// 1920 × 1080 plot, what every mouse step of a pan or an elastic zoom costs.
// ---------------------------------------------------------------------------
namespace {

// A 1920 × 1080 plot with a grid and the ten functions, drawn once so that
// its caches are filled.
void showTenFunctions(TTraceurfx& plot) {
  plot.resize(1920, 1080);
  plot.show();
  QCoreApplication::processEvents();
  plot.ApplyBounds({-9.6, 9.6, -5.4, 5.4});
  plot.SetShowGrille(true);
  TColor colour = 0x202020;
  for (const char* formula : TypicalFormulas) {
    TFonction* f = plot.Graphes().AddFonction(std::make_unique<TFonction>());
    f->SetFormula(formula);
    f->Pen.Color = colour;
    f->Pen.Width = 2;
    colour += 0x101010;
  }
  plot.Redraw();
}

void BM_TraceurfxRedraw(benchmark::State& state) {
  TTraceurfx plot;
  showTenFunctions(plot);
  const long long before = heapAllocations.load();
  for (auto _ : state) {
    plot.Redraw();
    benchmark::ClobberMemory();
  }
  state.counters["allocs/redraw"] =
      static_cast<double>(heapAllocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TraceurfxRedraw)->Unit(benchmark::kMillisecond);

// One notch of the mouse wheel over the same plot: the zoom around the cursor
// and the redraw it brings, alternately in and out so that the view stays.
void BM_TraceurfxWheelZoom(benchmark::State& state) {
  TTraceurfx plot;
  showTenFunctions(plot);
  const QPointF at(700, 400);
  int notch = 120;
  for (auto _ : state) {
    QWheelEvent wheel(at, plot.mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&plot, &wheel);
    notch = -notch;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TraceurfxWheelZoom)->Unit(benchmark::kMillisecond);

// What the table of values computes: 10,000 values of a function from a
// first value by a step (x = first + i·step, the domain looked at first).
void BM_TableOfValues10000(benchmark::State& state) {
  TFonction f;
  f.SetFormula("sin(x)*x^2-3");
  const double first = -5, step = 0.001;
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
      const double x = first + i * step;
      if (!f.InDomain(x)) continue;
      const double y = f.Eval(x);
      if (!f.Evaluator.Error) sum += y;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_TableOfValues10000)->Unit(benchmark::kMicrosecond);

} // namespace

// Fonts, painting and the plot widget need an application object, and it must outlive every
// benchmark: it lives in main rather than in a static torn down after Qt's own.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
