// Parameter animation of a plot window: one step of a letter key over a window
// of ten curves, redrawn through the double buffer. A step must stay well under
// a screen frame (16 ms) for the animation to look smooth.
#include "CurveState.h"
#include "ParameterDialogs.h"
#include "TForm1.h"

#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>

using namespace relvista;

namespace {

struct Window {
  Window(const char* formula, bool uses) : w(1, QStringLiteral("Fenêtre 1"), clWhite, 508, 508) {
    w.show();
    for (int k = 0; k < 10; ++k) {
      auto c = std::make_unique<GCY>('Y', w.nextCurveNumber(), 1);
      // Only the first curve reads a when `uses` is false.
      c->setLabels(uses || k == 0 ? formula : "X^2+K", "");
      c->Params[6] = std::to_string(k - 5);
      c->Pas = "0.025"; // 400 points each
      w.addCurve(std::move(c));
    }
    w.surfaceImage();
  }
  TForm1 w;
};

void step(benchmark::State& state, const char* formula, bool uses, int traces) {
  Window win(formula, uses);
  win.w.TraceMode = traces;
  bool up = true;
  for (auto _ : state) {
    StandardParams[0].Value = up ? 0.5 : 0.45;
    up = !up;
    PushParameters(&win.w, 0, {});
    benchmark::DoNotOptimize(win.w.surfaceImage().constBits());
  }
}

void BM_StepTenCurvesAllUseIt(benchmark::State& s) { step(s, "A*X^2+K", true, 0); }
void BM_StepTenCurvesOneUsesIt(benchmark::State& s) { step(s, "A*X^2+K", false, 0); }
void BM_StepTenCurvesWithTraces(benchmark::State& s) { step(s, "A*X^2+K", true, 1); }
void BM_FullRepaintTenCurves(benchmark::State& state) {
  Window win("A*X^2+K", true);
  for (auto _ : state) {
    win.w.invalidate();
    benchmark::DoNotOptimize(win.w.surfaceImage().constBits());
  }
}

} // namespace

BENCHMARK(BM_StepTenCurvesAllUseIt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepTenCurvesOneUsesIt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepTenCurvesWithTraces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaintTenCurves)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  CurveState.WorkFolder = QDir::tempPath().toStdString();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
