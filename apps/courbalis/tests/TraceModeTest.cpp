// The trace mode in the main window, headless: what the position panel says
// for the selected curve, the mark on the picture, the keys that move the
// point, and how the trace and the mouse tools exclude each other.
#include "FormCourbalis.h"
#include "MessageBox.h"
#include "TraceMode.h"
#include "Traceurfx.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class TraceTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    messageHook() = [](QWidget*, const MessageRequest& r) { return r.DefaultButton; };
    form = std::make_unique<TFormCourbalis>(dir.filePath(QStringLiteral("courbalis.ini")),
                                            QStringList());
    form->resize(1000, 700);
    // Shown, so that the plot takes its size in the window.
    form->show();
    QApplication::processEvents();
    ASSERT_GT(plot().Plane().Width(), 300);
    // 20 pixels per unit, x = −10 at the left border: pixel column c shows
    // x = c / 20 − 10 exactly.
    const int w = plot().Plane().Width(), h = plot().Plane().Height();
    plot().ApplyBounds({-10, -10 + w / 20.0, -h / 40.0, h / 40.0});
  }
  void TearDown() override {
    form.reset();
    messageHook() = nullptr;
    TFonction::EditorHook = nullptr;
    TDroite::EditorHook = nullptr;
  }

  TTraceurfx& plot() { return *form->MyTraceurfx; }
  TTraceMode& trace() { return *form->TraceMode; }
  QString panel() const { return form->Panelxy->text(); }

  TFonction& addFonction(const std::string& formula, const std::string& name = "f") {
    auto f = std::make_unique<TFonction>();
    f->SetFormula(formula);
    f->Name = name;
    f->Pen.Color = clRed;
    f->Pen.Width = 1;
    TFonction* added = plot().Graphes().AddFonction(std::move(f));
    form->RebuildObjectList();
    plot().Redraw();
    return *added;
  }
  TDroite& addDroite(double a, double b, double c) {
    auto d = std::make_unique<TDroite>();
    d->SetA(a);
    d->SetB(b);
    d->SetC(c);
    TDroite* added = plot().Graphes().AddDroite(std::move(d));
    form->RebuildObjectList();
    plot().Redraw();
    return *added;
  }
  // The mouse over the plot at the pixel column of x, no button held.
  void hover(double x, int row = 100) {
    const QPointF at((x + 10) * 20, row);
    QMouseEvent e(QEvent::MouseMove, at, plot().mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(&plot(), &e);
  }
  bool key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(&plot(), &e);
    return e.isAccepted();
  }

  QTemporaryDir dir;
  std::unique_ptr<TFormCourbalis> form;
};

TEST_F(TraceTest, TheCommandSitsWithTheViewTools) {
  QAction* a = trace().Action;
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text(), QStringLiteral("Trace"));
  EXPECT_EQ(a->toolTip(), QStringLiteral("Suivre la courbe sélectionnée"));
  EXPECT_TRUE(a->isCheckable());
  EXPECT_FALSE(a->isChecked());
  EXPECT_FALSE(a->icon().isNull());
  EXPECT_TRUE(form->MenuAffichage->actions().contains(a));
  ASSERT_TRUE(form->ToolbarView->actions().contains(a));
  QWidget* button = form->ToolbarView->widgetForAction(a);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->accessibleName(), QStringLiteral("Trace"));
  // Its own key, used by no other command of the window.
  ASSERT_FALSE(a->shortcut().isEmpty());
  for (QAction* other : form->findChildren<QAction*>())
    if (other != a) {
      EXPECT_NE(other->shortcut(), a->shortcut()) << other->text().toStdString();
    }
}

TEST_F(TraceTest, ThePanelTellsThePointOfTheSelectedCurve) {
  struct Case {
    const char* formula; // nullptr: a line
    double a, b, c;      // the line a x + b y + c = 0
    TIntervalle domain;
    double x;
    const char* text;
  } cases[] = {
      {"x^2", 0, 0, 0, IR, 1.5, "x = 1.5 ; f(x) = 2.25 ; pente = 3"},
      {"x^2", 0, 0, 0, IR, -2, "x = -2 ; f(x) = 4 ; pente = -4"},
      {"sin(x)", 0, 0, 0, IR, 0, "x = 0 ; f(x) = 0 ; pente = 1"},
      {"rac(x)", 0, 0, 0, IR, 0, "x = 0 ; f(x) = 0 ; pente = non définie"}, // a vertical tangent
      {"ln(x)", 0, 0, 0, IR, -1.5, "f n'est pas définie en x = -1.5"},
      {"1/x", 0, 0, 0, IR, 0, "f n'est pas définie en x = 0"},
      {"x^2", 0, 0, 0, a_b, 1.5, "f n'est pas définie en x = 1.5"}, // domain [0 ; 1]
      {"x^2", 0, 0, 0, a_b, 0.5, "x = 0.5 ; f(x) = 0.25 ; pente = 1"},
      {nullptr, 1, -1, 1, IR, 1.5, "(D) x = 1.5 ; y = 2.5 ; pente = 1"},
      {nullptr, 2, 0, -3, IR, -4, "(D) est verticale : x = 1.5, pas de pente"},
  };
  for (const Case& c : cases) {
    plot().Graphes().Clear();
    if (c.formula) {
      TFonction& f = addFonction(c.formula);
      f.Domain = c.domain;
      f.A = 0;
      f.B = 1;
    } else {
      addDroite(c.a, c.b, c.c);
    }
    form->SelectIndex(0);
    trace().SetOn(true);
    hover(c.x);
    EXPECT_EQ(panel().toStdString(), c.text) << (c.formula ? c.formula : "line") << " at " << c.x;
    trace().SetOn(false);
  }
}

TEST_F(TraceTest, FollowsTheSelectionAndTheFormula) {
  addFonction("x^2");
  addFonction("2x+1", "g");
  const QString before = panel();
  trace().Action->trigger();
  EXPECT_TRUE(trace().IsOn());
  EXPECT_EQ(panel(), QStringLiteral("Trace : choisissez une fonction ou une droite dans la liste"));
  form->SelectIndex(1);
  hover(1.5);
  EXPECT_EQ(panel(), QStringLiteral("x = 1.5 ; g(x) = 4 ; pente = 2"));
  form->SelectIndex(0);
  EXPECT_EQ(panel(), QStringLiteral("x = 1.5 ; f(x) = 2.25 ; pente = 3"));
  // The function edited: the next drawing tells its new values.
  static_cast<TFonction*>(plot().Graphes().Graph(0))->SetFormula("x^3");
  plot().Redraw();
  EXPECT_EQ(panel().toStdString(), "x = 1.5 ; f(x) = 3.38 ; pente = 6.75");
  // Off: the panel is given back as it was.
  trace().Action->trigger();
  EXPECT_FALSE(trace().IsOn());
  EXPECT_EQ(panel(), before);
  hover(2);
  EXPECT_EQ(panel(), QString::asprintf("x=%.2f | y=%.2f", 2.0, plot().Ymax() - 5))
      << "the position readout again";
}

TEST_F(TraceTest, TheKeysMoveThePointAndLeaveTheView) {
  addFonction("x^2");
  form->SelectIndex(0);
  trace().SetOn(true);
  hover(1.5);
  const TBounds view = plot().Bounds();
  struct Step {
    int key;
    Qt::KeyboardModifiers mods;
    double x;
  } steps[] = {
      {Qt::Key_Right, Qt::NoModifier, 1.55}, // one pixel
      {Qt::Key_Right, Qt::NoModifier, 1.6},
      {Qt::Key_Left, Qt::KeypadModifier, 1.55},
      {Qt::Key_Right, Qt::ShiftModifier, 1.55 + plot().PasGraduX()}, // one graduation step
      {Qt::Key_Left, Qt::ShiftModifier, 1.55},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(key(s.key, s.mods));
    EXPECT_NEAR(trace().X(), s.x, 1e-12);
    EXPECT_EQ(plot().Bounds(), view) << "the arrows move the point, not the view";
  }
  EXPECT_EQ(panel(), QStringLiteral("x = 1.55 ; f(x) = 2.4 ; pente = 3.1"));
  // Up and down still pan, and the point stays at its x.
  EXPECT_TRUE(key(Qt::Key_Up));
  EXPECT_NE(plot().Bounds(), view);
  EXPECT_NEAR(trace().X(), 1.55, 1e-12);
  // Off, the arrows pan again.
  trace().SetOn(false);
  const TBounds panned = plot().Bounds();
  key(Qt::Key_Right);
  EXPECT_GT(plot().Xmin(), panned.Xmin);
}

TEST_F(TraceTest, TheMarkIsDrawnInTheCurvesColourAndGoesWithTheTrace) {
  addFonction("x^2");
  form->SelectIndex(0);
  const QImage without = plot().Drawing().copy();
  trace().SetOn(true);
  hover(1.5);
  const QImage with = plot().Drawing().copy();
  const QPoint at = plot().Plane().WorldToPixel(1.5, 2.25);
  // Every changed pixel is near the point, and in the curve's colour.
  int changed = 0;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x) {
      if (with.pixel(x, y) == without.pixel(x, y)) continue;
      ++changed;
      EXPECT_LE(std::abs(x - at.x()), 14) << x << "," << y;
      EXPECT_LE(std::abs(y - at.y()), 14) << x << "," << y;
      EXPECT_EQ(with.pixel(x, y), qRgb(colorRed(clRed), colorGreen(clRed), colorBlue(clRed)))
          << x << "," << y;
    }
  EXPECT_GT(changed, 30);
  // A point beyond the view leaves the picture as it was.
  hover(-30);
  EXPECT_EQ(plot().Drawing(), without);
  hover(1.5);
  trace().SetOn(false);
  EXPECT_EQ(plot().Drawing(), without);
}

TEST_F(TraceTest, TraceAndMouseToolsExcludeEachOther) {
  for (QAction* tool : {form->ToolZoom, form->ToolDeplaceXY, form->ToolDeplaceX,
                        form->ToolDeplaceY, form->TBItem17, form->TBItem18, form->TBItem19}) {
    tool->trigger();
    ASSERT_TRUE(tool->isChecked());
    trace().Action->trigger();
    EXPECT_TRUE(trace().IsOn());
    EXPECT_FALSE(tool->isChecked()) << tool->text().toStdString();
    TTraceurfx& p = plot();
    EXPECT_FALSE(p.BoxZoom() || p.MoveX() || p.MoveY() || p.MoveXY() || p.ZoomAxeX() ||
                 p.ZoomAxeY() || p.ZoomAxeXY())
        << tool->text().toStdString();
    tool->trigger();
    EXPECT_TRUE(tool->isChecked());
    EXPECT_FALSE(trace().IsOn()) << tool->text().toStdString();
    EXPECT_FALSE(trace().Action->isChecked());
    tool->trigger(); // off again for the next one
  }
}

} // namespace
