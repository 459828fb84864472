// Painting areas pixel by pixel: a Mandelbrot picture and an inequality
// system, on one thread and on every core, with the time per pixel. The
// argument is the thread count (0: every core, at least 2).
#include "GCAire.h"
#include "GCRepere.h"

#include <benchmark/benchmark.h>

using namespace relvista;

namespace {

// Builds a frame of the given pixel size with both graduations set to 0, x over [-2, 1] and y over
// [-1, 1], the view every area benchmark here shares.
GCRepere frameOf(int width, int height) {
  GCRepere f(1, width, height);
  f.GrH.Graduation = 0;
  f.GrV.Graduation = 0;
  f.resize(width, height);
  f.setRanges("-2", "1", "-1", "1");
  return f;
}

// Paints the area once per iteration, using the benchmark's argument as the thread count. A
// refused paint stops the run with an error, so nothing unpainted is timed.
void paintLoop(benchmark::State& state, GCAire& area, const GCRepere& frame) {
  AreaPaintControl control;
  control.Threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    if (area.paint(frame, control) != AreaPaintResult::Painted) {
      state.SkipWithError("painting refused");
      return;
    }
    benchmark::DoNotOptimize(area.NbPixels);
  }
  // The inverted iteration-invariant rate turns width times height into seconds per pixel. For
  // example, 600 × 400 = 240,000 pixels in 24 ms gives 1e-7 s per pixel.
  const double pixels = static_cast<double>(area.Bitmap.Width) * area.Bitmap.Height;
  // AreaThreadCount reports the count the control resolves to, so Arg(0) shows how many cores were
  // used.
  state.counters["threads"] = AreaThreadCount(control);
  state.counters["s_per_pixel"] =
      benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The Mandelbrot step is written as two real formulas for the new X and Y, with A and B as the
// point's coordinates, escape threshold 4, and the given iteration cap.
void mandelbrot(benchmark::State& state, int width, int height, int iterations) {
  GCRepere frame = frameOf(width, height);
  GCProcDyn m('M', 1, 1);
  m.FormuleX = "X^2-Y^2+A";
  m.FormuleY = "2*X*Y+B";
  m.Seuil = "4";
  m.NbIterations = iterations;
  paintLoop(state, m, frame);
}

void BM_Mandelbrot600x400(benchmark::State& state) { mandelbrot(state, 600, 400, 100); }
void BM_Mandelbrot1000x1000(benchmark::State& state) { mandelbrot(state, 1000, 1000, 256); }
void BM_Mandelbrot1000x1000At100(benchmark::State& state) { mandelbrot(state, 1000, 1000, 100); }

// The shipped Julia set (c = -0.75 + 0.1i) over the same view.
void BM_Julia1000x1000At100(benchmark::State& state) {
  GCRepere frame = frameOf(1000, 1000);
  GCProcDyn j('J', 1, 1);
  j.Seuil = "4";
  j.NbIterations = 100;
  paintLoop(state, j, frame);
}

// The same picture through one complex formula, with Complexe set to 1, to compare its cost
// against the two real formulas.
void BM_MandelbrotComplex600x400(benchmark::State& state) {
  GCRepere frame = frameOf(600, 400);
  GCProcDyn m('M', 1, 1);
  m.Complexe = 1;
  m.FormuleX = "Z^2+A+B*I";
  m.Seuil = "4";
  m.NbIterations = 100;
  paintLoop(state, m, frame);
}

// A pixel is painted from the three relations over the same frame.
void inequalities(benchmark::State& state, int width, int height) {
  GCRepere frame = frameOf(width, height);
  GCAire a(1, 1);
  a.Relations = {"X^2+Y^2<=1", "Y>=SIN(3*X)/2", "X*Y<0.3"};
  paintLoop(state, a, frame);
}

void BM_Inequalities600x400(benchmark::State& state) { inequalities(state, 600, 400); }
void BM_Inequalities1000x1000(benchmark::State& state) { inequalities(state, 1000, 1000); }

} // namespace

// Each benchmark runs with one thread and then with every core. Real time is measured because the
// work spreads across threads, where the main thread's CPU time would not show it.
BENCHMARK(BM_Mandelbrot600x400)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MandelbrotComplex600x400)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mandelbrot1000x1000)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mandelbrot1000x1000At100)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Julia1000x1000At100)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inequalities600x400)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inequalities1000x1000)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
