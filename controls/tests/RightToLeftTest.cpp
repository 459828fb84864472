/*
 * Checks the right-to-left controls TAGroupBox, TARadioButton and TAMemo. Each starts with Arabic
 * set, and switching it moves the group box caption, the radio button's layout direction and the
 * memo's text alignment. Widgets are rendered into a magenta image, and the columns holding dark
 * pixels show where the text landed.
 */
#include "AComp.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

QImage rendered(QWidget& w) {
  QImage img(w.size(), QImage::Format_RGB32);
  // qGray gives magenta 127, above the cut-off of 90, so pixels the widget leaves unpainted never
  // count as ink.
  img.fill(Qt::magenta);
  w.render(&img);
  return img;
}

bool isInk(QRgb p) {
  // Only pixels clearly darker than mid grey count as ink.
  return qGray(p) < 90;
}

// Leftmost and rightmost columns holding ink within a band of rows; -1 when none.
std::pair<int, int> inkColumns(const QImage& img, int top, int bottom, int left = 0,
                               int right = -1) {
  // A negative right bound means the last column of the image.
  if (right < 0) right = img.width() - 1;
  int lo = -1, hi = -1;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (isInk(img.pixel(x, y))) {
        // lo < 0 marks that no ink was found yet in the band.
        if (lo < 0 || x < lo) lo = x;
        if (x > hi) hi = x;
      }
  return {lo, hi};
}

} // namespace

// Each control reports Arabic true without any setter call.
TEST(RightToLeft, ControlsStartArabic) {
  TAGroupBox box;
  TARadioButton radio;
  TAMemo memo;
  EXPECT_TRUE(box.Arabic());
  EXPECT_TRUE(radio.Arabic());
  EXPECT_TRUE(memo.Arabic());
}

TEST(AGroupBox, CaptionSwitchesSides) {
  TAGroupBox box(QStringLiteral("Mode"));
  box.resize(200, 80);
  const QFontMetrics fm(box.font());
  // The caption's advance width bounds where its glyphs may start.
  const int textWidth = fm.horizontalAdvance(QStringLiteral("Mode"));

  const QImage arabic = rendered(box);
  // Only the caption's text rows are scanned: 0 to the font height minus one.
  const auto [aLeft, aRight] = inkColumns(arabic, 0, fm.height() - 1);
  ASSERT_GE(aLeft, 0);
  // The caption's box ends 8 pixels in from the right edge; glyph bearings
  // leave at most a pixel or two of it blank.
  EXPECT_LE(aRight, 200 - 8 - 1);
  EXPECT_GE(aRight, 200 - 8 - 3);
  // The leftmost ink may not start before the caption box, 200 - 8 - textWidth.
  EXPECT_GE(aLeft, 200 - 8 - textWidth);

  box.setArabic(false);
  const QImage latin = rendered(box);
  const auto [lLeft, lRight] = inkColumns(latin, 0, fm.height() - 1);
  // In Latin mode the caption starts 8 pixels from the left, and glyph bearings allow up to 10.
  EXPECT_GE(lLeft, 8);
  EXPECT_LE(lLeft, 10);
  EXPECT_LE(lRight, 8 + textWidth);
}

TEST(AGroupBox, EmptyCaptionDrawsOnlyTheFrame) {
  TAGroupBox box;
  box.resize(120, 60);
  const int h = QFontMetrics(box.font()).height();
  // The top frame line sits at half the font height minus one, level with the middle of the
  // caption row.
  const int top = h / 2 - 1;
  const QImage img = rendered(box);
  const QRgb shadow = box.palette().color(QPalette::Mid).rgb();
  const QRgb light = box.palette().color(QPalette::Light).rgb();
  // Shadow outline on [0, w-1) x [top, h-1), highlight one pixel down and right.
  EXPECT_EQ(img.pixel(10, top), shadow);
  EXPECT_EQ(img.pixel(10, top + 1), light);
  EXPECT_EQ(img.pixel(0, 30), shadow);
  EXPECT_EQ(img.pixel(1, 30), light);
  EXPECT_EQ(img.pixel(118, 30), shadow);
  EXPECT_EQ(img.pixel(119, 30), light);
  EXPECT_EQ(img.pixel(60, 58), shadow);
  EXPECT_EQ(img.pixel(60, 59), light);
  // No pixel in the box passes the ink threshold, so no caption text was drawn.
  EXPECT_EQ(inkColumns(img, 0, 59).first, -1); // no caption anywhere

  box.setCtl3D(false); // once, in the frame colour
  const QImage flat = rendered(box);
  const QRgb frame = box.palette().color(QPalette::WindowText).rgb();
  EXPECT_EQ(flat.pixel(10, top), frame);
  // The flat frame is one line: the row below it is not in the frame colour.
  EXPECT_NE(flat.pixel(10, top + 1), frame);
  EXPECT_EQ(flat.pixel(119, 30), frame);
  EXPECT_EQ(flat.pixel(60, 59), frame);
}

TEST(AGroupBox, ArabicCaptionRunsRightToLeft) {
  // An Arabic word and a number: the reading order decides which side the
  // number stands on.
  const QString caption = QString::fromUtf8("\u0632\u0627\u0648\u064A\u0629 12");
  TAGroupBox box(caption);
  box.resize(240, 60);
  const QFontMetrics fm(box.font());
  // The caption box is right-aligned to end 8 pixels from the right edge and is as wide as the
  // caption's advance.
  const QRect textBox(240 - 8 - fm.horizontalAdvance(caption), 0, fm.horizontalAdvance(caption),
                      fm.height());
  const QImage img = rendered(box);
  // The reference uses the same font, colours and right alignment, so the text direction is its
  // only difference.
  auto reference = [&](Qt::LayoutDirection direction) {
    QImage ref(textBox.size(), QImage::Format_RGB32);
    ref.fill(box.palette().color(QPalette::Window));
    QPainter p(&ref);
    p.setFont(box.font());
    p.setPen(box.palette().color(QPalette::WindowText));
    QTextOption option(Qt::AlignRight | Qt::AlignTop);
    option.setTextDirection(direction);
    p.drawText(QRectF(ref.rect()), caption, option);
    return ref;
  };
  // Copying out the caption box limits the comparison to the text area.
  const QImage drawn = img.copy(textBox);
  EXPECT_EQ(drawn, reference(Qt::RightToLeft));
  // The left-to-right reference must differ, which shows the direction changes where the number
  // stands.
  EXPECT_NE(drawn, reference(Qt::LeftToRight));
}

TEST(ARadioButton, ArabicPutsTheButtonOnTheRight) {
  TARadioButton radio(QStringLiteral("Radians"));
  // Arabic maps to the RightToLeft layout direction, which puts the indicator on the right.
  EXPECT_EQ(radio.layoutDirection(), Qt::RightToLeft);
  radio.setArabic(false);
  EXPECT_FALSE(radio.Arabic());
  EXPECT_EQ(radio.layoutDirection(), Qt::LeftToRight);
  radio.setArabic(true);
  EXPECT_EQ(radio.layoutDirection(), Qt::RightToLeft);
}

TEST(AMemo, ArabicAlignsTextRight) {
  TAMemo memo;
  memo.resize(300, 120);
  memo.setPlainText(QStringLiteral("abc"));
  memo.show();
  QApplication::processEvents();
  // Arabic is carried by the document's default text option.
  const QTextOption arabic = memo.document()->defaultTextOption();
  EXPECT_EQ(arabic.textDirection(), Qt::RightToLeft);
  EXPECT_TRUE(arabic.alignment() & Qt::AlignRight);

  QWidget* view = memo.viewport();
  const int mid = view->width() / 2;
  QImage img = rendered(*view);
  auto [left, right] = inkColumns(img, 0, img.height() - 1);
  ASSERT_GE(left, 0);
  // With right alignment, the leftmost ink lies past the middle of the viewport.
  EXPECT_GT(left, mid);

  memo.setArabic(false);
  QApplication::processEvents();
  const QTextOption latin = memo.document()->defaultTextOption();
  EXPECT_EQ(latin.textDirection(), Qt::LeftToRight);
  EXPECT_TRUE(latin.alignment() & Qt::AlignLeft);
  img = rendered(*view);
  std::tie(left, right) = inkColumns(img, 0, img.height() - 1);
  ASSERT_GE(left, 0);
  // With left alignment, the rightmost ink stays before the middle.
  EXPECT_LT(right, mid);
}
