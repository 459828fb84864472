// The help shipped beside the program: every topic the program opens lands on
// a section of Aide/index.htm, and the function sections list what formulas
// accept.
#include "Formula.h"
#include "GCTexte.h"
#include "PlotCommands.h"
#include "Tdialogtxt.h"
#include "TsaisieY.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <gtest/gtest.h>

using relvista::GCTexte;

namespace {

class HelpIndex : public ::testing::Test {
protected:
  void SetUp() override {
    // Where the build puts it, beside the test program as beside the program.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Aide/index.htm");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    page = utf8(bytes);
    ASSERT_FALSE(utf8.hasError()) << "index.htm is not UTF-8";
    static const QRegularExpression idPattern(QStringLiteral("\\bid=\"([^\"]+)\""));
    for (const auto& m : idPattern.globalMatch(page))
      ids << m.captured(1);
  }

  bool hasTopic(int topic) const { return ids.contains(QString::number(topic)); }

  // The text of the section with that id, empty when there is none.
  QString section(int topic) const {
    const qsizetype from = page.indexOf(QStringLiteral("<section id=\"%1\">").arg(topic));
    if (from < 0) return {};
    return page.mid(from, page.indexOf(QStringLiteral("</section>"), from) - from);
  }

  // The function names a section lists, marked <code class="fn">.
  static QStringList functionNames(const QString& section) {
    static const QRegularExpression fn(QStringLiteral("<code class=\"fn\">([^<]+)</code>"));
    QStringList names;
    for (const auto& m : fn.globalMatch(section))
      names << m.captured(1);
    return names;
  }

  static bool compiles(const QString& formula) {
    relvista::FormulaNode root;
    const bool ok = relvista::CompileFormula(formula.toStdString(), root);
    relvista::DisposeFormula(root);
    return ok;
  }

  QString page;
  QStringList ids;
};

TEST_F(HelpIndex, IsUtf8AndEveryLinkOfThePageLandsOnOneAnchor) {
  EXPECT_TRUE(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
  EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size()) << "an id is used twice";
  static const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
  for (const auto& m : link.globalMatch(page))
    EXPECT_TRUE(ids.contains(m.captured(1))) << m.captured(1).toStdString();
}

TEST_F(HelpIndex, HasASectionForEveryTopicTheProgramOpens) {
  // F1 picks its topic from the status bar: the hints of the tool bar buttons
  // and of the axes.
  const char* const statuses[] = {"Primitives/Orbites",
                                  "Régressions",
                                  "Tracer une courbe à \"main levée\"",
                                  "Définir une courbe point par point à la souris",
                                  "Définir une ligne brisée à la souris",
                                  "Changer la normalité du repère",
                                  "Réduire les unités",
                                  "Augmenter les unités",
                                  "axe Ox",
                                  "axe Oy"};
  for (const char* status : statuses) {
    const int topic = HelpTopicForStatus(QString::fromUtf8(status));
    EXPECT_NE(topic, 0) << status;
    EXPECT_TRUE(hasTopic(topic)) << status << " opens topic " << topic;
  }
  // The help menu's predefined functions, and the help button of the parameter bar.
  for (int topic : {2, 22, VariationBarHelpTopic})
    EXPECT_TRUE(hasTopic(topic)) << topic;

  // The text dialog's help button, in each of its forms.
  GCTexte plain, conditional, legend;
  conditional.Attribut.Conditions = {"a>0"};
  const struct {
    GCTexte* text;
    bool free;
  } dialogs[] = {{&plain, true}, {&conditional, true}, {&legend, false}};
  for (const auto& d : dialogs) {
    Tdialogtxt dialog(*d.text, d.free, {}, {});
    EXPECT_TRUE(hasTopic(dialog.helpContext())) << "text dialog topic " << dialog.helpContext();
  }
}

TEST_F(HelpIndex, FunctionSectionsNameWhatTheCompilerAccepts) {
  const QStringList one = functionNames(section(2)), two = functionNames(section(22));
  ASSERT_FALSE(one.isEmpty());
  ASSERT_FALSE(two.isEmpty());
  // A name in the wrong section, or misspelt, does not compile with its section's arguments.
  for (const QString& name : one)
    EXPECT_TRUE(compiles(name + QStringLiteral("(X)"))) << name.toStdString();
  for (const QString& name : two)
    EXPECT_TRUE(compiles(name + QStringLiteral("(X,1)"))) << name.toStdString();
  // Every function the formula menu of the definition dialogs inserts is explained.
  for (int n = 0; !TsaisieY::predefinedText(n).isEmpty(); ++n) {
    const QString name = TsaisieY::predefinedText(n).section(QLatin1Char('('), 0, 0).toUpper();
    EXPECT_TRUE(one.contains(name)) << name.toStdString();
  }
}

} // namespace
