// The frame drawn on a picture: axis rows and columns, ticks, grid lines,
// arrowheads and what the drawing registers for picking.
#include "GCRepere.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kAqua = 0xFF00FFFF; // the grid's 0xFFFF00 in 0x00BBGGRR

GCRepere bareFrame(int w, int h) {
  GCRepere f(1, w, h);
  f.GrH.Graduation = 0;
  f.GrV.Graduation = 0;
  f.GrH.Visible = 0; // grids off unless a test wants them
  f.GrV.Visible = 0;
  f.GrH.VecteurUnitaire = 0;
  f.GrV.VecteurUnitaire = 0;
  f.GrH.Nom.Visible = 0;
  f.GrV.Nom.Visible = 0;
  f.resize(w, h);
  return f;
}

QImage render(GCRepere& f) {
  QImage image(f.LargeurClient, f.HauteurClient, QImage::Format_RGB32);
  image.fill(Qt::black);
  Canvas canvas(&image);
  f.resetPicking();
  f.draw(canvas);
  return image;
}

} // namespace

TEST(RepereDraw, AxesRunAlongTheirRowAndColumn) {
  GCRepere f = bareFrame(401, 401);
  const QImage img = render(f);
  ASSERT_EQ(f.LigneAxeX, 201);
  ASSERT_EQ(f.ColonneAxeY, 201);
  for (int x : {2, 60, 150, 260, 380}) EXPECT_EQ(img.pixel(x, 201), kGrey) << x;
  for (int y : {10, 100, 300, 399}) EXPECT_EQ(img.pixel(201, y), kGrey) << y;
  // Away from the axes and ticks: the background.
  EXPECT_EQ(img.pixel(100, 100), kWhite);
  EXPECT_EQ(img.pixel(230, 150), kWhite);
  // The arrowhead of the horizontal axis reaches 4 pixels above and below its row.
  const int xr = f.XToPixel(5, 0);
  EXPECT_EQ(img.pixel(xr - 6, 201 - 3), kGrey);
  EXPECT_EQ(img.pixel(xr - 6, 201 + 3), kGrey);
  // And the vertical one at the top end.
  const int yt = f.YToPixel(0, 5);
  EXPECT_EQ(img.pixel(201 - 3, yt + 6), kGrey);
}

TEST(RepereDraw, MajorTicksAreTwiceAsLongAsMinorTicks) {
  GCRepere f = bareFrame(401, 401);
  f.GrH.Pas2 = "0.5";
  const QImage img = render(f);
  const int major = f.XToPixel(2, 0), minor = f.XToPixel(2.5, 0);
  ASSERT_EQ(major, 281);
  ASSERT_EQ(minor, 301);
  for (int d = 1; d <= 4; ++d) {
    EXPECT_EQ(img.pixel(major, 201 - d), kGrey) << d;
    EXPECT_EQ(img.pixel(major, 201 + d), kGrey) << d;
  }
  EXPECT_EQ(img.pixel(major, 201 - 5), kWhite);
  for (int d = 1; d <= 2; ++d) EXPECT_EQ(img.pixel(minor, 201 + d), kGrey) << d;
  EXPECT_EQ(img.pixel(minor, 201 + 3), kWhite);
  // Vertical axis ticks are horizontal.
  const int row = f.YToPixel(0, 3);
  EXPECT_EQ(img.pixel(201 - 4, row), kGrey);
  EXPECT_EQ(img.pixel(201 + 4, row), kGrey);
  EXPECT_EQ(img.pixel(201 + 5, row), kWhite);
}

TEST(RepereDraw, TicksAreHalvedInASmallPlot) {
  GCRepere f = bareFrame(401, 90);
  const QImage img = render(f);
  const int x = f.XToPixel(2, 0);
  EXPECT_EQ(img.pixel(x, f.LigneAxeX + 2), kGrey);
  EXPECT_EQ(img.pixel(x, f.LigneAxeX + 3), kWhite);
}

TEST(RepereDraw, GridLinesAtTheMajorValues) {
  GCRepere f = bareFrame(401, 401);
  f.GrH.Visible = 1;
  f.GrV.Visible = 1;
  const QImage img = render(f);
  EXPECT_EQ(img.pixel(f.XToPixel(-3, 0), 50), kAqua);
  EXPECT_EQ(img.pixel(50, f.YToPixel(0, 4)), kAqua);
  EXPECT_EQ(img.pixel(f.XToPixel(-3, 0) + 5, 50), kWhite);
}

TEST(RepereDraw, LogarithmicAxisTicksAtDecadesAndTheirMultiples) {
  GCRepere f = bareFrame(301, 301);
  f.GrH.Echelle = ScaleLog;
  ASSERT_TRUE(f.setRanges("1", "1000", "-5", "5"));
  f.GrH.Debut = "1";
  const QImage img = render(f);
  // The vertical axis keeps to the left border of a logarithmic x axis.
  EXPECT_EQ(f.ColonneAxeY, 1);
  const int row = f.LigneAxeX;
  EXPECT_EQ(img.pixel(101, row - 4), kGrey);                   // 10: major
  EXPECT_EQ(img.pixel(f.XToPixel(20, 1), row - 2), kGrey);     // 20: minor
  EXPECT_EQ(img.pixel(f.XToPixel(20, 1), row - 4), kWhite);
  EXPECT_EQ(f.XToPixel(20, 1), 1 + 130);                       // log10(20) * 100 rounded
}

TEST(RepereDraw, AxesAndUnitVectorsAreRegisteredForPicking) {
  GCRepere f = bareFrame(490, 490);
  f.GrH.VecteurUnitaire = 1;
  f.GrV.VecteurUnitaire = 1;
  render(f);
  EXPECT_EQ(f.codeAt(40, f.LigneAxeX), -2);
  EXPECT_EQ(f.codeAt(f.ColonneAxeY, 40), -3);
  std::vector<int> candidates;
  EXPECT_EQ(f.codeAt(f.ColonneAxeY, f.LigneAxeX, &candidates), -255);
  EXPECT_NE(std::find(candidates.begin(), candidates.end(), -1), candidates.end());
  // Unit vector tips: one graduation unit from the crossing.
  EXPECT_EQ(f.codeAt(f.XToPixel(1, 0), f.LigneAxeX), -4);
  EXPECT_EQ(f.codeAt(f.ColonneAxeY, f.YToPixel(0, 1)), -5);
}

TEST(RepereDraw, HiddenFrameLeavesOnlyTheBackground) {
  GCRepere f = bareFrame(200, 200);
  f.RepereVisible = false;
  f.CouleurFond = 0x00FF00;
  const QImage img = render(f);
  EXPECT_EQ(img.pixel(f.ColonneAxeY, 50), 0xFF00FF00u);
}

TEST(RepereDraw, EveryAxisKindAndDisplayDrawsWithoutFault) {
  // Polar grids, projective horizon and labels all go through the same canvas.
  for (int variant = 0; variant < 4; ++variant) {
    GCRepere f(1, 508, 508);
    f.GrH.Pas2 = "0.5";
    f.GrV.Pas2 = "0.5";
    if (variant == 1) f.Polaire = 1, f.GrV.Debut = "0", f.GrV.Pas1 = "30";
    if (variant == 2) {
      f.GrH.Echelle = ScaleProj;
      f.GrV.Echelle = ScaleProj;
      f.resize(508, 508);
    }
    if (variant == 3) {
      f.GrH.Echelle = ScaleLog;
      f.GrV.Echelle = ScaleLog;
      f.setRanges("0.001", "1E6", "0.1", "10");
      f.GrH.Debut = "0.001";
      f.GrV.Debut = "0.1";
    }
    const QImage img = render(f);
    int grey = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) grey += img.pixel(x, y) == kGrey;
    EXPECT_GT(grey, 400) << variant;
  }
}

// A spectrum's window has 256 minor steps over 508 pixels: drawn, the grid
// would be a solid mass of its colour. Lines closer than a few pixels are thinned.
TEST(RepereDraw, GridTooDenseForThePixelsIsThinned) {
  struct Case {
    const char *start, *major, *minor;
    int most, least; // grid columns along a row
  } cases[] = {
      {"-12.8", "12.8", "0.1", 3, 1},  // minor lines 2 pixels apart: majors only (the axis hides one)
      {"-12.8", "0.05", "0", 130, 60}, // majors 1 pixel apart: one in four or so
      {"-12.8", "1.6", "0.8", 33, 31}, // 16 and 32 pixels apart: every line
  };
  for (const Case& c : cases) {
    GCRepere f = bareFrame(508, 508);
    ASSERT_TRUE(f.setRanges("-12.8", "12.8", "-5", "5"));
    f.GrH.Visible = 1;
    f.GrH.Debut = c.start;
    f.GrH.Pas1 = c.major;
    f.GrH.Pas2 = c.minor;
    const QImage img = render(f);
    const int row = f.YToPixel(0, 3.3);
    int columns = 0;
    for (int x = 0; x < img.width(); ++x) columns += img.pixel(x, row) == kAqua;
    EXPECT_LE(columns, c.most) << c.major << " " << c.minor;
    EXPECT_GE(columns, c.least) << c.major << " " << c.minor;
  }
}

// A whole number of pixels per unit puts the tick of the lower bound a pixel
// or two past the bottom of a 508-pixel window: its label is still shown whole,
// as tall as the label above it.
TEST(RepereDraw, BoundLabelsStayWholeInsideTheWindow) {
  GCRepere f = bareFrame(508, 508);
  f.GrV.Graduation = 1;
  f.resize(508, 508);
  const QImage img = render(f);
  const int col = f.ColonneAxeY;
  auto labelRows = [&](double value) {
    const int y = f.YToPixel(0, value);
    int rows = 0;
    for (int r = std::max(0, y - 14); r <= std::min(img.height() - 1, y + 14); ++r) {
      bool grey = false;
      for (int x = std::max(0, col - 30); x < col - 4; ++x) grey = grey || img.pixel(x, r) == kGrey;
      rows += grey;
    }
    return rows;
  };
  ASSERT_GT(f.YToPixel(0, -5), f.OrigineY + f.Hauteur); // the case at hand: past the plot area
  EXPECT_GT(labelRows(-4), 5);
  EXPECT_EQ(labelRows(-5), labelRows(-4));
}
