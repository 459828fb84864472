#include "HKStreamCol.h"
#include "Traceurfx.h"
#include "VTraceurfx.h"
#include "VuvFile.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

std::filesystem::path fsPath(const QString& p) { return std::filesystem::path(p.toStdU16String()); }

TFonction* addFunction(TTraceurfx& plot, const std::string& formula, TIntervalle domain, double a, double b,
                       ::Pen pen) {
  auto f = std::make_unique<TFonction>();
  f->SetFormula(formula);
  f->Domain = domain;
  f->A = a;
  f->B = b;
  f->Pen = pen;
  return plot.Graphes().AddFonction(std::move(f));
}

// A plot with two functions, a line whose text is not the rebuilt one, a
// hidden object, a view of its own and a commentary.
void fill(TTraceurfx& plot) {
  plot.resize(500, 400);
  addFunction(plot, "x^3-x^2-5x+3", IR, 0, 5, {255, 2, PenStyle::Solid});
  TFonction* ln = addFunction(plot, "ln(x)", a_b, 0.5, 7.25, {16711680, 1, PenStyle::DashDot});
  ln->Visible = false;
  auto d = std::make_unique<TDroite>();
  d->AutoEquation = false;
  d->SetA(-1);
  d->SetB(1);
  d->SetC(-1);
  d->Equation = "y=x+1";
  d->AutoEquation = true;
  d->Pen = {32768, 3, PenStyle::Dot};
  plot.Graphes().AddDroite(std::move(d));
  plot.SetAutoGrad(false);
  plot.SetXmin(20);
  plot.SetXmax(40);
  plot.SetYmin(-3);
  plot.SetYmax(12.5);
  plot.SetPasGraduX(2.5);
  plot.SetPasGraduY(0.5);
  plot.SetShowGrille(true);
  plot.SetShowGradSec(false);
  plot.SetCouleurFond(16777215);
  plot.SetAxesColor(255);
  plot.Commentaire = {QString::fromUtf8("دراسة الدالة f"), QStringLiteral("f(x) = \\frac{1}{x}"), QString()};
  plot.CommentRightAligned = false;
}

} // namespace

TEST(PlotDocument, RoundTripKeepsObjectsViewAndCommentary) {
  QTemporaryDir dir;
  const QString path = dir.filePath("plot.cbl");
  TTraceurfx saved;
  fill(saved);
  ASSERT_TRUE(saved.SaveToFile(path));

  TTraceurfx loaded; // its view lies wholly apart from the saved one
  loaded.resize(500, 400);
  int loadedEvents = 0;
  loaded.OnLoaded = [&](TTraceurfx*) { ++loadedEvents; };
  ASSERT_TRUE(loaded.LoadFromFile(path));
  EXPECT_EQ(loadedEvents, 1);
  EXPECT_EQ(loaded.Commentaire, saved.Commentaire);
  EXPECT_FALSE(loaded.CommentRightAligned);
  EXPECT_EQ(loaded.Bounds(), saved.Bounds()) << "the saved view is restored exactly";
  EXPECT_FALSE(loaded.AutoGrad());
  EXPECT_EQ(loaded.PasGraduX(), 2.5);
  EXPECT_EQ(loaded.PasGraduY(), 0.5);
  EXPECT_TRUE(loaded.ShowGrille());
  EXPECT_FALSE(loaded.ShowGradSec());
  EXPECT_EQ(loaded.CouleurFond(), 16777215u);
  EXPECT_EQ(loaded.AxesColor(), 255u);

  ASSERT_EQ(loaded.Graphes().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TGraphe* a = saved.Graphes().Graph(i);
    const TGraphe* b = loaded.Graphes().Graph(i);
    EXPECT_EQ(b->Kind, a->Kind);
    EXPECT_EQ(b->Visible, a->Visible);
    EXPECT_EQ(b->Pen, a->Pen);
    EXPECT_EQ(ParamsText(*b), ParamsText(*a));
  }
  const auto* ln = static_cast<const TFonction*>(loaded.Graphes().Graph(1));
  EXPECT_EQ(ln->Domain, a_b);
  EXPECT_EQ(ln->A, 0.5);
  EXPECT_EQ(ln->B, 7.25);
  const auto* line = static_cast<const TDroite*>(loaded.Graphes().Graph(2));
  EXPECT_EQ(line->Equation, "y=x+1") << "the text is kept, not rebuilt";
  EXPECT_EQ(line->A(), -1);
  EXPECT_TRUE(line->AutoEquation);
}

TEST(PlotDocument, WritesEveryKeyInItsOrder) {
  QTemporaryDir dir;
  const QString path = dir.filePath("order.cbl");
  TTraceurfx plot;
  plot.resize(500, 400);
  addFunction(plot, "x^3-x^2-5x+3", IR, 0, 5, {255, 2, PenStyle::Solid});
  auto d = std::make_unique<TDroite>();
  plot.Graphes().AddDroite(std::move(d));
  plot.Commentaire = {QStringLiteral("a")};
  ASSERT_TRUE(plot.SaveToFile(path));

  TVuvFile f;
  ASSERT_TRUE(f.LoadFile(fsPath(path)));
  std::vector<std::string> keys;
  for (size_t i = 0; i + 2 < f.OptionLines.size(); i += 3) {
    keys.push_back(f.OptionLines[i]);
    EXPECT_EQ(f.OptionLines[i + 2], "//");
  }
  const std::vector<std::string> expected{
      "_B_aligne_Cmtr", "_S_Prog", "_B_Axes_Show", "_D_Axes_Xmin", "_D_Axes_Xmax", "_D_Axes_Ymin",
      "_D_Axes_Ymax", "_B_Axes_AutoGrad", "_B_Axes_SmalGrad", "_D_Axes_PasGraduX", "_D_Axes_PasGraduY",
      "_B_Axes_ShowGrille", "_I_Coleurs_Fond", "_I_Coleurs_Axes", "_I_Graphes_Count", "_B_Grph0_visible",
      "_I_Grph0_PenC", "_I_Grph0_PenW", "_I_Grph0_PenS", "_S_Grph0_Type", "_S_Grph0_Frml", "_I_Grph0_interv",
      "_D_Grph0_min", "_D_Grph0_max", "_B_Grph1_visible", "_I_Grph1_PenC", "_I_Grph1_PenW", "_I_Grph1_PenS",
      "_S_Grph1_Type", "_S_Grph1_Eq", "_D_Grph1_a", "_D_Grph1_b", "_D_Grph1_c"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(f.GetText("Grph0_Frml", ""), "x^3-x^2-5x+3");
  EXPECT_EQ(f.GetInt("Grph0_PenC", 0), 255);
  EXPECT_EQ(f.GetText("Grph1_Type", ""), "drt");
  EXPECT_EQ(f.CommentLines, std::vector<std::u16string>{u"a"});
}

TEST(PlotDocument, MissingKeysTakeTheirDefaults) {
  QTemporaryDir dir;
  const QString path = dir.filePath("sparse.cbl");
  TVuvFile f;
  f.PutText("Prog", "Courbalis");
  f.PutInt("Graphes_Count", 3);
  f.PutText("Grph1_Type", "xyz"); // neither fnc nor drt: read as a line
  f.PutText("Grph2_Frml", "");    // a blank formula
  ASSERT_TRUE(f.SaveFile(fsPath(path)));

  TTraceurfx plot;
  plot.resize(500, 400);
  plot.SetShowAxes(false);
  plot.SetShowGrille(true);
  plot.CommentRightAligned = false;
  ASSERT_TRUE(plot.LoadFromFile(path));
  EXPECT_TRUE(plot.CommentRightAligned);
  EXPECT_TRUE(plot.ShowAxes());
  EXPECT_FALSE(plot.ShowGrille());
  EXPECT_EQ(plot.Bounds(), (TBounds{-10, 15, -10, 10}));
  EXPECT_TRUE(plot.AutoGrad());
  EXPECT_EQ(plot.CouleurFond(), 16777215u);
  EXPECT_EQ(plot.AxesColor(), 0u);
  ASSERT_EQ(plot.Graphes().Count(), 3);
  const auto* f0 = static_cast<const TFonction*>(plot.Graphes().Graph(0));
  EXPECT_EQ(f0->Kind, GraphKindFonction);
  EXPECT_EQ(f0->Formula(), "0");
  EXPECT_EQ(f0->A, -5);
  EXPECT_EQ(f0->B, 5);
  EXPECT_EQ(f0->Pen, (::Pen{0, 1, PenStyle::Solid}));
  EXPECT_TRUE(f0->Visible);
  const auto* d1 = static_cast<const TDroite*>(plot.Graphes().Graph(1));
  ASSERT_EQ(d1->Kind, GraphKindDroite);
  EXPECT_EQ(d1->A(), 1);
  EXPECT_EQ(d1->B(), -1);
  EXPECT_EQ(d1->C(), 0);
  EXPECT_EQ(d1->Equation, d1->BuildEquation());
  EXPECT_EQ(static_cast<const TFonction*>(plot.Graphes().Graph(2))->Formula(), " ");
}

TEST(PlotDocument, RefusesWhatIsNotAPlotterDocument) {
  QTemporaryDir dir;
  TTraceurfx plot;
  plot.resize(500, 400);
  addFunction(plot, "x", IR, 0, 1, {});
  plot.SetXmin(-3);
  plot.Commentaire = {QStringLiteral("keep?")};
  const TBounds before = plot.Bounds();

  TVuvFile other;
  other.PutText("Prog", "courbalis"); // the signature is case-sensitive
  ASSERT_TRUE(other.SaveFile(fsPath(dir.filePath("other.cbl"))));
  THKStreams junk;
  junk.Compressed = false;
  junk.SaveToFile(fsPath(dir.filePath("empty.cbl")));
  {
    QFile f(dir.filePath("text.cbl"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("& not a document at all");
  }
  for (const char* name : {"other.cbl", "empty.cbl", "text.cbl", "missing.cbl"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(plot.LoadFromFile(dir.filePath(name)));
    EXPECT_EQ(plot.Bounds(), before);
    EXPECT_EQ(plot.Graphes().Count(), 1);
    EXPECT_TRUE(plot.Commentaire.isEmpty());
  }
  EXPECT_FALSE(plot.SaveToFile(dir.filePath("no/such/folder.cbl")));
}

TEST(PlotDocument, AHugeObjectCountReadsNoMoreThanTheFileHolds) {
  QTemporaryDir dir;
  TVuvFile f;
  f.PutText("Prog", "Courbalis");
  f.PutInt("Graphes_Count", 2147483647);
  f.PutText("Grph0_Frml", "x");
  ASSERT_TRUE(f.SaveFile(fsPath(dir.filePath("huge.cbl"))));
  TTraceurfx plot;
  EXPECT_TRUE(plot.LoadFromFile(dir.filePath("huge.cbl")));
  EXPECT_LE(plot.Graphes().Count(), 3);
}

// ---- The off-screen plot.

TEST(VirtualTraceurfx, DrawsASavedViewStretchedIntoTheRectangle) {
  QTemporaryDir dir;
  const QString path = dir.filePath("view.cbl");
  TTraceurfx plot;
  plot.resize(500, 400);
  plot.SetXmin(-10);
  plot.SetXmax(10);
  plot.SetYmin(-5);
  plot.SetYmax(5);
  plot.SetCouleurFond(16777215);
  addFunction(plot, "3", IR, 0, 0, {255, 1, PenStyle::Solid}); // y = 3, red
  ASSERT_TRUE(plot.SaveToFile(path));

  TVirtualTraceurfx v;
  ASSERT_TRUE(v.LoadFromFile(path));
  QImage img(260, 140, QImage::Format_RGB32);
  img.fill(Qt::green);
  {
    ::Canvas c(&img);
    v.DrawTo(c, QRect(30, 20, 200, 100), true);
  }
  // 10 pixels per unit both ways: the y axis at x = 30 + 100, the x axis at
  // y = 20 + 50, the line y = 3 thirty pixels above it.
  auto isBlack = [&](int x, int y) { return img.pixel(x, y) == qRgb(0, 0, 0); };
  EXPECT_TRUE(isBlack(130, 40) || isBlack(129, 40)) << "y axis";
  EXPECT_TRUE(isBlack(65, 70) || isBlack(65, 69)) << "x axis";
  int axisRow = -1;
  for (int y = 60; y < 80 && axisRow < 0; ++y)
    if (isBlack(65, y)) axisRow = y; // between two ticks
  // The axis pen is two pixels wide: the function lies thirty rows above
  // one of its rows.
  EXPECT_TRUE(img.pixel(80, axisRow - 30) == qRgb(255, 0, 0) || img.pixel(80, axisRow - 29) == qRgb(255, 0, 0))
      << "the function";
  EXPECT_EQ(img.pixel(30, 60), qRgb(0, 0, 0)) << "border";
  EXPECT_EQ(img.pixel(229, 60), qRgb(0, 0, 0)) << "border";
  EXPECT_EQ(img.pixel(10, 10), qRgb(0, 255, 0)) << "nothing outside the rectangle";
  EXPECT_EQ(img.pixel(240, 130), qRgb(0, 255, 0));

  // Not a document: failure, and the plot loaded before stays.
  EXPECT_FALSE(v.LoadFromFile(dir.filePath("missing.cbl")));
  EXPECT_EQ(v.Graphes().Count(), 1);
  EXPECT_EQ(v.Xmin(), -10);
}

TEST(VirtualTraceurfx, HiddenAxesLeaveOnlyBackgroundAndObjects) {
  TVirtualTraceurfx v;
  v.SetShowAxes(false);
  v.SetShowGrille(true);
  v.SetCouleurFond(16777215);
  QImage img(100, 100, QImage::Format_RGB32);
  img.fill(Qt::green);
  {
    ::Canvas c(&img);
    v.DrawTo(c, QRect(0, 0, 100, 100), false);
  }
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(img.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}
