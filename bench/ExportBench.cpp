// Export speed of a 1920 x 1080 plot: our PNG writer beside Qt's own in the
// same run (the target: ours at most 1.5 times Qt's time), and the PDF
// export with its JPEG picture. Each iteration writes a whole file.
#include "Canvas.h"
#include "PlotExport.h"
#include "VTraceurfx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

const char* const LessonFormulas[] = {
    "x^3-x^2-5x+3", "2x^2-3sin(pi x)", "1/x",      "ln(x)",        "rac(1-x^2)",
    "exp(-x^2/2)",  "(x+1)/(x-2)",     "abs(x)-2", "3cos(2x)+x/2", "tan(x)",
};

void ensureApplication() {
  // An application made by an earlier call, or by anything else, is reused.
  if (QCoreApplication::instance()) return;
  // Set before the application exists, so no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Static because Qt requires argc and argv to stay valid for the application's whole life.
  static int argc = 1;
  static char name[] = "export_bench";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv); // lives to the end of the process
}

const QImage& plotPicture() {
  // Drawn once on the first call; all four export benchmarks then write the same pixels.
  static const QImage picture = [] {
    ensureApplication();
    TVirtualTraceurfx plot;
    plot.SetWidth(1920);
    plot.SetHeight(1080);
    // 19.2 by 10.8 units over 1920 by 1080 pixels: 100 pixels per unit on both axes.
    plot.SetXmin(-9.6);
    plot.SetXmax(9.6);
    plot.SetYmin(-5.4);
    plot.SetYmax(5.4);
    plot.SetShowGrille(true);
    plot.ShowNombresOX = plot.ShowNombresOY = true;
    TColor colour = 0x0000C0;
    for (const char* formula : LessonFormulas) {
      auto f = std::make_unique<TFonction>();
      f->SetFormula(formula);
      f->Pen = {colour, 2, PenStyle::Solid};
      // Next colour is seven times the last plus 0x305020, kept to 24 bits: 0x0000C0 becomes 0x540
      // + 0x305020 = 0x305560.
      colour = (colour * 7 + 0x305020) & 0xFFFFFF;
      plot.Graphes().AddFonction(std::move(f));
    }
    QImage image(1920, 1080, QImage::Format_RGB32);
    {
      ::Canvas canvas(&image);
      plot.DrawTo(canvas, QRect(0, 0, 1920, 1080), false);
    }
    return image;
  }();
  return picture;
}

QString target(const char* name) { return QDir::temp().filePath(QString::fromLatin1(name)); }

void BM_ExportPng_Ours_1920x1080(benchmark::State& state) {
  const QImage& picture = plotPicture();
  const QString path = target("courbalis_bench_ours.png");
  for (auto _ : state)
    if (!SaveImage(picture, path, TImageFormat::Png)) state.SkipWithError("PNG not written");
  // Read from the last file written, before it is removed.
  state.counters["bytes"] = double(QFileInfo(path).size());
  QFile::remove(path);
}
BENCHMARK(BM_ExportPng_Ours_1920x1080)->Unit(benchmark::kMillisecond);

void BM_ExportPng_QtWriter_1920x1080(benchmark::State& state) {
  const QImage& picture = plotPicture();
  const QString path = target("courbalis_bench_qt.png");
  for (auto _ : state) {
    // A new writer every round, so opening the file counts toward Qt's time.
    QImageWriter writer(path, "PNG");
    if (!writer.write(picture)) state.SkipWithError("PNG not written");
  }
  state.counters["bytes"] = double(QFileInfo(path).size());
  QFile::remove(path);
}
BENCHMARK(BM_ExportPng_QtWriter_1920x1080)->Unit(benchmark::kMillisecond);

void BM_ExportPdf_1920x1080(benchmark::State& state) {
  const QImage& picture = plotPicture();
  const QString path = target("courbalis_bench.pdf");
  for (auto _ : state)
    if (!ExportPdf(picture, path, QStringLiteral("bench.cbl"), false)) state.SkipWithError("PDF not written");
  state.counters["bytes"] = double(QFileInfo(path).size());
  QFile::remove(path);
}
BENCHMARK(BM_ExportPdf_1920x1080)->Unit(benchmark::kMillisecond);

void BM_ExportJpeg_1920x1080(benchmark::State& state) {
  const QImage& picture = plotPicture();
  const QString path = target("courbalis_bench.jpg");
  for (auto _ : state)
    if (!SaveImage(picture, path, TImageFormat::Jpeg)) state.SkipWithError("JPEG not written");
  // Unlike the others, no size counter is recorded.
  QFile::remove(path);
}
BENCHMARK(BM_ExportJpeg_1920x1080)->Unit(benchmark::kMillisecond);

} // namespace
