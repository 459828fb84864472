// World/pixel mapping, layout, graduations, clipping and picking of the frame.
#include "GCRepere.h"
#include "Formula.h"
#include "ModelMessages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace relvista;

namespace {

// A frame whose plot area starts at the window's corner: no labels, no offset.
GCRepere bareFrame(int w, int h) {
  GCRepere f(1, w, h);
  f.GrH.Graduation = 0;
  f.GrV.Graduation = 0;
  f.resize(w, h);
  return f;
}

struct Messages {
  std::vector<std::string> seen;
  Messages() {
    ShowModelMessage = [this](const std::string& m) { seen.push_back(m); };
  }
  ~Messages() { ShowModelMessage = nullptr; }
};

} // namespace

TEST(RepereMapping, ArithmeticScaleIsAWholeNumberOfPixelsPerUnit) {
  struct Case {
    const char *inf, *sup;
    int width;
    double unit;
    int pixels;
  } cases[] = {
      {"-5", "5", 401, 1, 40},
      {"0", "1000", 501, 100, 50},
      {"-0.003", "0.007", 401, 0.001, 40},
      {"-1E9", "3E9", 301, 1e9, 75},
  };
  for (const auto& c : cases) {
    GCRepere f = bareFrame(c.width, c.width);
    ASSERT_TRUE(f.setRanges(c.inf, c.sup, c.inf, c.sup)) << c.inf;
    EXPECT_DOUBLE_EQ(f.uniteX(), c.unit) << c.inf;
    EXPECT_EQ(f.pixelsX(), c.pixels) << c.inf;
    EXPECT_EQ(f.pixelsY(), c.pixels) << c.inf;
  }
  GCRepere f = bareFrame(401, 401);
  EXPECT_EQ(f.XToPixel(0, 0), 201);
  EXPECT_EQ(f.XToPixel(-5, 0), 1);
  EXPECT_EQ(f.YToPixel(0, 5), 1);
  EXPECT_EQ(f.YToPixel(0, -5), 401);
}

TEST(RepereMapping, LogarithmicAxisCountsPixelsPerDecade) {
  GCRepere f = bareFrame(301, 301);
  f.GrH.Echelle = ScaleLog;
  f.GrV.Echelle = ScaleLog;
  ASSERT_TRUE(f.setRanges("1", "1000", "1", "1000"));
  EXPECT_EQ(f.pixelsX(), 100);
  EXPECT_EQ(f.XToPixel(1, 1), 1);
  EXPECT_EQ(f.XToPixel(10, 1), 101);
  EXPECT_EQ(f.XToPixel(1000, 1), 301);
  EXPECT_EQ(f.YToPixel(1, 1), 301);
  EXPECT_EQ(f.YToPixel(1, 100), 101);
  // Non-positive values are outside a logarithmic frame.
  EXPECT_TRUE(f.outside(0, 10));
  EXPECT_TRUE(f.outside(10, -1));
  EXPECT_FALSE(f.outside(10, 10));
  // A logarithmic axis refuses non-positive bounds and keeps the ones in force.
  EXPECT_FALSE(f.GrH.setBounds("-1", "10"));
  EXPECT_DOUBLE_EQ(f.GrH.Xinf, 1);
}

TEST(RepereMapping, PixelToWorldAndBackOnEveryAxisKind) {
  for (std::uint8_t scale : {ScaleArith, ScaleLog}) {
    GCRepere f = bareFrame(500, 400);
    f.GrH.Echelle = scale;
    f.GrV.Echelle = scale;
    ASSERT_TRUE(scale == ScaleLog ? f.setRanges("0.01", "100", "0.1", "1000") : f.setRanges("-7", "3", "-0.2", "0.5"));
    for (int px = 1; px <= 500; px += 7)
      for (int py = 1; py <= 400; py += 11) {
        double x, y;
        f.pixelToWorld(px, py, x, y);
        EXPECT_EQ(f.XToPixel(x, y), px) << int(scale);
        EXPECT_EQ(f.YToPixel(x, y), py) << int(scale);
      }
  }
}

TEST(RepereMapping, ProjectiveViewFollowsEyeAndHorizon) {
  GCRepere f = bareFrame(508, 508);
  f.GrH.Echelle = ScaleProj;
  f.GrV.Echelle = ScaleProj;
  ASSERT_TRUE(f.setEye("5", "6"));
  f.resize(508, 508);
  const int bottom = f.OrigineY + f.Hauteur;
  EXPECT_EQ(f.horizonRow(), bottom - 338);
  // The line y = 0 is the base line; far points approach the horizon.
  EXPECT_EQ(f.YToPixel(0, 0), bottom);
  // (the scale is a whole number of pixels per unit of height, so within a few pixels)
  EXPECT_NEAR(f.YToPixel(0, 1e9), f.horizonRow(), 3);
  // Nearer points stand lower, and x shrinks towards the vanishing point with distance.
  EXPECT_GT(f.YToPixel(0, 1), f.YToPixel(0, 5));
  const int centre = f.XToPixel(0, 0);
  EXPECT_LT(std::abs(f.XToPixel(4, 20) - centre), std::abs(f.XToPixel(4, 0) - centre));
  // Behind the eye: origin column, bottom row.
  EXPECT_EQ(f.XToPixel(3, -7), f.OrigineX);
  EXPECT_EQ(f.YToPixel(3, -7), bottom);
  // Above the horizon the inverse is undefined.
  double x, y;
  f.pixelToWorld(100, f.horizonRow() - 5, x, y);
  EXPECT_DOUBLE_EQ(y, 1 / 1e-11);
  // Round trips below the horizon, within the pixel the point falls in.
  for (int py = f.horizonRow() + 3; py <= bottom; py += 9)
    for (int px = 20; px < 500; px += 40) {
      f.pixelToWorld(px, py, x, y);
      EXPECT_NEAR(f.YToPixel(x, y), py, 1);
      EXPECT_NEAR(f.XToPixel(x, y), px, 1);
    }
  // Another eye changes the picture.
  ASSERT_TRUE(f.setEye("2", "10"));
  EXPECT_EQ(f.YToPixel(0, 0), bottom);
  EXPECT_FALSE(f.setEye("0", "6"));
}

TEST(RepereLayout, OriginLeavesRoomForLabelsOrTheLateralOffset) {
  GCRepere f(1, 508, 508);
  EXPECT_EQ(f.OrigineX, f.GrH.FonteGrad.Size);
  EXPECT_EQ(f.OrigineY, f.GrV.FonteGrad.Size);
  EXPECT_EQ(f.Largeur, 508 - f.OrigineX);
  f.GrH.Lateral = 1;
  f.GrH.Decalage = 30;
  f.GrV.Lateral = 1;
  f.GrV.Decalage = 20;
  f.resize(508, 508);
  EXPECT_EQ(f.OrigineX, 30);
  EXPECT_EQ(f.Largeur, 478);
  EXPECT_EQ(f.Hauteur, 508 - f.OrigineY - 20);
  // Lateral axes keep to the borders.
  EXPECT_EQ(f.ColonneAxeY, f.XToPixel(-5, 0));
  EXPECT_EQ(f.LigneAxeX, f.YToPixel(0, -5));
}

TEST(RepereLayout, AxesGoThroughZeroOrToTheNearestBorder) {
  GCRepere f = bareFrame(401, 401);
  EXPECT_EQ(f.ColonneAxeY, 201);
  EXPECT_EQ(f.LigneAxeX, 201);
  f.setRanges("2", "12", "-30", "-10");
  EXPECT_EQ(f.ColonneAxeY, f.XToPixel(2, 0));
  EXPECT_EQ(f.LigneAxeX, f.YToPixel(0, -10));
  f.GrH.Echelle = ScaleLog;
  f.setRanges("0.1", "100", "-5", "5");
  EXPECT_EQ(f.ColonneAxeY, f.XToPixel(0.1, 0));
}

TEST(RepereLayout, OrthonormalFrameShrinksAndCentresOrGivesUp) {
  Messages messages;
  GCRepere f = bareFrame(120, 1000);
  bool released = false;
  f.OnOrthoLost = [&] { released = true; };
  f.Ortho = 1;
  f.resize(120, 1000);
  EXPECT_EQ(f.Hauteur, 120);
  EXPECT_EQ(f.OrigineY, (1000 - 120) / 2);
  EXPECT_EQ(f.Largeur, 120);
  EXPECT_EQ(f.Ortho, 1);
  EXPECT_TRUE(messages.seen.empty());

  f.resize(90, 1000);
  EXPECT_EQ(f.Ortho, 0);
  EXPECT_TRUE(released);
  ASSERT_EQ(messages.seen.size(), 1u);
  EXPECT_EQ(messages.seen[0], "Impossible de respecter l'orthonormalit\xC3\xA9!");
  EXPECT_EQ(f.Hauteur, 1000);
}

TEST(RepereLayout, UnusableBoundsKeepTheRangeInForce) {
  GCRepere f = bareFrame(300, 300);
  EXPECT_FALSE(f.setRanges("1/0", "abc", "3", "3"));
  EXPECT_DOUBLE_EQ(f.GrH.Xinf, -5);
  EXPECT_DOUBLE_EQ(f.GrV.Xsup, 5);
  EXPECT_TRUE(f.setRanges("-2*PI", "2*PI", "-1", "1"));
  EXPECT_NEAR(f.GrH.Xsup, 2 * M_PI, 1e-12);
}

namespace {

std::vector<std::string> majorLabels(const GCRepere& f, bool horizontal) {
  std::vector<std::string> out;
  for (const auto& t : f.ticks(horizontal))
    if (t.major && t.labelled) out.push_back(t.label);
  return out;
}

int count(const GCRepere& f, bool horizontal, bool major) {
  int n = 0;
  for (const auto& t : f.ticks(horizontal)) n += t.major == major;
  return n;
}

} // namespace

TEST(RepereGraduations, MajorAndMinorTicksOfAnArithmeticAxis) {
  GCRepere f(1, 508, 508);
  f.GrH.Pas2 = "0.5";
  EXPECT_EQ(count(f, true, true), 11);
  EXPECT_EQ(count(f, true, false), 10);
  EXPECT_EQ(majorLabels(f, true),
            (std::vector<std::string>{"-5", "-4", "-3", "-2", "-1", "0", "1", "2", "3", "4", "5"}));
  // Minor ticks fall halfway between majors.
  for (const auto& t : f.ticks(true))
    if (!t.major) {
      EXPECT_DOUBLE_EQ(t.value - std::floor(t.value), 0.5);
    }
  // A start inside the range: minor ticks below it, but no major tick and no label.
  f.GrH.Debut = "-2";
  EXPECT_EQ(majorLabels(f, true).front(), "-2");
  EXPECT_EQ(count(f, true, true), 8);
  EXPECT_EQ(count(f, true, false), 7 + 6); // between majors, then from -2.5 down to -5
  // No labels when the flag is off; no ticks at all for a step that is not positive.
  f.GrH.Graduation = 0;
  EXPECT_TRUE(majorLabels(f, true).empty());
  f.GrH.Pas1 = "0";
  f.GrH.Pas2 = "0";
  EXPECT_TRUE(f.ticks(true).empty());
}

TEST(RepereGraduations, LabelsAtAwkwardRanges) {
  struct Case {
    const char *inf, *sup, *start, *step;
    std::vector<std::string> labels;
  } cases[] = {
      {"0", "0.000003", "0", "0.000001", {"0", "1.E-6", "2.E-6", "3.E-6"}},
      {"0", "3E11", "0", "1E11", {"0", "100000000000", "200000000000", "300000000000"}},
      {"-0.3", "0.3", "-0.3", "0.1", {"-0.3", "-0.2", "-0.1", "0", "0.1", "0.2", "0.3"}},
      {"-1", "1", "-1", "0.25", {"-1", "-0.75", "-0.5", "-0.25", "0", "0.25", "0.5", "0.75", "1"}},
  };
  for (const auto& c : cases) {
    GCRepere f(1, 508, 508);
    ASSERT_TRUE(f.setRanges(c.inf, c.sup, "-5", "5")) << c.step;
    f.GrH.Debut = c.start;
    f.GrH.Pas1 = c.step;
    EXPECT_EQ(majorLabels(f, true), c.labels) << c.step;
  }
  // A step far too small for the range draws nothing instead of millions of ticks.
  GCRepere f(1, 508, 508);
  f.GrH.Pas1 = "1E-9";
  EXPECT_TRUE(f.ticks(true).empty());
}

TEST(RepereGraduations, LogarithmicDecades) {
  GCRepere f(1, 508, 508);
  f.GrH.Echelle = ScaleLog;
  ASSERT_TRUE(f.setRanges("0.01", "1000", "-5", "5"));
  f.GrH.Debut = "0.01";
  EXPECT_EQ(majorLabels(f, true), (std::vector<std::string>{"0.01", "0.1", "1", "10", "100", "1000"}));
  EXPECT_EQ(count(f, true, false), 5 * 8);
  // Minor ticks at 2v .. 9v stop at the upper bound.
  ASSERT_TRUE(f.setRanges("1", "300", "-5", "5"));
  f.GrH.Debut = "1";
  EXPECT_EQ(majorLabels(f, true), (std::vector<std::string>{"1", "10", "100"}));
  EXPECT_EQ(count(f, true, false), 8 + 8 + 2);
}

TEST(RepereGraduations, MultiplesOfPiInTheSymbolFont) {
  GCRepere f(1, 508, 508);
  ASSERT_TRUE(f.setRanges("0", "5", "-5", "5"));
  f.GrH.Debut = "0";
  f.GrH.Pas1 = "PI/2";
  f.GrH.Format = 5; // fraction
  EXPECT_EQ(majorLabels(f, true), (std::vector<std::string>{"0", "p/2", "p", "3p/2"}));
  EXPECT_TRUE(f.ticks(true).front().symbol);
  f.GrH.Format = 0;
  EXPECT_EQ(majorLabels(f, true), (std::vector<std::string>{"0", "0.5p", "p", "1.5p"}));
  ASSERT_TRUE(f.setRanges("-7", "0", "-5", "5"));
  f.GrH.Debut = "-2*pi";
  f.GrH.Pas1 = "pi";
  EXPECT_EQ(majorLabels(f, true), (std::vector<std::string>{"-2p", "-p", "0"}));
  f.GrH.Format = 5;
  f.GrH.Pas1 = "PI/3";
  f.GrH.Debut = "-PI/3";
  ASSERT_TRUE(f.setRanges("-1.1", "1.1", "-5", "5"));
  EXPECT_EQ(majorLabels(f, true), (std::vector<std::string>{"-p/3", "0", "p/3"}));
}

TEST(RepereGraduations, UnitSuffixAndPolarAngles) {
  GCRepere f(1, 508, 508);
  f.GrH.Unite = " cm";
  ASSERT_TRUE(f.setRanges("0", "2", "-5", "5"));
  f.GrH.Debut = "0";
  EXPECT_EQ(majorLabels(f, true), (std::vector<std::string>{"0 cm", "1 cm", "2 cm"}));
  // In polar display the vertical values are angles that stop at 180.
  f.Polaire = 1;
  f.GrV.Debut = "0";
  f.GrV.Pas1 = "45";
  EXPECT_EQ(majorLabels(f, false), (std::vector<std::string>{"0", "45", "90", "135"}));
}

TEST(RepereClipping, SegmentsLeaveThroughTheRightBorder) {
  GCRepere f = bareFrame(401, 401);
  double bx, by;
  ASSERT_TRUE(f.clipSegment(0, 0, 10, 0, bx, by));
  EXPECT_DOUBLE_EQ(bx, 5);
  EXPECT_DOUBLE_EQ(by, 0);
  EXPECT_EQ(f.borderCrossed(0, 0, 10, 0), 2);
  EXPECT_EQ(f.borderCrossed(0, 0, -10, 1), 1);
  EXPECT_EQ(f.borderCrossed(0, 0, 1, -20), 3);
  EXPECT_EQ(f.borderCrossed(0, 0, 2, 10), 4);
  ASSERT_TRUE(f.clipSegment(0, 0, 10, 10, bx, by));
  EXPECT_DOUBLE_EQ(bx, 5);
  EXPECT_DOUBLE_EQ(by, 5);
  EXPECT_FALSE(f.clipSegment(0, 0, 1, 1, bx, by)); // both inside
  EXPECT_TRUE(f.pixelOutside(0, 10));
  EXPECT_FALSE(f.pixelOutside(1, 1));
  EXPECT_TRUE(f.pixelOutside(402, 10));
}

TEST(RepereStatus, CoordinatesWithTheAxisScaleApplied) {
  GCRepere f = bareFrame(401, 401);
  std::string xs, ys;
  f.statusTexts(2.5, -1, xs, ys);
  EXPECT_EQ(xs, "2.5");
  EXPECT_EQ(ys, "-1");
  f.statusTexts(0.0000001, 3, xs, ys);
  EXPECT_EQ(xs, "0"); // any text with an exponent
  f.GrH.Echelle = ScaleLog;
  f.setRanges("1", "1000", "-5", "5");
  f.statusTexts(100, 3, xs, ys);
  EXPECT_EQ(xs, "2");
}

TEST(ReperePicking, CellsListWhatWasDrawnThroughThem) {
  GCRepere f = bareFrame(490, 490); // cells of 490 div 49 + 1 = 11 pixels
  f.resetPicking();
  EXPECT_EQ(f.codeAt(100, 100), 0);
  f.registerPixel(100, 100, 7);
  EXPECT_EQ(f.codeAt(100, 100), 7);
  EXPECT_EQ(f.codeAt(109, 109), 7); // same cell: 100 div 11 = 109 div 11 = 9
  EXPECT_EQ(f.codeAt(110, 100), 0);
  f.registerPixel(100, 100, 7); // registering twice keeps one entry
  EXPECT_EQ(f.codeAt(100, 100), 7);
  f.registerPixel(101, 101, 3);
  std::vector<int> candidates;
  EXPECT_EQ(f.codeAt(100, 100, &candidates), -255);
  EXPECT_EQ(candidates, (std::vector<int>{7, 3}));
  f.registerPixel(102, 100, -5);
  EXPECT_EQ(f.codeAt(100, 100), -5);
  f.registerPixel(102, 100, -4);
  EXPECT_EQ(f.codeAt(100, 100), -4);
  // Pixels outside the 50 by 50 cells are ignored.
  f.registerPixel(-3, 10, 9);
  f.registerPixel(10000, 10, 9);
  EXPECT_EQ(f.codeAt(-3, 10), 0);
  EXPECT_EQ(f.codeAt(10000, 10), 0);
  f.resetPicking();
  EXPECT_EQ(f.codeAt(100, 100), 0);
}
