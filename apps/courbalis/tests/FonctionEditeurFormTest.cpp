// The function editor driven as a user would, headless.
#include "FonctionEditeurForm.h"
#include "BoundSpinBox.h"
#include "EditorTestSupport.h"
#include "Graph_Unit.h"
#include "MathExpress.h"
#include "MyComboColorUnit.h"
#include "MyText.h"
#include "PenCombos.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace {

// Same layout as the line editor's test: messages comes before dlg, so the recording hook outlives
// the dialog.
class FonctionEditorTest : public ::testing::Test {
protected:
  QLineEdit* formula() { return dlg.FonctionFormule->edit(); }
  void retype(const QString& text) {
    formula()->selectAll();
    QTest::keyClick(formula(), Qt::Key_Backspace);
    QTest::keyClicks(formula(), text);
  }
  // The indicator's current picture, used to tell the correct state from the error state.
  QImage indicator() { return dlg.Image1->pixmap().toImage(); }

  RecordedMessages messages;
  TFonctionEditeurForm dlg;
};

// The dialog is loaded and shown without EditFonction so each keystroke can be checked straight
// away. The defaults checked first are the title, the indicator's tooltip and 16×16 size, the
// display font, and the caption built from the name "f".
TEST_F(FonctionEditorTest, IndicatorAndTypesetFormulaFollowEveryKeystroke) {
  TFonction fn;
  dlg.LoadFrom(fn);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Editer une fonction"));
  EXPECT_EQ(dlg.Image1->toolTip(), QStringLiteral("indique s'il y des erreurs "));
  EXPECT_EQ(dlg.Image1->size(), QSize(16, 16));
  EXPECT_EQ(dlg.MathExpress1->fontSize(), 18);
  EXPECT_EQ(dlg.MathExpress1->fontName(), QStringLiteral("Lucida Console"));
  EXPECT_EQ(dlg.FonctionFormule->MyEditCaption(), QStringLiteral("f(x)="));

  // After each keystroke: the indicator picture and what the display shows
  // (it keeps the last correct formula while the text has an error).
  struct Step {
    QChar key;
    int indicator;
    const char* shown;
  } steps[] = {
      {u'x', 0, "f(x)=x"},       {u'^', 1, "f(x)=x"},   {u'2', 0, "f(x)=x^2"},
      {u'+', 1, "f(x)=x^2"},     {u'(', 1, "f(x)=x^2"}, {u'1', 1, "f(x)=x^2"},
      {u')', 0, "f(x)=x^2+(1)"},
  };
  // The picture at load is taken as the correct one, and every later step with indicator 0 must
  // show the same picture.
  const QImage correct = indicator();
  int widthBefore = 0;
  for (const Step& s : steps) {
    // Trace: "x" is correct. "^" is incomplete, so the display keeps "x". "2" gives "x^2". "+",
    // "(" and "1" stay in error because the formula is unfinished or the parenthesis is unclosed.
    // ")" makes "x^2+(1)" correct and shown.
    QTest::keyClick(formula(), s.key.toLatin1());
    EXPECT_EQ(dlg.IndicatorIndex(), s.indicator) << s.shown;
    EXPECT_EQ(dlg.MathExpress1->Formule(), QString::fromLatin1(s.shown));
    if (s.indicator == 0) {
      EXPECT_EQ(indicator(), correct);
      ASSERT_NE(dlg.MathExpress1->picture(), nullptr);
      // The typeset picture never gets narrower while the correct formula only grows.
      EXPECT_GE(dlg.MathExpress1->picture()->width(), widthBefore);
      widthBefore = dlg.MathExpress1->picture()->width();
    } else {
      EXPECT_NE(indicator(), correct);
    }
  }

  // A new name rebuilds the caption first, then the display follows.
  dlg.FonctionCaption->setCurrentIndex(1);
  EXPECT_EQ(dlg.FonctionFormule->MyEditCaption(), QStringLiteral("g(x)="));
  EXPECT_EQ(dlg.MathExpress1->Formule(), QStringLiteral("g(x)=x^2+(1)"));
  QStringList offered;
  for (int i = 0; i < dlg.FonctionCaption->count(); ++i)
    offered << dlg.FonctionCaption->itemText(i);
  // The name list offers these six names in this order.
  EXPECT_EQ(offered, QStringList({"f", "g", "h", "p", "q", "m"}));
}

// The domain kind decides which bounds can be edited: IR uses neither, a_b uses both, MInf_a uses
// only b and b_PInf uses only a.
TEST_F(FonctionEditorTest, DomainKindEnablesTheBoundsItUses) {
  TFonction fn;
  fn.Domain = MInf_a;
  dlg.LoadFrom(fn);
  EXPECT_FALSE(dlg.Fonction_a->isEnabled());
  EXPECT_TRUE(dlg.Fonction_b->isEnabled());

  struct Case {
    TIntervalle kind;
    bool a, b;
  } cases[] = {{IR, false, false}, {a_b, true, true}, {MInf_a, false, true}, {b_PInf, true, false}};
  dlg.show();
  dlg.FonctionInterval->setFocus();
  // Chosen with the keyboard, as a user would, from the first item down.
  QTest::keyClick(dlg.FonctionInterval, Qt::Key_Home);
  for (const Case& c : cases) {
    EXPECT_EQ(dlg.FonctionInterval->IntervalType(), c.kind);
    EXPECT_EQ(dlg.Fonction_a->isEnabled(), c.a) << int(c.kind);
    EXPECT_EQ(dlg.Fonction_b->isEnabled(), c.b) << int(c.kind);
    QTest::keyClick(dlg.FonctionInterval, Qt::Key_Down);
  }
}

// Units are value × 10000, rounded. -2.25 gives -22500. 1234567.12345 gives 12345671234.5, which
// rounds to 12345671235. stepUp adds 5000 units, a half: -22500 + 5000 = -17500.
TEST_F(FonctionEditorTest, BoundBoxesHoldTenThousandthsAndStepByAHalf) {
  TFonction fn;
  fn.Domain = a_b;
  fn.A = -2.25;
  fn.B = 1234567.12345; // beyond the four decimals: rounded
  dlg.LoadFrom(fn);
  EXPECT_EQ(dlg.Fonction_a->Units(), -22500);
  EXPECT_EQ(dlg.Fonction_b->Units(), 12345671235);
  EXPECT_EQ(dlg.Fonction_a->text(), QStringLiteral("-2.25"));
  dlg.Fonction_a->stepUp();
  EXPECT_EQ(dlg.Fonction_a->Units(), -17500);
}

TEST_F(FonctionEditorTest, OkWritesEverythingBackAndKeepsTheBoundsExact) {
  TFonction fn;
  // -1e6 would be -1e10 units. The b_PInf domain chosen below does not use a, so A must come back
  // as it was.
  fn.A = -1e6; // outside what 32-bit units of 1/10000 could hold
  bool confirmed = false;
  whileModal(dlg, [&] {
    EXPECT_EQ(dlg.focusWidget(), formula());
    retype(QStringLiteral("Sin(x)+X^2"));
    dlg.FonctionCaption->setEditText(QStringLiteral("h"));
    dlg.FonctionInterval->setIntervalType(b_PInf);
    // 35000 units is 3.5, which is checked in fn.B after Ok.
    dlg.Fonction_b->SetUnits(35000);
    dlg.FonctionStyle->setLineStyle(PenStyle::Dot);
    dlg.FonctionWidth->setLineWidth(3);
    dlg.MyComboColor1->setSelectedColor(clRed);
    QTest::keyClick(formula(), Qt::Key_Return); // Enter acts as "Ok"
  });
  confirmed = dlg.EditFonction(fn);
  ASSERT_TRUE(confirmed);
  EXPECT_TRUE(messages.asked.empty());
  EXPECT_EQ(fn.Name, "h");
  // Kept as the check read it: in lower case, so the plot draws what was
  // accepted (as typed, "Sin" would have been a product and "X^2" refused).
  EXPECT_EQ(fn.Formula(), "sin(x)+x^2");
  // The accepted formula compiled, and it evaluates as sin(x) + x², so at 2 it gives sin 2 + 4.
  EXPECT_FALSE(fn.Evaluator.Error);
  EXPECT_NEAR(fn.Eval(2), std::sin(2.0) + 4, 1e-12);
  EXPECT_EQ(fn.Domain, b_PInf);
  EXPECT_DOUBLE_EQ(fn.A, -1e6);
  EXPECT_DOUBLE_EQ(fn.B, 3.5);
  EXPECT_EQ(fn.Pen.Style, PenStyle::Dot);
  EXPECT_EQ(fn.Pen.Width, 3);
  EXPECT_EQ(fn.Pen.Color, clRed);
}

// Three bad formulas are tried in one open dialog. Each refusal shows a message, selects the whole
// text and puts the focus back on the field, and the formula keeps its "x".
TEST_F(FonctionEditorTest, AFormulaThatDoesNotCompileKeepsTheDialogOpen) {
  TFonction fn;
  fn.SetFormula("x");
  bool stayedOpen = false;
  whileModal(dlg, [&] {
    // In "sin x" the space is the fourth character (s, i, n, space), which is what the third
    // message names.
    for (const char* bad : {"2x+", "", "sin x"}) {
      retype(QString::fromLatin1(bad));
      dlg.BtnOk->click();
      stayedOpen = dlg.isVisible();
      EXPECT_TRUE(stayedOpen) << bad;
      EXPECT_EQ(formula()->selectedText(), formula()->text()) << bad;
      EXPECT_EQ(dlg.focusWidget(), formula());
    }
  });
  EXPECT_FALSE(dlg.EditFonction(fn));
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(messages.asked.size(), 3u);
  const char* said[] = {"La formule est incomplète", "formule invalide", "Espace interdit au caractère n° 4"};
  for (size_t k = 0; k < 3; ++k) {
    const MessageRequest& r = messages.asked[k];
    EXPECT_TRUE(r.Text.startsWith(QString::fromUtf8(said[k]))) << r.Text.toStdString();
    // Formula refusals use the caption "Information" with a warning icon, unlike the line editor's
    // "Erreur".
    EXPECT_EQ(r.Caption, QStringLiteral("Information"));
    EXPECT_EQ(r.Icon, QMessageBox::Warning);
  }
  EXPECT_EQ(fn.Formula(), "x");
}

// Ok takes only what the live check marks correct, with the check's message:
// in the evaluator every unknown name stands for x, so each of these would
// otherwise have drawn x², x or x⁴ instead of what was typed. A domain whose
// bounds are reversed would draw nothing and is refused too.
TEST_F(FonctionEditorTest, OkRefusesWhatTheCheckFlagsAndEmptyDomains) {
  // Only formula errors under the default name "f" with domain IR light the indicator. An empty
  // domain or a name that cannot be saved is caught only at Ok, so those cases expect indicator 0.
  // "1e3*x" is refused with the hint 1*10^3. With MInf_a, reversed bounds do not matter.
  struct Case {
    const char* typed;
    TIntervalle domain;
    double a, b;
    const char* said; // a part of the message; nullptr: accepted
    const char* name = "f";
  } cases[] = {
      {"sqrt(x)", IR, 0, 0, "Fonction inconnue : « sqrt ». Ici, elle s'écrit « rac »."},
      {"asin(x)", IR, 0, 0, "« arcsin »"},
      {"foo(x)", IR, 0, 0, "Fonction inconnue : « foo »."},
      {"s*x", IR, 0, 0, "Variable inconnue : « s »"},
      {"y+1", IR, 0, 0, "Variable inconnue : « y »"},
      {"1e3*x", IR, 0, 0, "1*10^3"},
      {"x²²", IR, 0, 0, "Deux exposants"},
      {"sinh(x)+Sgn(x)", IR, 0, 0, nullptr},
      {"rac(x)", a_b, 3, 1, "Domaine vide"},
      {"rac(x)", a_b, 2, 2, "Domaine vide"},
      {"rac(x)", a_b, 1, 3, nullptr},
      {"rac(x)", MInf_a, 3, 1, nullptr}, // a is not used
      // A name the document could not keep.
      {"x", IR, 0, 0, "ne peut pas être enregistré", "f 1"},
      {"x", IR, 0, 0, "ne peut pas être enregistré", "ط"},
      {"x", IR, 0, 0, nullptr, "C_f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TFonction fn;
    fn.SetFormula("x");
    messages.asked.clear();
    whileModal(dlg, [&] {
      retype(QString::fromUtf8(c.typed));
      dlg.FonctionCaption->setEditText(QString::fromUtf8(c.name));
      dlg.FonctionInterval->setIntervalType(c.domain);
      dlg.Fonction_a->SetUnits(TBoundSpinBox::toUnits(c.a));
      dlg.Fonction_b->SetUnits(TBoundSpinBox::toUnits(c.b));
      // Expected indicator: 1 only for cases refused because of the formula itself.
      EXPECT_EQ(dlg.IndicatorIndex(), c.said && c.domain == IR && std::string(c.name) == "f" ? 1 : 0);
      dlg.BtnOk->click();
      // A refused case would leave the dialog open, so it is rejected here so that EditFonction
      // returns.
      if (dlg.isVisible()) dlg.reject();
    });
    const bool confirmed = dlg.EditFonction(fn);
    if (!c.said) {
      EXPECT_TRUE(confirmed);
      // An accepted function must carry no fault.
      EXPECT_TRUE(fn.Fault().empty()) << fn.Fault();
      continue;
    }
    EXPECT_FALSE(confirmed);
    // A refusal leaves the function's formula as "x".
    EXPECT_EQ(fn.Formula(), "x");
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_TRUE(messages.asked.front().Text.contains(QString::fromUtf8(c.said)))
        << messages.asked.front().Text.toStdString();
  }
}

TEST_F(FonctionEditorTest, CancelEscapeAndClosingLeaveTheFunctionUnchanged) {
  // Annuler, Escape and closing the window are the three ways out. Each follows changes to the
  // formula, name, domain and colour, and none of those changes may reach the function.
  const std::function<void()> ways[] = {
      [this] { dlg.BtnAnnuler->click(); },
      [this] { QTest::keyClick(formula(), Qt::Key_Escape); },
      [this] { dlg.close(); },
  };
  for (const auto& leave : ways) {
    TFonction fn;
    fn.SetFormula("x^3");
    fn.Pen.Color = clBlue;
    fn.Domain = a_b;
    whileModal(dlg, [&] {
      retype(QStringLiteral("cos(x)"));
      dlg.FonctionCaption->setEditText(QStringLiteral("q"));
      dlg.FonctionInterval->setIntervalType(IR);
      dlg.MyComboColor1->setSelectedColor(clRed);
      leave();
    });
    EXPECT_FALSE(dlg.EditFonction(fn));
    EXPECT_EQ(fn.Formula(), "x^3");
    EXPECT_EQ(fn.Name, "f");
    EXPECT_EQ(fn.Domain, a_b);
    EXPECT_EQ(fn.Pen.Color, clBlue);
  }
}

// Showing fills the name "p", which is index 3 in the list (f, g, h, p), builds "p(x)=", puts the
// focus on the formula and selects all of it.
TEST_F(FonctionEditorTest, ShowingSelectsTheWholeFormula) {
  TFonction fn;
  fn.SetFormula("ln(x)");
  fn.Name = "p";
  whileModal(dlg, [&] {
    EXPECT_EQ(dlg.FonctionCaption->currentText(), QStringLiteral("p"));
    EXPECT_EQ(dlg.FonctionCaption->currentIndex(), 3); // the offered name is the one selected
    EXPECT_EQ(dlg.FonctionFormule->MyEditCaption(), QStringLiteral("p(x)="));
    EXPECT_EQ(dlg.focusWidget(), formula());
    EXPECT_EQ(formula()->selectedText(), QStringLiteral("ln(x)"));
    EXPECT_EQ(dlg.MathExpress1->Formule(), QStringLiteral("p(x)=ln(x)"));
  });
  dlg.EditFonction(fn);
}

} // namespace

namespace {

// The dialog is reused, so it still holds width 4 and dots from the first edit. Width 7 and the
// Clear style are not in the lists, so both lists show no selection, and Ok keeps the pen exactly.
// Once the user picks the first width, 1, only the width changes.
TEST_F(FonctionEditorTest, PensTheListsDoNotOfferAreKeptUnlessTheUserPicksOne) {
  // A first edit leaves width 4 and dots selected in the kept dialog.
  TFonction first;
  first.SetFormula("x");
  first.Pen = Pen{clBlack, 4, PenStyle::Dot};
  whileModal(dlg, [&] { dlg.BtnOk->click(); });
  ASSERT_TRUE(dlg.EditFonction(first));

  TFonction fn;
  fn.SetFormula("x");
  fn.Pen = Pen{clNavy, 7, PenStyle::Clear};
  whileModal(dlg, [&] {
    EXPECT_EQ(dlg.FonctionWidth->currentIndex(), -1);
    EXPECT_EQ(dlg.FonctionStyle->currentIndex(), -1);
    dlg.BtnOk->click();
  });
  ASSERT_TRUE(dlg.EditFonction(fn));
  EXPECT_EQ(fn.Pen, (Pen{clNavy, 7, PenStyle::Clear}));

  whileModal(dlg, [&] {
    dlg.FonctionWidth->setFocus();
    QTest::keyClick(dlg.FonctionWidth, Qt::Key_Home); // the user picks width 1
    dlg.BtnOk->click();
  });
  ASSERT_TRUE(dlg.EditFonction(fn));
  EXPECT_EQ(fn.Pen.Width, 1);
  EXPECT_EQ(fn.Pen.Style, PenStyle::Clear);
}

// The automatic colour item, at ItemRect(-1), selects clNone in the combo. Ok turns that into a
// black pen.
TEST_F(FonctionEditorTest, AutoColourGivesABlackPenNotAnInvisibleOne) {
  TFonction fn;
  fn.SetFormula("x");
  fn.Pen.Color = clRed;
  whileModal(dlg, [&] {
    dlg.MyComboColor1->DropDown();
    TXLColorBox* box = dlg.MyComboColor1->XLColorBox1;
    QTest::mouseClick(box, Qt::LeftButton, {}, box->ItemRect(-1).center());
    QApplication::processEvents();
    EXPECT_EQ(dlg.MyComboColor1->SelectedColor(), clNone);
    dlg.BtnOk->click();
  });
  ASSERT_TRUE(dlg.EditFonction(fn));
  EXPECT_EQ(fn.Pen.Color, clBlack);
}

// Enter must confirm from the formula field, the name list and a bound box. n tells which of them
// failed.
TEST_F(FonctionEditorTest, EnterActsAsOkWhereverTheCaretIs) {
  const std::function<QWidget*(TFonctionEditeurForm&)> places[] = {
      [](TFonctionEditeurForm& d) -> QWidget* { return d.FonctionFormule->edit(); },
      [](TFonctionEditeurForm& d) -> QWidget* { return d.FonctionCaption; },
      [](TFonctionEditeurForm& d) -> QWidget* { return d.Fonction_b; },
  };
  int n = 0;
  for (const auto& place : places) {
    TFonction fn;
    fn.SetFormula("x");
    fn.Domain = a_b;
    whileModal(dlg, [&] {
      QWidget* w = place(dlg);
      w->setFocus();
      // If no widget has the focus (the window not active, for instance), the key goes to the
      // intended widget itself.
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w,
                      Qt::Key_Return);
    });
    EXPECT_TRUE(dlg.EditFonction(fn)) << n++;
  }
}

} // namespace
