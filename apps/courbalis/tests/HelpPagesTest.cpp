// The plotter's help: the page the build puts beside the program, every
// section that F1 and the help menus open, and the formulas it documents.
#include "CalcExpress.h"
#include "CalculatriceBox.h"
#include "CommentBox.h"
#include "DroiteEditeurForm.h"
#include "FonctionEditeurForm.h"
#include "FormComentaire.h"
#include "FormCourbalis.h"
#include "FonctionsPage.h"
#include "FormOptions.h"
#include "MyText.h"
#include "HelpPageTesting.h"
#include "InfosFonction.h"
#include "MCalc.h"
#include "MessageBox.h"
#include "OpenPreviewDialog.h"
#include "PlanEditeurForm.h"
#include "PrintForm.h"
#include "Traceurfx.h"
#include "UpdateFrm.h"
#include "unitMathView.h"
#include "utilscript.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Checks the plotter's help with a fixture that builds the main window against an ini file in a
// temporary directory after replacing two hooks. Each help opening is recorded as a URL in opened,
// and each message box request is logged in asked and answered with its default button, so no test
// waits on a dialog. The tests compare the topics the window maps widgets and menu items to with
// the ids the page actually holds, press F1 in the window and in a modal editor, and call each
// function the formula section names through the expression engine. TearDown destroys the window
// first, then resets both hooks and the help index override so the next test starts from the
// defaults.
class HelpTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    helpViewerHook() = [this](const QUrl& url) { opened << url; };
    messageHook() = [this](QWidget*, const MessageRequest& r) {
      asked.push_back(r);
      return r.DefaultButton;
    };
    // The window is built only after both hooks are in place, so anything it opens or asks while
    // being constructed is already caught.
    form = std::make_unique<TFormCourbalis>(dir.filePath(QStringLiteral("courbalis.ini")));
    form->resize(1000, 700);
  }
  void TearDown() override {
    form.reset();
    helpViewerHook() = nullptr;
    helpIndexOverride().clear();
    messageHook() = nullptr;
  }
  // The section the last opening asked for ("" for the page's beginning).
  QString lastTopic() const { return opened.isEmpty() ? QStringLiteral("<rien>") : opened.last().fragment(); }

  QTemporaryDir dir;
  std::unique_ptr<TFormCourbalis> form;
  QList<QUrl> opened;
  std::vector<MessageRequest> asked;
};

TEST_F(HelpTest, ThePageIsWholeAndHasEveryTopicTheProgramOpens) {
  const HelpPage page;
  ASSERT_FALSE(page.Text.isEmpty()) << page.Path.toStdString();
  EXPECT_TRUE(page.Utf8);
  EXPECT_TRUE(page.Text.contains(QStringLiteral("<html lang=\"fr\">")));
  // Building a set drops duplicates, so a set smaller than the list means some id appears more
  // than once.
  EXPECT_EQ(QSet<QString>(page.Ids.begin(), page.Ids.end()).size(), page.Ids.size()) << "an id is used twice";
  EXPECT_EQ(page.DeadLinks(), QStringList());
  // Each topic the window can ask for must exist as an id in the page, or that opening would land
  // on no section.
  for (const QString& topic : TFormCourbalis::HelpTopics())
    EXPECT_TRUE(page.Has(topic)) << topic.toStdString();

  // The help menu: every item opens the page itself, on one of its sections.
  for (QAction* item : {form->Aide2, form->AideFormules, form->AideClavier}) {
    ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
    // Cleared for each item so the size check counts only the openings from this one trigger.
    opened.clear();
    item->trigger();
    ASSERT_EQ(opened.size(), 1) << item->text().toStdString();
    EXPECT_EQ(opened[0].toLocalFile(), page.Path);
    const QString topic = opened[0].fragment();
    // An empty fragment means the page's beginning, which is accepted as well as any id the page
    // has.
    EXPECT_TRUE(topic.isEmpty() || page.Has(topic)) << topic.toStdString();
  }
  // Every message request is logged, so an empty list shows that no message box was raised.
  EXPECT_TRUE(asked.empty());
}

TEST_F(HelpTest, F1OpensTheSectionOfWhatHasTheKey) {
  TFormCourbalis& f = *form;
  // The dialogs are the window's, as the program makes them.
  auto* plan = new TPlanEditeurForm(&f);
  auto* comment = new TFormComentaire(&f);
  auto* options = new TFormOptions(false, &f);
  auto* download = new TUpdateFrm(&f);
  auto* infos = new TInfosFonctionForm(&f);
  auto* preview = new TOpenPreviewDialog(&f);
  auto* exportImage = new QFileDialog(&f, QStringLiteral("Exporter comme image..."));
  auto* saveAs = new QFileDialog(&f, QStringLiteral("Enregistrer sous ..."));
  auto* calculator = f.SidePanel->widget(2)->findChild<TMCalc*>();
  auto* commentView = f.SidePanel->widget(3)->findChild<TMathArabView*>();
  // Side panel pages 2 and 3 must hold the calculator and the commentary view; these asserts stop
  // the test before a null is used as a case target.
  ASSERT_NE(calculator, nullptr);
  ASSERT_NE(commentView, nullptr);
  const struct {
    const char* what;
    QObject* target;
    const char* topic;
  } cases[] = {
      {"the plot", f.MyTraceurfx, "trace"},
      {"the function editor's formula", f.FonctionEditeurForm().FonctionFormule, "fonction"},
      {"the line editor", &f.DroiteEditeurForm(), "droite"},
      {"the view editor", plan, "repere"},
      {"the axes box", f.CheckGrad, "panneau-axes"},
      {"the object tree", f.TreeView, "courbes"},
      {"the check list", f.CheckList, "courbes"},
      {"the calculator box", calculator, "calculatrice"},
      {"the commentary", commentView, "commentaire"},
      {"the commentary editor", comment, "commentaire"},
      {"the print dialog", f.PrintForm1, "imprimer"},
      {"the options", options, "mise-a-jour"},
      {"the download window", download, "mise-a-jour"},
      {"the derivative", infos, "derivee"},
      {"the open dialog", preview, "documents"},
      {"the save dialog", saveAs, "documents"},
      {"the image export dialog", exportImage, "exporter"},
      {"the gallery page", f.FonctionsPage, "pages"},
      {"the infinite branches page", f.PageControl->widget(1), "pages"},
      {"the main window", &f, "sommaire"},
  };
  const HelpPage page;
  // Each case is checked three ways: the window's mapping, the list of topics the program opens,
  // and the page itself.
  for (const auto& c : cases) {
    EXPECT_EQ(f.HelpTopicFor(c.target), QLatin1String(c.topic)) << c.what;
    EXPECT_TRUE(TFormCourbalis::HelpTopics().contains(QLatin1String(c.topic))) << c.what;
    EXPECT_TRUE(page.Has(QLatin1String(c.topic))) << c.what;
  }

  // The key itself, in the window and inside a modal editor.
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  f.TreeView->setFocus();
  QTest::keyClick(f.TreeView, Qt::Key_F1);
  EXPECT_EQ(lastTopic(), QStringLiteral("courbes"));
  // A click on the plot gives it the keys.
  QTest::mouseClick(f.MyTraceurfx, Qt::LeftButton, {}, QPoint(50, 50));
  // F1 goes to the focus widget, so this assert makes sure the next key press is judged on the
  // plot and not on the tree.
  ASSERT_EQ(QApplication::focusWidget(), f.MyTraceurfx);
  QTest::keyClick(f.MyTraceurfx, Qt::Key_F1);
  EXPECT_EQ(lastTopic(), QStringLiteral("trace"));

  TFonction function;
  function.SetFormula("x^2");
  // EditFonction runs the editor modally and does not return until it closes, so this zero-delay
  // timer fires from inside that loop, presses F1 in the formula field, then rejects the editor to
  // let EditFonction return.
  QTimer::singleShot(0, [] {
    auto* editor = dynamic_cast<TFonctionEditeurForm*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor->FonctionFormule, Qt::Key_F1);
    editor->reject();
  });
  f.FonctionEditeurForm().EditFonction(function);
  // The F1 pressed inside the modal editor was recorded before EditFonction returned, so the last
  // opening is the editor's.
  EXPECT_EQ(lastTopic(), QStringLiteral("fonction"));
  EXPECT_TRUE(asked.empty());
}

TEST_F(HelpTest, WithoutThePagesNoItemPointsAtNothing) {
  // Points the help index at a path that doesn't exist, and the window is rebuilt so that it takes
  // this path into account.
  helpIndexOverride() = dir.filePath(QStringLiteral("absent/Aide/index.htm"));
  form = std::make_unique<TFormCourbalis>(dir.filePath(QStringLiteral("courbalis.ini")));
  for (QAction* item : {form->Aide2, form->AideFormules, form->AideClavier})
    EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
  // F1 says where the pages should be instead of opening nothing.
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QTest::keyClick(form->MyTraceurfx, Qt::Key_F1);
  EXPECT_TRUE(opened.isEmpty());
  // Exactly one message replaces the opening, and its text must say the pages are missing and name
  // the absent folder.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].Text.contains(QStringLiteral("introuvables"))) << asked[0].Text.toStdString();
  EXPECT_TRUE(asked[0].Text.contains(QStringLiteral("absent"))) << asked[0].Text.toStdString();
}

// Every function the formula section names is one that a function's formula
// accepts and the plotter computes.
TEST_F(HelpTest, TheFormulaSectionNamesWhatTheEngineAccepts) {
  const HelpPage page;
  const QStringList names = HelpPage::FunctionNames(page.Section(QStringLiteral("formules")));
  // A lower bound keeps the loop from passing on a section that yields almost no names.
  ASSERT_GE(names.size(), 10);
  for (const QString& name : names) {
    // 0.5 lies inside the domain of the usual functions, including logarithms, roots and the
    // inverse sine and cosine.
    const std::string text = name.toStdString() + "(0.5)";
    // A formula can pass the syntax check and still fail to compute, so both are checked, with a
    // fresh TCalc for each name.
    EXPECT_EQ(SyntaxCode(text), TErr_express::_ok) << text;
    TCalc calc;
    calc.Calc(text);
    EXPECT_EQ(calc.ErrCode, _Nine) << text;
  }
}

} // namespace
