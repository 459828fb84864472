// The calculator's help: the page the build puts beside the program, every
// section that F1 and the help menu open, the functions it documents and the
// messages it explains.
#include "CalcExpress.h"
#include "Form1.h"
#include "FrmEcran.h"
#include "HelpPageTesting.h"
#include "MCalc.h"
#include "utilscript.h"

#include "AComp.h"
#include "MathExpress.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class CalculatorHelp : public ::testing::Test {
protected:
  void SetUp() override {
    // Every URL the program would open is recorded here, and no viewer is started.
    helpViewerHook() = [this](const QUrl& url) { opened << url; };
  }
  void TearDown() override {
    // Clearing the hook and the index override lets the next test start with the real help page.
    helpViewerHook() = nullptr;
    helpIndexOverride().clear();
  }
  // With nothing opened this returns "<rien>", so a missing F1 fails as a wrong topic and not as
  // an out-of-range access.
  QString lastTopic() const { return opened.isEmpty() ? QStringLiteral("<rien>") : opened.last().fragment(); }

  QList<QUrl> opened;
  HelpPage page;
};

TEST_F(CalculatorHelp, ThePageIsWholeAndHasEveryTopicTheProgramOpens) {
  ASSERT_FALSE(page.Text.isEmpty()) << page.Path.toStdString();
  EXPECT_TRUE(page.Utf8);
  // A repeated id makes the set smaller than the list.
  EXPECT_EQ(QSet<QString>(page.Ids.begin(), page.Ids.end()).size(), page.Ids.size()) << "an id is used twice";
  EXPECT_EQ(page.DeadLinks(), QStringList());
  for (const QString& topic : TForm1::HelpTopics())
    EXPECT_TRUE(page.Has(topic)) << topic.toStdString();

  TForm1 f;
  const struct {
    QAction* item;
    const char* topic;
  } items[] = {{f.AideContenu, ""}, {f.AideErreurs, "erreurs"}};
  for (const auto& i : items) {
    ASSERT_TRUE(i.item->isEnabled());
    opened.clear();
    i.item->trigger();
    // Each menu item must open exactly one URL, and it must be the page beside the program.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), page.Path);
    EXPECT_EQ(opened[0].fragment(), QLatin1String(i.topic));
  }
}

TEST_F(CalculatorHelp, F1OpensTheSectionOfThePartOfTheWindowThatHasTheKey) {
  TForm1 f;
  const struct {
    const char* control;
    const char* topic;
  } cases[] = {
      {"btnPad7", "touches"},     {"dyReturn", "touches"},     {"dyButton10", "fonctions"},
      {"dyButton16", "fonctions"}, {"dyButton11", "constantes"}, {"dyButton25", "constantes"},
  };
  for (const auto& c : cases) {
    auto* control = f.findChild<QWidget*>(QLatin1String(c.control));
    ASSERT_NE(control, nullptr) << c.control;
    EXPECT_EQ(f.HelpTopicFor(control), QLatin1String(c.topic)) << c.control;
  }
  EXPECT_EQ(f.HelpTopicFor(f.RadioDegre), QStringLiteral("angles"));
  EXPECT_EQ(f.HelpTopicFor(f.MathExpress1), QStringLiteral("resultats"));
  EXPECT_EQ(f.HelpTopicFor(f.FrmEcran), QStringLiteral("resultats"));
  EXPECT_EQ(f.HelpTopicFor(f.PanelErr), QStringLiteral("erreurs"));
  EXPECT_EQ(f.HelpTopicFor(&f), QStringLiteral("sommaire"));
  for (const QString& topic : TForm1::HelpTopics())
    EXPECT_TRUE(page.Has(topic)) << topic.toStdString();

  // The key in the input: how to type, and after a message what it means.
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  f.MCalc1->setFocus();
  QTest::keyClick(f.MCalc1, Qt::Key_F1);
  EXPECT_EQ(lastTopic(), QStringLiteral("saisie"));
  // ln(0) fails in the calculation and 2*(3 fails in the syntax. After either one, F1 in the input
  // opens "erreurs". A correct 2+3 brings it back to "saisie".
  f.MCalc1->CalcText(QStringLiteral("ln(0)"));
  QTest::keyClick(f.MCalc1, Qt::Key_F1);
  EXPECT_EQ(lastTopic(), QStringLiteral("erreurs"));
  f.MCalc1->CalcText(QStringLiteral("2*(3"));
  QTest::keyClick(f.MCalc1, Qt::Key_F1);
  EXPECT_EQ(lastTopic(), QStringLiteral("erreurs"));
  f.MCalc1->CalcText(QStringLiteral("2+3"));
  QTest::keyClick(f.MCalc1, Qt::Key_F1);
  EXPECT_EQ(lastTopic(), QStringLiteral("saisie"));
  // The F1 key must not be typed into the input.
  EXPECT_EQ(f.MCalc1->toPlainText(), QStringLiteral("2+3")) << "F1 typed nothing";
}

TEST_F(CalculatorHelp, WithoutThePagesTheHelpItemsAreNotOffered) {
  // When the index is missing, both help items are disabled.
  helpIndexOverride() = QStringLiteral("/nulle/part/Aide/index.htm");
  TForm1 f;
  EXPECT_FALSE(f.AideContenu->isEnabled());
  EXPECT_FALSE(f.AideErreurs->isEnabled());
}

// Every message the status line can show is in the section on messages.
TEST_F(CalculatorHelp, TheErrorSectionExplainsEveryMessage) {
  const QString errors = page.Section(QStringLiteral("erreurs"));
  ASSERT_FALSE(errors.isEmpty());
  // Syntax codes 1 to 16 must each have a message, and the section must contain it word for word.
  for (int code = 1; code <= 16; ++code) {
    const QString message = TMCalc::SyntaxMessage(code);
    ASSERT_FALSE(message.isEmpty()) << code;
    EXPECT_TRUE(errors.contains(message)) << "syntax code " << code;
  }
  // Every calculation code from _var to _inconue is checked as well, through the text the window
  // would show.
  for (int code = _var; code <= _inconue; ++code)
    EXPECT_TRUE(errors.contains(TForm1::CalcErrorText(static_cast<TCalcErr>(code)))) << "calculation code " << code;

  // Every example of the section gives its row's message in the calculator.
  TForm1 f;
  static const QRegularExpression row(
      QStringLiteral("<tr><td class=\"ar\">([^<]+)</td><td>.*?</td><td>(.*?)</td></tr>"));
  static const QRegularExpression example(QStringLiteral("<code>([^<]+)</code>"));
  int examples = 0;
  for (const auto& r : row.globalMatch(errors))
    for (const auto& e : example.globalMatch(r.captured(2))) {
      const QString text = e.captured(1).toHtmlEscaped() == e.captured(1) ? e.captured(1) : QString();
      f.MCalc1->CalcText(text);
      EXPECT_EQ(f.PanelErr->text(), r.captured(1)) << text.toStdString();
      ++examples;
    }
  // The section must give at least 25 examples in all.
  EXPECT_GE(examples, 25);
}

TEST_F(CalculatorHelp, TheFunctionSectionNamesWhatTheCalculatorComputes) {
  const QStringList names = HelpPage::FunctionNames(page.Section(QStringLiteral("fonctions")));
  // At least ten names are expected.
  ASSERT_GE(names.size(), 10);
  for (const QString& name : names) {
    // Each name is called on 0.5: for example, "sin" gives "sin(0.5)". The text must parse as _ok,
    // and its calculation must leave ErrCode at _Nine.
    const std::string text = name.toStdString() + "(0.5)";
    EXPECT_EQ(SyntaxCode(text), TErr_express::_ok) << text;
    TCalc calc;
    calc.Calc(text);
    EXPECT_EQ(calc.ErrCode, _Nine) << text;
  }
}

} // namespace
