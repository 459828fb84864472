/*
 * Tests the calculator box of the side panel: an expression typed into MCalc1 and ended with
 * Return, or passed to CalcText, is evaluated, and LabelResult shows either the number or an
 * Arabic error message. Keystrokes go through the editor, which can rewrite what was typed, while
 * CalcText sets the expression directly. Results beyond the range of a double are shown as the
 * engine computed them, and any shown value, typed back, shows the same. The last test finds the
 * calculator as item 2 of the main window's side panel.
 */
#include "CalculatriceBox.h"
#include "FormCourbalis.h"
#include "MCalc.h"

#include <QLabel>
#include <QTest>
#include <QToolBox>
#include <gtest/gtest.h>

namespace {
// True as soon as one character falls in the Arabic block U+0600 to U+06FF; an empty string gives
// false, so only the script of the messages is checked, not their wording.
bool isArabic(const QString& s) {
  for (const QChar c : s)
    if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) return true;
  return false;
}
} // namespace

TEST(CalculatriceBoxTest, ResultLineShowsTheValueOrAnArabicMessage) {
  TCalculatriceBox box;
  QTest::keyClicks(box.MCalc1, "2+3");
  QTest::keyClick(box.MCalc1, Qt::Key_Return);
  EXPECT_EQ(box.LabelResult->text(), "5");
  // the next expression continues from the answer
  QTest::keyClicks(box.MCalc1, "/4");
  QTest::keyClick(box.MCalc1, Qt::Key_Return);
  // The editor puts ans ahead of the leading operator, so the result is 5 / 4 = 1.25.
  EXPECT_EQ(box.MCalc1->toPlainText(), "ans/4");
  EXPECT_EQ(box.LabelResult->text(), "1.25");

  // An unclosed parenthesis and ln(0) fail in different ways and get different messages; an error
  // sets the label right-to-left, and the next number sets it back to left-to-right.
  box.MCalc1->CalcText("2*(3");
  EXPECT_EQ(box.LabelResult->text(), TCalculatriceBox::ExpressionErrorMessage());
  EXPECT_EQ(box.LabelResult->layoutDirection(), Qt::RightToLeft);
  box.MCalc1->CalcText("ln(0)");
  EXPECT_EQ(box.LabelResult->text(), TCalculatriceBox::CalcErrorMessage());
  box.MCalc1->CalcText("1/3");
  // One third is shown with 15 significant digits.
  EXPECT_EQ(box.LabelResult->text(), "0.333333333333333");
  EXPECT_EQ(box.LabelResult->layoutDirection(), Qt::LeftToRight);

  EXPECT_TRUE(isArabic(TCalculatriceBox::ExpressionErrorMessage()));
  EXPECT_TRUE(isArabic(TCalculatriceBox::CalcErrorMessage()));
  EXPECT_NE(TCalculatriceBox::ExpressionErrorMessage(), TCalculatriceBox::CalcErrorMessage());
}

// Values beyond a 64-bit float are shown as the engine computed them;
// beyond the engine's own range its error is shown. Never "INF". What is
// shown, typed back, shows the same.
TEST(CalculatriceBoxTest, HugeResultsShowTheirValueNeverInf) {
  const struct {
    const char* expression;
    const char* shown; // null: the engine's error
  } cases[] = {
      {"exp(1000)", "1.97007111401705E434"},
      {"2^10000", "1.99506311688076E3010"},
      {"10^308*10", "1E309"},
      {"-exp(1000)", "-1.97007111401705E434"},
      {"1/exp(1000)", "0"}, // below 1e-18: exactly 0, as every tiny result
      {"exp(100000)", nullptr},
  };
  // One box serves every case. Each shown value is fed back as it stands and then in lower case
  // ("e434"), and must show the same text both times.
  TCalculatriceBox box;
  for (const auto& c : cases) {
    box.MCalc1->CalcText(QString::fromLatin1(c.expression));
    const QString shown = box.LabelResult->text();
    EXPECT_EQ(shown, c.shown ? QString::fromLatin1(c.shown) : TCalculatriceBox::CalcErrorMessage()) << c.expression;
    EXPECT_FALSE(shown.contains(QStringLiteral("INF"), Qt::CaseInsensitive)) << c.expression;
    EXPECT_FALSE(shown.contains(QStringLiteral("NAN"), Qt::CaseInsensitive)) << c.expression;
    if (!c.shown) continue;
    box.MCalc1->CalcText(shown);
    EXPECT_EQ(box.LabelResult->text(), shown) << c.expression;
    box.MCalc1->CalcText(shown.toLower());
    EXPECT_EQ(box.LabelResult->text(), shown) << c.expression;
  }
}

TEST(CalculatriceBoxTest, TheSidePanelHoldsIt) {
  // Built with no settings path, unlike the other window tests.
  TFormCourbalis form;
  auto* panel = form.findChild<QToolBox*>(QStringLiteral("SidePanel"));
  ASSERT_NE(panel, nullptr);
  // The item title starts with a space.
  EXPECT_EQ(panel->itemText(2), " Calculatrice");
  EXPECT_TRUE(panel->isItemEnabled(2));
  EXPECT_NE(form.findChild<TMCalc*>(QStringLiteral("MCalc1")), nullptr);
}
