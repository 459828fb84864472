#include "Graph_Unit.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

constexpr QRgb White = 0xFFFFFFFF;

bool inked(const QImage& img, int x, int y) {
  return img.pixel(x, y) != White;
}

// Rows of the inked pixels of column x.
std::vector<int> inkRows(const QImage& img, int x) {
  std::vector<int> rows;
  for (int y = 0; y < img.height(); ++y)
    if (inked(img, x, y)) rows.push_back(y);
  return rows;
}

// First and last inked columns, if any.
std::optional<std::pair<int, int>> inkColumns(const QImage& img) {
  int first = -1, last = -1;
  for (int x = 0; x < img.width(); ++x)
    if (!inkRows(img, x).empty()) {
      if (first < 0) first = x;
      last = x;
    }
  if (first < 0) return std::nullopt;
  return std::make_pair(first, last);
}

// Bounding box of the pixels of one colour.
QRect colourBox(const QImage& img, TColor colour) {
  const QRgb rgb = qRgb(colorRed(colour), colorGreen(colour), colorBlue(colour));
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) == rgb) box |= QRect(x, y, 1, 1);
  return box;
}

// A 200 x 100 plane over [-10, 10] x [-5, 5]: 10 pixels per unit both ways,
// so x = 0 is column 100 and y = 0 row 49.
class PlotTest : public ::testing::Test {
protected:
  void SetUp() override {
    image = QImage(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    canvas = std::make_unique<Canvas>(&image);
    plan.SetWidth(200);
    plan.SetHeight(100);
    plan.Canvas = canvas.get();
  }

  // A white image with a new canvas on it.
  void fresh() {
    canvas.reset();
    image.fill(Qt::white);
    canvas = std::make_unique<Canvas>(&image);
    plan.Canvas = canvas.get();
  }

  // Finishes painting so that the image can be read.
  const QImage& render() {
    plan.Canvas = nullptr;
    canvas.reset();
    return image;
  }

  void drawFunction(const std::string& formula, TIntervalle domain = IR, double a = -5,
                    double b = 5) {
    TFonction f;
    f.SetFormula(formula);
    ASSERT_FALSE(f.Evaluator.SyntaxError) << formula;
    f.Domain = domain;
    f.A = a;
    f.B = b;
    f.Draw(plan);
  }

  QImage image;
  std::unique_ptr<Canvas> canvas;
  TMyPlan plan;
};

// ---------------------------------------------------------------------------
// Plane
// ---------------------------------------------------------------------------

TEST(MyPlan, ClampPixelRoundsHalvesToEvenAndSaturates) {
  struct Case {
    double v;
    int expected;
  } cases[] = {
      {0, 0},       {2.5, 2},         {3.5, 4},         {-2.5, -2},          {-3.5, -4},
      {1.4999, 1},  {29998.4, 29998}, {29998.6, 29999}, {29999, 29999},      {-29999, -29999},
      {1e9, 29999}, {-1e9, -29999},   {1e300, 29999},   {-HUGE_VAL, -29999}, {HUGE_VAL, 29999},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TMyPlan::ClampPixel(c.v), c.expected) << c.v;
  EXPECT_EQ(TMyPlan::ClampPixel(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(MyPlan, BoundSettersKeepMinBelowMaxAndFollowScale) {
  TMyPlan plan; // 100 x 100 over [-10, 10] x [-5, 5]
  EXPECT_DOUBLE_EQ(plan.ScaleX(), 5);
  EXPECT_DOUBLE_EQ(plan.ScaleY(), 10);

  plan.SetXmin(10); // not below Xmax
  plan.SetXmin(11);
  plan.SetXmax(-10); // not above Xmin
  plan.SetXmax(-12);
  EXPECT_EQ(plan.Xmin(), -10);
  EXPECT_EQ(plan.Xmax(), 10);
  EXPECT_DOUBLE_EQ(plan.ScaleX(), 5); // unchanged by ignored values

  plan.SetYmin(5);
  plan.SetYmax(-5);
  EXPECT_EQ(plan.Ymin(), -5);
  EXPECT_EQ(plan.Ymax(), 5);

  plan.SetXmin(0);
  EXPECT_DOUBLE_EQ(plan.ScaleX(), 100.0 / 10);
  plan.SetWidth(400);
  EXPECT_DOUBLE_EQ(plan.ScaleX(), 400.0 / 10);
  plan.SetYmax(15);
  EXPECT_DOUBLE_EQ(plan.ScaleY(), 100.0 / 20);
  plan.SetHeight(60);
  EXPECT_DOUBLE_EQ(plan.ScaleY(), 60.0 / 20);
}

TEST(MyPlan, AssignAppliesBoundsThroughTheSetters) {
  TMyPlan source;
  source.SetXmax(30);
  source.SetXmin(20);
  source.SetYmin(-1);
  source.SetWidth(300);
  source.SetHeight(200);
  source.OffsetX = 7;
  source.OffsetY = 9;
  source.GridColor = clRed;
  source.AxesColor = clBlue;
  source.ShowGradSec = false;
  source.DotsPerMmX = 12;

  TMyPlan target;
  target.Assign(source, false);
  // The source's x range lies wholly beyond the target's [-10, 10]: the copy
  // must still show it, not a blend of the two ranges.
  EXPECT_EQ(target.Xmin(), 20);
  EXPECT_EQ(target.Xmax(), 30);
  EXPECT_EQ(target.Ymin(), -1);
  EXPECT_EQ(target.Ymax(), 5);
  EXPECT_EQ(target.Width(), 100);
  EXPECT_EQ(target.Height(), 100);
  EXPECT_EQ(target.OffsetX, 7);
  EXPECT_EQ(target.OffsetY, 9);
  EXPECT_EQ(target.GridColor, clRed);
  EXPECT_EQ(target.AxesColor, clBlue);
  EXPECT_FALSE(target.ShowGradSec);
  EXPECT_EQ(target.DotsPerMmX, 1);
  EXPECT_DOUBLE_EQ(target.ScaleX(), 100.0 / 10);

  // Ranges on either side of the target's, on both axes.
  struct Range {
    double Xmin, Xmax, Ymin, Ymax;
  } ranges[] = {{20, 30, 6, 9}, {-30, -20, -9, -6}, {-1, 1, 4, 40}, {9, 11, -50, -4}};
  for (const Range& r : ranges) {
    TMyPlan from, to;
    from.SetXmax(1e3); // widen first so that every range below is accepted
    from.SetXmin(-1e3);
    from.SetYmax(1e3);
    from.SetYmin(-1e3);
    from.SetXmin(r.Xmin);
    from.SetXmax(r.Xmax);
    from.SetYmin(r.Ymin);
    from.SetYmax(r.Ymax);
    to.Assign(from, false);
    EXPECT_EQ(to.Xmin(), r.Xmin);
    EXPECT_EQ(to.Xmax(), r.Xmax);
    EXPECT_EQ(to.Ymin(), r.Ymin);
    EXPECT_EQ(to.Ymax(), r.Ymax);
  }

  TMyPlan sized;
  sized.Assign(source, true);
  EXPECT_EQ(sized.Width(), 300);
  EXPECT_EQ(sized.Height(), 200);
  EXPECT_DOUBLE_EQ(sized.ScaleY(), 200.0 / 6);
}

TEST(MyPlan, WorldPixelMapping) {
  TMyPlan plan; // 100 x 100 over [-10, 10] x [-5, 5]: 5 and 10 pixels per unit
  EXPECT_EQ(plan.WorldToPixel(0, 0), QPoint(50, 49));
  EXPECT_EQ(plan.WorldToPixel(-10, 5), QPoint(0, -1));
  EXPECT_EQ(plan.WorldToPixel(10, -5), QPoint(100, 99));
  EXPECT_EQ(plan.WorldToPixel(0.1, 0), QPoint(50, 49)); // 50.5 rounds to even
  EXPECT_EQ(plan.WorldToPixel(1e30, -1e30), QPoint(29999, 29998));
  plan.OffsetX = 20;
  plan.OffsetY = 30;
  EXPECT_EQ(plan.WorldToPixel(0, 0), QPoint(70, 79));
  EXPECT_EQ(plan.WorldToPixel(-1e30, 1e30), QPoint(-29979, -29970));
  // Mouse positions ignore offsets and the one-pixel correction.
  const QPointF w = plan.PixelToWorld(75, 20);
  EXPECT_DOUBLE_EQ(w.x(), 5);
  EXPECT_DOUBLE_EQ(w.y(), 3);
}

TEST_F(PlotTest, TickAndArrowheads) {
  canvas->setPen(Pen{clBlack, 1, PenStyle::Solid});
  plan.DrawTickX(3, 2, 0); // column 120 around row 49
  plan.DrawHLine(0, true, false);
  render();
  EXPECT_EQ(inkRows(image, 120), (std::vector<int>{46, 47, 48, 49, 50, 51}));
  // The arrowhead at the right end of the axis: gray inside, nothing beyond
  // its slanted edges.
  EXPECT_EQ(image.pixel(196, 50), qRgb(0x80, 0x80, 0x80));
  EXPECT_FALSE(inked(image, 196, 42));
  EXPECT_FALSE(inked(image, 196, 56));
  EXPECT_TRUE(inked(image, 194, 44));
  EXPECT_FALSE(inked(image, 199, 45));
}

// ---------------------------------------------------------------------------
// Function sampling
// ---------------------------------------------------------------------------

TEST_F(PlotTest, AsymptoteOfInverseLeavesAGap) {
  drawFunction("1/x");
  render();
  for (int x : {99, 100, 101, 102})
    EXPECT_TRUE(inkRows(image, x).empty()) << "column " << x;
  // Both branches are there: 1/(-1) at row 59, 1/1 at row 39.
  EXPECT_TRUE(inked(image, 90, 59));
  EXPECT_TRUE(inked(image, 110, 39));
  // No near-vertical line joins the branches: the columns next to the gap
  // hold one branch each.
  for (int x = 95; x < 99; ++x)
    for (int y : inkRows(image, x))
      EXPECT_GT(y, 49) << "column " << x;
  for (int x = 103; x < 106; ++x)
    for (int y : inkRows(image, x))
      EXPECT_LT(y, 49) << "column " << x;
}

TEST_F(PlotTest, FirstSampleAboveTheBandIsClampedAndJoined) {
  // f(-10) = 10 is above the band, f(-9.9) = 4 is inside at row 9.
  drawFunction("4-60(x+9.9)");
  render();
  EXPECT_TRUE(inked(image, 0, 1)); // the clamped first sample, just below the top edge
  EXPECT_FALSE(inked(image, 0, 0));
  EXPECT_TRUE(inked(image, 1, 8));
}

TEST_F(PlotTest, SampleAboveTheBandLaterLiftsThePen) {
  // A spike to 10 at x = -5 (column 50) on the line y = 2 (row 29): the
  // samples beside it are not joined to it, so the pen lifts from column 49
  // (end pixel of the segment from 48) to column 51.
  drawFunction("2+40(0.1-abs(x+5)+abs(0.1-abs(x+5)))");
  render();
  EXPECT_TRUE(inked(image, 48, 29));
  EXPECT_TRUE(inkRows(image, 49).empty());
  EXPECT_TRUE(inkRows(image, 50).empty());
  EXPECT_EQ(inkRows(image, 51), std::vector<int>{29});
}

TEST_F(PlotTest, FailedFirstSampleLeavesThePenUpUnlessItIsALogarithm) {
  // Both first samples fail at x = -10 and the second ones, at x = -9.9, are
  // inside the band. A logarithm's failure counts as below the band: the pen
  // goes down on the bottom edge and is joined to the next sample.
  struct Case {
    const char* formula;
    bool firstColumnInked;
  } cases[] = {
      {"ln(x+9.95)", true},     // ln(0.05) = -3.0, row 79
      {"rac(x+9.95)-3", false}, // square root of a negative number: a gap
      {"1/(x+10)-10", false},   // division by zero: a gap
  };
  for (const Case& c : cases) {
    fresh();
    drawFunction(c.formula);
    render();
    EXPECT_EQ(!inkRows(image, 0).empty(), c.firstColumnInked) << c.formula;
    EXPECT_FALSE(inkRows(image, 1).empty()) << c.formula;
  }
}

TEST_F(PlotTest, LogarithmStartsAtTheFirstPositiveSample) {
  drawFunction("ln(x)");
  render();
  for (int x = 0; x <= 100; ++x)
    EXPECT_TRUE(inkRows(image, x).empty()) << "column " << x;
  // ln(0.1) = -2.30 is row 72, ln(0.2) row 65; the curve starts at the first.
  EXPECT_TRUE(inked(image, 101, 72));
  EXPECT_TRUE(inked(image, 110, 49)); // ln(1) = 0
}

TEST_F(PlotTest, HalfCircleIsDrawnOnlyWhereDefinedAndAgainOnRedraw) {
  drawFunction("rac(1-x^2)");
  QImage first = render().copy();
  const auto cols = inkColumns(first);
  ASSERT_TRUE(cols);
  EXPECT_GE(cols->first, 90);
  EXPECT_LE(cols->second, 110);
  EXPECT_TRUE(inked(first, 100, 39)); // top of the half circle, y = 1

  // Redrawing (here after panning and back) draws the same curve again.
  fresh();
  plan.SetXmax(11);
  plan.SetXmin(-9);
  drawFunction("rac(1-x^2)");
  plan.SetXmin(-10);
  plan.SetXmax(10);
  fresh();
  drawFunction("rac(1-x^2)");
  EXPECT_EQ(render(), first);
}

TEST_F(PlotTest, DomainLimitsTheDrawnColumns) {
  struct Case {
    TIntervalle domain;
    double a, b;
    int first;            // first inked column
    int lastMin, lastMax; // last inked column, within accumulated rounding
  } cases[] = {
      {IR, -5, 5, 0, 198, 199},       {a_b, 0, 5, 100, 148, 149},
      {MInf_a, 7, 2, 0, 118, 119},    // MInf_a ends at B
      {b_PInf, -3, -7, 70, 198, 199}, // b_PInf starts at A
      {a_b, -15, -2, 0, 78, 79},
  };
  for (const Case& c : cases) {
    fresh();
    drawFunction("1", c.domain, c.a, c.b);
    render();
    const auto cols = inkColumns(image);
    ASSERT_TRUE(cols) << c.domain;
    EXPECT_EQ(cols->first, c.first) << c.domain << " " << c.a << " " << c.b;
    EXPECT_GE(cols->second, c.lastMin) << c.domain << " " << c.a << " " << c.b;
    EXPECT_LE(cols->second, c.lastMax) << c.domain << " " << c.a << " " << c.b;
    EXPECT_EQ(inkRows(image, c.first), std::vector<int>{39});
  }
}

TEST_F(PlotTest, NothingIsDrawnForAnEmptyDrawnInterval) {
  drawFunction("x", a_b, 20, 30);
  drawFunction("x", a_b, 3, 2);
  drawFunction("x", MInf_a, 0, -11);
  TFonction hidden;
  hidden.SetFormula("x");
  hidden.Visible = false;
  hidden.Draw(plan);
  TFonction invalid;
  invalid.SetFormula("2+");
  EXPECT_TRUE(invalid.Evaluator.SyntaxError);
  invalid.Draw(plan);
  TFonction empty;
  empty.Draw(plan);
  EXPECT_FALSE(inkColumns(render()));
}

TEST_F(PlotTest, PlaneWhereTheStepCannotAdvanceDoesNotHang) {
  plan.SetXmax(1e20 + 1e6);
  plan.SetXmin(1e20); // one step is far below the spacing of doubles at 1e20
  drawFunction("1");
  plan.SetWidth(0);
  drawFunction("1");
  plan.SetWidth(-5);
  drawFunction("1");
  SUCCEED();
}

TEST_F(PlotTest, OffsetsShiftTheDrawingExactly) {
  const char* formulas[] = {"1/x",         "x^2-3",       "ln(x)", "5sin(x)",
                            "4-60(x+9.9)", "rac(25-x^2)", "-x^3"};
  for (const char* formula : formulas) {
    fresh();
    plan.OffsetX = plan.OffsetY = 0;
    drawFunction(formula);
    const QImage alone = render().copy();

    QImage page(260, 170, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
      Canvas pageCanvas(&page);
      plan.Canvas = &pageCanvas;
      plan.OffsetX = 37;
      plan.OffsetY = 53;
      drawFunction(formula);
    }
    plan.Canvas = nullptr;
    EXPECT_EQ(page.copy(37, 53, 200, 100), alone) << formula;
    // Nothing outside the frame but its right edge (the pixel of Xmax) and
    // the bottom edge where a first sample may be clamped.
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (!QRect(37, 53, 201, 101).contains(x, y)) {
          ASSERT_FALSE(inked(page, x, y)) << formula << " at " << x << "," << y;
        }
  }
}

// ---------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------

TEST_F(PlotTest, ObliqueLineRunsFromBorderToBorder) {
  TDroite d; // x - y = 0: enters at (-5, -5), leaves at (5, 5)
  d.Pen.Color = clBlue;
  d.Draw(plan);
  render();
  EXPECT_TRUE(inked(image, 50, 99));
  EXPECT_TRUE(inked(image, 100, 49));
  EXPECT_TRUE(inked(image, 149, 0));
  const auto cols = inkColumns(image);
  ASSERT_TRUE(cols);
  EXPECT_EQ(cols->first, 50);
  EXPECT_EQ(cols->second, 149);
}

TEST_F(PlotTest, ObliqueLineEntryAndExitPoints) {
  struct Case {
    double a, b, c;
    std::optional<QPoint> entry; // pixel of the entry point on the border
    int firstColumn;
  } cases[] = {
      {0.25, -1, 1, QPoint(0, 64), 0},     // y = x/4 + 1 crosses both sides
      {-1, -1, 0, QPoint(50, -1), 51},     // y = -x enters through the top at (-5, 5)
      {1, -1, -20, std::nullopt, 0},       // both ends below
      {1, -1, 20, std::nullopt, 0},        // both ends above
      {-4, -1, 0, QPoint(88, -1), 88},     // steep: from the top at -1.25 to the bottom at 1.25
      {0.5, -1, -7, QPoint(140, 99), 140}, // y = x/2 - 7 enters through the bottom at x = 4
  };
  for (const Case& c : cases) {
    fresh();
    TDroite d;
    d.SetA(c.a);
    d.SetB(c.b);
    d.SetC(c.c);
    d.Draw(plan);
    render();
    const auto cols = inkColumns(image);
    if (!c.entry) {
      EXPECT_FALSE(cols) << c.a << " " << c.b << " " << c.c;
      continue;
    }
    ASSERT_TRUE(cols) << c.a << " " << c.b << " " << c.c;
    EXPECT_EQ(cols->first, c.firstColumn) << c.a << " " << c.b << " " << c.c;
    if (c.entry->y() >= 0) {
      EXPECT_TRUE(inked(image, c.entry->x(), c.entry->y()));
    }
  }
}

TEST_F(PlotTest, VerticalAndHorizontalLinesCarryTheirLabel) {
  struct Case {
    double a, b, c;
    int degrees;
    bool left, above;
    int lineCoord; // column of a vertical line, row of a horizontal one
  } cases[] = {
      {1, 0, -2, 90, true, false, 120},  // x = 2, right half: label on its left
      {1, 0, 2, 90, false, false, 80},   // x = -2, left half: label right of the line
      {1, 0, -9.5, 90, true, false, 195}, // near the right border: still wholly inside
      {0, 1, -2, 0, true, false, 29},    // y = 2, upper half: label below the line
      {0, 1, 2, 0, true, true, 69},      // y = -2, lower half: label above
  };
  for (const Case& c : cases) {
    fresh();
    canvas->setFontColor(clRed);
    TDroite d;
    d.Name = "D";
    d.SetA(c.a);
    d.SetB(c.b);
    d.SetC(c.c);
    d.Equation = "E";
    d.Pen.Color = clBlue;
    d.Draw(plan);
    const QSize extent = canvas->textExtent(QString::fromStdString(Caption(d)));
    const Font font = canvas->font();
    EXPECT_EQ(font.Escapement, 0) << "the label leaves the canvas font as it was";
    render();
    const int cx = extent.width(), cy = extent.height();
    QRect cell;
    if (c.degrees == 90) {
      EXPECT_EQ(inkRows(image, c.lineCoord).size(), 100u); // from Ymin (row 99) up
      const int px = c.left ? c.lineCoord - cy - 4 : c.lineCoord + 4;
      const int py = -1 + 4 + cx + 4; // anchored at Ymax, reading upwards
      cell = QRect(px, py - cx, cy + 1, cx + 1);
    } else {
      EXPECT_EQ(colourBox(image, clBlue), QRect(0, c.lineCoord, 200, 1));
      const int px = 200 - cx - 4;
      const int py = c.above ? c.lineCoord - cy - 4 : c.lineCoord + 4;
      cell = QRect(px, py, cx + 1, cy + 1);
    }
    const QRect ink = colourBox(image, clRed);
    ASSERT_FALSE(ink.isEmpty()) << c.a << " " << c.b << " " << c.c;
    EXPECT_TRUE(image.rect().contains(cell)) << "the label is not cut by the border";
    EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(ink))
        << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height()
        << " cell " << cell.x() << "," << cell.y() << " " << cell.width() << "x" << cell.height();
    // The label's ink fills most of its cell along the text.
    if (c.degrees == 90)
      EXPECT_GT(ink.height(), cx / 2);
    else
      EXPECT_GT(ink.width(), cx / 2);
  }
}

TEST_F(PlotTest, LinesOutsideTheViewOrDegenerateDrawNothing) {
  const double coefficients[][3] = {{1, 0, -11}, {1, 0, 12}, {0, 1, -6}, {0, 1, 5.5}, {0, 0, 1}};
  canvas->setFontColor(clRed);
  for (const auto& k : coefficients) {
    TDroite d;
    d.SetA(k[0]);
    d.SetB(k[1]);
    d.SetC(k[2]);
    d.Draw(plan);
  }
  TDroite hidden;
  hidden.Visible = false;
  hidden.Draw(plan);
  EXPECT_FALSE(inkColumns(render()));
}

// ---------------------------------------------------------------------------
// Line equations and texts
// ---------------------------------------------------------------------------

TEST(Droite, BuildEquationWritesTidySigns) {
  struct Case {
    double a, b, c;
    const char* expected;
  } cases[] = {
      {1, -1, 0, "x-y=0"},
      {0, 2, -3, "2y-3=0"},
      {-1, 0, 4, "-x+4=0"},
      {1, 1, 1, "x+y+1=0"},
      {2, -1, 0, "2x-y=0"},
      {0, 1, 0, "y=0"},
      {0, -1, 2.5, "-y+2.5=0"},
      {-3, 2, -1, "-3x+2y-1=0"},
      {0.5, -0.25, 0, "0.5x-0.25y=0"},
      {1, 0, 0, "x=0"},
      {-1, -1, -1, "-x-y-1=0"},
      {1.0 / 3, 1, 0, "0.333333333333333x+y=0"},
      {1e-7, 1e20, -1e-7, "1E-7x+1E20y-1E-7=0"},
  };
  for (const Case& c : cases) {
    TDroite d;
    d.AutoEquation = false;
    d.SetA(c.a);
    d.SetB(c.b);
    d.SetC(c.c);
    EXPECT_EQ(d.BuildEquation(), c.expected) << c.a << " " << c.b << " " << c.c;
  }
}

TEST(Droite, CoefficientSettersRebuildOnlyWhenAutomatic) {
  TDroite d;
  EXPECT_EQ(d.Equation, "");
  EXPECT_TRUE(d.AutoEquation);
  EXPECT_EQ(d.A(), 1);
  EXPECT_EQ(d.B(), -1);
  EXPECT_EQ(d.C(), 0);

  d.Equation = "typed";
  d.SetA(1); // unchanged value: nothing happens
  EXPECT_EQ(d.Equation, "typed");
  d.SetC(2);
  EXPECT_EQ(d.Equation, "x-y+2=0");
  d.SetB(0);
  EXPECT_EQ(d.Equation, "x+2=0");

  d.AutoEquation = false;
  d.SetA(3);
  EXPECT_EQ(d.Equation, "x+2=0");
  EXPECT_EQ(d.A(), 3);
}

TEST(Graphe, CaptionsAndStoredTexts) {
  TFonction f;
  f.Name = "g";
  f.SetFormula("x^2-1");
  EXPECT_EQ(Caption(f), "g(x)= x^2-1");
  EXPECT_EQ(ParamsText(f), "x^2-1");

  struct Case {
    TIntervalle domain;
    double a, b;
    const char* markup;
  } domains[] = {
      {IR, -5, 5, "IR"},
      {a_b, -1.5, 1.0 / 3, "\\left[{-1.5 ; 0.333333333333333}\\right]"},
      {MInf_a, -5, 2, "\\left]{-\\infty ; 2}\\right]"},
      {b_PInf, 1e-6, 5, "\\left[{1E-6 ; +\\infty}\\right["},
  };
  for (const Case& c : domains) {
    f.Domain = c.domain;
    f.A = c.a;
    f.B = c.b;
    EXPECT_EQ(f.DomainMarkup(), c.markup);
    EXPECT_EQ(FullCaption(f), std::string("g(x)= x^2-1  ; x\\in ") + c.markup);
  }

  TDroite d;
  d.Name = "L";
  d.SetC(0.5);
  d.SetA(-2);
  EXPECT_EQ(Caption(d), "(L): -2x-y+0.5=0");
  EXPECT_EQ(FullCaption(d), Caption(d));
  EXPECT_EQ(ParamsText(d), "-2;-1;0.5");
}

TEST(Graphe, DefaultsAndIcons) {
  TFonction f;
  EXPECT_EQ(f.Kind, GraphKindFonction);
  EXPECT_EQ(f.Name, "f");
  EXPECT_TRUE(f.Visible);
  EXPECT_EQ(f.Pen, (Pen{clBlack, 1, PenStyle::Solid}));
  EXPECT_EQ(f.Domain, IR);
  EXPECT_EQ(f.A, -5);
  EXPECT_EQ(f.B, 5);
  TDroite d;
  EXPECT_EQ(d.Kind, GraphKindDroite);
  EXPECT_EQ(d.Name, "D");

  f.Pen = Pen{clRed, 4, PenStyle::Dash};
  const QImage fi = f.GetIcon();
  ASSERT_EQ(fi.size(), QSize(16, 16));
  EXPECT_EQ(fi.pixel(0, 7), qRgb(255, 0, 0)); // start of the first segment, width 1
  EXPECT_EQ(fi.pixel(1, 6), qRgb(255, 0, 0));
  EXPECT_EQ(fi.pixel(15, 0), qRgb(255, 255, 255));

  struct Case {
    double a, b;
    QPoint on, off;
  } lines[] = {
      {0, 1, {3, 7}, {3, 3}},
      {1, 0, {7, 3}, {3, 3}},
      {1, 1, {8, 8}, {8, 3}},
      {1, -1, {7, 8}, {3, 3}},
  };
  d.Pen.Color = clGreen;
  for (const Case& c : lines) {
    d.SetA(c.a);
    d.SetB(c.b);
    const QImage icon = d.GetIcon();
    ASSERT_EQ(icon.size(), QSize(16, 16));
    EXPECT_EQ(icon.pixel(c.on), qRgb(0, 0x80, 0)) << c.a << " " << c.b;
    EXPECT_EQ(icon.pixel(c.off), qRgb(255, 255, 255)) << c.a << " " << c.b;
  }
}

// ---------------------------------------------------------------------------
// Functions: formula, evaluation, copies, dialogs
// ---------------------------------------------------------------------------

TEST(Fonction, SetFormulaCompilesOnlyAChangedText) {
  TFonction f;
  f.SetFormula("x+1");
  EXPECT_EQ(f.Formula(), "x+1");
  EXPECT_DOUBLE_EQ(f.Eval(2), 3);
  // Whatever the evaluator holds, handing the same text again costs nothing.
  f.Evaluator.Compile("x+2");
  f.SetFormula("x+1");
  EXPECT_EQ(f.Formula(), "x+2");
  f.SetFormula("X+1"); // case-sensitive comparison: a new text
  EXPECT_EQ(f.Formula(), "X+1");
  EXPECT_EQ(f.LastFormula, "X+1");

  f.SetFormula("ln(x)");
  f.Eval(-1);
  EXPECT_TRUE(f.Evaluator.Error);
  EXPECT_EQ(f.Evaluator.ErrCode, _ln);
  EXPECT_NEAR(f.Eval(1), 0, 1e-15);
  EXPECT_FALSE(f.Evaluator.Error);
}

TEST(Fonction, CopyIsDeepAndComplete) {
  TFonction f;
  f.Name = "h";
  f.Visible = false;
  f.Pen = Pen{clRed, 3, PenStyle::Dot};
  f.Domain = b_PInf;
  f.A = 1;
  f.B = 2;
  f.SetFormula("2x+1");
  f.Eval(4);
  f.Evaluator.X = 4;

  TFonction copy(f);
  EXPECT_EQ(copy.Name, "h");
  EXPECT_FALSE(copy.Visible);
  EXPECT_EQ(copy.Pen, f.Pen);
  EXPECT_EQ(copy.Domain, b_PInf);
  EXPECT_EQ(copy.A, 1);
  EXPECT_EQ(copy.B, 2);
  EXPECT_EQ(copy.Formula(), "2x+1");
  EXPECT_EQ(copy.Evaluator.X, 4);
  EXPECT_DOUBLE_EQ(copy.Eval(3), 7);

  f.SetFormula("x");
  EXPECT_DOUBLE_EQ(copy.Eval(3), 7); // the copy has its own evaluator

  TDroite d;
  d.Name = "K";
  d.SetA(2);
  d.Equation = "kept as typed";
  d.AutoEquation = false;
  TDroite dc(d);
  EXPECT_EQ(dc.Name, "K");
  EXPECT_EQ(dc.A(), 2);
  EXPECT_EQ(dc.B(), -1);
  EXPECT_EQ(dc.Equation, "kept as typed");
  EXPECT_FALSE(dc.AutoEquation);
}

TEST(Graphe, EditAndInfoGoThroughTheInstalledHooks) {
  TFonction f;
  TDroite d;
  TFonction::EditorHook = nullptr;
  TDroite::EditorHook = nullptr;
  EXPECT_FALSE(Edit(f));
  EXPECT_FALSE(Edit(d));
  f.ShowInfo(); // no dialog installed: nothing happens

  int calls = 0;
  TFonction::EditorHook = [&](TFonction& g) {
    ++calls;
    g.SetFormula("x^3");
    return true;
  };
  TDroite::EditorHook = [&](TDroite&) {
    ++calls;
    return false;
  };
  TFonction* shown = nullptr;
  TFonction::InfoHook = [&](TFonction& g) { shown = &g; };
  EXPECT_TRUE(Edit(f));
  EXPECT_EQ(f.Formula(), "x^3");
  EXPECT_FALSE(Edit(d));
  EXPECT_EQ(calls, 2);
  f.ShowInfo();
  EXPECT_EQ(shown, &f);
  TFonction::EditorHook = nullptr;
  TDroite::EditorHook = nullptr;
  TFonction::InfoHook = nullptr;
}

// ---------------------------------------------------------------------------
// List
// ---------------------------------------------------------------------------

TEST(Graphes, IndexingAddingAndDeleting) {
  TGraphes list;
  EXPECT_EQ(list.Graph(0), nullptr);
  TFonction* f = list.AddFonction(std::make_unique<TFonction>());
  TDroite original;
  original.Name = "P";
  TDroite* d = list.AddDroite(original); // a copy
  EXPECT_NE(d, &original);
  EXPECT_EQ(d->Name, "P");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Graph(0), f);
  EXPECT_EQ(list.Graph(1), d);
  EXPECT_EQ(list.Graph(2), nullptr);
  EXPECT_EQ(list.Graph(-1), nullptr);
  EXPECT_EQ(list.Tag(0), "F");
  EXPECT_EQ(list.Tag(1), "D");

  TGraphe* g = list.AddGraph(std::unique_ptr<TGraphe>(std::make_unique<TDroite>()));
  EXPECT_EQ(list.Tag(2), "D");
  EXPECT_EQ(list.Graph(2), g);
  EXPECT_EQ(list.AddGraph(static_cast<const TGraphe&>(*f))->Kind, GraphKindFonction);
  EXPECT_EQ(list.Tag(3), "F");
  EXPECT_NE(list.Graph(3), f);

  list.Delete(-1);
  list.Delete(list.Count());
  EXPECT_EQ(list.Count(), 4);
  list.Delete(1);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Graph(1), g);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Graph(0), nullptr);
}

TEST(Graphes, AssignFromCopiesInOrderAndCanTurnBlack) {
  TGraphes source;
  TFonction* f = source.AddFonction(std::make_unique<TFonction>());
  f->SetFormula("sin(x)");
  f->Pen.Color = clRed;
  TDroite* d = source.AddDroite(std::make_unique<TDroite>());
  d->Pen.Color = clBlue;
  d->SetC(3);

  TGraphes target;
  target.AddDroite(std::make_unique<TDroite>());
  target.AssignFrom(source, true);
  ASSERT_EQ(target.Count(), 2);
  EXPECT_EQ(target.Tag(0), "F");
  EXPECT_EQ(target.Tag(1), "D");
  EXPECT_EQ(target.Graph(0)->Pen.Color, clBlack);
  EXPECT_EQ(target.Graph(1)->Pen.Color, clBlack);
  EXPECT_EQ(f->Pen.Color, clRed); // the source keeps its colours
  EXPECT_EQ(static_cast<TFonction*>(target.Graph(0))->Formula(), "sin(x)");
  EXPECT_EQ(static_cast<TDroite*>(target.Graph(1))->C(), 3);

  target.AssignFrom(source, false);
  EXPECT_EQ(target.Graph(1)->Pen.Color, clBlue);
}

TEST_F(PlotTest, DrawAllDrawsInOrderAndScaledPensComeBack) {
  TGraphes list(&plan);
  TFonction* f = list.AddFonction(std::make_unique<TFonction>());
  f->SetFormula("0");
  f->Pen = Pen{clRed, 1, PenStyle::Solid};
  TFonction* g = list.AddFonction(std::make_unique<TFonction>());
  g->SetFormula("0");
  g->Pen = Pen{clBlue, 3, PenStyle::Solid};
  list.DrawAllScaled(2);
  EXPECT_EQ(f->Pen.Width, 1);
  EXPECT_EQ(g->Pen.Width, 3);
  render();
  // The later object covers the earlier one; the scaled width 6 shows.
  EXPECT_EQ(image.pixel(50, 49), qRgb(0, 0, 255));
  const std::vector<int> rows = inkRows(image, 50);
  EXPECT_GE(rows.size(), 6u);
}

} // namespace

// A formula the function editor would refuse, read from a document written by
// hand or by an older version, is kept as it is (so that it is saved back
// unchanged) but not drawn: in the evaluator every unknown name stands for x,
// and "sqrt(x)" would have been drawn as x².
TEST(TFonctionFormulaFault, ARefusedFormulaIsKeptButNeverDrawnAsSomethingElse) {
  struct Case {
    const char* formula;
    const char* fault; // a part of the message; "" when drawn
  } cases[] = {
      {"x^2-3", ""},
      {"sinh(x)*2e", ""},
      {"sqrt(x)", "« rac »"},
      {"s*x", "Variable inconnue : « s »"},
      {"1e3*x", "1*10^3"},
      {"x²²", "Deux exposants"},
      {"SIN(x)", "formule invalide"}, // written in capitals: not compiled either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    TFonction f;
    f.SetFormula(c.formula);
    EXPECT_EQ(f.Formula(), c.formula);
    TFonction copy(f);
    for (const TFonction* g : {&f, &copy}) {
      EXPECT_NE(g->Fault().find(c.fault), std::string::npos) << g->Fault();
      EXPECT_EQ(g->Fault().empty(), *c.fault == 0);
    }
    f.Eval(2);
    EXPECT_EQ(f.Evaluator.Error, *c.fault != 0);
  }
  TFonction reversed;
  reversed.SetFormula("x");
  reversed.Domain = a_b;
  reversed.A = 2;
  reversed.B = -1;
  EXPECT_NE(reversed.Fault().find("domaine vide"), std::string::npos);
}
