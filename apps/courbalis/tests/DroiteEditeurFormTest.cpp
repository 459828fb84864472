// The line editor driven as a user would, headless.
#include "DroiteEditeurForm.h"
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

namespace {

// One dialog serves every case in a test. messages is declared before dlg, so the hook that
// records message boxes is in place before the dialog is built, and it is removed only after the
// dialog is destroyed.
class DroiteEditorTest : public ::testing::Test {
protected:
  QLineEdit* equation() { return dlg.DroiteFormule->edit(); }
  // The field is cleared with a Backspace key event, not with setText, so the editor's
  // per-keystroke filtering and checking run as they would for a user.
  void retype(const QString& text) {
    equation()->selectAll();
    QTest::keyClick(equation(), Qt::Key_Backspace);
    QTest::keyClicks(equation(), text);
  }

  RecordedMessages messages;
  TDroiteEditeurForm dlg;
};

// The coefficients come from the left side minus the right side, read as a·x + b·y + c = 0. For
// example, "x+5(1+y)-7=10x+4" becomes x+5+5y-7-10x-4, which is -9x+5y-6, so a=-9, b=5, c=-6.
// Refusals name the fault after a common first line.
TEST_F(DroiteEditorTest, EquationsAreReadIntoCoefficientsAndKeptAsTyped) {
  struct Case {
    const char* typed;
    const char* refusal; // nullptr: accepted
    double a, b, c;
  } cases[] = {
      {"y=x+1", nullptr, -1, 1, -1},
      {"x=3", nullptr, 1, 0, -3},
      {"y=2", nullptr, 0, 1, -2},
      {"x+5(1+y)-7=10x+4", nullptr, -9, 5, -6},
      {"y=x^2", "Equation male ecrite !\nCe n'est pas l'équation d'une droite", 0, 0, 0},
      {"2x+3y", "Symbole d'égalité absent !", 0, 0, 0},
      {"x=x", "Equation male ecrite !", 0, 0, 0},
      {"y=x+", "Equation male ecrite !\nLa formule est incomplète", 0, 0, 0},
      {"y=(x", "Equation male ecrite !\nParenthèse ouverte « ( » jamais fermée.", 0, 0, 0},
      {"y=2t", "Equation male ecrite !\nVariable inconnue : « t »", 0, 0, 0},
  };
  for (const Case& c : cases) {
    TDroite d;
    d.AutoEquation = false;
    d.SetA(4);
    d.SetB(5);
    d.SetC(6);
    d.Equation = "4x+5y+6=0";
    d.AutoEquation = true;
    messages.asked.clear();
    bool stayedOpen = false;
    // This runs inside EditDroite's modal loop. A dialog still visible right after Ok means the
    // equation was refused, and a refusal selects the whole text for retyping.
    whileModal(dlg, [&] {
      retype(QString::fromUtf8(c.typed));
      dlg.BtnOk->click();
      stayedOpen = dlg.isVisible();
      if (stayedOpen) {
        EXPECT_EQ(equation()->selectedText(), equation()->text()) << c.typed;
      }
    });
    // EditDroite shows the dialog modally and reports whether it was closed with Ok. The lambda
    // queued above acts while it is shown.
    const bool confirmed = dlg.EditDroite(d);
    if (c.refusal) {
      EXPECT_FALSE(confirmed) << c.typed;
      EXPECT_TRUE(stayedOpen) << c.typed;
      ASSERT_EQ(messages.asked.size(), 1u) << c.typed;
      const MessageRequest& r = messages.asked.front();
      // The message must begin with the expected refusal, and it may go on after it.
      EXPECT_TRUE(r.Text.startsWith(QString::fromUtf8(c.refusal))) << c.typed << " " << r.Text.toStdString();
      EXPECT_EQ(r.Caption, QStringLiteral("Erreur"));
      EXPECT_EQ(r.Icon, QMessageBox::Warning);
      EXPECT_TRUE(r.Buttons.testFlag(QMessageBox::Help));
      // Refused: the line is as it was.
      EXPECT_EQ(d.Equation, "4x+5y+6=0");
      EXPECT_EQ(d.A(), 4);
    } else {
      ASSERT_TRUE(confirmed) << c.typed;
      EXPECT_TRUE(messages.asked.empty()) << c.typed;
      EXPECT_DOUBLE_EQ(d.A(), c.a) << c.typed;
      EXPECT_DOUBLE_EQ(d.B(), c.b) << c.typed;
      EXPECT_DOUBLE_EQ(d.C(), c.c) << c.typed;
      EXPECT_EQ(d.Equation, c.typed); // not rebuilt from the coefficients
      EXPECT_TRUE(d.AutoEquation);
    }
  }
}

// Index 1 of the name list is "\Delta", and it becomes the caption "(\Delta) :". The equation is
// read without regard to case, so "Y = 2X - 1" gives -2x+y+1 (a=-2, b=1, c=1), while Equation
// keeps the capitals and spaces as typed. Enter in the field confirms like Ok.
TEST_F(DroiteEditorTest, NamePenAndEnterAsOk) {
  TDroite d;
  whileModal(dlg, [&] {
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Editer une droite"));
    EXPECT_EQ(dlg.focusWidget(), equation());
    dlg.DroiteCaption->setCurrentIndex(1);
    EXPECT_EQ(dlg.DroiteFormule->MyEditCaption(), QStringLiteral("(\\Delta) :"));
    retype(QStringLiteral("Y = 2X - 1"));
    dlg.DroiteStyle->setLineStyle(PenStyle::DashDot);
    dlg.DroiteWidth->setLineWidth(4);
    dlg.MyComboColor1->setSelectedColor(clGreen);
    QTest::keyClick(equation(), Qt::Key_Enter);
  });
  ASSERT_TRUE(dlg.EditDroite(d));
  EXPECT_EQ(d.Name, "\\Delta");
  EXPECT_EQ(d.Equation, "Y = 2X - 1");
  EXPECT_DOUBLE_EQ(d.A(), -2);
  EXPECT_DOUBLE_EQ(d.B(), 1);
  EXPECT_DOUBLE_EQ(d.C(), 1);
  EXPECT_EQ(d.Pen.Style, PenStyle::DashDot);
  EXPECT_EQ(d.Pen.Width, 4);
  EXPECT_EQ(d.Pen.Color, clGreen);
  // Caption joins the line's name and its equation.
  EXPECT_EQ(Caption(d), "(\\Delta): Y = 2X - 1");

  QStringList offered;
  for (int i = 0; i < dlg.DroiteCaption->count(); ++i)
    offered << dlg.DroiteCaption->itemText(i);
  // The name list offers these six names in this order.
  EXPECT_EQ(offered, QStringList({"D", "\\Delta", "L", "K", "H", "P"}));
}

// The dialog is loaded and shown without EditDroite, so each keystroke's effect can be checked
// straight away. The display is "(name) :" followed by the equation. Indicator 0 means the
// equation reads correctly and 1 means it has an error.
TEST_F(DroiteEditorTest, IndicatorFollowsWhetherTheEquationCanBeTypeset) {
  TDroite d;
  d.Equation = "y=x";
  dlg.LoadFrom(d);
  dlg.show();
  EXPECT_EQ(dlg.MathExpress1->Formule(), QStringLiteral("(D) :y=x"));
  EXPECT_EQ(dlg.IndicatorIndex(), 0);
  // The picture for a correct equation is kept so the error picture can be compared with it.
  const QImage correct = dlg.Image1->pixmap().toImage();
  // The equation style drops what an equation cannot hold, and a second "=".
  retype(QStringLiteral("y=rac(x+;=1"));
  // ";" and the second "=" are dropped as they are typed. What is left still has an unclosed
  // parenthesis, hence indicator 1.
  EXPECT_EQ(dlg.DroiteFormule->MyEditText(), QStringLiteral("y=rac(x+1"));
  EXPECT_EQ(dlg.IndicatorIndex(), 1);
  EXPECT_NE(dlg.Image1->pixmap().toImage(), correct);
  // Closing the parenthesis makes the equation correct again, and the display takes the new text.
  QTest::keyClick(equation(), ')');
  EXPECT_EQ(dlg.IndicatorIndex(), 0);
  EXPECT_EQ(dlg.MathExpress1->Formule(), QStringLiteral("(D) :y=rac(x+1)"));
  // Editing the name alone also rebuilds the display, with the new name.
  dlg.DroiteCaption->setEditText(QStringLiteral("L"));
  EXPECT_EQ(dlg.MathExpress1->Formule(), QStringLiteral("(L) :y=rac(x+1)"));
  // Laid out but not read: "t" would be a name of the evaluator's store.
  retype(QStringLiteral("y=2t"));
  EXPECT_EQ(dlg.IndicatorIndex(), 1);
}

// Key_unknown only marks the pass that clicks Annuler instead of pressing Escape. Both passes
// change the equation and the width first, so the test shows that neither change reaches the line.
TEST_F(DroiteEditorTest, CancelLeavesTheLineUnchanged) {
  TDroite d;
  d.Equation = "x-y=0";
  d.Pen.Width = 2;
  for (auto key : {Qt::Key_Escape, Qt::Key_unknown}) {
    whileModal(dlg, [&] {
      retype(QStringLiteral("y=3"));
      dlg.DroiteWidth->setLineWidth(5);
      if (key == Qt::Key_Escape)
        QTest::keyClick(equation(), key);
      else
        dlg.BtnAnnuler->click();
    });
    EXPECT_FALSE(dlg.EditDroite(d));
    EXPECT_EQ(d.Equation, "x-y=0");
    EXPECT_EQ(d.A(), 1);
    EXPECT_EQ(d.B(), -1);
    EXPECT_EQ(d.Pen.Width, 2);
  }
}

} // namespace
