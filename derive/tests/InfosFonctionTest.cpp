/*
 * Google Test checks of TInfosFonctionForm: its layout, the function and derivative it shows,
 * where the curve meets the axes and its local extrema. The fixture replaces the form's static
 * ErrorHook with one that collects each message, so a failure is recorded instead of shown, and
 * TearDown puts the previous hook back. Fill is used to fill a form for inspection. Execute is
 * driven through a zero-delay QTimer, whose callback runs inside the dialog's modal loop (or after
 * it, when none opens) to inspect and close it.
 */
#include "InfosFonction.h"

#include "MathExpress.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class InfosFonctionTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The previous hook is kept so TearDown can restore it; left in place, the lambda would keep
    // this fixture's `this` after the fixture is destroyed.
    saved = TInfosFonctionForm::ErrorHook;
    TInfosFonctionForm::ErrorHook = [this](QWidget*, const QString& m) { messages << m; };
  }
  void TearDown() override { TInfosFonctionForm::ErrorHook = saved; }
  std::function<void(QWidget*, const QString&)> saved;
  QStringList messages;
};

// findChildren searches all descendants, not just direct children, so titles of nested group boxes
// are collected too.
QStringList groupTitles(const QWidget& w) {
  QStringList titles;
  for (const QGroupBox* g : w.findChildren<QGroupBox*>())
    titles << g->title();
  return titles;
}

TEST_F(InfosFonctionTest, Layout) {
  TInfosFonctionForm form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("infos generales"));
  const QStringList titles = groupTitles(form);
  // Titles contain non-ASCII characters, so the literals are read as UTF-8 before comparison.
  for (const char* t : {"la fonction", "la deriveé", "intersection avec l'axe (OX)",
                        "intersection avec l'axe (OY)", "point d'extrimité locaux"})
    EXPECT_TRUE(titles.contains(QString::fromUtf8(t))) << t;
  EXPECT_EQ(form.LabelOX->text(), QStringLiteral("pas d'intersection"));
  EXPECT_EQ(form.LabelOY->text(), QStringLiteral("pas d'intersection"));
  EXPECT_EQ(form.ButtonOk->text(), QStringLiteral("Ok"));
  for (TMathExpress* m : {form.MathExpressfx, form.MathExpressdiff}) {
    EXPECT_EQ(m->fontName(), QStringLiteral("Lucida Console"));
    EXPECT_EQ(m->fontSize(), 14);
    EXPECT_EQ(m->minHeight(), 80);
    EXPECT_EQ(m->BackColor(), TColor(16119285));
  }
}

TEST_F(InfosFonctionTest, ShowsTheFunctionAndItsDerivative) {
  struct {
    const char* Name;
    const char* Formula;
    const char* Fx;
    const char* Diff;
  } cases[] = {
      {"f", "x*sin(x)", "f(x)=x*sin(x)", "f'(x)=sin(x)+cos(x)*x"},
      {"g", "x^2", "g(x)=x^2", "g'(x)=2*x"},
      // as typed in the function editor: implicit products, any letter case
      {"h", "3x^2-X", "h(x)=3x^2-X", "h'(x)=2*x*3-1"},
  };
  // Each case builds a fresh form so labels from one case cannot carry over to the next.
  for (const auto& c : cases) {
    TInfosFonctionForm form;
    ASSERT_TRUE(form.Fill(c.Name, c.Formula, {})) << c.Formula;
    EXPECT_EQ(form.MathExpressfx->Formule(), QString::fromUtf8(c.Fx));
    EXPECT_EQ(form.MathExpressdiff->Formule(), QString::fromUtf8(c.Diff));
    ASSERT_NE(form.MathExpressdiff->picture(), nullptr);
    // Same minimum height that Layout checks, kept after a formula is rendered.
    EXPECT_GE(form.MathExpressdiff->height(), 80);
  }
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(InfosFonctionTest, FailureIsReportedAndNothingShown) {
  struct {
    const char* Formula;
    const char* Message; // nullptr: the arithmetic error
  } cases[] = {
      {"rac(x", "Error in formula."}, {"x/0", nullptr}, {"x*(x/(0*x))", "Dividion by zero."}};
  for (const auto& c : cases) {
    messages.clear();
    TInfosFonctionForm form;
    bool shown = false;
    // With a zero delay, this runs at the next turn of an event loop; if Execute opened a modal
    // dialog, its loop would run this, flag it and close it.
    QTimer::singleShot(0, [&] {
      if (QApplication::activeModalWidget()) {
        shown = true;
        QApplication::activeModalWidget()->close();
      }
    });
    EXPECT_FALSE(form.Execute("f", c.Formula, {})) << c.Formula;
    // When Execute returns without a dialog, the pending timer only runs here and must find no
    // modal widget.
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    // Exactly one message per failing formula; for the arithmetic case only a non-empty text is
    // required.
    ASSERT_EQ(messages.size(), 1) << c.Formula;
    if (c.Message)
      EXPECT_EQ(messages[0], QString::fromUtf8(c.Message));
    else
      EXPECT_FALSE(messages[0].isEmpty());
  }
}

TEST_F(InfosFonctionTest, ExecuteShowsTheDialog) {
  TInfosFonctionForm form;
  QString diff;
  // Runs inside the modal loop; clicking Ok ends it so Execute can return true.
  QTimer::singleShot(0, [&] {
    ASSERT_EQ(QApplication::activeModalWidget(), &form);
    diff = form.MathExpressdiff->Formule();
    form.ButtonOk->click();
  });
  EXPECT_TRUE(form.Execute("f", "x*sin(x)", {}));
  EXPECT_EQ(diff, QStringLiteral("f'(x)=sin(x)+cos(x)*x"));
}

// Where the curve meets the axes: (OY) at (0 ; f(0)) when 0 is in the domain
// and f(0) is defined, (OX) at the roots in the domain within the view.
TEST_F(InfosFonctionTest, ShowsTheIntersectionsWithTheAxes) {
  const QString none = QStringLiteral("pas d'intersection");
  const struct {
    const char* Formula;
    // As the cases use it, e.g. {a_b, 1, 5, -10, 10} for x^2-3 keeps only x = 1.73205080756888,
    // since -1.73… and 0 lie outside [1 ; 5], so (OY) reports no intersection.
    FunctionView View;
    QString OX, OY;
  } cases[] = {
      {"x^2-3", {}, "x = -1.73205080756888\nx = 1.73205080756888", "(0 ; -3)"},
      // the domain keeps the negative root and the origin out
      {"x^2-3", {a_b, 1, 5, -10, 10}, "x = 1.73205080756888", none},
      {"x^2-3", {b_PInf, 0, 0, -10, 10}, "x = 1.73205080756888", "(0 ; -3)"},
      {"x^2-3", {MInf_a, 0, -1, -10, 10}, "x = -1.73205080756888", none},
      // only what the view shows
      {"x^2-3", {IR, 0, 0, 0.5, 1}, none, "(0 ; -3)"},
      {"(x-1)^2*(x+2)", {}, "x = -2\nx = 1", "(0 ; 2)"},
      {"x^2+1", {}, none, "(0 ; 1)"},
      {"1/x", {}, none, none},
      {"ln(x)", {}, "x = 1", none},
      {"tan(x)", {IR, 0, 0, 1, 2}, none, "(0 ; 0)"},
      {"0*x", {IR, 0, 0, -2, 3}, "x ∈ [-2 ; 3]", "(0 ; 0)"},
      {"sin(x)", {IR, 0, 0, -1, 100},
       "x = 0\nx = 3.14159265358979\nx = 6.28318530717959\nx = 9.42477796076938\n"
       "x = 12.5663706143592\nx = 15.707963267949\nx = 18.8495559215388\nx = 21.9911485751286\n"
       "x = 25.1327412287183\nx = 28.2743338823081\nx = 31.4159265358979\nx = 34.5575191894877\n"
       "… et d'autres",
       "(0 ; 0)"},
  };
  for (const auto& c : cases) {
    TInfosFonctionForm form;
    ASSERT_TRUE(form.Fill("f", c.Formula, c.View)) << c.Formula;
    EXPECT_EQ(form.LabelOX->text(), c.OX) << c.Formula;
    EXPECT_EQ(form.LabelOY->text(), c.OY) << c.Formula;
  }
  EXPECT_TRUE(messages.isEmpty());
}

} // namespace

namespace {

// The local extrema in the visible domain, 15 digits, as the roots are.
TEST_F(InfosFonctionTest, ShowsTheLocalExtrema) {
  // Example: f(x)=x with {a_b, -1, 2, …} has no critical point, yet its bounds give minimum (-1 ;
  // -1) and maximum (2 ; 2).
  const struct {
    const char* Formula;
    FunctionView View;
    QString Extrema;
  } cases[] = {
      {"x^2-3", {}, "minimum : (0 ; -3)"},
      {"x^3-3*x", {}, "maximum : (-1 ; 2)\nminimum : (1 ; -2)"},
      {"x", {}, "aucun"},
      {"1/x", {}, "aucun"},
      {"x^2-3", {IR, 0, 0, 0.5, 1}, "aucun"}, // outside the view
      {"x", {a_b, -1, 2, -10, 10}, "minimum : (-1 ; -1)\nmaximum : (2 ; 2)"}, // at the domain's bounds
  };
  for (const auto& c : cases) {
    TInfosFonctionForm form;
    ASSERT_TRUE(form.Fill("f", c.Formula, c.View)) << c.Formula;
    EXPECT_EQ(form.LabelExtremums->text(), c.Extrema) << c.Formula;
  }
  EXPECT_TRUE(messages.isEmpty());
}

} // namespace
