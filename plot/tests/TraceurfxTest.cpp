// The plot view driven headless: bounds, events and mouse tools through QTest
// mouse events, and the frame checked on the pixels of the off-screen picture.
#include "Traceurfx.h"
#include "FloatText.h"
#include "RatioTesting.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr TColor kNavy = clNavy;

QRgb rgbOf(TColor c) {
  return qRgb(colorRed(c), colorGreen(c), colorBlue(c));
}

// A 400 × 400 plot on −10…10 × −10…10: 20 pixels per unit both ways, the
// origin at pixel (200, 199), automatic steps 2 and 2.
class PlotTest : public ::testing::Test {
protected:
  void SetUp() override {
    TFonction::EditorHook = nullptr;
    TDroite::EditorHook = nullptr;
    plot = std::make_unique<TTraceurfx>();
    plot->resize(400, 400);
    plot->show();
    QCoreApplication::processEvents();
    plot->ApplyBounds({-10, 10, -10, 10});
    plot->MessageHook = [this](const QString& caption, const QString& text) {
      messages.push_back((caption + "|" + text).toStdString());
    };
  }
  void TearDown() override {
    TFonction::EditorHook = nullptr;
    TDroite::EditorHook = nullptr;
  }

  QRgb pixel(int x, int y) const { return plot->Drawing().pixel(x, y); }
  bool anyPixel(QRect r, TColor c) const {
    const QRgb want = rgbOf(c);
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (pixel(x, y) == want) return true;
    return false;
  }
  QRect boundingBox(QRect r, TColor c) const {
    QRect box;
    const QRgb want = rgbOf(c);
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (pixel(x, y) == want) box |= QRect(x, y, 1, 1);
    return box;
  }
  void drag(Qt::MouseButton button, QPoint from, QPoint to,
            Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mousePress(plot.get(), button, Qt::NoModifier, from);
    QTest::mouseEvent(QTest::MouseMove, plot.get(), Qt::NoButton, mods, to);
    QTest::mouseRelease(plot.get(), button, Qt::NoModifier, to);
  }
  void expectBounds(const TBounds& b) const {
    EXPECT_NEAR(plot->Xmin(), b.Xmin, 1e-9);
    EXPECT_NEAR(plot->Xmax(), b.Xmax, 1e-9);
    EXPECT_NEAR(plot->Ymin(), b.Ymin, 1e-9);
    EXPECT_NEAR(plot->Ymax(), b.Ymax, 1e-9);
  }

  std::unique_ptr<TTraceurfx> plot;
  std::vector<std::string> messages;
};

// ---------------------------------------------------------------------------
// Construction, rules and setters
// ---------------------------------------------------------------------------

TEST(TraceurfxConstruction, StartsAsAnOrthonormalCentredFrame) {
  TTraceurfx t;
  EXPECT_EQ(t.Drawing().size(), QSize(100, 100));
  EXPECT_DOUBLE_EQ(t.Xmin(), -2.5);
  EXPECT_DOUBLE_EQ(t.Xmax(), 2.5);
  EXPECT_DOUBLE_EQ(t.Ymin(), -2.5);
  EXPECT_DOUBLE_EQ(t.Ymax(), 2.5);
  EXPECT_EQ(t.InitialBounds(), (TBounds{-2.5, 2.5, -2.5, 2.5}));
  EXPECT_EQ(t.PreviousBounds(), t.InitialBounds());
  EXPECT_EQ(t.PasGraduX(), 1);
  EXPECT_EQ(t.PasGraduY(), 1);
  EXPECT_TRUE(t.AutoGrad());
  EXPECT_TRUE(t.ShowAxes());
  EXPECT_FALSE(t.ShowGrille());
  EXPECT_TRUE(t.ShowGradSec());
  EXPECT_EQ(t.Repere(), RepereQcq);
  EXPECT_EQ(t.CouleurFond(), 15724527u);
  EXPECT_EQ(t.Plane().GridColor, rgbColor(111, 111, 111));
  EXPECT_TRUE(t.CommentRightAligned);
  // The first rendering already happened: the corner shows the background.
  EXPECT_EQ(t.Drawing().pixel(0, 0), qRgb(239, 239, 239));
}

TEST(TraceurfxRules, AutomaticStepsFollowTheSize) {
  struct Case {
    double range;
    int pixels;
    double step;
  } cases[] = {// The share of the range the size allows, taken up to 1, 2 or 5 times
               // a power of ten.
               {26.74, 400, 5},
               {26.74, 1920, 5},
               {20, 399, 5},
               {20, 200, 5},
               {20, 199, 10},
               {20, 100, 10},
               {20, 99, 20},
               {20, 1, 20},
               {20, 400, 2},
               {10, 400, 1},
               {12, 400, 2},
               {5, 800, 0.5},
               {7.4, 800, 1},
               {6e6, 1200, 1e6},
               {0.003, 400, 0.0005},
               {0.3, 400, 0.05},
               {1.0000000001, 400, 0.1}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(TTraceurfx::AutoStep(c.range, c.pixels), c.step)
        << c.range << " on " << c.pixels;
}

TEST(TraceurfxRules, GridColourMirrorsEachChannelAround128) {
  EXPECT_EQ(TTraceurfx::GridColorFor(15724527), rgbColor(111, 111, 111));
  EXPECT_EQ(TTraceurfx::GridColorFor(clWhite), rgbColor(127, 127, 127));
  EXPECT_EQ(TTraceurfx::GridColorFor(clBlack), rgbColor(128, 128, 128));
  EXPECT_EQ(TTraceurfx::GridColorFor(rgbColor(255, 0, 128)), rgbColor(127, 128, 0));
}

TEST(TraceurfxRules, RangesThatCannotBeShownAreRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double lo, hi;
    bool ok;
  } cases[] = {{-10, 10, true},      {1e-12, 2e-12, true}, {-1e99, 1e99, true},
               {5, 5, false},        {10, -10, false},     {-1e300, 1e300, false},
               {-inf, 0, false},     {0, nan, false},      {1e15, 1e15 + 1, false},
               {1e6, 1e6 + 1, true}, {0, 1e-200, false}};
  for (const Case& c : cases)
    EXPECT_EQ(TTraceurfx::ValidRange(c.lo, c.hi), c.ok) << c.lo << " " << c.hi;
}

TEST_F(PlotTest, MainWindowDefaultsGiveSteps2And1) {
  plot->resize(800, 600);
  QCoreApplication::processEvents();
  plot->SetXmin(-10);
  plot->SetXmax(10);
  plot->SetYmin(-5);
  plot->SetYmax(5);
  EXPECT_DOUBLE_EQ(plot->PasGraduX(), 2);
  EXPECT_DOUBLE_EQ(plot->PasGraduY(), 1);
}

TEST_F(PlotTest, BoundSettersFireTheirEventAndRefuseBadValues) {
  std::vector<std::string> events;
  plot->OnXminChange = [&](TTraceurfx*, double v) {
    events.push_back("Xmin " + std::to_string(v));
  };
  plot->OnXmaxChange = [&](TTraceurfx*, double v) {
    events.push_back("Xmax " + std::to_string(v));
  };
  plot->OnYminChange = [&](TTraceurfx*, double v) {
    events.push_back("Ymin " + std::to_string(v));
  };
  plot->OnYmaxChange = [&](TTraceurfx*, double v) {
    events.push_back("Ymax " + std::to_string(v));
  };
  int gradChanges = 0;
  plot->OnGradChange = [&](TTraceurfx*) { ++gradChanges; };

  for (double bad : {10.0, 11.0, -1e300, std::numeric_limits<double>::quiet_NaN(), -10.0})
    plot->SetXmin(bad); // not below Xmax, absurd, or unchanged
  for (double bad : {-10.0, -11.0, 1e300, 10.0})
    plot->SetXmax(bad);
  plot->SetYmin(1e300);
  plot->SetYmax(-1e300);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(gradChanges, 0);
  expectBounds({-10, 10, -10, 10});

  plot->SetXmin(-20);
  plot->SetYmax(30);
  EXPECT_EQ(events, (std::vector<std::string>{"Xmin -20.000000", "Ymax 30.000000"}));
  EXPECT_EQ(gradChanges, 2);
  EXPECT_DOUBLE_EQ(plot->PasGraduX(), 5); // 30 / 10, taken up to 5
  EXPECT_DOUBLE_EQ(plot->PasGraduY(), 5); // 40 / 10
}

TEST_F(PlotTest, StepsAreRefusedWhileAutomaticOrNotPositive) {
  int gradChanges = 0;
  plot->OnGradChange = [&](TTraceurfx*) { ++gradChanges; };
  plot->SetPasGraduX(0.5); // AutoGrad is on
  EXPECT_DOUBLE_EQ(plot->PasGraduX(), 2);
  plot->SetAutoGrad(false);
  gradChanges = 0;
  for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
    plot->SetPasGraduX(bad);
    plot->SetPasGraduY(bad);
  }
  EXPECT_DOUBLE_EQ(plot->PasGraduX(), 2);
  EXPECT_DOUBLE_EQ(plot->PasGraduY(), 2);
  EXPECT_EQ(gradChanges, 0);
  plot->SetPasGraduX(0.5);
  EXPECT_DOUBLE_EQ(plot->PasGraduX(), 0.5);
  EXPECT_EQ(gradChanges, 1);
}

TEST_F(PlotTest, OneToolAtATimeWithItsCursor) {
  plot->SetMoveX(true);
  EXPECT_TRUE(plot->MoveX());
  EXPECT_EQ(plot->cursor().shape(), Qt::OpenHandCursor);
  plot->SetBoxZoom(true);
  EXPECT_TRUE(plot->BoxZoom());
  EXPECT_FALSE(plot->MoveX());
  EXPECT_EQ(plot->cursor().shape(), Qt::CrossCursor);
  plot->SetMoveX(false); // not the current tool: nothing changes
  EXPECT_TRUE(plot->BoxZoom());
  plot->SetZoomAxeX(true);
  EXPECT_EQ(plot->cursor().shape(), Qt::SizeHorCursor);
  plot->SetZoomAxeY(true);
  EXPECT_EQ(plot->cursor().shape(), Qt::SizeVerCursor);
  plot->SetZoomAxeXY(true);
  EXPECT_EQ(plot->cursor().shape(), Qt::SizeAllCursor);
  EXPECT_FALSE(plot->ZoomAxeX() || plot->ZoomAxeY() || plot->BoxZoom());
  plot->SetZoomAxeXY(false);
  EXPECT_EQ(plot->cursor().shape(), Qt::ArrowCursor);
}

// ---------------------------------------------------------------------------
// View operations
// ---------------------------------------------------------------------------

TEST_F(PlotTest, ZoomInOutAndPreviousZoom) {
  plot->ApplyBounds({-10, 10, -5, 5});
  plot->ZoomIn();
  expectBounds({-6, 6, -3, 3});
  plot->ZoomOut();
  expectBounds({-10, 10, -5, 5});
  EXPECT_EQ(plot->PreviousBounds(), (TBounds{-6, 6, -3, 3}));
  plot->PreviousZoom();
  expectBounds({-6, 6, -3, 3});
  plot->PreviousZoom();
  expectBounds({-10, 10, -5, 5});
}

TEST_F(PlotTest, ZoomsSwitchToTheFreeFrameAndReportTheNewBounds) {
  plot->SetRepere(RepereOrthoCentre);
  double reportedXmin = 0;
  plot->OnXminChange = [&](TTraceurfx*, double v) { reportedXmin = v; };
  plot->ZoomIn();
  EXPECT_EQ(plot->Repere(), RepereQcq);
  EXPECT_DOUBLE_EQ(reportedXmin, plot->Xmin());
}

TEST_F(PlotTest, ResetViewWhateverTheCurrentBounds) {
  for (TBounds b :
       {TBounds{20, 40, 30, 50}, TBounds{-40, -20, -50, -30}, TBounds{-1e6, 1e6, 0, 1}}) {
    plot->ApplyBounds(b);
    expectBounds(b);
    plot->ResetView();
    expectBounds({-2.5, 2.5, -2.5, 2.5});
  }
}

TEST_F(PlotTest, AbsurdBoundsLeaveTheViewUnchanged) {
  for (TBounds b : {TBounds{-1e300, 1e300, -1e300, 1e300}, TBounds{3, 3, 4, 4}, TBounds{5, 1, 5, 1},
                    TBounds{1e15, 1e15 + 1, 0, 1e-300}}) {
    plot->ApplyBounds(b);
    expectBounds({-10, 10, -10, 10});
  }
  // Zooming out until the bounds would be absurd stops short of them.
  for (int i = 0; i < 1000; ++i)
    plot->ZoomOut();
  EXPECT_TRUE(TTraceurfx::ValidRange(plot->Xmin(), plot->Xmax()));
  EXPECT_LE(plot->Xmax(), 1e100);
  for (int i = 0; i < 2000; ++i)
    plot->ZoomIn();
  EXPECT_TRUE(TTraceurfx::ValidRange(plot->Xmin(), plot->Xmax()));
  EXPECT_TRUE(TTraceurfx::ValidRange(plot->Ymin(), plot->Ymax()));
}

TEST_F(PlotTest, MakeOrthonormalTakesTheSmallerStep) {
  plot->ApplyBounds({-10, 10, -5, 5}); // steps 2 and 1, 20 and 40 pixels per unit
  plot->MakeOrthonormal();
  EXPECT_FALSE(plot->AutoGrad());
  EXPECT_DOUBLE_EQ(plot->PasGraduX(), 1);
  EXPECT_DOUBLE_EQ(plot->PasGraduY(), 1);
  expectBounds({-5, 5, -5, 5}); // 400 / 40 / 2
  EXPECT_DOUBLE_EQ(plot->Plane().ScaleX(), plot->Plane().ScaleY());
}

TEST_F(PlotTest, FrameModesFollowResizing) {
  plot->SetRepere(RepereOrthoCentre);
  expectBounds({-10, 10, -10, 10});
  plot->resize(600, 300);
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(plot->Plane().ScaleY(), 20); // y scale kept
  expectBounds({-15, 15, -7.5, 7.5});           // origin in the middle

  plot->SetRepere(RepereQcq);
  plot->ApplyBounds({0, 30, 1, 16}); // 20 pixels per unit both ways
  plot->SetRepere(RepereOrtho);
  plot->resize(400, 400);
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(plot->Plane().ScaleX(), 20); // lower-left corner and x scale kept
  expectBounds({0, 20, 1, 21});
}

TEST_F(PlotTest, OrthonormalModesCorrectABoundAtOnce) {
  plot->SetRepere(RepereOrthoCentre);
  std::vector<double> reported;
  plot->OnXminChange = [&](TTraceurfx*, double v) { reported.push_back(v); };
  plot->SetXmin(-5);
  expectBounds({-10, 10, -10, 10});
  EXPECT_EQ(reported, std::vector<double>{-10}) << "the event tells the bound shown";
}

TEST_F(PlotTest, SuspendedPostponesRendering) {
  plot->SetSuspended(true);
  plot->SetCouleurFond(clWhite);
  EXPECT_EQ(pixel(2, 2), qRgb(239, 239, 239));
  plot->ApplyBounds({-5, 5, -5, 5}); // its own bracket must not end the caller's
  EXPECT_TRUE(plot->Suspended());
  EXPECT_EQ(pixel(2, 2), qRgb(239, 239, 239));
  plot->SetSuspended(false);
  plot->Redraw();
  EXPECT_EQ(pixel(2, 2), qRgb(255, 255, 255));
}

TEST_F(PlotTest, PaintingCopiesTheDrawing) {
  const QImage shown = plot->grab().toImage();
  ASSERT_EQ(shown.size(), plot->Drawing().size());
  for (QPoint p : {QPoint(0, 0), QPoint(60, 199), QPoint(200, 100), QPoint(399, 399)})
    EXPECT_EQ(shown.pixel(p), plot->Drawing().pixel(p)) << p.x() << "," << p.y();
}

TEST_F(PlotTest, RedrawsLeaveCopiesAloneAndStartFromAFreshState) {
  auto addCurve = [](TTraceurfx& p) {
    TFonction* f = p.Graphes().AddFonction(std::make_unique<TFonction>());
    f->SetFormula("3sin(x)+x/2");
    f->Pen.Width = 3;
    f->Pen.Color = kNavy;
    p.Redraw();
  };
  addCurve(*plot);
  // A copy taken between two redraws (an export, a saved picture) keeps the
  // pixels it was taken with.
  const QImage shared = plot->Drawing();
  const QImage deep = shared.copy();
  plot->ApplyBounds({-4, 16, -10, 10});
  EXPECT_NE(plot->Drawing(), deep);
  EXPECT_EQ(shared, deep);

  // A zoom box changes the painter's mode and pen; a box abandoned half-way
  // and the next redraw give the very pixels of a plot that never saw it.
  plot->SetBoxZoom(true);
  QTest::mousePress(plot.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
  QTest::mouseMove(plot.get(), QPoint(120, 140));
  plot->SetBoxZoom(false);
  plot->Redraw();
  TTraceurfx fresh;
  fresh.resize(400, 400);
  fresh.show();
  QCoreApplication::processEvents();
  fresh.ApplyBounds({-4, 16, -10, 10});
  addCurve(fresh);
  EXPECT_EQ(plot->Drawing(), fresh.Drawing());
}

// ---------------------------------------------------------------------------
// Mouse tools
// ---------------------------------------------------------------------------

TEST_F(PlotTest, BoxZoomShowsTheBoxedArea) {
  plot->SetBoxZoom(true);
  plot->SetRepere(RepereOrthoCentre);
  const QImage before = plot->Drawing();
  QTest::mousePress(plot.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
  QTest::mouseMove(plot.get(), QPoint(200, 200));
  // The dotted box is on the picture while dragging; the view is unchanged.
  EXPECT_NE(plot->Drawing(), before);
  expectBounds({-10, 10, -10, 10});
  QTest::mouseMove(plot.get(), QPoint(100, 100));
  QTest::mouseRelease(plot.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  expectBounds({-5, 5, -5, 5});
  EXPECT_EQ(plot->Repere(), RepereQcq);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(plot->PreviousBounds(), (TBounds{-2.5, 2.5, -2.5, 2.5})); // not a zoom step
}

TEST_F(PlotTest, BoxZoomClipsToTheControl) {
  plot->SetBoxZoom(true);
  drag(Qt::LeftButton, QPoint(200, 200), QPoint(500, -50));
  expectBounds({0, 10, 0, 10});
}

TEST_F(PlotTest, SmallZoomBoxesAreRefused) {
  struct Case {
    QPoint from, to;
    const char* message; // nullptr: silently ignored
  } cases[] = {
      {{100, 100}, {103, 200}, "Courbalis|Largeur de Zone très petit !"},
      {{103, 100}, {100, 200}, "Courbalis|Largeur de Zone très petit !"},
      {{100, 100}, {200, 103}, "Courbalis|Hauteur de Zone très petit !"},
      {{100, 100}, {102, 101}, "Courbalis|Largeur de Zone très petit !"},
      {{100, 100}, {100, 300}, nullptr},
      {{100, 100}, {300, 100}, nullptr},
      {{450, 100}, {500, 300}, nullptr}, // entirely right of the control
  };
  plot->SetBoxZoom(true);
  const QImage before = plot->Drawing();
  for (const Case& c : cases) {
    messages.clear();
    drag(Qt::LeftButton, c.from, c.to);
    expectBounds({-10, 10, -10, 10});
    if (c.message)
      EXPECT_EQ(messages, std::vector<std::string>{c.message});
    else
      EXPECT_TRUE(messages.empty());
    EXPECT_EQ(plot->Drawing(), before) << "the box must leave the picture";
  }
}

TEST_F(PlotTest, PansMoveTheContentWithTheMouse) {
  struct Case {
    void (TTraceurfx::*tool)(bool);
    TBounds after;
  } cases[] = {
      // Dragging 40 pixels right and 20 down: 2 units and 1 unit.
      {&TTraceurfx::SetMoveX, {-12, 8, -10, 10}},
      {&TTraceurfx::SetMoveY, {-10, 10, -9, 11}},
      {&TTraceurfx::SetMoveXY, {-12, 8, -9, 11}},
      {&TTraceurfx::SetZoomAxeX, {-8, 8, -10, 10}},   // right narrows x
      {&TTraceurfx::SetZoomAxeY, {-10, 10, -11, 11}}, // down widens y
      {&TTraceurfx::SetZoomAxeXY, {-8, 8, -11, 11}},
  };
  for (const Case& c : cases) {
    plot->ApplyBounds({-10, 10, -10, 10});
    (plot.get()->*c.tool)(true);
    drag(Qt::LeftButton, QPoint(100, 100), QPoint(140, 120));
    expectBounds(c.after);
  }
}

TEST_F(PlotTest, PanReportsEveryBoundAndKeepsTheRange) {
  plot->SetMoveXY(true);
  std::vector<double> xs, ys;
  plot->OnXminChange = [&](TTraceurfx*, double v) { xs.push_back(v); };
  plot->OnXmaxChange = [&](TTraceurfx*, double v) { xs.push_back(v); };
  plot->OnYminChange = [&](TTraceurfx*, double v) { ys.push_back(v); };
  plot->OnYmaxChange = [&](TTraceurfx*, double v) { ys.push_back(v); };
  QTest::mousePress(plot.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  for (int i = 1; i <= 50; ++i)
    QTest::mouseMove(plot.get(), QPoint(10 + 20 * i, 10));
  QTest::mouseRelease(plot.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1010, 10));
  // Dragging far beyond the control keeps following the mouse.
  expectBounds({-60, -40, -10, 10});
  EXPECT_EQ(xs.size(), 100u);
  EXPECT_TRUE(ys.empty());
  EXPECT_DOUBLE_EQ(xs.back(), plot->Xmax());
  EXPECT_NEAR(plot->Plane().ScaleX(), 20, 1e-9);
}

TEST_F(PlotTest, OtherButtonsAndModifiersOnlyReportThePosition) {
  std::vector<QPointF> reported;
  plot->OnCursChange = [&](TTraceurfx*, double x, double y) { reported.emplace_back(x, y); };
  for (auto tool : {&TTraceurfx::SetMoveXY, &TTraceurfx::SetZoomAxeXY, &TTraceurfx::SetBoxZoom}) {
    (plot.get()->*tool)(true);
    reported.clear();
    drag(Qt::RightButton, QPoint(100, 100), QPoint(300, 140));
    drag(Qt::LeftButton, QPoint(100, 100), QPoint(300, 140), Qt::ShiftModifier);
    drag(Qt::LeftButton, QPoint(100, 100), QPoint(300, 140), Qt::ControlModifier);
    expectBounds({-10, 10, -10, 10});
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_DOUBLE_EQ(reported[0].x(), 5); // 300 / 20 − 10
    EXPECT_DOUBLE_EQ(reported[0].y(), 3); // 10 − 140 / 20
  }
  EXPECT_TRUE(messages.empty());
}

// The readout follows the view the user sees: while panning the point held
// under the cursor stays where it was grabbed, so that is what is reported;
// with an elastic unit, the point under the cursor in the new scale.
TEST_F(PlotTest, PositionIsReportedAfterTheDragIsApplied) {
  std::vector<QPointF> reported;
  plot->OnCursChange = [&](TTraceurfx*, double x, double y) { reported.emplace_back(x, y); };
  const double free = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    void (TTraceurfx::*tool)(bool);
    double heldX, heldY; // the grabbed point's coordinates that stay under the cursor
  } cases[] = {
      {&TTraceurfx::SetMoveXY, -5, 5}, // the point grabbed at (100, 100)
      {&TTraceurfx::SetMoveX, -5, free},
      {&TTraceurfx::SetMoveY, free, 5},
      {&TTraceurfx::SetZoomAxeX, free, free},
  };
  for (const Case& c : cases) {
    plot->ApplyBounds({-10, 10, -10, 10});
    (plot.get()->*c.tool)(true);
    reported.clear();
    QTest::mousePress(plot.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(plot.get(), QPoint(200, 120));
    QTest::mouseMove(plot.get(), QPoint(300, 140));
    QTest::mouseRelease(plot.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 140));
    ASSERT_GE(reported.size(), 2u);
    const QPointF now = plot->Plane().PixelToWorld(300, 140);
    EXPECT_NEAR(reported.back().x(), now.x(), 1e-9);
    EXPECT_NEAR(reported.back().y(), now.y(), 1e-9);
    for (const QPointF& r : reported) {
      if (!std::isnan(c.heldX)) {
        EXPECT_NEAR(r.x(), c.heldX, 1e-9);
      }
      if (!std::isnan(c.heldY)) {
        EXPECT_NEAR(r.y(), c.heldY, 1e-9);
      }
    }
  }
  plot->SetZoomAxeX(false);
}

TEST_F(PlotTest, ElasticZoomRefusesToCloseTheRange) {
  plot->SetZoomAxeX(true);
  // 400 pixels to the right would take 20 units off each side of a 20-wide range.
  drag(Qt::LeftButton, QPoint(0, 100), QPoint(400, 100));
  expectBounds({-10, 10, -10, 10});
  drag(Qt::LeftButton, QPoint(0, 100), QPoint(100, 100));
  expectBounds({-5, 5, -10, 10});
}

// ---------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------

TEST_F(PlotTest, InsertionGoesThroughTheEditor) {
  EXPECT_EQ(plot->InsertFonction(), nullptr); // no editor installed
  EXPECT_EQ(plot->InsertDroite(), nullptr);
  EXPECT_EQ(plot->Graphes().Count(), 0);

  TFonction::EditorHook = [](TFonction&) { return false; }; // cancelled
  EXPECT_EQ(plot->InsertFonction(), nullptr);
  EXPECT_EQ(plot->Graphes().Count(), 0);

  TFonction::EditorHook = [](TFonction& f) {
    f.SetFormula("2");
    f.Pen.Color = clRed;
    f.Pen.Width = 1;
    return true;
  };
  TDroite::EditorHook = [](TDroite& d) {
    d.SetA(1);
    d.SetB(0);
    d.SetC(-5); // x = 5
    d.Pen.Color = clBlue;
    return true;
  };
  TFonction* f = plot->InsertFonction();
  ASSERT_NE(f, nullptr);
  TDroite* d = plot->InsertDroite();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(plot->Graphes().Count(), 2);
  EXPECT_EQ(plot->Graphes().Graph(0), f);
  EXPECT_EQ(plot->Graphes().Graph(1), d);
  // Both are on the picture: y = 2 on row 159, x = 5 on column 300.
  EXPECT_EQ(pixel(60, 159), rgbOf(clRed));
  EXPECT_TRUE(anyPixel(QRect(299, 300, 3, 1), clBlue));

  plot->SetAllVisible(false);
  EXPECT_FALSE(f->Visible || d->Visible);
  EXPECT_EQ(pixel(60, 159), rgbOf(clRed)) << "hiding does not redraw";
  plot->Redraw();
  EXPECT_NE(pixel(60, 159), rgbOf(clRed));
}

TEST_F(PlotTest, CopySettingsFromAnotherPlot) {
  TTraceurfx other;
  other.resize(400, 400);
  other.ApplyBounds({20, 28, 12, 16}); // wholly beyond this plot's view
  other.SetCouleurFond(clWhite);
  other.SetAxesColor(clRed);
  other.SetShowGrille(true);
  other.SetShowAxes(false);
  other.SetAutoGrad(false);
  other.SetPasGraduX(0.5);
  other.SetPasGraduY(0.25);
  other.SetPixelFormat(pf24bit);
  plot->CopySettingsFrom(other, false);
  EXPECT_FALSE(plot->Suspended());
  expectBounds({20, 28, 12, 16});
  EXPECT_EQ(plot->CouleurFond(), clWhite);
  EXPECT_EQ(plot->Plane().GridColor, rgbColor(127, 127, 127));
  EXPECT_EQ(plot->AxesColor(), clRed);
  EXPECT_TRUE(plot->ShowGrille());
  EXPECT_FALSE(plot->ShowAxes());
  EXPECT_FALSE(plot->AutoGrad());
  EXPECT_DOUBLE_EQ(plot->PasGraduX(), 0.5);
  EXPECT_DOUBLE_EQ(plot->PasGraduY(), 0.25);
  EXPECT_EQ(plot->PixelFormat(), pf24bit);
}

// ---------------------------------------------------------------------------
// The frame on the picture
// ---------------------------------------------------------------------------

TEST_F(PlotTest, AxesGridAndBackgroundPixels) {
  const QRgb background = qRgb(239, 239, 239);
  const QRgb black = qRgb(0, 0, 0);
  EXPECT_EQ(pixel(60, 199), black);      // x axis, between ticks
  EXPECT_EQ(pixel(200, 50), black);      // y axis
  EXPECT_EQ(pixel(60, 150), background); // nothing else
  EXPECT_EQ(pixel(280, 50), background); // no grid yet
  // Main tick at x = 4: 4 pixels above the axis.
  EXPECT_EQ(pixel(280, 196), black);
  EXPECT_EQ(pixel(270, 196), background);

  plot->SetShowGrille(true);
  const QRgb grid = qRgb(111, 111, 111);
  EXPECT_EQ(pixel(280, 50), grid);  // vertical grid line at x = 4
  EXPECT_EQ(pixel(50, 119), grid);  // horizontal grid line at y = 4
  EXPECT_EQ(pixel(60, 199), black); // the axis over the grid

  plot->SetShowAxes(false); // the grid stays, with its line through the origin
  EXPECT_EQ(pixel(280, 50), grid);
  EXPECT_EQ(pixel(200, 50), grid);
  EXPECT_FALSE(anyPixel(QRect(0, 0, 400, 400), kNavy)) << "no labels without axes";

  plot->SetShowGrille(false);
  EXPECT_FALSE(anyPixel(QRect(0, 0, 400, 400), clBlack));
  EXPECT_FALSE(anyPixel(QRect(0, 0, 400, 400), rgbColor(111, 111, 111)));
}

// Grid lines run through the middle of every label (x labels are centred on
// their column, y labels on their row): each label sits on a patch of the
// background instead, whatever the label's direction.
TEST_F(PlotTest, LabelsStayReadableOverTheGrid) {
  const TColor grid = rgbColor(111, 111, 111);
  plot->SetShowGrille(true);
  plot->SetAutoGrad(false);
  plot->SetPasGraduY(2);
  // The ink of one label, found near where it is written, must not be
  // crossed by the grid line of its tick; that line goes on beyond it.
  auto expectClear = [&](QRect search, bool vertical, const char* what) {
    const QRect ink = boundingBox(search, kNavy);
    ASSERT_FALSE(ink.isEmpty()) << what;
    EXPECT_FALSE(anyPixel(ink, grid)) << what;
    if (vertical)
      EXPECT_TRUE(anyPixel(QRect(ink.left(), ink.bottom() + 4, ink.width(), 4), grid)) << what;
    else
      EXPECT_TRUE(anyPixel(QRect(ink.left() - 14, ink.top(), 4, ink.height()), grid)) << what;
  };
  struct Case {
    double stepX;
    QRect search; // around one x label, crossed by its vertical grid line
  } cases[] = {
      {2, QRect(272, 205, 17, 14)},  // "4" at column 280
      {0.5, QRect(39, 205, 23, 14)}, // "-7.5" at column 50
  };
  for (const Case& c : cases) {
    plot->SetPasGraduX(c.stepX);
    expectClear(c.search, true, "x label");
  }
  // "4" on the y axis at row 119, crossed by its horizontal grid line.
  expectClear(QRect(178, 111, 14, 16), false, "y label");
  // Upward labels of small steps.
  plot->ApplyBounds({-0.5, 0.5, -10, 10});
  plot->SetPasGraduX(0.05);
  expectClear(QRect(291, 202, 19, 40), true, "upward x label");
}

TEST_F(PlotTest, SubdivisionsFollowThePixelsPerStep) {
  plot->SetAutoGrad(false);
  plot->SetPasGraduY(100); // keep the y ticks out of the way
  struct Case {
    double halfRange; // on 400 pixels
    int subdivisions;
  } cases[] = {{400.0 / 2 / 120, 10}, {400.0 / 2 / 50, 5}, {400.0 / 2 / 30, 1}};
  for (const Case& c : cases) {
    plot->ApplyBounds({-c.halfRange, c.halfRange, -10, 10});
    plot->SetPasGraduX(1);
    const double perUnit = plot->Plane().ScaleX();
    // Count tick columns reaching 3 pixels above the axis within one unit.
    int ticks = 0;
    for (int x = 200 + 1; x <= 200 + static_cast<int>(perUnit) - 2; ++x)
      if (pixel(x, 196) == qRgb(0, 0, 0)) ++ticks;
    EXPECT_EQ(ticks, c.subdivisions - 1) << perUnit << " pixels per unit";
  }
}

TEST_F(PlotTest, LabelsSitBesideTheirPositions) {
  // x labels below the axis, centred on their column; none at the origin.
  EXPECT_TRUE(anyPixel(QRect(270, 207, 20, 14), kNavy));  // 4
  EXPECT_TRUE(anyPixel(QRect(110, 207, 20, 14), kNavy));  // -6
  EXPECT_FALSE(anyPixel(QRect(193, 201, 14, 30), kNavy)); // origin
  // y labels left of the axis, centred on their row.
  EXPECT_TRUE(anyPixel(QRect(170, 112, 22, 15), kNavy)); // 4, row 119
  EXPECT_FALSE(anyPixel(QRect(193, 0, 6, 400), kNavy));  // they end 8 pixels before the axis
  // The ends of the range carry no label when the origin is inside.
  EXPECT_FALSE(anyPixel(QRect(0, 207, 6, 14), kNavy));
}

// Checks what a reader of the axis sees: every label is its tick's
// position to the last digit it shows, and the labels read in increasing
// order, none twice.
void expectLabelsReadRight(const std::vector<TTraceurfx::Label>& labels, const std::string& what) {
  double previous = -std::numeric_limits<double>::infinity();
  for (const TTraceurfx::Label& l : labels) {
    const std::string text = l.Text.toStdString();
    double shown = 0;
    ASSERT_TRUE(parseFloat(text, shown)) << what << ": " << text;
    // The unit of the last digit shown: "2.96" -> 0.01, "2E1" -> 10.
    const size_t e = text.find('E');
    const std::string mantissa = text.substr(0, e);
    const size_t dot = mantissa.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(mantissa.size() - dot - 1);
    const int exponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
    const double unit = std::pow(10.0, exponent - decimals);
    EXPECT_LE(std::fabs(shown - l.Position), unit / 2 * (1 + 1e-9))
        << what << ": " << text << " at " << l.Position;
    EXPECT_GT(shown, previous) << what << ": " << text << " after " << previous;
    previous = shown;
  }
}

bool isRoundStep(double step) {
  const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (std::fabs(step - m * power) <= 1e-9 * step) return true;
  return false;
}

TEST(TraceurfxLabels, AutomaticStepsAreRoundAndTheirLabelsExact) {
  struct Case {
    double lo, hi;
    int pixels;
  } cases[] = {
      {-2.5, 2.5, 790},     // "Initialiser le repère"
      {-3, 3, 790},         // "Zoom plus" on -5...5: once read 0.6, 1, 2, 2
      {-7.23, -3.61, 1180}, // a box zoom: once read -7, -6, -6, -5, -5, -4
      {-3.7, 3.7, 790},     // steps of 0.74 once read 0.7, 1, 2, 3
      {-10, 10, 1180},      {0.3, 10, 400},          {-26.74, 0, 400},
      {-3e6, 3e6, 1180},    {1e6, 1e6 + 3, 500},     {-1e-3, 2e-3, 400},
      {-1e-7, 1e-7, 200},   {123.456, 123.789, 800}, {-1e90, 1e90, 600},
  };
  for (const Case& c : cases) {
    const double step = TTraceurfx::AutoStep(c.hi - c.lo, c.pixels);
    const std::string what = std::to_string(c.lo) + "..." + std::to_string(c.hi);
    EXPECT_TRUE(isRoundStep(step)) << what << ": " << step;
    const auto labels = TTraceurfx::Labels(c.lo, c.hi, step);
    EXPECT_GE(labels.size(), 2u) << what;
    expectLabelsReadRight(labels, what);
    // A round step needs no rounding at all: each label is its position.
    for (const auto& l : labels) {
      double shown = 0;
      ASSERT_TRUE(parseFloat(l.Text.toStdString(), shown));
      EXPECT_NEAR(shown, l.Position, 1e-9 * step) << what << ": " << l.Text.toStdString();
    }
  }
}

TEST(TraceurfxLabels, TypedStepsKeepTheirDigits) {
  struct Case {
    double lo, hi, step;
    std::vector<std::string> texts;
  } cases[] = {
      {0, 10.5, 2.5, {"0", "2.5", "5", "7.5", "10"}},
      {-1, 3, 0.74, {"-0.74", "0.74", "1.48", "2.22", "2.96"}},
      {0.1, 1.1, 0.3333, {"0.3333", "0.6666", "0.9999"}},
      {0.1, 1.1, 1.0 / 3, {"0.333333", "0.666667", "1"}}, // no more than six digits
      {-45, 45, 20, {"-40", "-20", "20", "40"}}, // whole numbers in full, not 4E1
      {0, 30, 5, {"0", "5", "10", "15", "20", "25", "30"}},
      {-0.00031, 0.00025, 0.0001, {"-0.0003", "-0.0002", "-0.0001", "0.0001", "0.0002"}},
      {0.5, 2.5, 0.7, {"0.7", "1.4", "2.1"}},
      {1e6, 1e6 + 3, 1.5, {"1000000.5", "1000002"}},
  };
  for (const Case& c : cases) {
    const auto labels = TTraceurfx::Labels(c.lo, c.hi, c.step);
    std::vector<std::string> texts;
    for (const auto& l : labels)
      texts.push_back(l.Text.toStdString());
    EXPECT_EQ(texts, c.texts) << "step " << c.step;
    expectLabelsReadRight(labels, "step " + std::to_string(c.step));
  }
}

// The views a teacher reaches with the tool bar, on a plot of the main
// window's size, read right on both axes whatever the order of the commands.
TEST_F(PlotTest, ViewCommandsLeaveLabelsThatReadRight) {
  plot->resize(1180, 790);
  QCoreApplication::processEvents();
  plot->ApplyBounds({-10, 10, -5, 5});
  auto check = [&](const std::string& what) {
    expectLabelsReadRight(TTraceurfx::Labels(plot->Xmin(), plot->Xmax(), plot->PasGraduX()),
                          what + ", x");
    expectLabelsReadRight(TTraceurfx::Labels(plot->Ymin(), plot->Ymax(), plot->PasGraduY()),
                          what + ", y");
    EXPECT_TRUE(isRoundStep(plot->PasGraduX())) << what << ": " << plot->PasGraduX();
    EXPECT_TRUE(isRoundStep(plot->PasGraduY())) << what << ": " << plot->PasGraduY();
  };
  plot->ResetView();
  check("reset");
  plot->ZoomIn();
  check("zoom in");
  plot->ZoomIn();
  check("zoom in twice");
  plot->SetBoxZoom(true);
  drag(Qt::LeftButton, QPoint(137, 90), QPoint(503, 611));
  check("box zoom");
  plot->ZoomOut();
  check("zoom out");
  plot->MakeOrthonormal();
  check("orthonormal");
  EXPECT_EQ(plot->PasGraduX(), plot->PasGraduY());
  plot->SetAutoGrad(true);
  plot->ApplyBounds({-3000000, 3000000, -5, 5});
  check("millions");
}

TEST_F(PlotTest, LabelsWhenTheOriginIsOutside) {
  plot->ApplyBounds({0.3, 10, -1, 9});
  plot->SetAutoGrad(false);
  plot->SetPasGraduX(1);
  // 40 pixels per unit from 0.3: x = k at column (k − 0.3) · 40.
  const double scale = plot->Plane().ScaleX();
  const int axisRow = plot->Plane().WorldToPixel(0, 0).y();
  for (int k = 1; k <= 9; ++k) {
    const int px = static_cast<int>(std::lround((k - 0.3) * scale));
    EXPECT_TRUE(anyPixel(QRect(px - 6, axisRow + 8, 12, 14), kNavy)) << k;
  }
  EXPECT_FALSE(anyPixel(QRect(0, axisRow + 8, 4, 14), kNavy)) << "0 is outside";
}

TEST_F(PlotTest, SmallStepsWriteXLabelsUpwards) {
  plot->ApplyBounds({-0.5, 0.5, -10, 10});
  plot->SetAutoGrad(false);
  plot->SetPasGraduX(0.05);
  // Label 0.25 at column 300, between its neighbours at 280 and 320.
  const QRect box = boundingBox(QRect(291, 202, 19, 80), kNavy);
  ASSERT_FALSE(box.isEmpty());
  EXPECT_GT(box.height(), box.width());
  // Turned glyphs may reach one pixel beyond their advance.
  EXPECT_GE(box.top(), 199 + 8 - 1);
  plot->SetPasGraduX(0.1);
  const QRect flat = boundingBox(QRect(270, 202, 60, 80), kNavy);
  EXPECT_GT(flat.width(), flat.height());
}

TEST_F(PlotTest, DenseStepsAreBoundedAndNeverHang) {
  plot->SetAutoGrad(false);
  plot->SetPasGraduX(1e-12);
  plot->SetPasGraduY(1e-300);
  plot->SetShowGrille(true);
  EXPECT_DOUBLE_EQ(plot->PasGraduX(), 1e-12);
  // Rendered (or not) in bounded time; the axes are still there.
  EXPECT_EQ(pixel(60, 199), qRgb(0, 0, 0));
  plot->ApplyBounds({1e99, 1e99 + 1e90, -1e-90, 1e-90});
  plot->SetPasGraduX(1e80);
  plot->Redraw();
  SUCCEED();
}

// Printing draws the frame with its own plane, offset into a page frame: the
// frame must stay inside that area and follow the offsets.
TEST_F(PlotTest, DrawFrameOnAnOffsetPlane) {
  QImage page(300, 200, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    ::Canvas canvas(&page);
    canvas.setFont(plot->PlotFont());
    canvas.setPen(::Pen{clBlack, 2, PenStyle::Solid});
    TMyPlan plane;
    plane.Assign(plot->Plane(), false);
    plane.SetWidth(120); // 6 pixels per unit
    plane.SetHeight(100);
    plane.OffsetX = 150;
    plane.OffsetY = 50;
    plane.Canvas = &canvas;
    canvas.setClipRect(QRect(150, 50, 120, 100));
    plot->DrawFrame(plane);
  }
  EXPECT_EQ(page.pixel(149, 100), qRgb(255, 255, 255)); // outside the area
  EXPECT_EQ(page.pixel(150, 50), qRgb(239, 239, 239));  // inside: background
  EXPECT_EQ(page.pixel(269, 149), qRgb(239, 239, 239));
  EXPECT_EQ(page.pixel(270, 149), qRgb(255, 255, 255));
  EXPECT_EQ(page.pixel(200, 150), qRgb(255, 255, 255));
  EXPECT_EQ(page.pixel(165, 99), qRgb(0, 0, 0)); // x axis: row 50 + 50 − 1
  EXPECT_EQ(page.pixel(210, 70), qRgb(0, 0, 0)); // y axis: column 150 + 60
}

} // namespace

// ---------------------------------------------------------------------------
// Screens scaled above 100 %
// ---------------------------------------------------------------------------

namespace {

// A curve, the axes with their labels, on a 400 × 400 view.
void drawScene(TTraceurfx& p) {
  TFonction* f = p.Graphes().AddFonction(std::make_unique<TFonction>());
  f->SetFormula("3sin(x)+x/2");
  f->Pen.Width = 2;
  f->Pen.Color = kNavy;
  p.Redraw();
}

} // namespace

TEST_F(PlotTest, AtAScreenRatioTheDrawingIsFinerAndCoversTheSameLogicalArea) {
  plot->SetDrawingRatio(1);
  drawScene(*plot);
  const QImage one = plot->Drawing().copy();
  ASSERT_EQ(one.size(), QSize(400, 400));
  const QRectF all(0, 0, 400, 400);
  // The x axis away from its labels, a stretch of the curve, the labels under the axis.
  const QRectF axis(300, 180, 40, 40), curve(0, 0, 400, 400), labels(0, 203, 400, 30);
  const QRectF axisOne = inkBounds(one, rgbOf(clBlack), axis);
  const QRectF curveOne = inkBounds(one, rgbOf(kNavy), curve);
  const QRectF labelsOne = inkBounds(one, rgbOf(clBlack), labels);
  ASSERT_FALSE(axisOne.isEmpty());
  ASSERT_FALSE(curveOne.isEmpty());
  ASSERT_FALSE(labelsOne.isEmpty());

  for (double ratio : kCheckedRatios) {
    SCOPED_TRACE(ratio);
    plot->SetDrawingRatio(ratio);
    const QImage& fine = plot->Drawing();
    EXPECT_EQ(fine.devicePixelRatio(), ratio);
    EXPECT_EQ(fine.size(), QSize(int(std::ceil(400 * ratio)), int(std::ceil(400 * ratio))));
    // The same logical area, to within a device pixel's rounding.
    for (const auto& [area, ink, at1] : {std::tuple{axis, rgbOf(clBlack), axisOne},
                                         std::tuple{curve, rgbOf(kNavy), curveOne},
                                         std::tuple{labels, rgbOf(clBlack), labelsOne}}) {
      const QRectF at = inkBounds(fine, ink, area);
      EXPECT_NEAR(at.left(), at1.left(), 1.0);
      EXPECT_NEAR(at.top(), at1.top(), 1.0);
      EXPECT_NEAR(at.right(), at1.right(), 1.0);
      EXPECT_NEAR(at.bottom(), at1.bottom(), 1.0);
    }
    // Drawn at the screen's resolution, not the 1× picture enlarged.
    if (ratio != 1) {
      EXPECT_FALSE(isEnlargement(fine, one));
    }
    // What export, printing and the clipboard take does not depend on the screen.
    EXPECT_TRUE(samePixels(plot->Picture(), one));
  }
  // Back at 1 the pixel rules hold as before, pixel for pixel.
  plot->SetDrawingRatio(1);
  EXPECT_TRUE(samePixels(plot->Drawing(), one));
  EXPECT_FALSE(inkBounds(one, rgbOf(kNavy), all).isEmpty());
}

// The view follows the screen it is on (run with QT_SCALE_FACTOR=2 as well).
TEST_F(PlotTest, ScreenRatioIsTheScreens) {
  EXPECT_EQ(plot->DrawingRatio(), plot->devicePixelRatioF());
  EXPECT_EQ(plot->Drawing().devicePixelRatio(), plot->devicePixelRatioF());
  const QImage shown = plot->grab().toImage();
  EXPECT_EQ(shown.size(), plot->Drawing().size());
  EXPECT_EQ(plot->Picture().size(), QSize(400, 400));
}
