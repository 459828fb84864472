// Computing and drawing explicit curves in a full-screen plot window, and the
// part of it spent on points files: 10 curves of 2,000 points in 1920 × 1080.
#include "CurveState.h"
#include "GCDessin.h"
#include "GCRepere.h"
#include "RvcFile.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "HeapAllocations.h"

using namespace relvista;

namespace {

void ensureApp() {
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "curve_bench";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  static const bool folder = [] {
    const QString f = QDir::temp().filePath(QStringLiteral("relvista-bench"));
    QDir().mkpath(f);
    CurveState.WorkFolder = f.toStdString();
    return true;
  }();
  (void)folder;
}

// Ten explicit curves, each 2,000 points over [-5, 5].
std::unique_ptr<GCDessin> tenCurves() {
  auto d = std::make_unique<GCDessin>(1);
  const char* formulas[] = {"SIN(X)",   "COS(2*X)",        "X*X/5-2",    "EXP(-X*X)*3", "ARCTAN(X)",
                            "SIN(X)*X/2", "ABS(X)-2",     "COS(X)^3",   "TH(X)*2",     "SQRT(ABS(X))"};
  int n = 1;
  for (const char* f : formulas) {
    auto c = std::make_unique<GCY>('Y', n++, 1);
    c->setLabels(f, "");
    c->Debut = "-5";
    c->Fin = "5";
    c->Pas = "10/1999";
    d->add(std::move(c));
  }
  return d;
}

void BM_ComputeAndDraw(benchmark::State& state) {
  ensureApp();
  GCRepere frame(1, 1920, 1080);
  auto curves = tenCurves();
  QImage image(1920, 1080, QImage::Format_RGB32);
  std::size_t points = 0;
  for (auto _ : state) {
    Canvas c(&image);
    frame.resetPicking();
    curves->drawAll(c, frame);
    points = 0;
    for (std::size_t i = 0; i < curves->size(); ++i) points += curves->at(i).Points.size();
  }
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_ComputeAndDraw)->Unit(benchmark::kMillisecond);

// A repaint that does not change the definitions: the points kept in memory.
void BM_RedrawKeptPoints(benchmark::State& state) {
  ensureApp();
  GCRepere frame(1, 1920, 1080);
  auto curves = tenCurves();
  QImage image(1920, 1080, QImage::Format_RGB32);
  {
    Canvas c(&image);
    curves->drawAll(c, frame);
  }
  // The painter stays open from redraw to redraw: opening one is Qt's
  // allocation, not the drawing's.
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  auto redraw = [&] {
    Canvas c(&painter);
    frame.resetPicking();
    frame.draw(c);
    for (std::size_t i = 0; i < curves->size(); ++i) curves->at(i).redraw(c, frame);
  };
  redraw(); // the first redraw fills the caches
  const long long before = heapAllocations.load();
  for (auto _ : state) redraw();
  state.counters["allocs/redraw"] =
      static_cast<double>(heapAllocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RedrawKeptPoints)->Unit(benchmark::kMillisecond);

// The points-file share: writing the ten files as a computation does, and reading them back.
void BM_WritePointsFiles(benchmark::State& state) {
  ensureApp();
  std::vector<PointRecord> pts(2000);
  for (std::size_t i = 0; i < pts.size(); ++i) pts[i] = {double(i), double(i), double(i), PenJoin};
  for (auto _ : state)
    for (int n = 1; n <= 10; ++n) {
      PointsFileWriter w;
      w.open(PointsFilePath(2, n));
      for (const auto& r : pts) w.write(r);
      w.close();
    }
}
BENCHMARK(BM_WritePointsFiles)->Unit(benchmark::kMillisecond);

void BM_ReadPointsFiles(benchmark::State& state) {
  ensureApp();
  std::vector<PointRecord> out;
  for (auto _ : state)
    for (int n = 1; n <= 10; ++n) {
      ReadPointsFile(PointsFilePath(2, n), out);
      benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ReadPointsFiles)->Unit(benchmark::kMillisecond);

// Opening a window file of N curves (each named, each calling the previous
// one): reading grows with the file, not with the square of its curves.
void BM_ReadWindowFile(benchmark::State& state) {
  ensureApp();
  const int n = static_cast<int>(state.range(0));
  std::vector<std::string> lines;
  {
    RvcWindow w;
    GCDessin d(1);
    for (int k = 1; k <= n; ++k) {
      auto c = std::make_unique<GCY>('Y', k, 1);
      c->setName("c" + std::to_string(k));
      c->setLabels(k == 1 ? "X" : "c" + std::to_string(k - 1) + "(X)+1", "");
      w.CurvesOut.push_back(d.add(std::move(c)));
    }
    lines = WriteRvcWindow(w);
  }
  for (auto _ : state) {
    RvcReadContext ctx;
    RvcWindow r;
    ReadRvcWindow(lines, r, ctx);
    std::vector<RvcWindow*> all{&r};
    LinkRvcMothers(all, ctx);
    if (r.Curves.size() != static_cast<std::size_t>(n)) state.SkipWithError("not every curve was read");
    benchmark::DoNotOptimize(r.Curves.data());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_ReadWindowFile)->Arg(2500)->Arg(5000)->Arg(20000)->Complexity()->Unit(benchmark::kMillisecond);

} // namespace
