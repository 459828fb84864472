// A plate fills its polygon with its brush style: plain, clear, or one of the
// six hatches, in the plate's colour, leaving the pixels between hatch lines.
#include "CurveState.h"
#include "GCCourbe.h"
#include "GCRepere.h"
#include "ModelMessages.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace relvista;

TEST(PlateBrush, EachStyleFillsThePlateWithItsPattern) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  CurveState.WorkFolder = dir.path().toStdString();
  CurveState.PickingEnabled = false;
  struct {
    int style;
    bool (*ink)(int x, int y);
  } cases[] = {
      {0, [](int, int) { return true; }},
      {1, [](int, int) { return false; }},
      {2, [](int, int y) { return y % 8 == 3; }},
      {3, [](int x, int) { return x % 8 == 4; }},
      {4, [](int x, int y) { return x % 8 == y % 8; }},
      {5, [](int x, int y) { return (x + y) % 8 == 7; }},
      {6, [](int x, int y) { return y % 8 == 3 || x % 8 == 4; }},
      {7, [](int x, int y) { return x % 8 == y % 8 || (x + y) % 8 == 7; }},
  };
  GCRepere frame{1, 201, 201};
  frame.GrH.Graduation = 0;
  frame.GrV.Graduation = 0;
  frame.resize(201, 201);
  GCCourbe mother('L', 1, 1);
  mother.Points = {{0, -3, 3, 0}, {1, 0, 3, 1}, {2, 3, 3, 1}};
  const QRgb plateColour = qRgb(0xFF, 0x80, 0x40); // 0x4080FF as a colour value
  for (const auto& c : cases) {
    GCA plate('A', 2, 1);
    plate.attach(mother, 1); // closed on the axis: a rectangle from y = 0 to 3
    plate.Couleur = 0x4080FF;
    plate.StyleBrosse = static_cast<std::uint8_t>(c.style);
    QImage image(201, 201, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      Canvas canvas(&image);
      ASSERT_TRUE(plate.draw(canvas, frame));
    }
    const int left = frame.XToPixel(-3, 0), right = frame.XToPixel(3, 0);
    const int top = frame.YToPixel(0, 3), bottom = frame.YToPixel(0, 0);
    ASSERT_LT(left + 4, right);
    ASSERT_LT(top + 4, bottom);
    // The outline is in the plate's colour whatever the style.
    EXPECT_EQ(image.pixel(left, (top + bottom) / 2), plateColour) << c.style;
    for (int y = top + 2; y < bottom - 2; ++y)
      for (int x = left + 2; x < right - 2; ++x)
        ASSERT_EQ(image.pixel(x, y), c.ink(x, y) ? plateColour : qRgb(255, 255, 255))
            << "style " << c.style << " at " << x << "," << y;
  }
  CurveState.PickingEnabled = true;
}
