/*
 * Tests the three pen combo boxes that share TPenCombo, covering line style, line width and
 * interval kind. It checks their starting state, how setters map values to item indices, what a
 * missing or unselected item yields, when OnChange fires, and what DrawItem paints. Each drawn
 * item is painted through a Canvas into a magenta-filled image, and dark pixels are then counted
 * along rows and columns.
 */
#include "PenCombos.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Width of each drawn item image, matching the 81 pixels the combos start with.
constexpr int kItemWidth = 81;

QImage drawnItem(const TPenCombo& combo, int index, int height = 16) {
  QImage img(kItemWidth, height, QImage::Format_RGB32);
  // qGray weights magenta (255, 0, 255) to 127, so any pixel DrawItem leaves unpainted counts as
  // ink and shows up in the counts.
  img.fill(Qt::magenta);
  {
    // The inner block ends the Canvas's lifetime before the image is returned.
    Canvas cv(&img);
    combo.DrawItem(cv, index, img.rect());
  }
  return img;
}

// Ink means darker than mid grey by Qt's qGray weighting.
bool isInk(QRgb p) {
  return qGray(p) < 128;
}

// Rows holding ink in one column.
int inkRows(const QImage& img, int x) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    n += isInk(img.pixel(x, y));
  return n;
}

// One flag per column of row y, so two rows or two items can be compared for the same dash
// pattern.
std::vector<bool> inkRun(const QImage& img, int y) {
  std::vector<bool> run;
  for (int x = 0; x < img.width(); ++x)
    run.push_back(isInk(img.pixel(x, y)));
  return run;
}

} // namespace

// All three combos start 81 pixels wide on item 0. The style list holds five items without Clear,
// the width list five and the interval list four.
TEST(PenCombos, StartWithItemZeroAt81Pixels) {
  TPenstyleCombo style;
  TPenWidthCombo width;
  TPenIntervalsCombo intervals;
  const TPenCombo* all[] = {&style, &width, &intervals};
  for (const TPenCombo* c : all) {
    EXPECT_EQ(c->width(), 81);
    EXPECT_EQ(c->sizeHint().width(), 81);
    EXPECT_EQ(c->currentIndex(), 0);
  }
  EXPECT_EQ(style.count(), 5);
  EXPECT_EQ(width.count(), 5);
  EXPECT_EQ(intervals.count(), 4);
  EXPECT_FALSE(style.EnableClear());
  EXPECT_EQ(style.LineColor(), clBlack);
  EXPECT_EQ(width.LineColor(), clBlack);
}

TEST(PenCombos, NothingSelectedGivesTheFirstItem) {
  TPenstyleCombo style;
  TPenWidthCombo width;
  TPenIntervalsCombo intervals;
  style.setLineStyle(PenStyle::Dot);
  width.setLineWidth(4);
  intervals.setIntervalType(b_PInf);
  // Index -1 leaves nothing selected; the getters then give the first item's value, not the value
  // set before.
  style.setCurrentIndex(-1);
  width.setCurrentIndex(-1);
  intervals.setCurrentIndex(-1);
  EXPECT_EQ(style.LineStyle(), PenStyle::Solid);
  EXPECT_EQ(width.LineWidth(), 1);
  EXPECT_EQ(intervals.IntervalType(), IR);
}

TEST(PenstyleCombo, StylesAndTheClearItem) {
  TPenstyleCombo combo;
  const PenStyle styles[] = {PenStyle::Solid, PenStyle::Dash, PenStyle::Dot, PenStyle::DashDot,
                             PenStyle::DashDotDot};
  // Items follow the order of styles: Solid, Dash, Dot, DashDot, DashDotDot at indices 0 to 4.
  for (int i = 0; i < 5; ++i) {
    combo.setLineStyle(styles[i]);
    EXPECT_EQ(combo.currentIndex(), i);
    EXPECT_EQ(combo.LineStyle(), styles[i]);
  }
  combo.setLineStyle(PenStyle::Clear); // no such item yet
  // A style without an item leaves the selection where it was, here on DashDotDot.
  EXPECT_EQ(combo.LineStyle(), PenStyle::DashDotDot);
  combo.setEnableClear(true);
  // Enabling Clear appends a sixth item.
  EXPECT_EQ(combo.count(), 6);
  combo.setLineStyle(PenStyle::Clear);
  EXPECT_EQ(combo.LineStyle(), PenStyle::Clear);
  combo.setLineStyle(PenStyle::InsideFrame);
  // InsideFrame has no item either, so Clear stays selected.
  EXPECT_EQ(combo.LineStyle(), PenStyle::Clear);
  combo.setEnableClear(false);
  EXPECT_EQ(combo.count(), 5);
  // Disabling Clear removes its item while it is selected, and the getter then gives Solid.
  EXPECT_EQ(combo.LineStyle(), PenStyle::Solid);
}

TEST(PenWidthCombo, WidthsWithoutAnItemKeepTheSelection) {
  TPenWidthCombo combo;
  struct {
    uint8_t set, expected;
  } steps[] = {{3, 3}, {7, 3}, {0, 3}, {5, 5}, {6, 5}, {255, 5}, {1, 1}};
  for (const auto& s : steps) {
    combo.setLineWidth(s.set);
    EXPECT_EQ(combo.LineWidth(), s.expected) << int(s.set);
  }
}

TEST(PenIntervalsCombo, KindsByOrdinal) {
  TPenIntervalsCombo combo;
  // The item index equals the enumerator's ordinal.
  for (TIntervalle kind : {a_b, MInf_a, b_PInf, IR}) {
    combo.setIntervalType(kind);
    EXPECT_EQ(combo.IntervalType(), kind);
    EXPECT_EQ(combo.currentIndex(), int(kind));
  }
  combo.setIntervalType(MInf_a);
  // An ordinal beyond the four items is ignored, and MInf_a stays selected.
  combo.setIntervalType(static_cast<TIntervalle>(9));
  EXPECT_EQ(combo.IntervalType(), MInf_a);
}

TEST(PenCombos, OnChangeFiresWhenTheUserPicks) {
  TPenWidthCombo combo;
  int changes = 0;
  combo.OnChange = [&](QObject* sender) {
    EXPECT_EQ(sender, &combo);
    ++changes;
  };
  combo.setLineWidth(2); // a setter is not a pick
  EXPECT_EQ(changes, 0);
  combo.show();
  // Key_Down moves from width 2 to width 3 as a user pick, which fires OnChange once.
  QTest::keyClick(&combo, Qt::Key_Down);
  EXPECT_EQ(combo.LineWidth(), 3);
  EXPECT_EQ(changes, 1);
}

TEST(PenstyleCombo, DrawsTwoLinesInTheItemsStyle) {
  TPenstyleCombo combo;
  const QImage solid = drawnItem(combo, 0);
  const QImage dash = drawnItem(combo, 1);
  const QImage dot = drawnItem(combo, 2);
  // For a 16-pixel item the two lines lie on rows 7 and 8.
  const int mid = 16 / 2 - 1;
  // The item is white around two adjacent lines through its middle.
  EXPECT_EQ(solid.pixel(40, 2), qRgb(255, 255, 255));
  EXPECT_EQ(inkRows(solid, 40), 2);
  EXPECT_TRUE(isInk(solid.pixel(40, mid)));
  EXPECT_TRUE(isInk(solid.pixel(40, mid + 1)));
  const auto solidRun = inkRun(solid, mid);
  // The solid line spans all but eight columns: 81 - 8 = 73 ink pixels.
  EXPECT_EQ(std::count(solidRun.begin(), solidRun.end(), true), kItemWidth - 8);
  // Dashes leave gaps along the same rows, differently from dots.
  const auto dashRun = inkRun(dash, mid), dotRun = inkRun(dot, mid);
  EXPECT_NE(dashRun, solidRun);
  EXPECT_NE(dotRun, dashRun);
  EXPECT_GT(std::count(dashRun.begin(), dashRun.end(), true), 20);
  // Both rows of the dashed pair carry the same pattern.
  EXPECT_EQ(inkRun(dash, mid + 1), dashRun);
  // The clear item is all white.
  combo.setEnableClear(true);
  // With Clear enabled, the clear item sits at index 5.
  const QImage clear = drawnItem(combo, 5);
  for (int y = 0; y < 16; ++y)
    EXPECT_EQ(inkRun(clear, y), std::vector<bool>(kItemWidth, false));
}

TEST(PenstyleCombo, DrawsInItsLineColour) {
  TPenstyleCombo combo;
  combo.setLineColor(clRed);
  const QImage img = drawnItem(combo, 0);
  // Pixel (40, 7) lies on the upper of the two lines.
  EXPECT_EQ(img.pixel(40, 7), qRgb(255, 0, 0));
}

TEST(PenWidthCombo, DrawsEachItemWithItsWidth) {
  TPenWidthCombo combo;
  // Two adjacent lines of width w cover w + 1 rows.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(inkRows(drawnItem(combo, i, 18), 40), i + 2) << i;
  // Item 2: lines 3 pixels wide.
  const QImage three = drawnItem(combo, 2, 18);
  // Lines of width 3 cover rows 7 to 10, leaving rows 6 and 11 blank.
  EXPECT_TRUE(isInk(three.pixel(40, 7)));
  EXPECT_TRUE(isInk(three.pixel(40, 10)));
  EXPECT_FALSE(isInk(three.pixel(40, 6)));
  EXPECT_FALSE(isInk(three.pixel(40, 11)));
}

TEST(PenIntervalsCombo, WritesFromFourPixelsIn) {
  TPenIntervalsCombo combo;
  for (int i = 0; i < 4; ++i) {
    const QImage img = drawnItem(combo, i, combo.ItemHeight());
    int first = -1;
    // Scans columns from the left and stops at the first column that holds any ink.
    for (int x = 0; x < kItemWidth && first < 0; ++x)
      for (int y = 0; y < img.height(); ++y)
        if (isInk(img.pixel(x, y))) {
          first = x;
          break;
        }
    // The first ink falls between columns 4 and 6, leaving room for glyph bearings.
    EXPECT_GE(first, 4) << i;
    EXPECT_LE(first, 6) << i;
  }
  // The two infinite kinds differ from their finite twin by the sign.
  EXPECT_NE(drawnItem(combo, 2), drawnItem(combo, 1));
  EXPECT_NE(drawnItem(combo, 3), drawnItem(combo, 1));
}

TEST(PenCombos, ClosedListShowsTheSelectedItem) {
  TPenstyleCombo combo;
  combo.show();
  QApplication::processEvents();
  QImage img(combo.size(), QImage::Format_RGB32);
  combo.render(&img);
  // The solid line crosses the edit field.
  const int y = combo.height() / 2;
  int ink = 0;
  for (int dy = -2; dy <= 2; ++dy)
    for (int x = 10; x < 40; ++x)
      ink += isInk(img.pixel(x, y + dy));
  EXPECT_GE(ink, 50);
}
