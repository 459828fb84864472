// The reference page of infinite branches: every limit is really typeset
// (limits under "lim", fractions stacked), not shown as raw markup.
#include "BranchesInfinisPage.h"
#include "FormCourbalis.h"
#include "UnitLatex.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(BranchesInfinisPage, EveryLimitIsTypesetWithItsLimitsBelow) {
  TBranchesInfinisPage page;
  const auto& cases = TBranchesInfinisPage::Cases();
  ASSERT_EQ(page.Formulas().size(), cases.size());
  int plainHeight = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const TLatex* f = page.Formulas()[i];
    ASSERT_NE(f->picture(), nullptr) << cases[i].Markup;
    // A raw markup text would be one line of the 18-point font; limits set
    // under "lim" make every formula taller than that.
    EXPECT_GT(f->height(), 30) << cases[i].Markup;
    EXPECT_EQ(f->Script(), QString::fromUtf8(cases[i].Markup));
    if (i == 0) plainHeight = f->height();
    if (QString::fromUtf8(cases[i].Markup).contains(QLatin1String("\\frac"))) {
      EXPECT_GT(f->height(), plainHeight) << "a stacked fraction is taller: " << cases[i].Markup;
    }
  }
}

TEST(BranchesInfinisPage, IsOfferedBesideThePlotWhileTheGalleryStaysHidden) {
  QTemporaryDir dir;
  TFormCourbalis form(dir.filePath(QStringLiteral("courbalis.ini")), {});
  QTabWidget* pages = form.PageControl;
  ASSERT_EQ(pages->count(), 3);
  EXPECT_EQ(pages->tabText(0), QStringLiteral("Graphes"));
  EXPECT_EQ(pages->tabText(1), QStringLiteral("Branches infinis"));
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_TRUE(pages->isTabVisible(1));
  EXPECT_FALSE(pages->isTabVisible(2));
  EXPECT_NE(dynamic_cast<TBranchesInfinisPage*>(pages->widget(1)), nullptr);
}
