/*
 * Drives a TMCalc expression control through simulated key presses and direct CalcText calls, with
 * a fixture that records what its result, syntax-fault and evaluation-fault callbacks report. The
 * tests pin down when Enter evaluates, how a result becomes ans and is selected so that an
 * operator key continues from it, where the caret goes on a syntax fault, how tiny results round
 * to zero, and that each message code maps to a distinct Arabic message.
 */
#include "MCalc.h"
#include "FloatText.h"

#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// The control with its three events recorded.
struct Fixture {
  TMCalc calc;
  std::vector<double> results;
  // Holds the last syntax fault as code and character position; each later fault overwrites it,
  // and empty means none was reported.
  std::optional<std::pair<TErr_express, int>> syntax;
  std::optional<TCalcErr> calcErr;

  Fixture() {
    calc.OnGetResult = [this](double v) { results.push_back(v); };
    calc.OnErrExpress = [this](TErr_express e, int p) { syntax = {e, p}; };
    calc.OnErrCalc = [this](TCalcErr e) { calcErr = e; };
  }
  // keyClicks sends each character as a key event, so typed text goes through the control's own
  // key handling, including the ans insertion for an operator key.
  void type(const char* text) { QTest::keyClicks(&calc, QString::fromUtf8(text)); }
  void enter() { QTest::keyClick(&calc, Qt::Key_Return); }
  QString text() const { return calc.toPlainText(); }
  bool wholeTextSelected() const {
    const QTextCursor c = calc.textCursor();
    // True when the selection runs from 0 to the text length, which is the state a finished
    // evaluation leaves, as the first test checks.
    return c.hasSelection() && c.selectionStart() == 0 && c.selectionEnd() == text().size();
  }
  long double ans() const {
    long double v = 0;
    // Looks up the entry named ans in the parallel Names/Values tables and parses its stored text;
    // with no such entry the result stays 0, and a later duplicate would win.
    const auto& names = calc.Calc().Names;
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == "ans") parseFloat(calc.Calc().Values[i], v);
    return v;
  }
};

} // namespace

TEST(MCalcTest, ResultBecomesAnsAndAnOperatorContinuesFromIt) {
  Fixture f;
  EXPECT_TRUE(f.calc.Modified());
  f.type("2+3");
  f.enter();
  ASSERT_EQ(f.results, std::vector<double>{5});
  EXPECT_EQ(f.ans(), 5);
  EXPECT_TRUE(f.wholeTextSelected());
  EXPECT_FALSE(f.calc.Modified());

  // With the whole text selected, '*' does not replace it but yields ans*, with the caret after
  // the operator at 4.
  QTest::keyClick(&f.calc, '*');
  EXPECT_EQ(f.text(), "ans*");
  EXPECT_EQ(f.calc.textCursor().position(), 4);
  f.type("2");
  f.enter();
  EXPECT_EQ(f.results.back(), 10);

  // the expression depends on the answer: Enter evaluates it again
  f.enter();
  // ans was 10 and the text still reads ans*2, so each Enter doubles it: 20, then 40.
  EXPECT_EQ(f.results.back(), 20);
  f.enter();
  EXPECT_EQ(f.results.back(), 40);
  EXPECT_EQ(f.ans(), 40);
}

TEST(MCalcTest, OperatorKeysStartFromAnsOnlyOnAnEmptyOrWholeSelectedText) {
  for (const char op : {'*', '/', '^'}) {
    Fixture f;
    QTest::keyClick(&f.calc, op);
    EXPECT_EQ(f.text(), QStringLiteral("ans") + QChar(op));
  }
  Fixture f;
  f.type("2");
  QTest::keyClick(&f.calc, '*');
  EXPECT_EQ(f.text(), "2*");
  QTest::keyClick(&f.calc, '+'); // not one of the three
  // Selecting all and pressing '-' replaces the text with a bare '-', because the minus key does
  // not start from ans.
  f.calc.selectAll();
  QTest::keyClick(&f.calc, '-');
  EXPECT_EQ(f.text(), "-");
}

TEST(MCalcTest, EnterWithoutAnEditEvaluatesNothingAndKeepsTheText) {
  Fixture f;
  f.type("2+3");
  f.enter();
  f.enter();
  EXPECT_EQ(f.results.size(), 1u);
  EXPECT_EQ(f.text(), "2+3");
  // an edit marks it again
  f.calc.moveCursor(QTextCursor::End);
  f.type("+1");
  EXPECT_TRUE(f.calc.Modified());
  f.enter();
  EXPECT_EQ(f.results.back(), 6);
}

TEST(MCalcTest, EmptyTextIsNotEvaluated) {
  Fixture f;
  f.enter();
  f.calc.Evaluate();
  EXPECT_TRUE(f.results.empty());
  EXPECT_FALSE(f.syntax || f.calcErr);
}

TEST(MCalcTest, SyntaxFaultPutsTheCaretAtIt) {
  struct Case {
    const char* Text;
    TErr_express Code;
    int Position;
  } cases[] = {
      {"2*(3", TErr_express::_err_invalid_OpenParth, 4},
      {"2 * 3", TErr_express::_err_space_avan_prod_div_puiss, 1},
      {"x\xC2\xB2\xC2\xB2+1", TErr_express::_err_2puiss, 2},
      {"foo(2)", TErr_express::_err_invalid_fnct_var_symb, 0},
      {"2+", TErr_express::_err_att_nbr_fnct_var_OpenParth, 2},
  };
  for (const Case& c : cases) {
    Fixture f;
    // CalcText evaluates at once, so no Enter is needed; the reported position is a character
    // index, and the caret lands exactly there.
    f.calc.CalcText(QString::fromUtf8(c.Text));
    ASSERT_TRUE(f.syntax) << c.Text;
    EXPECT_EQ(f.syntax->first, c.Code) << c.Text;
    EXPECT_EQ(f.syntax->second, c.Position) << c.Text;
    EXPECT_EQ(f.calc.textCursor().position(), c.Position) << c.Text;
    EXPECT_FALSE(f.calc.textCursor().hasSelection());
    EXPECT_TRUE(f.results.empty());
    EXPECT_EQ(f.ans(), 0) << "a failure leaves ans alone";
  }
}

TEST(MCalcTest, EvaluationFaultsAndTinyResults) {
  Fixture f;
  f.calc.CalcText("ln(0)");
  ASSERT_TRUE(f.calcErr);
  EXPECT_EQ(*f.calcErr, _ln);
  EXPECT_TRUE(f.results.empty());

  Fixture g;
  g.calc.CalcText("sin(pi)");
  ASSERT_EQ(g.results.size(), 1u);
  EXPECT_EQ(g.results[0], 0.0); // about 5e-20, shown as exactly 0
  g.calc.CalcText("2alpha"); // a name the checker knows, and the store does not
  ASSERT_TRUE(g.calcErr);
  EXPECT_EQ(*g.calcErr, _var);
  g.calc.CalcText("2^(-50)"); // small but above the threshold
  // 2^(-50) is exactly 8.8817841970012523e-16 and is kept, while 2^(-60), about 8.7e-19, is
  // reported as 0, so the zeroing threshold lies between the two.
  EXPECT_EQ(g.results.back(), 8.8817841970012523e-16);
  g.calc.CalcText("2^(-60)"); // below it
  EXPECT_EQ(g.results.back(), 0.0);
}

TEST(MCalcTest, AngleUnitChangeReevaluatesOnEnter) {
  Fixture f;
  EXPECT_EQ(f.calc.AngleMode(), radian);
  f.type("sin(90)");
  f.enter();
  // In radians sin(90) is about 0.894; in degrees it is exactly 1; 90 gradians are 81 degrees,
  // giving about 0.98769.
  EXPECT_NEAR(f.results.back(), 0.893996663600558, 1e-15);
  f.calc.setAngleMode(degree);
  EXPECT_TRUE(f.calc.Modified());
  f.enter();
  EXPECT_EQ(f.results.back(), 1.0);
  f.calc.setAngleMode(gradian);
  f.enter();
  EXPECT_NEAR(f.results.back(), 0.987688340595138, 1e-15);
  // the same unit again is no change
  f.calc.setAngleMode(gradian);
  EXPECT_FALSE(f.calc.Modified());
}

TEST(MCalcTest, AnsKeepsFifteenDigits) {
  Fixture f;
  // 1/3 is stored in ans with fifteen significant digits, 0.333333333333333, so ans*3 gives
  // 0.999999999999999 rather than 1.
  f.calc.CalcText("1/3");
  f.calc.CalcText("ans*3");
  EXPECT_EQ(f.results.back(), 0.999999999999999);
}

namespace {
// True when every character is in the Unicode Arabic block U+0600..U+06FF, a space or a colon, and
// at least one is in that block; an empty string gives false.
bool isArabicText(const QString& s) {
  bool letter = false;
  for (const QChar c : s) {
    const char16_t u = c.unicode();
    if (u >= 0x0600 && u <= 0x06FF) {
      letter = true;
      continue;
    }
    if (u != ' ' && u != ':') return false;
  }
  return letter;
}
} // namespace

TEST(MCalcTest, EveryCodeWithAMessageHasAnArabicOne) {
  QStringList seen;
  for (int code = 0; code <= 16; ++code) {
    const QString m = TMCalc::SyntaxMessage(code);
    EXPECT_TRUE(isArabicText(m)) << code << " " << m.toStdString();
    EXPECT_FALSE(seen.contains(m)) << code;
    seen << m;
  }
  for (int code : {-1, 17, 18, 255}) EXPECT_TRUE(TMCalc::SyntaxMessage(code).isEmpty()) << code;
  for (int code : {2, 4, 5, 6, 7, 8, 9, 10, 11}) {
    const QString m = TMCalc::CalcMessage(code);
    EXPECT_TRUE(isArabicText(m)) << code << " " << m.toStdString();
    // seen is shared by both loops, so a calculation message must also differ from every syntax
    // message.
    EXPECT_FALSE(seen.contains(m)) << code;
    seen << m;
  }
  for (int code : {0, 1, 3, 12, 13, 14, -1}) EXPECT_TRUE(TMCalc::CalcMessage(code).isEmpty()) << code;
  // read as written: the division by zero message begins with its first word
  EXPECT_TRUE(TMCalc::CalcMessage(_divZero).startsWith(QString::fromUtf8("القسمة")));
}
