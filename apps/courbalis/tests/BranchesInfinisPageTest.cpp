// The reference page of infinite branches: every limit is really typeset
// (limits under "lim", fractions stacked), not shown as raw markup.
#include "BranchesInfinisPage.h"
#include "FormCourbalis.h"
#include "UnitLatex.h"

#include <QApplication>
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

TEST(BranchesInfinisPage, IsOfferedBesideThePlotWithTheGallery) {
  QTemporaryDir dir;
  TFormCourbalis form(dir.filePath(QStringLiteral("courbalis.ini")), {});
  QTabWidget* pages = form.PageControl;
  ASSERT_EQ(pages->count(), 4);
  EXPECT_EQ(pages->tabText(0), QStringLiteral("Graphes"));
  EXPECT_EQ(pages->tabText(1), QStringLiteral("Branches infinis"));
  EXPECT_EQ(pages->tabText(3), QStringLiteral("Tableau de valeurs"));
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_TRUE(pages->isTabVisible(1));
  EXPECT_TRUE(pages->isTabVisible(2));
  EXPECT_EQ(pages->tabText(2), QStringLiteral("Fonctions"));
  EXPECT_NE(dynamic_cast<TBranchesInfinisPage*>(pages->widget(1)), nullptr);
}

namespace {
// The box that holds the limit ("lim" with its subscript under it).
const TFormulaBox* limitBox(const TFormulaBox* row) {
  for (const TFormulaBox* b = row->first; b; b = b->next)
    if (b->shape == TBoxShape::Scripts && b->operands[opBase] && b->operands[opBase]->limits)
      return b;
  return nullptr;
}

bool ink(const QImage& img, int x, int y) {
  return img.pixel(x, y) != img.pixel(0, 0);
}
} // namespace

// Every formula starts at the same left edge, and "lim" never runs into
// what follows it ("limf(x)"), whatever the width of the limit's subscript.
TEST(BranchesInfinisPage, FormulasAreAlignedAndSpacedAfterTheLimit) {
  TBranchesInfinisPage page;
  page.resize(1100, 700);
  page.show();
  QApplication::processEvents();
  const auto& cases = TBranchesInfinisPage::Cases();
  const int left = page.Formulas().front()->mapTo(page.widget(), QPoint(0, 0)).x();
  for (size_t i = 0; i < cases.size(); ++i) {
    const TLatex* f = page.Formulas()[i];
    EXPECT_EQ(f->mapTo(page.widget(), QPoint(0, 0)).x(), left) << cases[i].Markup;

    const TFormulaBox* lim = limitBox(f->root());
    ASSERT_NE(lim, nullptr) << cases[i].Markup;
    const TFormulaBox* base = lim->operands[opBase].get();
    const QImage& img = *f->picture();
    // Rightmost ink of "lim", then the first ink after the limit's box, in
    // the rows of "lim".
    int limRight = -1, nextLeft = img.width();
    for (int y = base->y; y < base->y + base->height && y < img.height(); ++y) {
      for (int x = base->x; x < base->x + base->width; ++x)
        if (ink(img, x, y)) limRight = std::max(limRight, x);
      for (int x = lim->x + lim->width; x < img.width(); ++x)
        if (ink(img, x, y)) {
          nextLeft = std::min(nextLeft, x);
          break;
        }
    }
    ASSERT_GE(limRight, 0) << cases[i].Markup;
    // Wider than the spacing of letters within a word.
    EXPECT_GE(nextLeft - limRight - 1, 8) << cases[i].Markup;
  }
}
