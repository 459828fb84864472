// Moving about the plot without the tool bar: the wheel, the middle button and
// the keys, checked on the bounds they leave, the views "Zoom précédent" goes
// back through, and the mouse tools they must leave alone.
#include "Traceurfx.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A 400 × 400 plot on −10…10 × −10…10: 20 pixels per unit both ways,
// automatic steps 2 and 2.
class NavigationTest : public ::testing::Test {
protected:
  void SetUp() override {
    plot = std::make_unique<TTraceurfx>();
    plot->resize(400, 400);
    plot->show();
    QCoreApplication::processEvents();
    plot->ApplyBounds({-10, 10, -10, 10});
    plot->OnXminChange = [this](TTraceurfx*, double v) { reported.Xmin = v; };
    plot->OnXmaxChange = [this](TTraceurfx*, double v) { reported.Xmax = v; };
    plot->OnYminChange = [this](TTraceurfx*, double v) { reported.Ymin = v; };
    plot->OnYmaxChange = [this](TTraceurfx*, double v) { reported.Ymax = v; };
    reported = {0, 0, 0, 0};
  }

  // One wheel event with this angle, the cursor at `at`.
  void wheel(QPointF at, int angle, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWheelEvent e(at, plot->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot.get(), &e);
  }
  // Returns whether the plot took the key.
  bool key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(plot.get(), &e);
    return e.isAccepted();
  }
  void middleDrag(const std::vector<QPoint>& path) {
    QTest::mousePress(plot.get(), Qt::MiddleButton, Qt::NoModifier, path.front());
    for (size_t i = 1; i < path.size(); ++i)
      QTest::mouseMove(plot.get(), path[i]);
    QTest::mouseRelease(plot.get(), Qt::MiddleButton, Qt::NoModifier, path.back());
  }
  // The world point shown at a pixel of the plot.
  QPointF worldAt(QPointF p) const {
    return {plot->Xmin() + p.x() / plot->Plane().ScaleX(),
            plot->Ymax() - p.y() / plot->Plane().ScaleY()};
  }
  void expectBounds(const TBounds& b, double tolerance = 1e-9) const {
    EXPECT_NEAR(plot->Xmin(), b.Xmin, tolerance);
    EXPECT_NEAR(plot->Xmax(), b.Xmax, tolerance);
    EXPECT_NEAR(plot->Ymin(), b.Ymin, tolerance);
    EXPECT_NEAR(plot->Ymax(), b.Ymax, tolerance);
  }
  // The side panel hears of every change: the last bounds reported are those shown.
  void expectReported() const { EXPECT_EQ(reported, plot->Bounds()); }

  std::unique_ptr<TTraceurfx> plot;
  TBounds reported;
};

// ---------------------------------------------------------------------------
// The wheel
// ---------------------------------------------------------------------------

TEST_F(NavigationTest, WheelZoomsByTheButtonsFactorAroundTheCursor) {
  struct Case {
    QPointF at;
    int angle;
    double factor; // of each range
  } cases[] = {
      {{100, 100}, 120, 3.0 / 5},     {{100, 100}, -120, 5.0 / 3}, {{0, 0}, 120, 3.0 / 5},
      {{399, 399}, -120, 5.0 / 3},    {{200, 200}, 240, 9.0 / 25}, // two notches at once
      {{37.25, 311.5}, 120, 3.0 / 5}, // a touchpad's cursor between pixels
  };
  for (const Case& c : cases) {
    plot->ApplyBounds({-10, 10, -10, 10});
    plot->SetRepere(RepereOrthoCentre);
    reported = {0, 0, 0, 0};
    const QPointF held = worldAt(c.at);
    const double pixel = 1 / plot->Plane().ScaleX();
    wheel(c.at, c.angle);
    SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y() << " by " << c.angle);
    EXPECT_NEAR(plot->Xmax() - plot->Xmin(), 20 * c.factor, 1e-9);
    EXPECT_NEAR(plot->Ymax() - plot->Ymin(), 20 * c.factor, 1e-9);
    // The point under the cursor is still there, to within a pixel of the new view.
    const QPointF now = worldAt(c.at);
    EXPECT_LT(std::fabs(now.x() - held.x()), pixel * c.factor);
    EXPECT_LT(std::fabs(now.y() - held.y()), pixel * c.factor);
    EXPECT_EQ(plot->Repere(), RepereQcq) << "as the zoom buttons";
    expectReported();
    EXPECT_DOUBLE_EQ(plot->PasGraduX(), TTraceurfx::AutoStep(plot->Xmax() - plot->Xmin(), 400));
  }
}

TEST_F(NavigationTest, SmallWheelDeltasAddUpToNotches) {
  // A touchpad: three quarters of a notch do nothing yet, the fourth zooms.
  for (int i = 0; i < 3; ++i)
    wheel({200, 200}, 30);
  expectBounds({-10, 10, -10, 10});
  wheel({200, 200}, 30);
  expectBounds({-6, 6, -6, 6});
  // Turning back starts afresh: what was gathered the other way is dropped.
  wheel({200, 200}, 90);
  wheel({200, 200}, -60);
  wheel({200, 200}, 60);
  expectBounds({-6, 6, -6, 6});
  wheel({200, 200}, -60);
  wheel({200, 200}, -60);
  expectBounds({-10, 10, -10, 10});
  // A horizontal swipe is no zoom.
  QWheelEvent sideways(QPointF(200, 200), plot->mapToGlobal(QPointF(200, 200)), QPoint(),
                       QPoint(120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(plot.get(), &sideways);
  expectBounds({-10, 10, -10, 10});
}

TEST_F(NavigationTest, WheelStopsShortOfBoundsThatCannotBeShown) {
  for (int i = 0; i < 600; ++i)
    wheel({13, 377}, -120);
  EXPECT_TRUE(TTraceurfx::ValidRange(plot->Xmin(), plot->Xmax()));
  EXPECT_TRUE(TTraceurfx::ValidRange(plot->Ymin(), plot->Ymax()));
  EXPECT_LE(std::fabs(plot->Xmin()), 1e100);
  for (int i = 0; i < 1500; ++i)
    wheel({13, 377}, 120);
  EXPECT_TRUE(TTraceurfx::ValidRange(plot->Xmin(), plot->Xmax()));
  EXPECT_TRUE(TTraceurfx::ValidRange(plot->Ymin(), plot->Ymax()));
  // A burst of a thousand notches zooms a few steps, not a thousand.
  plot->ApplyBounds({-10, 10, -10, 10});
  wheel({200, 200}, 120 * 1000);
  EXPECT_GT(plot->Xmax() - plot->Xmin(), 1e-3);
}

// ---------------------------------------------------------------------------
// "Zoom précédent"
// ---------------------------------------------------------------------------

TEST_F(NavigationTest, PreviousZoomWalksBackThroughEveryStep) {
  const TBounds start = plot->Bounds();
  wheel({100, 300}, 120);
  const TBounds afterWheel = plot->Bounds();
  middleDrag({{200, 200}, {220, 210}, {240, 220}, {260, 230}}); // one drag, one step
  const TBounds afterDrag = plot->Bounds();
  plot->ZoomOut();
  const TBounds afterButton = plot->Bounds();
  key(Qt::Key_Right);
  key(Qt::Key_Plus);
  const TBounds afterKeyPan = {afterButton.Xmin + 2, afterButton.Xmax + 2, afterButton.Ymin,
                               afterButton.Ymax};
  for (const TBounds& b : {afterKeyPan, afterButton, afterDrag, afterWheel, start}) {
    plot->PreviousZoom();
    expectBounds(b);
    expectReported();
  }
  // Used up: it goes back and forth between the last two views.
  plot->PreviousZoom();
  expectBounds(afterWheel);
  plot->PreviousZoom();
  expectBounds(start);
}

TEST_F(NavigationTest, PreviousZoomRemembersALimitedNumberOfViews) {
  const int steps = TTraceurfx::MaxPreviousViews + 20;
  std::vector<TBounds> views{plot->Bounds()};
  for (int i = 0; i < steps; ++i) {
    key(i % 2 ? Qt::Key_Up : Qt::Key_Right);
    views.push_back(plot->Bounds());
  }
  for (int i = 0; i < TTraceurfx::MaxPreviousViews; ++i)
    plot->PreviousZoom();
  expectBounds(views[steps - TTraceurfx::MaxPreviousViews], 1e-6);
  plot->PreviousZoom(); // the older ones are forgotten: back and forth now
  expectBounds(views[steps - TTraceurfx::MaxPreviousViews + 1], 1e-6);
}

// ---------------------------------------------------------------------------
// The middle button
// ---------------------------------------------------------------------------

TEST_F(NavigationTest, MiddleDragPansWhateverToolIsOnAndLeavesItOn) {
  struct Case {
    void (TTraceurfx::*set)(bool); // nullptr: no tool
    bool (TTraceurfx::*on)() const;
    Qt::CursorShape cursor;
  } cases[] = {
      {nullptr, nullptr, Qt::ArrowCursor},
      {&TTraceurfx::SetBoxZoom, &TTraceurfx::BoxZoom, Qt::CrossCursor},
      {&TTraceurfx::SetMoveX, &TTraceurfx::MoveX, Qt::OpenHandCursor},
      {&TTraceurfx::SetMoveY, &TTraceurfx::MoveY, Qt::OpenHandCursor},
      {&TTraceurfx::SetZoomAxeXY, &TTraceurfx::ZoomAxeXY, Qt::SizeAllCursor},
      {&TTraceurfx::SetZoomAxeY, &TTraceurfx::ZoomAxeY, Qt::SizeVerCursor},
  };
  for (const Case& c : cases) {
    plot->ApplyBounds({-10, 10, -10, 10});
    if (c.set) (plot.get()->*c.set)(true);
    const QImage before = plot->Drawing().copy();
    // 40 pixels right and 20 down, in two moves: 2 units and 1 unit.
    QTest::mousePress(plot.get(), Qt::MiddleButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(plot->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseMove(plot.get(), QPoint(120, 110));
    QTest::mouseMove(plot.get(), QPoint(140, 120));
    QTest::mouseRelease(plot.get(), Qt::MiddleButton, Qt::NoModifier, QPoint(140, 120));
    expectBounds({-12, 8, -9, 11});
    expectReported();
    EXPECT_NE(plot->Drawing(), before);
    EXPECT_EQ(plot->cursor().shape(), c.cursor) << "the tool's own cursor again";
    if (c.set) {
      EXPECT_TRUE((plot.get()->*c.on)()) << "the tool stays on";
      (plot.get()->*c.set)(false);
    }
  }
}

TEST_F(NavigationTest, ToolsWorkAsBeforeAfterTheWheelAndTheMiddleButton) {
  wheel({200, 200}, -120); // −50/3…50/3: 12 pixels per unit
  middleDrag({{200, 200}, {200, 200}}); // a click that does not move is no view
  plot->ApplyBounds({-10, 10, -10, 10});
  plot->SetMoveX(true);
  QTest::mousePress(plot.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  QTest::mouseMove(plot.get(), QPoint(140, 120));
  QTest::mouseRelease(plot.get(), Qt::LeftButton, Qt::NoModifier, QPoint(140, 120));
  expectBounds({-12, 8, -10, 10});

  plot->SetBoxZoom(true);
  plot->ApplyBounds({-10, 10, -10, 10});
  QTest::mousePress(plot.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  QTest::mouseMove(plot.get(), QPoint(200, 200));
  QTest::mouseMove(plot.get(), QPoint(300, 300));
  QTest::mouseRelease(plot.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
  expectBounds({-5, 5, -5, 5});
  EXPECT_TRUE(plot->BoxZoom());
  // The box zoom is still no step of "Zoom précédent": back to the wheel's start.
  plot->PreviousZoom();
  expectBounds({-10, 10, -10, 10});
}

// ---------------------------------------------------------------------------
// The keys
// ---------------------------------------------------------------------------

TEST_F(NavigationTest, PlusAndMinusZoomAroundTheCentre) {
  plot->ApplyBounds({0, 20, -10, 10});
  EXPECT_TRUE(key(Qt::Key_Plus, Qt::ShiftModifier)); // "+" is shifted on many layouts
  expectBounds({4, 16, -6, 6});
  expectReported();
  EXPECT_TRUE(key(Qt::Key_Minus, Qt::KeypadModifier));
  expectBounds({0, 20, -10, 10});
  EXPECT_TRUE(key(Qt::Key_Plus));
  expectBounds({4, 16, -6, 6});
  EXPECT_FALSE(key(Qt::Key_Plus, Qt::ControlModifier));
  expectBounds({4, 16, -6, 6});
}

TEST_F(NavigationTest, ArrowsPanByOneGraduationStep) {
  struct Case {
    int key;
    TBounds after; // from −10…10 with steps 2
  } cases[] = {
      {Qt::Key_Left, {-12, 8, -10, 10}},
      {Qt::Key_Right, {-8, 12, -10, 10}},
      {Qt::Key_Up, {-10, 10, -8, 12}},
      {Qt::Key_Down, {-10, 10, -12, 8}},
  };
  for (const Case& c : cases) {
    plot->ApplyBounds({-10, 10, -10, 10});
    reported = {0, 0, 0, 0};
    EXPECT_TRUE(key(c.key));
    expectBounds(c.after);
    // Only the axis that moved is reported.
    const bool alongX = c.after.Xmin != -10;
    EXPECT_EQ(reported.Xmax, alongX ? plot->Xmax() : 0);
    EXPECT_EQ(reported.Ymax, alongX ? 0 : plot->Ymax());
  }
  // A step far from the view's size gives way to a tenth of the view.
  plot->ApplyBounds({-10, 10, -10, 10});
  plot->SetAutoGrad(false);
  plot->SetPasGraduX(50);
  plot->SetPasGraduY(0.01);
  key(Qt::Key_Right);
  key(Qt::Key_Up);
  expectBounds({-8, 12, -8, 12});
  // Arrows with a modifier are someone else's (the trace moves with Shift).
  EXPECT_FALSE(key(Qt::Key_Right, Qt::ShiftModifier));
  EXPECT_FALSE(key(Qt::Key_Left, Qt::ControlModifier));
  expectBounds({-8, 12, -8, 12});
}

TEST_F(NavigationTest, OtherKeysGoOnToTheWindow) {
  // F1 opens the help from the window: the plot must not swallow it.
  for (int k : {int(Qt::Key_F1), int(Qt::Key_A), int(Qt::Key_Return), int(Qt::Key_Escape)})
    EXPECT_FALSE(key(k)) << k;
  expectBounds({-10, 10, -10, 10});
}

// ---------------------------------------------------------------------------
// Drawing over the kept picture
// ---------------------------------------------------------------------------

TEST_F(NavigationTest, RedrawOverRepaintsOnlyTheTopLayer) {
  TFonction* f = plot->Graphes().AddFonction(std::make_unique<TFonction>());
  f->SetFormula("3sin(x)+x/2");
  f->Pen.Width = 3;
  int under = 0;
  plot->DrawUnder = [&](TMyPlan&) { ++under; };
  double markX = 0;
  plot->DrawOver = [&](TMyPlan& plan) {
    plan.Canvas->setPen(::Pen{clRed, 3, PenStyle::Solid});
    const QPoint p = plan.WorldToPixel(markX, 0);
    plan.Canvas->ellipse(p.x() - 6, p.y() - 6, p.x() + 7, p.y() + 7);
  };
  // Kept only on request: the copy costs the whole picture at every redraw.
  plot->Redraw();
  plot->RedrawOver();
  EXPECT_EQ(under, 2) << "nothing kept: a full rendering";
  under = 0;
  plot->KeepOverBase = true;
  plot->Redraw();
  const QImage first = plot->Drawing().copy();
  const QImage shared = plot->Drawing();
  EXPECT_EQ(under, 1);

  markX = 4;
  plot->RedrawOver();
  EXPECT_EQ(under, 1) << "the objects are not drawn again";
  const QImage moved = plot->Drawing().copy();
  EXPECT_NE(moved, first);
  EXPECT_EQ(shared, first) << "a copy taken before keeps its pixels";
  // The very pixels of a full rendering: the old mark is gone.
  plot->Redraw();
  EXPECT_EQ(plot->Drawing(), moved);

  // Without a top layer, or after a change of size, it renders in full.
  plot->resize(300, 200);
  QCoreApplication::processEvents();
  under = 0;
  plot->RedrawOver();
  EXPECT_EQ(under, 0) << "the resize rendered already";
  plot->DrawOver = nullptr;
  plot->RedrawOver();
  EXPECT_EQ(under, 1);
}

} // namespace
