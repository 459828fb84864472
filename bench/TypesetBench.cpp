// Layout speed: parsing, measuring and drawing a typical formula, and the
// repaint, which only copies the finished picture.
#include "MathDirect.h"
#include "UnitMathexpress.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

void ensureApplication() {
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "typeset_bench";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

const QString kQuadratic = QStringLiteral("\\frac{-b+\\sqrt{{b}^{2}-4ac}}{2a}");

void BM_LayoutAndRender(benchmark::State& state) {
  ensureApplication();
  for (auto _ : state) {
    FormulaTree root(CreateRoot(clBlack, clWhite));
    ParseMarkup(root.get(), kQuadratic, false);
    Render(root.get());
    benchmark::DoNotOptimize(root->picture->constBits());
  }
}
BENCHMARK(BM_LayoutAndRender)->Unit(benchmark::kMicrosecond);

void BM_ParseOnly(benchmark::State& state) {
  ensureApplication();
  for (auto _ : state) {
    FormulaTree root(CreateRoot(clBlack, clWhite));
    benchmark::DoNotOptimize(ParseMarkup(root.get(), kQuadratic, false));
  }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMicrosecond);

// The display controls' path: typed formula -> markup -> picture.
void BM_TypedFormulaLayout(benchmark::State& state) {
  ensureApplication();
  TMathDirect direct(QString(), 24);
  int n = 0;
  for (auto _ : state) {
    // Alternate two texts so that each round converts again.
    direct.setFormula(n++ % 2 ? QStringLiteral("(-b+rac(b^2-4a*c))/(2a)")
                              : QStringLiteral("(-b-rac(b^2-4a*c))/(2a)"));
    direct.layout();
    benchmark::DoNotOptimize(direct.picture());
  }
}
BENCHMARK(BM_TypedFormulaLayout)->Unit(benchmark::kMicrosecond);

// Parsing stays linear in the length of the markup, even for a long chain of
// limits followed by a braced group that is no construct.
void BM_LongLimitChain(benchmark::State& state) {
  ensureApplication();
  QString markup;
  for (int i = 0; i < state.range(0); ++i)
    markup += QStringLiteral("\\lim ");
  markup += QStringLiteral("{x}");
  for (auto _ : state) {
    FormulaTree root(CreateRoot(clBlack, clWhite));
    benchmark::DoNotOptimize(ParseMarkup(root.get(), markup, false));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LongLimitChain)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 14)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_RepaintCopy(benchmark::State& state) {
  ensureApplication();
  FormulaTree root(CreateRoot(clBlack, clWhite));
  ParseMarkup(root.get(), kQuadratic, false);
  Render(root.get());
  QImage screen(root->picture->width(), root->picture->height(), QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&screen);
    p.drawImage(0, 0, *root->picture);
  }
}
BENCHMARK(BM_RepaintCopy)->Unit(benchmark::kMicrosecond);

} // namespace
