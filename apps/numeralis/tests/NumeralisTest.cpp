/*
 * Drives the calculator window TForm1 and the command-line evaluator through Google Test, checking
 * what a user would see after each action. Most tests build a fresh TForm1 and act through its
 * buttons, menu actions, key events or MCalc1->CalcText. They then read back the input text and
 * caret of MCalc1, the typeset display MathExpress1 (expression, " = ", result), the bare result
 * in MathExpress2 and the message in PanelErr. The helpers find children by object name or action
 * text, so a missing widget fails with its name. Other tests cover the colour dialog TForm2, the
 * result screen TFrmEcran and runEvalCommand writing into string streams.
 */
#include "AComp.h"
#include "EvalCommand.h"
#include "Form1.h"
#include "Form2.h"
#include "FrmEcran.h"
#include "MCalc.h"
#include "MathExpress.h"
#include "MyComboColorUnit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// After an evaluation this text holds the expression, " = " and the result, which is the form the
// tests compare against.
QString display(const TForm1& f) {
  return f.MathExpress1->Formule();
}

// A missing button records a non-fatal failure carrying its name, and null is still returned to
// the caller.
QPushButton* button(TForm1& f, const char* name) {
  auto* b = f.findChild<QPushButton*>(QString::fromLatin1(name));
  EXPECT_NE(b, nullptr) << name;
  return b;
}

// Scans every QAction child and returns the first whose text matches exactly, so two actions with
// the same text resolve to the first found. When none matches, it records a failure and returns
// null, which most callers guard with ASSERT_TRUE.
QAction* menuAction(TForm1& f, const QString& text) {
  for (QAction* a : f.findChildren<QAction*>())
    if (a->text() == text) return a;
  ADD_FAILURE() << text.toStdString();
  return nullptr;
}

} // namespace

// A function key wraps a selection in the function and leaves the caret after it. With nothing
// selected, it inserts an empty call and leaves the caret inside.
TEST(NumeralisTest, FunctionButtonWrapsTheSelectionOrLeavesTheCaretInside) {
  TForm1 f;
  f.MCalc1->setPlainText("2+3");
  f.MCalc1->selectAll();
  button(f, "dyButton10")->click(); // sin
  EXPECT_EQ(f.MCalc1->toPlainText(), "sin(2+3)");
  // "sin(2+3)" is eight characters, so position 8 is past the closing parenthesis and the
  // selection is gone.
  EXPECT_EQ(f.MCalc1->textCursor().position(), 8);
  EXPECT_FALSE(f.MCalc1->textCursor().hasSelection());

  f.MCalc1->clear();
  button(f, "dyButton10")->click();
  EXPECT_EQ(f.MCalc1->toPlainText(), "sin()");
  // Position 4 sits between "(" and ")" of "sin()", ready for the argument.
  EXPECT_EQ(f.MCalc1->textCursor().position(), 4);

  // parentheses and plain texts, typed into the function's argument
  button(f, "dyButton1")->click();
  // dyButton1 inserts a pair of parentheses at the caret inside sin(), and the caret moves to 5,
  // between the new pair.
  EXPECT_EQ(f.MCalc1->toPlainText(), "sin(())");
  EXPECT_EQ(f.MCalc1->textCursor().position(), 5);
  button(f, "btnPad7")->click();
  button(f, "btnPad10")->click();
  button(f, "dyButton11")->click();
  button(f, "dyButton15")->click();
  // The four keys land inside the inner pair in click order, so plain text keys insert at the
  // caret without leaving the argument.
  EXPECT_EQ(f.MCalc1->toPlainText(), QString::fromUtf8("sin((7*pi²))"));

  // a plain text replaces the selection
  f.MCalc1->selectAll();
  button(f, "dyButton25")->click();
  // With everything selected, "sin((7*pi²))" is replaced whole by "Ans", and the caret ends after
  // it at 3.
  EXPECT_EQ(f.MCalc1->toPlainText(), "Ans");
  EXPECT_EQ(f.MCalc1->textCursor().position(), 3);
  // the keys of functions the engine does not compute stay disabled (the
  // n-th root, ash, ach, arcth), the others are enabled
  for (const char* name : {"dyButton5", "dyButton22", "dyButton23", "dyButton24"})
    EXPECT_FALSE(button(f, name)->isEnabled()) << name;
  for (const char* name : {"dyButton17", "dyButton19", "dyButton21", "dyButton7"})
    EXPECT_TRUE(button(f, name)->isEnabled()) << name;
}

// Each action exemple1 to exemple10 evaluates TForm1::kExamples[i]. The result in MathExpress2
// must match values[i], the display must read the example, " = " and that same result text, and
// PanelErr must hold SyntaxMessage(0), the message shown when there is no error.
TEST(NumeralisTest, ExamplesShowTheirValues) {
  const double values[10] = {1, 1, 1, 1.51530144768187648891, 1, 11, 22, 0.0761795383026921587,
                             1.12603470615307110311, 2};
  TForm1 f;
  for (int i = 0; i < 10; ++i) {
    QAction* a = f.findChild<QAction*>(QStringLiteral("exemple%1").arg(i + 1));
    ASSERT_NE(a, nullptr);
    a->trigger();
    const QString shown = f.MathExpress2->Formule();
    // The tolerance is relative, e.g. 1e-14 * 22 = 2.2e-13 for the sixth example; every expected
    // value is positive, so the bound is never negative.
    EXPECT_NEAR(shown.toDouble(), values[i], 1e-14 * values[i]) << i + 1;
    EXPECT_EQ(display(f), QString::fromLatin1(TForm1::kExamples[i]) + " = " + shown) << i + 1;
    EXPECT_EQ(f.PanelErr->text(), TMCalc::SyntaxMessage(0));
  }
  // Triggering exemple1 again after the tenth shows that each example replaces the display rather
  // than adding to it.
  f.findChild<QAction*>("exemple1")->trigger();
  EXPECT_EQ(display(f), "1/(rac(3)-1)-1/(rac(3)+1) = 1");
}

// An unclosed parenthesis is a syntax error: "!" as the result, SyntaxMessage(8) in the panel, and
// the caret moved to 4, the end of "2*(3".
TEST(NumeralisTest, ErrorsShowTheExclamationMarkAndTheArabicMessage) {
  TForm1 f;
  f.MCalc1->CalcText("2*(3");
  EXPECT_EQ(f.MathExpress2->Formule(), "!");
  EXPECT_EQ(f.PanelErr->text(), TMCalc::SyntaxMessage(8));
  EXPECT_EQ(f.MCalc1->textCursor().position(), 4);

  // Division by zero passes the syntax check and fails in evaluation, so the panel holds
  // CalcMessage(_divZero) while the display still shows the expression with " = !".
  f.MCalc1->CalcText("1/0");
  EXPECT_EQ(display(f), "1/0 = !");
  EXPECT_EQ(f.MathExpress2->Formule(), "!");
  EXPECT_EQ(f.PanelErr->text(), TMCalc::CalcMessage(_divZero));

  // codes without a message of their own still get an explanation
  f.MCalc1->CalcText("exp(20000)");
  EXPECT_EQ(f.MathExpress2->Formule(), "!");
  EXPECT_FALSE(f.PanelErr->text().isEmpty());
  // The emptiness check keeps a blank panel from passing even if CalcErrorText(_inconue) itself
  // were empty.
  EXPECT_EQ(f.PanelErr->text(), TForm1::CalcErrorText(_inconue));

  // a name the engine does not compute is refused by the check, as --eval
  // refuses it
  f.MCalc1->CalcText("ash(1)");
  EXPECT_EQ(f.MathExpress2->Formule(), "!");
  // The name is refused before evaluation, with SyntaxMessage(2) rather than a calculation
  // message.
  EXPECT_EQ(f.PanelErr->text(), TMCalc::SyntaxMessage(2));
}

// The display and the status line show the engine's extended value, never
// "INF": exp(1000) is far beyond a 64-bit float but well within the engine.
TEST(NumeralisTest, ResultsBeyondADoubleShowTheirValue) {
  // Each case pairs an expression with the exact text expected for its value: 15 significant
  // digits, an "E" exponent, and trailing zeros dropped, as in "1E309".
  const struct {
    const char* expression;
    const char* shown;
  } cases[] = {
      {"exp(1000)", "1.97007111401705E434"},
      {"2^10000", "1.99506311688076E3010"},
      {"10^308*10", "1E309"},
  };
  TForm1 f;
  for (const auto& c : cases) {
    // Each case is checked three ways: the bare result, the full display line, and the no-error
    // panel message.
    f.MCalc1->CalcText(QString::fromLatin1(c.expression));
    EXPECT_EQ(f.MathExpress2->Formule(), QString::fromLatin1(c.shown)) << c.expression;
    EXPECT_EQ(display(f), QString::fromLatin1(c.expression) + " = " + c.shown);
    EXPECT_EQ(f.PanelErr->text(), TMCalc::SyntaxMessage(0));
    // typed back, the result is read as it is shown
    f.MCalc1->CalcText(QString::fromLatin1(c.shown));
    EXPECT_EQ(f.MathExpress2->Formule(), QString::fromLatin1(c.shown)) << c.expression;
  }
  // and typeset whole where an operator is next to it
  f.MCalc1->CalcText(QStringLiteral("1.97007111401705E434/exp(1000)"));
  // The long number typed as a dividend is set in parentheses in the display, and dividing it by
  // exp(1000) gives exactly 1.
  EXPECT_EQ(display(f), QStringLiteral("(1.97007111401705E434)/exp(1000) = 1"));
  // ans keeps the extended value: the next step is still right.
  f.MCalc1->CalcText(QStringLiteral("exp(1000)"));
  // ans/exp(999) gives e, 2.71828182845905, only because ans still holds exp(1000) in the engine's
  // extended form rather than an overflowed double.
  f.MCalc1->CalcText(QStringLiteral("ans/exp(999)"));
  EXPECT_EQ(f.MathExpress2->Formule(), QStringLiteral("2.71828182845905"));
}

// Radian is checked at start. Clicking a unit sets MCalc1's AngleMode and gives only the checked
// button a stylesheet containing #0000a0, leaving the others empty.
TEST(NumeralisTest, AngleUnitRadioButtons) {
  TForm1 f;
  EXPECT_TRUE(f.RadioRadian->isChecked());
  EXPECT_EQ(f.MCalc1->AngleMode(), radian);
  EXPECT_TRUE(f.RadioRadian->Arabic());
  f.RadioDegre->click();
  EXPECT_EQ(f.MCalc1->AngleMode(), degree);
  EXPECT_TRUE(f.RadioDegre->styleSheet().contains("#0000a0"));
  EXPECT_TRUE(f.RadioRadian->styleSheet().isEmpty());
  // sin(90) is 1 in degrees, and cos(200) is -1 in gradians, which shows each unit reaches the
  // engine.
  f.MCalc1->CalcText("sin(90)");
  EXPECT_EQ(f.MathExpress2->Formule(), "1");
  f.RadioGrade->click();
  EXPECT_EQ(f.MCalc1->AngleMode(), gradian);
  f.MCalc1->CalcText("cos(200)");
  EXPECT_EQ(f.MathExpress2->Formule(), "-1");
  // a change of unit and Enter evaluate the same text again
  f.RadioRadian->click();
  // Return re-evaluates the text left in MCalc1, "cos(200)", now read as radians:
  // 0.487187675007006.
  QTest::keyClick(f.MCalc1, Qt::Key_Return);
  EXPECT_EQ(f.MathExpress2->Formule(), "0.487187675007006");
}

// A keypad key holds its button down from press to release, and the character is still typed into
// MCalc1; here Key_7 maps to btnPad[7] and Key_Slash to btnPad[15].
TEST(NumeralisTest, KeypadKeysPressTheirButtonsAndStillType) {
  TForm1 f;
  QTest::keyPress(f.MCalc1, Qt::Key_7, Qt::KeypadModifier, 0);
  EXPECT_TRUE(f.btnPad[7]->isDown());
  QTest::keyRelease(f.MCalc1, Qt::Key_7, Qt::KeypadModifier);
  EXPECT_FALSE(f.btnPad[7]->isDown());
  QTest::keyPress(f.MCalc1, Qt::Key_Slash, Qt::KeypadModifier);
  EXPECT_TRUE(f.btnPad[15]->isDown());
  QTest::keyRelease(f.MCalc1, Qt::Key_Slash, Qt::KeypadModifier);
  // keyClick presses and releases in one call, typing "2" so the input becomes "7/2".
  QTest::keyClick(f.MCalc1, Qt::Key_2, Qt::KeypadModifier);
  EXPECT_EQ(f.MCalc1->toPlainText(), "7/2");
  QTest::keyPress(f.MCalc1, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(f.dyReturn->isDown());
  QTest::keyRelease(f.MCalc1, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_FALSE(f.dyReturn->isDown());
  // Keypad Enter presses dyReturn and evaluates the input: 7/2 gives 3.5.
  EXPECT_EQ(f.MathExpress2->Formule(), "3.5");
  // NumLock: a keypad key that moves the caret means it is off
  EXPECT_TRUE(f.NumLockOn());
  // A keypad Home moves the caret, so NumLockOn turns false. A Key_NumLock press afterwards makes
  // it read true again.
  QTest::keyClick(f.MCalc1, Qt::Key_Home, Qt::KeypadModifier);
  EXPECT_FALSE(f.NumLockOn());
  QTest::keyClick(f.MCalc1, Qt::Key_NumLock);
  EXPECT_TRUE(f.NumLockOn());
}

// Menu actions insert the way buttons do. "sin(...)" has Ctrl+S and inserts "sin()", while the
// action labelled "crac(...)" inserts "racc()". A sheet action such as "(a+b)²" writes its
// identity into the display instead of evaluating anything.
TEST(NumeralisTest, MenusInsertShowSheetsAndKeepHiddenItemsHidden) {
  TForm1 f;
  QAction* sin = menuAction(f, "sin(...)");
  ASSERT_TRUE(sin);
  EXPECT_EQ(sin->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  sin->trigger();
  EXPECT_EQ(f.MCalc1->toPlainText(), "sin()");
  QAction* crac = menuAction(f, "crac(...)");
  ASSERT_TRUE(crac);
  f.MCalc1->clear();
  crac->trigger();
  EXPECT_EQ(f.MCalc1->toPlainText(), "racc()");

  QAction* sheet = menuAction(f, QString::fromUtf8("(a+b)²"));
  ASSERT_TRUE(sheet);
  sheet->trigger();
  EXPECT_EQ(display(f), "(a+b)^2=a^2+2ab+b^2");

  // These menu entries exist but are hidden, as is "Enregistrer", while "Quitter" stays visible.
  for (const QString& hidden : {QStringLiteral("Options"), QString::fromUtf8("Trigonométrie")}) {
    QAction* a = menuAction(f, hidden);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->isVisible()) << hidden.toStdString();
  }
  EXPECT_TRUE(menuAction(f, "Quitter")->isVisible());
  EXPECT_FALSE(menuAction(f, "Enregistrer")->isVisible());
}

// All nine TAGroupBox children report Arabic(). Tooltips are checked by exact text, one of them a
// formula. The private font id must be non-negative, and the title is fixed.
TEST(NumeralisTest, GroupsAreArabicAndButtonsCarryTheirHints) {
  TForm1 f;
  const auto groups = f.findChildren<TAGroupBox*>();
  EXPECT_EQ(groups.size(), 9);
  for (const TAGroupBox* g : groups) EXPECT_TRUE(g->Arabic()) << g->title().toStdString();
  EXPECT_EQ(button(f, "btnPad10")->toolTip(), QString::fromUtf8("الجذاء"));
  EXPECT_EQ(button(f, "dyButton17")->toolTip(), "sh(x)=(exp(x)-exp(-x))/2");
  EXPECT_EQ(button(f, "dyReturn")->toolTip(), QString::fromUtf8("اظغط على الزر لإنجاز العملية"));
  EXPECT_GE(f.PrivateFontId(), 0);
  EXPECT_EQ(f.windowTitle(), "Numeralis");
}

// Load copies the display's colours into the combos and the preview, and each combo change reaches
// Preview at once. MathExpress1 keeps its own colours until Apply copies them over.
TEST(NumeralisTest, ColourDialogPreviewsAtOnceAndAppliesOnOk) {
  TForm1 f;
  TForm2& d = *f.Form2;
  const TColor symbols = f.MathExpress1->SymbColor(), lines = f.MathExpress1->LigneColor();
  // The symbol colour must differ from clBlack, so a Load that reset it to black would be caught
  // by the checks below.
  ASSERT_NE(symbols, clBlack);
  d.Load(*f.MathExpress1);
  EXPECT_EQ(d.ComboBack->SelectedColor(), f.MathExpress1->BackColor());
  // loading keeps the shared colours as they were
  EXPECT_EQ(d.ComboSymbols->SelectedColor(), symbols);
  EXPECT_EQ(d.ComboLines->SelectedColor(), lines);
  EXPECT_EQ(d.Preview->SymbColor(), symbols);
  EXPECT_EQ(d.Preview->Color(), f.MathExpress1->Color());
  d.ComboBack->setSelectedColor(clYellow);
  d.ComboText->setSelectedColor(clRed);
  EXPECT_EQ(d.Preview->BackColor(), clYellow);
  EXPECT_EQ(d.Preview->Color(), clRed);
  EXPECT_NE(f.MathExpress1->BackColor(), clYellow) << "nothing changes before OK";
  d.Apply(*f.MathExpress1);
  EXPECT_EQ(f.MathExpress1->BackColor(), clYellow);
  EXPECT_EQ(f.MathExpress1->Color(), clRed);
}

// ShowResultScreen copies the display's formula into FrmEcran and sizes the window to the display
// plus 64 by 90, at least 300 by 140. For example, a display 200 wide gives a screen 300 wide, and
// one 400 wide gives 464. The window sits 4 pixels below the top of its screen.
TEST(NumeralisTest, ResultScreenTakesTheDisplayAndClosesOnAClick) {
  TForm1 f;
  f.show();
  f.MCalc1->CalcText("2+3");
  f.ShowResultScreen();
  TFrmEcran& e = *f.FrmEcran;
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(e.windowTitle(), "Ecran");
  EXPECT_EQ(e.MathExpress->Formule(), "2+3 = 5");
  EXPECT_EQ(e.width(), std::max(f.MathExpress1->width() + 64, 300));
  EXPECT_EQ(e.height(), std::max(f.MathExpress1->height() + 90, 140));
  EXPECT_EQ(e.y(), e.screen()->geometry().y() + 4);
  // A left click anywhere on the screen hides it.
  QTest::mouseClick(&e, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(e.isVisible());
  // the display's double click opens it
  QTest::mouseDClick(f.MathExpress1, Qt::LeftButton);
  EXPECT_TRUE(e.isVisible());
  // Closing here keeps the screen from outliving the test while still shown.
  e.close();
}

// runEvalCommand returns 0 with the value and a newline on out, 1 with the engine's message on
// err, and 2 for bad arguments. A null Err only requires err to be non-empty.
TEST(EvalCommandTest, PrintsTheValueOrTheEnginesMessage) {
  struct Case {
    std::vector<std::string> Args;
    int Status;
    const char* Out;
    const char* Err;
  } cases[] = {
      {{"numeralis", "--eval", "1/3"}, 0, "0.333333333333333\n", ""},
      {{"numeralis", "--eval", "sin(90)", "--angle", "deg"}, 0, "1\n", ""},
      {{"numeralis", "--angle=grad", "--eval=cos(200)"}, 0, "-1\n", ""},
      {{"numeralis", "--eval", "sin(pi)"}, 0, "0\n", ""},
      {{"numeralis", "--eval", "2^0.5"}, 0, "1.4142135623731\n", ""},
      {{"numeralis", "--eval", "ln(0)"}, 1, "", "logarithme carré indefini  (valeur negative)\n"},
      {{"numeralis", "--eval", "2*(3"}, 1, "", "formule invalide : Parenthèse ouverte « ( » jamais fermée.\n"},
      // What the calculator prints, it reads: a power of ten in either case.
      {{"numeralis", "--eval", "1E15"}, 0, "1E15\n", ""},
      {{"numeralis", "--eval", "1E+3"}, 0, "1000\n", ""},
      {{"numeralis", "--eval", "2.5e-3"}, 0, "0.0025\n", ""},
      {{"numeralis", "--eval", "1.97007111401705E434/exp(1000)"}, 0, "1\n", ""},
      // The same names as the window.
      {{"numeralis", "--eval", "coth(2)"}, 0, "1.03731472072755\n", ""},
      {{"numeralis", "--eval", "cth(0)"}, 1, "", "cotangente hyperbolyque indefini\n"},
      {{"numeralis", "--eval", "log(2)"}, 1, "", "formule invalide : Fonction inconnue : « log ». Ici, elle s'écrit « ln ».\n"},
      // The argument after --eval is the expression, whatever it looks like.
      {{"numeralis", "--eval", "-4"}, 0, "-4\n", ""},
      {{"numeralis", "--eval", "--4"}, 1, "", nullptr},
      {{"numeralis", "--eval", "(0.1^4940)^(-1)"}, 1, "", "Err inconue\n"},
      {{"numeralis", "--eval", "1", "--angle", "turns"}, 2, "", nullptr},
      {{"numeralis", "--eval"}, 2, "", nullptr},
      {{"numeralis", "--eval", "1", "--bogus"}, 2, "", nullptr},
  };
  // Every case contains "--eval" or "--eval=", so isEvalCommand must accept it; the bare program
  // name alone is rejected at the end.
  for (const Case& c : cases) {
    EXPECT_TRUE(isEvalCommand(c.Args));
    std::ostringstream out, err;
    EXPECT_EQ(runEvalCommand(c.Args, out, err), c.Status) << c.Args[2];
    EXPECT_EQ(out.str(), c.Out) << c.Args[2];
    if (c.Err)
      EXPECT_EQ(err.str(), c.Err) << c.Args[2];
    else
      EXPECT_FALSE(err.str().empty());
  }
  EXPECT_FALSE(isEvalCommand({"numeralis"}));
}

// The window must be exposed and active for the Ctrl+S shortcut to reach MCalc1. The shortcut
// inserts "sin()", and typing "1" lands inside the argument. Ctrl+C stays with the input's own
// copy, so the text is unchanged and the clipboard holds it.
TEST(NumeralisTest, ShortcutsInsertAndTheInputStillCopies) {
  TForm1 f;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  f.activateWindow();
  f.MCalc1->setFocus();
  QTest::keyClick(f.MCalc1, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(f.MCalc1->toPlainText(), "sin()");
  QTest::keyClicks(f.MCalc1, "1");
  f.MCalc1->selectAll();
  QTest::keyClick(f.MCalc1, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(f.MCalc1->toPlainText(), "sin(1)") << "Ctrl+C copies in the input";
  EXPECT_EQ(QApplication::clipboard()->text(), "sin(1)");
}

// The display follows the screen it is on (run with QT_SCALE_FACTOR=2 as well):
// a result is typeset at the screen's resolution, in the same logical room.
TEST(NumeralisTest, DisplayIsTypesetAtTheScreenRatio) {
  // processEvents lets the display repaint before its picture is read. The image carries the
  // widget's device pixel ratio, the widget's size equals the image's logical size, and the pixel
  // width is the logical width times the ratio rounded up. For example, 101 logical pixels at 1.5
  // gives 152.
  TForm1 f;
  f.show();
  f.MCalc1->CalcText(QStringLiteral("rac(2)"));
  QApplication::processEvents();
  const QImage* shown = f.MathExpress1->picture();
  ASSERT_NE(shown, nullptr);
  const qreal screen = f.MathExpress1->devicePixelRatioF();
  EXPECT_EQ(shown->devicePixelRatio(), screen);
  EXPECT_EQ(f.MathExpress1->size(), TFormulaControl::logicalSize(*shown));
  EXPECT_EQ(shown->width(), int(std::ceil(f.MathExpress1->width() * screen)));
}
