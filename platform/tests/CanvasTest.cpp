#include "Canvas.h"
#include "DashPatternScale.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {
QImage whiteImage(int w = 40, int h = 30) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}
bool isBlack(const QImage& img, int x, int y) {
  return img.pixel(x, y) == qRgb(0, 0, 0);
}
} // namespace

TEST(Canvas, LineToLeavesOutEndPixel) {
  struct {
    QPoint from, to;
  } cases[] = {{{2, 5}, {10, 5}}, {{5, 2}, {5, 12}}, {{10, 5}, {2, 5}}, {{2, 2}, {9, 9}}};
  for (const auto& c : cases) {
    QImage img = whiteImage();
    {
      Canvas cv(&img);
      cv.moveTo(c.from.x(), c.from.y());
      cv.lineTo(c.to.x(), c.to.y());
      EXPECT_EQ(cv.penPos(), c.to);
    }
    EXPECT_TRUE(isBlack(img, c.from.x(), c.from.y())) << c.from.x() << "," << c.from.y();
    EXPECT_FALSE(isBlack(img, c.to.x(), c.to.y())) << c.to.x() << "," << c.to.y();
    const QPoint before = c.to - QPoint((c.to.x() > c.from.x()) - (c.to.x() < c.from.x()),
                                        (c.to.y() > c.from.y()) - (c.to.y() < c.from.y()));
    EXPECT_TRUE(isBlack(img, before.x(), before.y()));
  }
}

TEST(Canvas, StyledPensCarryTheirPatternOverJoinedSegments) {
  // A dashed curve drawn one pixel column at a time, as functions are drawn:
  // the gaps of the pattern must show, not only its first pixel each time.
  for (PenStyle style : {PenStyle::Dash, PenStyle::Dot, PenStyle::DashDot}) {
    QImage img = whiteImage(200, 10);
    {
      Canvas cv(&img);
      cv.setPen(Pen{clBlack, 1, style});
      cv.moveTo(0, 5);
      for (int x = 1; x < 200; ++x)
        cv.lineTo(x, 5);
    }
    int black = 0;
    for (int x = 0; x < 199; ++x)
      black += isBlack(img, x, 5);
    EXPECT_GT(black, 40) << int(style);
    EXPECT_LT(black, 160) << int(style);
  }
}

// A drawing that widens its pens eight times (a print at 600 dots per inch)
// keeps the screen's dashes and gaps eight times longer: the round caps do
// not close the gaps. Other drawings keep the screen's pattern.
TEST(Canvas, DashPatternsGrowWithTheirDrawingsPens) {
  for (const int scale : {1, 8}) {
    QImage img = whiteImage(240 * scale, 40 * scale);
    {
      const DashPatternScale dashes(&img, scale);
      Canvas cv(&img);
      cv.setPen(Pen{clBlack, 2 * scale, PenStyle::Dash});
      cv.moveTo(0, 20 * scale);
      cv.lineTo(240 * scale, 20 * scale);
    }
    // White runs along the middle row: the gap of 6 screen pixels less the
    // two caps of one pixel each, times the scale.
    int gaps = 0, run = 0, widest = 0;
    for (int x = 0; x < img.width(); ++x) {
      if (isBlack(img, x, 20 * scale)) {
        if (run > 0) ++gaps;
        widest = std::max(widest, run);
        run = 0;
      } else {
        ++run;
      }
    }
    EXPECT_GE(gaps, 9) << scale << ": one gap every 24 screen pixels";
    EXPECT_NEAR(widest, 4 * scale, scale) << scale;
  }
}

TEST(Canvas, RectangleExcludesRightAndBottom) {
  QImage img = whiteImage();
  {
    Canvas cv(&img);
    cv.setBrush({clRed, BrushStyle::Solid});
    cv.rectangle(5, 5, 15, 12);
  }
  EXPECT_TRUE(isBlack(img, 5, 5));
  EXPECT_TRUE(isBlack(img, 14, 11));
  EXPECT_EQ(img.pixel(15, 11), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(14, 12), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(8, 8), qRgb(255, 0, 0)); // colours are 0x00BBGGRR
}

TEST(Canvas, ClearPenAndNoColourDrawNothing) {
  QImage img = whiteImage();
  {
    Canvas cv(&img);
    cv.setPen({clBlack, 1, PenStyle::Clear});
    cv.moveTo(0, 0);
    cv.lineTo(30, 0);
    cv.setPen({clNone, 1, PenStyle::Solid});
    cv.moveTo(0, 1);
    cv.lineTo(30, 1);
  }
  for (int x = 0; x < 30; ++x) {
    EXPECT_FALSE(isBlack(img, x, 0));
    EXPECT_FALSE(isBlack(img, x, 1));
  }
}

TEST(Canvas, TextIsPlacedByItsTopLeftCorner) {
  QImage img = whiteImage(200, 60);
  QSize extent;
  {
    Canvas cv(&img);
    cv.setBrushStyle(BrushStyle::Clear);
    Font f;
    f.Name = "Tahoma";
    f.Size = 12;
    cv.setFont(f);
    extent = cv.textExtent("HHH");
    cv.textOut(20, 10, "HHH");
  }
  EXPECT_EQ(extent.height(), QFontMetrics(toQFont(Font{"Tahoma", 12}, 96)).height());
  int top = 1000, left = 1000;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != qRgb(255, 255, 255)) {
        top = std::min(top, y);
        left = std::min(left, x);
      }
  EXPECT_GE(top, 10);
  EXPECT_LT(top, 10 + extent.height() / 2);
  EXPECT_GE(left, 20);
  EXPECT_LT(left, 24);
}

// Bounding box of the non-white pixels.
static QRect inkBox(const QImage& img) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
  return box;
}

// The plot's vertical labels rely on this: turned text keeps its unturned
// extent and swings around its top-left corner, reading upwards at 90
// degrees, so its cell lies right of x and above y.
TEST(Canvas, TurnedTextSwingsAroundItsTopLeftCorner) {
  QImage img = whiteImage(100, 120);
  QSize flat, turned;
  {
    Canvas cv(&img);
    cv.setBrushStyle(BrushStyle::Clear);
    Font f{"Tahoma", 12};
    cv.setFont(f);
    flat = cv.textExtent("HHHH");
    f.Escapement = 900;
    cv.setFont(f);
    turned = cv.textExtent("HHHH");
    cv.textOut(30, 100, "HHHH");
  }
  EXPECT_EQ(turned, flat);
  const QRect ink = inkBox(img);
  ASSERT_FALSE(ink.isEmpty());
  const QRect cell(30, 100 - flat.width(), flat.height(), flat.width());
  EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(ink))
      << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
  EXPECT_GT(ink.height(), ink.width()) << "the text runs upwards";
}

TEST(Canvas, PolylineLeavesOutItsLastPixelAndThePenPosition) {
  const QPoint points[] = {{2, 2}, {12, 2}, {12, 12}};
  for (int width : {1, 3}) {
    QImage img = whiteImage();
    {
      Canvas cv(&img);
      cv.setPenWidth(width);
      cv.moveTo(30, 25);
      cv.polyline(points, 3);
      EXPECT_EQ(cv.penPos(), QPoint(30, 25)) << width;
      cv.polyline(points, 1); // a single point draws nothing
    }
    EXPECT_TRUE(isBlack(img, 7, 2)) << width;
    EXPECT_TRUE(isBlack(img, 12, 7)) << width;
    if (width == 1) {
      EXPECT_TRUE(isBlack(img, 12, 11));
      EXPECT_FALSE(isBlack(img, 12, 12));
    }
  }
}

TEST(Canvas, OffsetMovesTheOrigin) {
  QImage img = whiteImage();
  {
    Canvas cv(&img);
    cv.setOffset(10, 5);
    cv.setPixel(1, 1, clBlack);
  }
  EXPECT_TRUE(isBlack(img, 11, 6));
}

namespace {

// The painter's own drawing of a run of segments with the pen the canvas
// makes: what wide pens drew before the canvas laid them down itself.
void painterPolyline(QImage& img, const std::vector<QPoint>& points, TColor colour, int width) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(toQColor(colour));
  pen.setWidth(width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  if (points.size() == 2)
    p.drawLine(points[0], points[1]);
  else
    p.drawPolyline(points.data(), static_cast<int>(points.size()));
}

// Random runs such as the plot draws (one column a step, any rise, through
// the edges of the picture) and others: wild, closed, repeating a point,
// long enough to leave the cached segments.
std::vector<QPoint> randomRun(std::mt19937& rng, int kind) {
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<QPoint> points;
  const int n = kind == 4 ? 2 : uniform(2, 40);
  int x = uniform(-30, 180), y = uniform(-30, 150);
  for (int i = 0; i < n; ++i) {
    switch (kind) {
    case 0: // a curve: one column a step
      x += 1;
      y += uniform(-3, 3) * (uniform(0, 5) == 0 ? 40 : 1);
      break;
    case 1: // steep, crossing the picture
      x += uniform(0, 2);
      y += uniform(-400, 400);
      break;
    case 2: // anywhere, points repeated
      if (uniform(0, 3) != 0) {
        x = uniform(-40, 200);
        y = uniform(-40, 160);
      }
      break;
    case 3: // long segments
      x = uniform(-3000, 3000);
      y = uniform(-5000, 5000);
      break;
    default: // one segment
      x = uniform(-20, 180);
      y = uniform(-20, 140);
      break;
    }
    points.emplace_back(x, y);
  }
  if (kind == 2 && uniform(0, 2) == 0) points.push_back(points.front()); // closed
  return points;
}

} // namespace

TEST(Canvas, WidePensDrawThePaintersOwnPixels) {
  std::mt19937 rng(20261212);
  for (int width = 0; width <= 12; ++width) {
    for (int k = 0; k < 250; ++k) {
      const int kind = k % 5;
      const std::vector<QPoint> points = randomRun(rng, kind);
      const TColor colour = static_cast<TColor>(rng() & 0xFFFFFF);
      QImage ours = whiteImage(160, 120), theirs = whiteImage(160, 120);
      {
        Canvas cv(&ours);
        cv.setPen(Pen{colour, width, PenStyle::Solid});
        if (kind == 4) {
          cv.moveTo(points[0].x(), points[0].y());
          cv.lineTo(points[1].x(), points[1].y());
        } else {
          cv.polyline(points.data(), static_cast<int>(points.size()));
        }
      }
      if (width > 1) {
        painterPolyline(theirs, points, colour, width);
      } else {
        // One-pixel pens go through lineTo's own end-pixel rule: a clip turns
        // the canvas's laying down of the painter's pixels off.
        Canvas cv(&theirs);
        cv.setClipRect(theirs.rect());
        cv.setPen(Pen{colour, width, PenStyle::Solid});
        if (kind == 4) {
          cv.moveTo(points[0].x(), points[0].y());
          cv.lineTo(points[1].x(), points[1].y());
        } else {
          cv.polyline(points.data(), static_cast<int>(points.size()));
        }
      }
      for (int y = 0; y < ours.height(); ++y)
        if (std::memcmp(ours.constScanLine(y), theirs.constScanLine(y), ours.bytesPerLine()) != 0) {
          ADD_FAILURE() << "width " << width << " kind " << kind << " run " << k << " row " << y;
          break;
        }
    }
  }
}

TEST(Canvas, StraightTextDrawsThePaintersOwnPixels) {
  // Texts are laid down from pixels kept from an earlier drawing: they must be
  // those the painter draws, on any background, anywhere, partly outside too.
  const QString texts[] = {"0",      "-2.5", "1E-5",     "Courbalis",   "éèàç",
                           "\u0633\u064A\u0646", "(x+1)/(x-2)", "Wij_gq|"};
  const Font fonts[] = {Font{}, Font{"Arial", 12}, Font{"Times New Roman", 20, 0, clRed, true, true},
                        Font{"Courier New", 9, 0, clBlue, false, false, true, true}};
  const QPoint places[] = {{5, 5}, {-7, 20}, {150, 100}, {60, -6}};
  int round = 0;
  for (const Font& font : fonts)
    for (const QString& text : texts) {
      const QPoint at = places[round % 4];
      const bool opaque = round % 3 != 0;
      const TColor background = opaque ? TColor(0x00C0FFEE) : clNone;
      ++round;
      QImage ours = whiteImage(180, 120), theirs = whiteImage(180, 120);
      for (int pass = 0; pass < 2; ++pass) { // the second from the kept pixels
        Canvas cv(&ours);
        cv.setFont(font);
        cv.setBrush(opaque ? Brush{background, BrushStyle::Solid} : Brush{clWhite, BrushStyle::Clear});
        cv.textOut(at.x(), at.y(), text);
      }
      {
        QPainter p(&theirs);
        const QFont f = toQFont(font, theirs.logicalDpiY());
        const QFontMetrics fm(f, &theirs);
        p.translate(at.x(), at.y());
        if (opaque)
          p.fillRect(QRect(0, 0, fm.horizontalAdvance(text), fm.height()), toQColor(background));
        p.setFont(f);
        p.setPen(toQColor(font.Color));
        p.drawText(QPoint(0, fm.ascent()), text);
      }
      EXPECT_TRUE(ours == theirs) << text.toStdString() << " in " << font.Name.toStdString();
    }
}

TEST(Colors, RedIsTheLowestByte) {
  EXPECT_EQ(toQColor(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(toQColor(0xFF0000), QColor(0, 0, 255));
  EXPECT_EQ(fromQColor(QColor(1, 2, 3)), 0x030201u);
  EXPECT_EQ(fromQColor(toQColor(clNone)), clNone);
}

// Hatched brushes: the lines of an 8 × 8 pattern anchored at the device's
// origin, in the brush colour, the pixels between them left as they were.
TEST(Canvas, HatchedBrushesPaintTheirPatternAndLeaveTheRest) {
  struct {
    int index;
    BrushStyle style;
    bool (*ink)(int x, int y);
  } cases[] = {
      {2, BrushStyle::Horizontal, [](int, int y) { return y % 8 == 3; }},
      {3, BrushStyle::Vertical, [](int x, int) { return x % 8 == 4; }},
      {4, BrushStyle::FDiagonal, [](int x, int y) { return x % 8 == y % 8; }},
      {5, BrushStyle::BDiagonal, [](int x, int y) { return (x + y) % 8 == 7; }},
      {6, BrushStyle::Cross, [](int x, int y) { return y % 8 == 3 || x % 8 == 4; }},
      {7, BrushStyle::DiagCross, [](int x, int y) { return x % 8 == y % 8 || (x + y) % 8 == 7; }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(brushStyleFromIndex(c.index), c.style);
    // A rectangle with no outline and a polygon (a triangle) over white.
    QImage rect = whiteImage(40, 30), poly = whiteImage(40, 30);
    {
      Canvas cv(&rect);
      cv.setPen(Pen{clBlack, 1, PenStyle::Clear});
      cv.setBrush(Brush{0x0000FF, c.style});
      cv.rectangle(3, 5, 30, 25);
    }
    {
      Canvas cv(&poly);
      cv.setPen(Pen{clBlack, 1, PenStyle::Clear});
      cv.setBrush(Brush{0x0000FF, c.style});
      const QPoint tri[] = {{0, 0}, {39, 0}, {0, 29}};
      cv.polygon(tri, 3);
    }
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool inside = x >= 3 && x < 30 && y >= 5 && y < 25;
        const QRgb want = inside && c.ink(x, y) ? qRgb(255, 0, 0) : qRgb(255, 255, 255);
        ASSERT_EQ(rect.pixel(x, y), want) << c.index << " rectangle at " << x << "," << y;
        // Well inside the triangle, the polygon shows the same pattern.
        if (x + y * 40 / 29 < 30) {
          const QRgb p = c.ink(x, y) ? qRgb(255, 0, 0) : qRgb(255, 255, 255);
          ASSERT_EQ(poly.pixel(x, y), p) << c.index << " polygon at " << x << "," << y;
        }
      }
  }
  // Plain and clear keep their meaning; an index out of the list is plain.
  EXPECT_EQ(brushStyleFromIndex(0), BrushStyle::Solid);
  EXPECT_EQ(brushStyleFromIndex(1), BrushStyle::Clear);
  EXPECT_EQ(brushStyleFromIndex(8), BrushStyle::Solid);
  EXPECT_EQ(brushStyleFromIndex(-1), BrushStyle::Solid);
}
