/*
 * Checks the typing filter acceptsTypedChar one case at a time, then the TMyText and
 * TMyLabeledEdit widgets that use it, driven by simulated keystrokes through QTest. Each filter
 * case gives a style, the current text, the caret position, whether the whole text is selected and
 * the typed character, plus the expected verdict. The widget tests check that keys pass through
 * the filter while shortcuts and Return still reach the line edit. They also check that numbers
 * read and write in a general format, that caption, fonts and change callbacks behave, and that
 * TMyLabeledEdit keeps the last value that converted.
 */
#include "MyLabeledEdit.h"
#include "MyText.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One row of the filter table. When whole is true the entire text is selected, so the typed
// character replaces it instead of being inserted at caret.
struct FilterCase {
  TTextStyle style;
  const char* text;
  int caret;
  bool whole;
  char16_t c;
  bool accepted;
};

// Indexes the array by the enumerator's ordinal, so the names must follow the declaration order of
// TTextStyle.
const char* styleName(TTextStyle s) {
  static const char* names[] = {"_Normal", "_Numerique", "_Alphabetique", "_Equation", "_Fonction"};
  return names[s];
}

} // namespace

TEST(TypingFilter, AcceptsWhatEachStyleAllows) {
  // The "-" and "." rows show one rule pair: a second "." or a "-" anywhere but position 0 is
  // refused, unless the whole text is selected and the character replaces it.
  const FilterCase cases[] = {
      // Everything goes in a plain field.
      {_Normal, "", 0, false, u'%', true},
      {_Normal, "x", 1, false, u'\x01', true},
      {_Normal, "x", 1, false, u'\u00e9', true},
      // Numbers: digits, one ".", a leading "-".
      {_Numerique, "", 0, false, u'7', true},
      {_Numerique, "12", 2, false, u'\b', true},
      {_Numerique, "1", 1, false, u'.', true},
      {_Numerique, "1.5", 3, false, u'.', false},
      {_Numerique, "1.5", 0, true, u'.', true}, // typed over the whole text
      {_Numerique, "1.5", 1, false, u'-', false},
      {_Numerique, "15", 0, false, u'-', true},
      {_Numerique, "-15", 0, false, u'-', false},
      {_Numerique, "-15", 0, true, u'-', true},
      {_Numerique, "15", 2, true, u'-', true},
      {_Numerique, "1", 1, false, u'e', false},
      {_Numerique, "1", 1, false, u'+', false},
      {_Numerique, "1", 1, false, u',', false},
      {_Numerique, "1", 1, false, u' ', false},
      {_Numerique, "1", 1, false, u'\x01', false},
      {_Numerique, "1", 1, false, u'\t', false},
      {_Numerique, "1", 1, false, u'\u0661', false}, // Arabic-Indic one
      // Letters only.
      {_Alphabetique, "", 0, false, u'a', true},
      {_Alphabetique, "ab", 2, false, u'Z', true},
      {_Alphabetique, "ab", 2, false, u'\b', true},
      {_Alphabetique, "ab", 2, false, u'5', false},
      {_Alphabetique, "ab", 2, false, u'\u00e9', false},
      {_Alphabetique, "ab", 2, false, u' ', false},
      {_Alphabetique, "ab", 2, false, u'\r', false},
      // Equations: numbers, letters, operators, one "=".
      {_Equation, "y", 1, false, u'=', true},
      {_Equation, "y=x", 3, false, u'=', false},
      {_Equation, "y=x", 0, true, u'=', true},
      {_Equation, "y=", 2, false, u'-', true},
      {_Equation, "y=2", 3, false, u'x', true},
      {_Equation, "", 0, false, u'X', true},
      {_Equation, "", 0, false, u'Y', true},
      {_Equation, "y", 1, false, u' ', true},
      {_Equation, "y=", 2, false, u'(', true},
      {_Equation, "y=(x", 4, false, u')', true},
      {_Equation, "y=x", 3, false, u'^', true},
      {_Equation, "y=x", 3, false, u'*', true},
      {_Equation, "y=x", 3, false, u'/', true},
      {_Equation, "y=x", 3, false, u'+', true},
      {_Equation, "0.5x+1", 6, false, u'.', true}, // several numbers, several points
      {_Equation, "y=x", 3, false, u',', false},
      {_Equation, "y=x", 3, false, u'<', false},
      {_Equation, "y=x", 3, false, u'!', false},
      {_Equation, "y=x", 3, false, u'\x1b', false},
      // Function formulas: no "=", otherwise as equations.
      {_Fonction, "x", 1, false, u'=', false},
      {_Fonction, "x", 1, false, u'^', true},
      {_Fonction, "sin", 3, false, u'(', true},
      {_Fonction, "0.5*x", 5, false, u'.', true},
      {_Fonction, "x", 1, false, u'-', true},
      {_Fonction, "x", 1, false, u'y', true}, // a letter
      {_Fonction, "x", 1, false, u'&', false},
      {_Fonction, "x", 1, false, u'\r', false},
  };
  // A failure message names the style, text, caret, selection and character code, so the failing
  // row can be found in the table.
  for (const auto& c : cases)
    EXPECT_EQ(acceptsTypedChar(c.style, QString::fromUtf8(c.text), c.caret, c.whole, QChar(c.c)),
              c.accepted)
        << styleName(c.style) << " text \"" << c.text << "\" caret " << c.caret
        << (c.whole ? " all selected" : "") << " char " << int(c.c);
}

TEST(MyText, TypingGoesThroughTheFilter) {
  TMyText text;
  text.setTextSTyle(_Numerique);
  text.show();
  // The characters are filtered one by one: "-", "1", ".", "5" go in, the second "." is refused,
  // "3" goes in, and "a" and the last "-" are refused, leaving "-1.53".
  QTest::keyClicks(text.edit(), QStringLiteral("-1.5.3a-"));
  EXPECT_EQ(text.MyEditText(), QStringLiteral("-1.53"));
  // Shortcuts still work: select all, then a "-" replaces the text.
  QTest::keyClick(text.edit(), Qt::Key_A, Qt::ControlModifier);
  // After Ctrl+A the "-" replaces the whole selection, which the numeric filter allows, and "2" is
  // then appended.
  QTest::keyClicks(text.edit(), QStringLiteral("-2"));
  EXPECT_EQ(text.MyEditText(), QStringLiteral("-2"));
  // Backspace passes the numeric filter and removes the "2".
  QTest::keyClick(text.edit(), Qt::Key_Backspace);
  EXPECT_EQ(text.MyEditText(), QStringLiteral("-"));
  // Enter reaches the dialog.
  QSignalSpy returns(text.edit(), &QLineEdit::returnPressed);
  QTest::keyClick(text.edit(), Qt::Key_Return);
  EXPECT_EQ(returns.count(), 1);

  text.setMyEditText(QString());
  text.setTextSTyle(_Equation);
  // The second "=" and the ";" are refused while spaces are accepted, so the two spaces around the
  // dropped "=" remain: "1  3".
  QTest::keyClicks(text.edit(), QStringLiteral("y = 2x+1 = 3;"));
  EXPECT_EQ(text.MyEditText(), QStringLiteral("y = 2x+1  3"));
}

TEST(MyText, ValueReadsAndWritesGeneralFormat) {
  TMyText text;
  struct {
    const char* text;
    double value;
  } reads[] = {{"2.5", 2.5}, {"-1E-3", -0.001}, {" 7 ", 7}, {"abc", 0}, {"", 0}, {"1,5", 0}};
  for (const auto& r : reads) {
    text.setMyEditText(QString::fromLatin1(r.text));
    EXPECT_DOUBLE_EQ(text.Value(), r.value) << r.text;
  }
  text.setMyEditText(QStringLiteral("x^2"));
  text.setValue(3); // only numeric fields take a number
  EXPECT_EQ(text.MyEditText(), QStringLiteral("x^2"));
  text.setTextSTyle(_Numerique);
  text.setValue(1.0 / 3);
  // Numbers are written with 15 significant digits: 1/3 becomes "0.333333333333333", an integer
  // has no decimal point, and 1e-6 is written "1E-6" in exponent form.
  EXPECT_EQ(text.MyEditText(), QStringLiteral("0.333333333333333"));
  text.setValue(-2);
  EXPECT_EQ(text.MyEditText(), QStringLiteral("-2"));
  text.setValue(1e-6);
  EXPECT_EQ(text.MyEditText(), QStringLiteral("1E-6"));
}

TEST(MyText, CaptionFontsAndChangeEvents) {
  TMyText text;
  // The default height is checked before any caption or text is set.
  EXPECT_EQ(text.height(), 22);
  int changes = 0;
  // The callback receives the TMyText itself as sender, not the inner edit.
  text.OnTextChange = [&](QObject* sender) {
    EXPECT_EQ(sender, &text);
    ++changes;
  };
  text.setMyEditCaption(QStringLiteral("f(x)="));
  EXPECT_EQ(text.MyEditCaption(), QStringLiteral("f(x)="));
  EXPECT_EQ(text.label()->text(), QStringLiteral("f(x)="));
  text.setMyEditText(QStringLiteral("x"));
  // A text set from code counts as one change.
  EXPECT_EQ(changes, 1);
  text.show();
  QTest::keyClicks(text.edit(), QStringLiteral("+1"));
  // Each of the two typed characters fires one more change: 1 + 2 = 3.
  EXPECT_EQ(changes, 3);
  QFont big(QStringLiteral("DejaVu Sans Mono"), 14);
  text.setEditFont(big);
  EXPECT_EQ(text.EditFont().family(), QStringLiteral("DejaVu Sans Mono"));
  text.setLabelFont(big);
  EXPECT_EQ(text.LabelFont().pointSize(), 14);
  // The caption on the left, the edit filling the rest.
  text.resize(200, 22);
  // Processing events lets the resize reach the layout before the geometries are read.
  QApplication::processEvents();
  EXPECT_LT(text.label()->geometry().right(), text.edit()->geometry().left());
  // A right edge at 199 means the edit reaches the last column of the 200-pixel-wide control.
  EXPECT_EQ(text.edit()->geometry().right(), 199);
}

TEST(MyLabeledEdit, KeepsTheLastValueThatConverted) {
  TMyLabeledEdit edit;
  edit.setTextSTyle(_Numerique);
  edit.setEditLabelCaption(QStringLiteral("Xmin"));
  EXPECT_EQ(edit.EditLabel()->text(), QStringLiteral("Xmin"));
  int changes = 0;
  edit.OnChange = [&](QObject*) { ++changes; };
  // Before any text is set, Value is 0.
  EXPECT_DOUBLE_EQ(edit.Value(), 0);
  // Texts that fail to convert ("2.5x", "", "-", "abc") leave the previous value in place; "-3."
  // still converts to -3.
  struct {
    const char* text;
    double value;
  } steps[] = {{"2.5", 2.5}, {"2.5x", 2.5}, {"", 2.5},   {"-", 2.5},
               {"-3", -3},   {"-3.", -3},   {"abc", -3}, {"1E2", 100}};
  for (const auto& s : steps) {
    edit.setText(QString::fromLatin1(s.text));
    EXPECT_DOUBLE_EQ(edit.Value(), s.value) << s.text;
  }
  // Every setText fires OnChange, whether or not the value converted: eight steps, eight changes.
  EXPECT_EQ(changes, 8);

  // Retyped by hand: while the field holds only "-", the value stays.
  edit.show();
  // With everything selected, the typed "-" replaces "1E2" under the numeric filter.
  edit.edit()->selectAll();
  QTest::keyClicks(edit.edit(), QStringLiteral("-"));
  EXPECT_EQ(edit.Text(), QStringLiteral("-"));
  // "-" alone does not convert, so Value still holds 100 from "1E2".
  EXPECT_DOUBLE_EQ(edit.Value(), 100);
  QTest::keyClicks(edit.edit(), QStringLiteral("0.25"));
  // Appending "0.25" gives "-0.25", which converts.
  EXPECT_DOUBLE_EQ(edit.Value(), -0.25);

  edit.setValue(0.1);
  // setValue writes the number back as text in the same general format as TMyText.
  EXPECT_EQ(edit.Text(), QStringLiteral("0.1"));
}
