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
    saved = TInfosFonctionForm::ErrorHook;
    TInfosFonctionForm::ErrorHook = [this](QWidget*, const QString& m) { messages << m; };
  }
  void TearDown() override { TInfosFonctionForm::ErrorHook = saved; }
  std::function<void(QWidget*, const QString&)> saved;
  QStringList messages;
};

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
  for (const auto& c : cases) {
    TInfosFonctionForm form;
    ASSERT_TRUE(form.Fill(c.Name, c.Formula)) << c.Formula;
    EXPECT_EQ(form.MathExpressfx->Formule(), QString::fromUtf8(c.Fx));
    EXPECT_EQ(form.MathExpressdiff->Formule(), QString::fromUtf8(c.Diff));
    ASSERT_NE(form.MathExpressdiff->picture(), nullptr);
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
    QTimer::singleShot(0, [&] {
      if (QApplication::activeModalWidget()) {
        shown = true;
        QApplication::activeModalWidget()->close();
      }
    });
    EXPECT_FALSE(form.Execute("f", c.Formula)) << c.Formula;
    QApplication::processEvents();
    EXPECT_FALSE(shown);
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
  QTimer::singleShot(0, [&] {
    ASSERT_EQ(QApplication::activeModalWidget(), &form);
    diff = form.MathExpressdiff->Formule();
    form.ButtonOk->click();
  });
  EXPECT_TRUE(form.Execute("f", "x*sin(x)"));
  EXPECT_EQ(diff, QStringLiteral("f'(x)=sin(x)+cos(x)*x"));
}

} // namespace
