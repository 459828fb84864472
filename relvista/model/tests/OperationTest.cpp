// Curves derived from one or two mothers: each operation applied to small known
// curves against points computed independently, failures with their error file
// lines and messages, smoothing, primitives, holds, the two-curve combinations
// across windows, and mothers changed, missing or deleted after the operation.
#include "CurveState.h"
#include "GCDessin.h"
#include "GCOperBinaire.h"
#include "GCOperUnaire.h"
#include "GCOperations.h"
#include "Fourier.h"
#include "GCRepere.h"
#include "ModelMessages.h"
#include "NumberFormat.h"
#include "NumericalCalculus.h"
#include "OperationSetup.h"

#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

using namespace relvista;

namespace {

// Reads the whole file as bytes. A missing file gives "", so "no error file" and "empty error
// file" look the same to the tests.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct XY {
  double x, y;
};

// Each test gets a new temporary work folder for point, error and spectrum files, the global curve
// and parameter state reset, a frame without graduations, and a white 401×401 image shared by
// every draw.
class OperationTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    CurveState.WorkFolder = dir.path().toStdString();
    GCOperUnaire::SpectrumFolder = CurveState.WorkFolder;
    CurveState.PointFiles.clear();
    CurveState.PenLiftOutside = false;
    CurveState.PickingEnabled = true;
    ShowModelMessage = [this](const std::string& m) { messages.push_back(m); };
    ParamValues.fill(0);
    YIsArgument = true;
    frame.GrH.Graduation = 0;
    frame.GrV.Graduation = 0;
    frame.resize(401, 401);
    image.fill(Qt::white);
  }
  void TearDown() override { ShowModelMessage = nullptr; }

  // A new Canvas over the shared image for each call; the result is the curve's own success flag.
  bool draw(GCCourbe& c) {
    Canvas canvas(&image);
    return c.draw(canvas, frame);
  }
  // Builds a formula curve with the next free number in window w, sets its labels and domain
  // strings, adds it to the window and draws it at once, so its points file exists before any
  // derived curve reads it.
  GCY* mother(char kind, const std::string& l1, const std::string& l2, const std::string& from, const std::string& to,
              const std::string& step, GCDessin* w = nullptr) {
    if (!w) w = &window;
    auto c = std::make_unique<GCY>(kind, next++, w->Fenetre);
    c->setLabels(l1, l2);
    c->Debut = from;
    c->Fin = to;
    c->Pas = step;
    // add takes ownership and returns the stored curve; the pointer stays valid while the window
    // holds it.
    auto* raw = static_cast<GCY*>(w->add(std::move(c)));
    EXPECT_TRUE(draw(*raw));
    return raw;
  }
  // The curves the tests derive from.
  GCY* segment() { return mother('T', "T", "2*T+1", "0", "1", "0.5"); }
  // Nine points, T = 0, π/4, …, 2π; the first and last coincide.
  GCY* unitCircle() { return mother('T', "COS(T)", "SIN(T)", "0", "2*PI", "PI/4"); }
  GCY* parabola() { return mother('Y', "X^2-1", "", "-2", "2", "1"); }

  // The curve kind comes from UnaryOperationIsKindU ('U' or 'Q'). Parameters fill P from the first
  // slot. A formula mother passes its domain on, and attach links the result to its mother before
  // it joins the window.
  GCOperUnaire* unary(int code, GCCourbe& m, std::vector<std::string> params = {}, GCDessin* w = nullptr) {
    if (!w) w = &window;
    auto c = std::make_unique<GCOperUnaire>(UnaryOperationIsKindU(code) ? 'U' : 'Q', next++, w->Fenetre);
    c->setOperation(code);
    for (std::size_t i = 0; i < params.size(); ++i) c->P[i] = params[i];
    if (auto* y = dynamic_cast<GCY*>(&m)) {
      c->Debut = y->Debut;
      c->Fin = y->Fin;
      c->Pas = y->Pas;
    }
    c->attach(m);
    return static_cast<GCOperUnaire*>(w->add(std::move(c)));
  }
  // Same as unary for two mothers. The domain is taken from the first mother when it is a formula
  // curve, and the kind is always 'O'.
  GCOperBinaire* binary(int code, GCCourbe& a, GCCourbe& b, std::vector<std::string> params = {},
                        GCDessin* w = nullptr) {
    if (!w) w = &window;
    auto c = std::make_unique<GCOperBinaire>('O', next++, w->Fenetre);
    c->setOperation(code);
    for (std::size_t i = 0; i < params.size(); ++i) c->P[i] = params[i];
    if (auto* y = dynamic_cast<GCY*>(&a)) {
      c->Debut = y->Debut;
      c->Fin = y->Fin;
      c->Pas = y->Pas;
    }
    c->attach(a, b);
    return static_cast<GCOperBinaire*>(w->add(std::move(c)));
  }
  // Drops failed points, so expectations list only the points that were computed.
  static std::vector<XY> valid(const GCCourbe& c) {
    std::vector<XY> v;
    for (const PointRecord& r : c.Points)
      if (r.pen != PenFailed) v.push_back({r.x, r.y});
    return v;
  }
  // The count is checked first, as an assertion, so the per-point loop never reads past either
  // vector.
  void expectPoints(const GCCourbe& c, const std::vector<XY>& expected, const std::string& what, double tol = 1e-9) {
    const auto got = valid(c);
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, expected[i].x, tol) << what << " point " << i;
      EXPECT_NEAR(got[i].y, expected[i].y, tol) << what << " point " << i;
    }
  }
  // Path of the error file that a draw writes next to the points file of the same window and
  // number.
  std::string errors(const GCCourbe& c) { return fileText(PointsFilePath(c.Fenetre, c.Numero, ".err")); }

  QTemporaryDir dir;
  GCRepere frame{1, 401, 401};
  QImage image{401, 401, QImage::Format_RGB32};
  GCDessin window{1};
  // Numbers are shared by every window in a test, so no two curves reuse a points file name.
  int next = 1;
  std::vector<std::string> messages;
};

// ---- the point transforms, on a segment, the unit circle and a parabola ----

TEST_F(OperationTest, PointTransformsOfKnownCurves) {
  // Expected results are built from the mother's own stored points, so the mother's rounding does
  // not matter.
  GCY* seg = segment();     // (0,1) (0.5,2) (1,3)
  GCY* circle = unitCircle(); // nine points, every eighth of a turn
  GCY* par = parabola();    // (-2,3) (-1,0) (0,-1) (1,0) (2,3)
  struct Case {
    int code;
    std::vector<std::string> params;
    GCY* mother;
    std::function<XY(double, double)> expected;
  } cases[] = {
      {0, {}, par, [](double x, double y) { return XY{x, -y}; }},
      {1, {}, seg, [](double x, double y) { return XY{x, 1 / y}; }},
      {2, {"3"}, seg, [](double x, double y) { return XY{x, y * y * y}; }},
      {2, {"-2"}, seg, [](double x, double y) { return XY{x, 1 / (y * y)}; }},
      {2, {"2.4"}, par, [](double x, double y) { return XY{x, y * y}; }},
      // A huge power is computed at once, not by a multiplication per unit of n.
      {2, {"1e15"}, circle, [](double x, double y) { return XY{x, std::pow(y, 1e15)}; }},
      {3, {}, par, [](double x, double) { return XY{x, std::fabs(x * x - 1)}; }},
      {4, {}, par, [](double x, double y) { return XY{x, std::max(y, 0.0)}; }},
      {5, {}, par, [](double x, double y) { return XY{x, std::min(y, 0.0)}; }},
      {6, {"1", "-0.5"}, par, [](double x, double y) { return XY{x, y > 1 ? 1 : (y < -0.5 ? -0.5 : y)}; }},
      {7, {"-3"}, seg, [](double x, double y) { return XY{x, -3 * y}; }},
      {16, {"X+Y", "X*Y"}, seg, [](double x, double y) { return XY{x + y, x * y}; }},
      {19, {"1"}, par, [](double x, double y) { return XY{x, 2 - y}; }},
      {20, {"1"}, par, [](double x, double y) { return XY{2 - x, y}; }},
      {21, {"1", "0"}, seg, [](double x, double y) { return XY{y, x}; }},
      {21, {"0", "2"}, par, [](double x, double y) { return XY{x, 4 - y}; }},
      // Axis y = -x + 1: the mirror of (x, y) is (1 - y, 1 - x).
      {21, {"-1", "1"}, seg, [](double x, double y) { return XY{1 - y, 1 - x}; }},
      {22, {"1", "2"}, seg, [](double x, double y) { return XY{2 - x, 4 - y}; }},
      {23, {"0", "1", "1", "0"}, circle, [](double x, double y) { return XY{x, -y}; }},
      {24, {"0", "0", "1"}, circle, [](double x, double y) { return XY{x, y}; }},
      {24, {"0", "0", "4"}, circle, [](double x, double y) { return XY{4 * x, 4 * y}; }},
      // Pole (1, 0), power 1: (1 + u / |u|²) with u = (x - 1, y).
      {24, {"1", "0", "1"}, seg, [](double x, double y) {
         const double r2 = (x - 1) * (x - 1) + y * y;
         return XY{1 + (x - 1) / r2, y / r2};
       }},
      {25, {"1", "-2"}, seg, [](double x, double y) { return XY{x + 1, y - 2}; }},
      {26, {"1", "0", "90"}, seg, [](double x, double y) { return XY{1 - y, x - 1}; }},
      {26, {"0", "0", "180"}, circle, [](double x, double y) { return XY{-x, -y}; }},
      {27, {"1", "1", "2"}, seg, [](double x, double y) { return XY{2 * x - 1, 2 * y - 1}; }},
      {28, {"0", "0", "90", "2"}, circle, [](double x, double y) { return XY{-2 * y, 2 * x}; }},
      {29, {"1", "0", "0", "0", "3", "0"}, seg, [](double x, double y) { return XY{x, 3 * y}; }},
      {31, {"1", "2", "3", "4", "5", "6"}, seg, [](double x, double y) { return XY{3 + x + 2 * y, 4 * x + 5 * y + 6}; }},
      {32, {"0", "1", "1", "0"}, circle, [](double x, double y) { return XY{x, -y}; }},
      // (2z + 1) / (z + 3) at z = x + iy.
      {32, {"2", "1", "1", "3"}, seg, [](double x, double y) {
         const double d = (x + 3) * (x + 3) + y * y;
         return XY{((2 * x + 1) * (x + 3) + 2 * y * y) / d, (2 * y * (x + 3) - (2 * x + 1) * y) / d};
       }},
      {33, {}, circle, [](double x, double) { return XY{x, 0}; }},
      {35, {"2"}, seg, [](double x, double) { return XY{x, 2}; }},
      {36, {"1", "0"}, seg, [](double x, double y) { return XY{(x + y) / 2, (x + y) / 2}; }},
      {36, {"0", "-1"}, par, [](double x, double) { return XY{x, -1}; }},
      {37, {"-1"}, seg, [](double, double y) { return XY{-1, y}; }},
      {39, {"2"}, par, [](double x, double y) { return XY{x, y * y - 1}; }},
      {39, {"3"}, par, [](double x, double y) { return XY{x, (y * y - 1) * (y * y - 1) - 1}; }},
      {40, {"Z*Z"}, circle, [](double x, double y) { return XY{x * x - y * y, 2 * x * y}; }},
      {40, {"CONJ(Z)+1"}, circle, [](double x, double y) { return XY{x + 1, -y}; }},
      {45, {"Y*Y"}, seg, [](double, double y) { return XY{y * y, y}; }},
      {46, {"X+1"}, par, [](double x, double) { return XY{x, x + 1}; }},
      {57, {}, circle, [](double x, double) { return XY{x, 1}; }},
      {57, {}, seg, [](double x, double y) { return XY{x, std::sqrt(x * x + y * y)}; }},
  };
  for (const Case& k : cases) {
    GCOperUnaire* op = unary(k.code, *k.mother, k.params);
    const std::string what = "code " + std::to_string(k.code) + " " + (k.params.empty() ? "" : k.params[0]);
    ASSERT_TRUE(draw(*op)) << what << (messages.empty() ? "" : messages.back());
    std::vector<XY> expected;
    // Expected values come from the mother's stored points, so the comparison follows the same
    // abscissae.
    for (const PointRecord& r : k.mother->Points) expected.push_back(k.expected(r.x, r.y));
    expectPoints(*op, expected, what);
    // The mother's parameter values are kept.
    for (std::size_t i = 0; i < op->Points.size(); ++i) EXPECT_EQ(op->Points[i].t, k.mother->Points[i].t) << what;
    // A transform that succeeds at every point leaves an empty error file.
    EXPECT_EQ(errors(*op), "") << what;
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(OperationTest, ReverseAndComponents) {
  GCY* seg = segment();
  // Reversal also rebuilds the pen codes, so the new first point starts the line.
  GCOperUnaire* rev = unary(18, *seg);
  ASSERT_TRUE(draw(*rev));
  expectPoints(*rev, {{1, 3}, {0.5, 2}, {0, 1}}, "reverse");
  EXPECT_EQ(rev->Points[0].pen, PenStart);
  EXPECT_EQ(rev->Points[1].pen, PenJoin);

  GCY* circle = unitCircle();
  // Codes 49 and 50 plot one coordinate of the mother against a new abscissa taken from Debut and
  // Pas: with Debut 10 and Pas 2, point k gets x = 10 + 2k.
  GCOperUnaire* cx = unary(49, *circle);
  cx->Debut = "10";
  cx->Pas = "2";
  ASSERT_TRUE(draw(*cx));
  GCOperUnaire* cy = unary(50, *circle);
  cy->Debut = "0";
  cy->Pas = "1";
  ASSERT_TRUE(draw(*cy));
  ASSERT_EQ(cx->Points.size(), 9u);
  for (std::size_t k = 0; k < 9; ++k) {
    const double a = k * M_PI / 4;
    EXPECT_NEAR(cx->Points[k].x, 10 + 2.0 * k, 1e-12);
    EXPECT_NEAR(cx->Points[k].y, std::cos(a), 1e-12);
    EXPECT_NEAR(cy->Points[k].x, static_cast<double>(k), 1e-12);
    EXPECT_NEAR(cy->Points[k].y, std::sin(a), 1e-12);
  }
}

// ---- failed points ----

TEST_F(OperationTest, FailedPointsBreakTheLineAndGoToTheErrorFile) {
  // y = x at -1, -0.5, 0, 0.5, 1: the inverse fails only at 0.
  GCY* line = mother('Y', "X", "", "-1", "1", "0.5");
  GCOperUnaire* inv = unary(1, *line);
  ASSERT_TRUE(draw(*inv));
  ASSERT_EQ(inv->Points.size(), 5u);
  const std::uint8_t pens[] = {PenStart, PenJoin, PenFailed, PenJoin, PenJoin};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(inv->Points[i].pen, pens[i]) << i;
  // One line per failed point, giving the mother's parameter value and ending in CR LF.
  EXPECT_EQ(errors(*inv), "variable=0 ; division par 0 !\r\n");
  EXPECT_TRUE(inv->HadFailures);
  // Two pieces: nothing drawn between the pixels of x = -0.5 and x = 0.5 on the row of y = 0.
  inv->Couleur = clRed;
  image.fill(Qt::white);
  ASSERT_TRUE(draw(*inv));
  for (int px = frame.XToPixel(-0.4, 0); px <= frame.XToPixel(0.4, 0); ++px)
    for (int py = 0; py < 401; ++py) ASSERT_NE(image.pixel(px, py), 0xFFFF0000u) << px << "," << py;

  // A gap of the mother stays a gap.
  GCY* ln = mother('Y', "LN(X)", "", "-1", "2", "1");
  GCOperUnaire* opp = unary(0, *ln);
  ASSERT_TRUE(draw(*opp));
  ASSERT_EQ(opp->Points.size(), 4u);
  EXPECT_EQ(opp->Points[0].pen, PenFailed);
  EXPECT_EQ(opp->Points[1].pen, PenFailed);
  EXPECT_EQ(opp->Points[2].pen, PenStart);
  EXPECT_EQ(opp->Points[3].pen, PenJoin);

  // Joukovski's transform has no image of the origin; inversion none of its pole.
  GCY* axis = mother('T', "T", "0", "-1", "1", "1");
  GCOperUnaire* jk = unary(33, *axis);
  ASSERT_TRUE(draw(*jk));
  expectPoints(*jk, {{-1, 0}, {1, 0}}, "Joukovski");
  EXPECT_EQ(errors(*jk), "variable=0 ; Transform\xC3\xA9" "e de (0,0) non d\xC3\xA9" "finie\r\n");
  // Pole (1, 0), power 2, image 1 + 2u/|u|² with u = x - 1: x = -1 gives 0, x = 0 gives -1, and x
  // = 1, the pole, fails.
  GCOperUnaire* gi = unary(24, *axis, {"1", "0", "2"});
  ASSERT_TRUE(draw(*gi));
  expectPoints(*gi, {{0, 0}, {-1, 0}}, "inversion");
  EXPECT_EQ(errors(*gi), "variable=1 ; Inverse du p\xC3\xB4le non d\xC3\xA9" "fini\r\n");
  EXPECT_TRUE(messages.empty());
}

TEST_F(OperationTest, BadParametersAndFormulasAreRefusedOnce) {
  GCY* seg = segment();
  struct Case {
    int code;
    std::vector<std::string> params;
    std::string message;
  } cases[] = {
      {25, {"1", "1/0"}, "Erreur dans coefficient n\xC2\xB0" "2"},
      {31, {"1", "2", "3", "4", "5", "LN(0)"}, "Erreur dans coefficient n\xC2\xB0" "6"},
      {16, {"X+", "Y"}, "Erreur dans transformation quelconque!"},
      {40, {"Z*("}, "Erreur dans Transformation complexe !"},
      {45, {"SQRT("}, "Erreur dans Projection horizontale sur une courbe x=f(y) !"},
      {46, {"1+"}, "Erreur dans Projection verticale sur une courbe y=f(x) !"},
      {11, {"0"}, "L'ordre (nbr. de valeurs) doit \xC3\xAAtre un entier >0"},
      {12, {"2.5"}, "L'ordre (nbr. de valeurs) doit \xC3\xAAtre un entier >0"},
      {44, {"0", "0", "1"}, "La largeur de bande des x doit \xC3\xAAtre un r\xC3\xA9" "el >0"},
      {44, {"0", "1", "0"}, "L'\xC3\xA9" "cart type du noyau doit \xC3\xAAtre un r\xC3\xA9" "el >0"},
      {9, {"-1", "1", "0"}, "Nombre de valeurs n\xC3\xA9gatif! Op\xC3\xA9ration impossible."},
      {39, {"0.2"}, "n doit \xC3\xAAtre un entier strictement positif !"},
      {39, {"1e12"}, "Calcul trop long : " + FormatReal(1e12) +
                         " compositions sur 3 points d\xC3\xA9passeraient 30000000 \xC3\xA9valuations."},
  };
  // For each bad parameter the draw fails with that one message and leaves no points.
  for (const Case& k : cases) {
    GCOperUnaire* op = unary(k.code, *seg, k.params);
    messages.clear();
    EXPECT_FALSE(draw(*op)) << k.message;
    ASSERT_EQ(messages, std::vector<std::string>{k.message});
    // Repaints do not repeat the message.
    EXPECT_FALSE(draw(*op));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(op->Points.empty());
  }
}

// ---- moving operations and smoothing ----

TEST_F(OperationTest, MovingMeansMediansAndRegression) {
  // Values 0, 1, 4, 9, 16 at x = 0..4.
  GCY* sq = mother('Y', "X^2", "", "0", "4", "1"); // 0 1 4 9 16
  // An even order takes n + 1 values weighted 1/2, 1, ..., 1/2 and divides by n.
  GCOperUnaire* mean2 = unary(12, *sq, {"2"});
  ASSERT_TRUE(draw(*mean2));
  // Order 2 at x = 1: (0/2 + 1 + 4/2)/2 = 1.5. Each result sits at the abscissa of the middle
  // value, so two points are lost at the ends.
  expectPoints(*mean2, {{1, (0 / 2.0 + 1 + 4 / 2.0) / 2}, {2, (1 / 2.0 + 4 + 9 / 2.0) / 2}, {3, (4 / 2.0 + 9 + 16 / 2.0) / 2}},
               "means of order 2");
  GCOperUnaire* mean3 = unary(12, *sq, {"3"});
  ASSERT_TRUE(draw(*mean3));
  // Order 3 is a plain mean of three values: at x = 1, (0 + 1 + 4)/3.
  expectPoints(*mean3, {{1, 5 / 3.0}, {2, 14 / 3.0}, {3, 29 / 3.0}}, "means of order 3");
  // Order 1 gives the points back.
  GCOperUnaire* mean1 = unary(12, *sq, {"1"});
  ASSERT_TRUE(draw(*mean1));
  expectPoints(*mean1, {{0, 0}, {1, 1}, {2, 4}, {3, 9}, {4, 16}}, "means of order 1");

  // 1 - |SGN(X - 2)| is 1 only at x = 2, which adds a spike of 10 there: values 0 1 12 3 4.
  GCY* spike = mother('Y', "X+10*(1-ABS(SGN(X-2)))", "", "0", "4", "1"); // 0 1 12 3 4
  GCOperUnaire* med = unary(11, *spike, {"3"});
  ASSERT_TRUE(draw(*med));
  // The median of three removes the spike: around x = 2 the values 1, 12, 3 give 3.
  expectPoints(*med, {{1, 1}, {2, 3}, {3, 4}}, "medians");
  GCOperUnaire* med2 = unary(11, *spike, {"2"});
  ASSERT_TRUE(draw(*med2));
  // With an even order the median of two is their mean, placed halfway: (1 + 12)/2 = 6.5 at x =
  // 1.5.
  expectPoints(*med2, {{0.5, 0.5}, {1.5, 6.5}, {2.5, 7.5}, {3.5, 3.5}}, "medians of an even order");

  // Too few values: the error file says so and nothing is drawn.
  GCOperUnaire* many = unary(11, *spike, {"9"});
  ASSERT_TRUE(draw(*many));
  EXPECT_TRUE(many->Points.empty());
  EXPECT_EQ(errors(*many), "Trop peu de valeurs dans le fichier m\xC3\xA8re.\r\n");
}

TEST_F(OperationTest, SmoothingANoisyLine) {
  // The line 2x + 1 with a noise of +-0.3 alternating at each point.
  GCY* noisy = mother('Y', "2*X+1+0.3*COS(PI*X)", "", "0", "20", "1");
  auto line = [](double x) { return 2 * x + 1; };

  // Means of order 2 weigh the noise 1/2, 1, 1/2: it cancels exactly.
  GCOperUnaire* means = unary(12, *noisy, {"2"});
  ASSERT_TRUE(draw(*means));
  ASSERT_EQ(means->Points.size(), 19u);
  for (const auto& p : valid(*means)) EXPECT_NEAR(p.y, line(p.x), 1e-9);

  // The sliding line over three points leaves a third of the noise.
  GCOperUnaire* sliding = unary(13, *noisy, {"3"});
  ASSERT_TRUE(draw(*sliding));
  ASSERT_EQ(sliding->Points.size(), 19u);
  for (const auto& p : valid(*sliding)) EXPECT_NEAR(std::fabs(p.y - line(p.x)), 0.1, 1e-9) << p.x;

  // The Gaussian kernel: a band of 2 and a wide kernel average five points at
  // nearly equal weights; away from the ends the noise falls well below 0.3.
  GCOperUnaire* kernel = unary(44, *noisy, {"0", "2", "5"});
  ASSERT_TRUE(draw(*kernel));
  const auto k = valid(*kernel);
  // The kernel keeps one result per mother point: 21 for x = 0..20.
  ASSERT_EQ(k.size(), 21u);
  for (std::size_t i = 2; i + 2 < k.size(); ++i) EXPECT_LT(std::fabs(k[i].y - line(k[i].x)), 0.08) << k[i].x;
  // The independent sum at x = 10.
  double num = 0, den = 0;
  // Weights exp(-u²/2) with u = (10 - j)/2/5 over the five points j = 8..12, as the kernel's band
  // and width give them.
  for (int j = 8; j <= 12; ++j) {
    const double u = (10.0 - j) / 2 / 5, w = std::exp(-u * u / 2);
    num += w * (line(j) + 0.3 * std::cos(M_PI * j));
    den += w;
  }
  EXPECT_NEAR(k[10].y, num / den, 1e-9);
}

TEST_F(OperationTest, EnvelopesDecimationAndPeriodisation) {
  // Values 1 0 -1 0 1 0 -1 0 1 at x = 0, 0.5, …, 4.
  GCY* wave = mother('Y', "COS(PI*X)", "", "0", "4", "0.5"); // 1 0 -1 0 1 0 -1 0 1
  GCOperUnaire* lower = unary(47, *wave, {"-1"});
  ASSERT_TRUE(draw(*lower));
  expectPoints(*lower, {{1, -1}, {3, -1}}, "lower envelope");
  // The maxima at the ends are not reported; only the interior maximum at x = 2 is.
  GCOperUnaire* upper = unary(48, *wave, {"1"});
  ASSERT_TRUE(draw(*upper));
  expectPoints(*upper, {{2, 1}}, "upper envelope");

  GCY* line = mother('Y', "X", "", "0", "4", "1");
  // Values 0..4 at x = 0..4. The results are numbered 0, 1, 2, so the abscissa becomes the kept
  // value's rank, not its old x.
  GCOperUnaire* every2 = unary(9, *line, {"1", "1", "0"});
  ASSERT_TRUE(draw(*every2));
  expectPoints(*every2, {{0, 0}, {1, 2}, {2, 4}}, "decimation keeping first");
  GCOperUnaire* last = unary(9, *line, {"1", "2", "-1"});
  ASSERT_TRUE(draw(*last));
  // Blocks of three: the last two of each are kept.
  expectPoints(*last, {{0, 1}, {1, 2}, {2, 4}}, "decimation keeping last");

  GCY* ramp = mother('Y', "X", "", "0", "1", "0.5");
  GCOperUnaire* period = unary(8, *ramp, {"0", "1", "0", "3", "2"});
  ASSERT_TRUE(draw(*period));
  expectPoints(*period, {{0, 0}, {0.5, 0.5}, {1, 1}, {1.5, 0}, {2, -0.5}, {2.5, -1}, {3, 0}}, "periodisation");
  GCOperUnaire* zero = unary(8, *ramp, {"0", "1", "5", "7", "1"});
  ASSERT_TRUE(draw(*zero));
  expectPoints(*zero, {{5, 0}, {5.5, 0.5}, {6, 1}, {6.5, 0}, {7, 0}}, "periodisation with zeros");
}

// ---- primitive, Laplace transform, holds ----

TEST_F(OperationTest, PrimitiveOfAKnownDerivative) {
  // 3x² is the derivative of x³: Simpson's rule is exact on cubics by pairs.
  GCY* d = mother('Y', "3*X^2", "", "0", "2", "0.25");
  // Start abscissa 0, value 1 there, so the expected primitive is x³ + 1.
  GCOperUnaire* prim = unary(53, *d, {"0", "1"});
  ASSERT_TRUE(draw(*prim));
  ASSERT_EQ(prim->Points.size(), 9u);
  std::vector<double> xs, ys;
  for (std::size_t k = 0; k < 9; ++k) {
    const PointRecord& r = prim->Points[k];
    xs.push_back(d->Points[k].x);
    ys.push_back(d->Points[k].y);
    EXPECT_DOUBLE_EQ(r.x, d->Points[k].x);
    // Against the table rule on the points up to x_k.
    EXPECT_NEAR(r.y, 1 + (k ? SimpsonOfData(xs.data(), ys.data(), xs.size()) : 0.0), 1e-12) << k;
    // At even k the Simpson pairs close exactly, so the value must equal x³ + 1.
    if (k % 2 == 0) {
      EXPECT_NEAR(r.y, r.x * r.x * r.x + 1, 1e-12) << k;
    }
  }
  // From the middle: the part before the start abscissa is subtracted.
  GCOperUnaire* mid = unary(53, *d, {"1", "0"});
  ASSERT_TRUE(draw(*mid));
  for (std::size_t k = 0; k < 9; k += 2) EXPECT_NEAR(mid->Points[k].y, std::pow(mid->Points[k].x, 3) - 1, 1e-12) << k;
  // A start between two points: its value is interpolated; the line 2x + 1 integrates exactly.
  GCY* lin = mother('Y', "2*X+1", "", "0", "2", "0.5");
  GCOperUnaire* between = unary(53, *lin, {"0.8", "0"});
  ASSERT_TRUE(draw(*between));
  // The primitive of 2x + 1 from 0.8 is x² + x - (0.8² + 0.8).
  for (const auto& p : valid(*between)) EXPECT_NEAR(p.y, p.x * p.x + p.x - (0.64 + 0.8), 1e-12) << p.x;

  // A single point cannot be integrated, and x = -T decreases; each refusal gives one message.
  GCY* single = mother('Y', "X", "", "1", "1", "1");
  messages.clear();
  EXPECT_FALSE(draw(*unary(53, *single, {"0", "0"})));
  EXPECT_EQ(messages, std::vector<std::string>{"Calcul Impossible : trop peu de valeurs !"});
  GCY* back = mother('T', "-T", "T", "0", "2", "1");
  messages.clear();
  EXPECT_FALSE(draw(*unary(53, *back, {"0", "0"})));
  EXPECT_EQ(messages, std::vector<std::string>{"Calcul impossible : abscisses non strictement croissantes !"});
}

TEST_F(OperationTest, LaplaceTransform) {
  // L(1)(s) = 1/s; the tail beyond x = 30 is negligible for s >= 1.
  GCY* one = mother('Y', "1", "", "0", "30", "0.01");
  GCOperUnaire* lap = unary(38, *one);
  lap->Debut = "1";
  lap->Fin = "3.5";
  lap->Pas = "1";
  ASSERT_TRUE(draw(*lap));
  ASSERT_EQ(lap->Points.size(), 5u); // 1, 2, 3, 4 (past the end), then the end itself
  const double s[] = {1, 2, 3, 4, 3.5};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(lap->Points[i].x, s[i]);
    EXPECT_NEAR(lap->Points[i].y, 1 / s[i], 1e-6);
  }
  struct Case {
    const char *from, *to, *step, *message;
  } cases[] = {
      {"2", "1", "1", "Trac\xC3\xA9 impossible :\rvaleur sup < valeur inf"},
      {"1", "2", "0", "Trac\xC3\xA9 impossible :\rpas du trac\xC3\xA9 nul !"},
      // A million values of s, each an integral over the 3001 points of the mother.
      {"1", "2", "1e-6",
       "Calcul trop long : le pas 1e-6 sur 3001 points d\xC3\xA9passerait 30000000 \xC3\xA9valuations."},
  };
  for (const Case& k : cases) {
    GCOperUnaire* bad = unary(38, *one);
    bad->Debut = k.from;
    bad->Fin = k.to;
    bad->Pas = k.step;
    messages.clear();
    EXPECT_FALSE(draw(*bad));
    EXPECT_EQ(messages, std::vector<std::string>{k.message});
  }
}

TEST_F(OperationTest, HoldsDrawOneSegmentPerPeriod) {
  // x = 0..3 with step 0.1 and period 1: three periods, each drawn as a start point and a joined
  // end point.
  GCY* line = mother('Y', "X", "", "0", "3", "0.1");
  struct Case {
    int code;
    std::vector<std::string> params;
    std::function<double(double)> held; // value held on the period starting at a
  } cases[] = {
      {51, {"1"}, [](double a) { return a; }},
      {52, {"1"}, [](double a) { return a + 1; }},
      {58, {"1"}, [](double a) { return a; }},
      {59, {"1"}, [](double a) { return a + 0.5; }},
      {60, {"1"}, [](double a) { return a + 1; }},
      {61, {"1"}, [](double a) { return a + 0.5; }},
      {62, {"1", "0.25"}, [](double a) { return a + 0.25; }},
  };
  for (const Case& k : cases) {
    GCOperUnaire* hold = unary(k.code, *line, k.params);
    ASSERT_TRUE(draw(*hold)) << k.code;
    ASSERT_EQ(hold->Points.size(), 6u) << k.code;
    for (int period = 0; period < 3; ++period) {
      const PointRecord& a = hold->Points[2 * period];
      const PointRecord& b = hold->Points[2 * period + 1];
      EXPECT_EQ(a.pen, PenStart);
      EXPECT_EQ(b.pen, PenJoin);
      EXPECT_NEAR(a.x, period, 1e-12);
      EXPECT_NEAR(b.x, period + 1, 1e-12);
      EXPECT_NEAR(a.y, k.held(period), 1e-9) << k.code;
      // The held value is the same at both ends, so each period draws a flat segment.
      EXPECT_EQ(a.y, b.y);
    }
  }
  messages.clear();
  // A period of 0.1 equals the mother's step and is refused.
  EXPECT_FALSE(draw(*unary(51, *line, {"0.1"})));
  EXPECT_EQ(messages, std::vector<std::string>{"Trac\xC3\xA9 impossible! (p\xC3\xA9riode<=pas)"});
}

// ---- constructions on formula curves ----

TEST_F(OperationTest, TangentNormalCurvatureEvoluteAndPedal) {
  GCY* sq = mother('Y', "X^2", "", "-2", "2", "0.5");
  // Tangent at x = 1 of y = x², with half-length 1. The slope is 2, so the direction is (1, 2)/√5
  // and the ends are at x = 1 ± 1/√5.
  GCOperUnaire* tangent = unary(43, *sq, {"1", "1"});
  ASSERT_TRUE(draw(*tangent));
  EXPECT_EQ(tangent->Libelle1, "y=2*x-1");
  const auto t = valid(*tangent);
  EXPECT_NEAR(t.front().x, 1 - 1 / std::sqrt(5.0), 1e-9);
  EXPECT_NEAR(t.back().x, 1 + 1 / std::sqrt(5.0), 1e-9);
  for (const auto& p : t) EXPECT_NEAR(p.y, 2 * p.x - 1, 1e-9);
  GCOperUnaire* normal = unary(54, *sq, {"1", "1"});
  ASSERT_TRUE(draw(*normal));
  // The normal at (1, 1) has slope -1/2, so y = -0.5x + 1.5.
  EXPECT_EQ(normal->Libelle1, "y=-0.5*x+1.5");
  messages.clear();
  EXPECT_FALSE(draw(*unary(54, *sq, {"0", "1"}))); // a horizontal tangent has a vertical normal
  EXPECT_EQ(messages, std::vector<std::string>{"Trac\xC3\xA9 impossible!"});

  // The parabola's centre of curvature at its vertex is (0, 1/2), radius 1/2.
  GCOperUnaire* centre = unary(56, *sq, {"0"});
  ASSERT_TRUE(draw(*centre));
  expectPoints(*centre, {{0, 0.5}}, "centre of curvature", 1e-6);
  GCOperUnaire* circle = unary(55, *sq, {"0"});
  ASSERT_TRUE(draw(*circle));
  for (const auto& p : valid(*circle)) EXPECT_NEAR(std::hypot(p.x, p.y - 0.5), 0.5, 1e-6);
  // The circle of curvature is traced for t from -π to π.
  EXPECT_NEAR(circle->Points.front().t, -M_PI, 1e-12);
  EXPECT_NEAR(circle->Points.back().t, M_PI, 1e-12);

  // Evolute of a circle: every centre of curvature is the centre.
  GCY* c2 = mother('T', "2*COS(T)+1", "2*SIN(T)", "0", "6", "0.5");
  GCOperUnaire* evolute = unary(14, *c2);
  ASSERT_TRUE(draw(*evolute));
  ASSERT_EQ(valid(*evolute).size(), c2->Points.size());
  for (const auto& p : valid(*evolute)) {
    EXPECT_NEAR(p.x, 1, 1e-6);
    EXPECT_NEAR(p.y, 0, 1e-6);
  }
  // Pedal of a circle about its centre: the circle itself.
  GCOperUnaire* pedal = unary(15, *c2, {"1", "0"});
  ASSERT_TRUE(draw(*pedal));
  std::vector<XY> same;
  for (const PointRecord& r : c2->Points) same.push_back({r.x, r.y});
  expectPoints(*pedal, same, "pedal", 1e-6);

  // A free point on the curve at the tenth parameter, named after its number.
  GCOperUnaire* m = unary(17, *sq);
  EXPECT_EQ(m->Nom, "M" + std::to_string(m->Numero));
  EXPECT_EQ(m->Connecte, 0);
  m->Params[9] = "0.5";
  ASSERT_TRUE(draw(*m));
  expectPoints(*m, {{0.5, 0.25}}, "free point");
}

TEST_F(OperationTest, RegressionHistogramAndSpecialPoints) {
  GCY* line = mother('Y', "2*X+1", "", "0", "3", "0.5");
  // The fit on 2x + 1 must give back its coefficients, written in rising powers: "1+2*x".
  GCOperUnaire* fit = unary(10, *line, {"1", "1", "1"});
  ASSERT_TRUE(draw(*fit));
  EXPECT_EQ(fit->regression().formula, "1+2*x");
  for (const auto& p : valid(*fit)) EXPECT_NEAR(p.y, 2 * p.x + 1, 1e-9);
  std::vector<std::string> lines;
  fit->describe(lines);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Op\xC3\xA9ration : R\xC3\xA9gression"), lines.end());
  bool deviation = false;
  for (const std::string& l : lines) deviation |= l.rfind("Ecart type r\xC3\xA9siduel = ", 0) == 0;
  EXPECT_TRUE(deviation);
  GCY* one = mother('Y', "1", "", "0", "0", "1");
  messages.clear();
  EXPECT_FALSE(draw(*unary(10, *one, {"1", "1", "1"})));
  EXPECT_EQ(messages, std::vector<std::string>{"erreur 1 : Nb de pts insuffisant"});

  // Ordinates 0, 0.5, ..., 3 in classes of width 1 on [0, 3]: 2, 2 and 3 values.
  GCY* y = mother('Y', "X", "", "0", "3", "0.5");
  GCOperUnaire* hist = unary(41, *y, {"0", "3", "1", "0", "1", ""});
  ASSERT_TRUE(draw(*hist));
  expectPoints(*hist, {{0, 0}, {0, 2}, {1, 2}, {1, 0}, {1, 0}, {1, 2}, {2, 2}, {2, 0}, {2, 0}, {2, 3}, {3, 3}, {3, 0}},
               "histogram");
  GCOperUnaire* freq = unary(41, *y, {"0", "3", "1", "1", "1", ""});
  freq->SousType = 1; // cumulated
  ASSERT_TRUE(draw(*freq));
  // Points 1, 5 and 9 are the top-left corners of the three classes: cumulated frequencies 2/7,
  // 4/7 and 7/7.
  EXPECT_NEAR(valid(*freq)[1].y, 2 / 7.0, 1e-12);
  EXPECT_NEAR(valid(*freq)[5].y, 4 / 7.0, 1e-12);
  EXPECT_NEAR(valid(*freq)[9].y, 1, 1e-12);

  GCY* wave = mother('Y', "COS(PI*X)", "", "0", "4", "0.5");
  // SousType picks the special point: 1 gives minima, 4 the mean point, 3 the point of rank P[0].
  GCOperUnaire* minima = unary(42, *wave);
  minima->SousType = 1;
  EXPECT_EQ(minima->Connecte, 0);
  ASSERT_TRUE(draw(*minima));
  expectPoints(*minima, {{1, -1}, {3, -1}}, "minima");
  GCOperUnaire* mean = unary(42, *line);
  mean->SousType = 4;
  ASSERT_TRUE(draw(*mean));
  // Mean of x = 0..3 with step 0.5 is 1.5, and 2·1.5 + 1 = 4.
  expectPoints(*mean, {{1.5, 4}}, "mean point");
  GCOperUnaire* rank = unary(42, *line, {"2"});
  rank->SousType = 3;
  ASSERT_TRUE(draw(*rank));
  // Rank 2 is the second point, x = 0.5.
  expectPoints(*rank, {{0.5, 2}}, "rank 2");
}

TEST_F(OperationTest, FourierTransformAndItsInverse) {
  GCY* signal = mother('Y', "COS(2*PI*2*X)", "", "-5", "5", "0.1");
  // 64 samples over [-5, 5] of cos(2π·2x). The last parameter selects the output: 3 real part, 4
  // imaginary part, 1 modulus.
  GCOperUnaire* re = unary(34, *signal, {"-5", "5", "64", "0", "0", "3"});
  GCOperUnaire* im = unary(34, *signal, {"-5", "5", "64", "0", "0", "4"});
  GCOperUnaire* mod = unary(34, *signal, {"-5", "5", "64", "0", "0", "1"});
  ASSERT_TRUE(draw(*re));
  ASSERT_TRUE(draw(*im));
  ASSERT_TRUE(draw(*mod));
  ASSERT_EQ(mod->Points.size(), 64u);
  // A span of 10 gives a frequency step of 0.1, so the 64 frequencies start at -32·0.1 = -3.2.
  EXPECT_NEAR(mod->Points[0].x, -3.2, 1e-12);
  // Peaks of modulus 1/2 at -2 Hz and 2 Hz.
  for (const PointRecord& r : mod->Points) {
    const bool peak = std::fabs(std::fabs(r.x) - 2) < 1e-9;
    EXPECT_NEAR(r.y, peak ? 0.5 : 0, 1e-9) << r.x;
  }
  // The modulus is also written to a data file named with the global transform counter.
  std::ifstream data(CurveState.WorkFolder + "/ModuleTf" + std::to_string(FourierTransformCounter) + ".dta");
  EXPECT_TRUE(data.good());

  // The real and imaginary parts give the samples back.
  GCOperBinaire* back = binary(10, *re, *im, {"-5"});
  ASSERT_TRUE(draw(*back));
  ASSERT_EQ(back->Points.size(), 64u);
  for (std::size_t k = 0; k < 64; ++k) {
    const double t = -5 + 10.0 * k / 64;
    EXPECT_NEAR(back->Points[k].x, t, 1e-9);
    EXPECT_NEAR(back->Points[k].y, std::cos(4 * M_PI * t), 1e-9) << k;
  }
  // A 32-sample transform cannot be combined with a 64-sample one; the pair is refused with one
  // message.
  GCOperUnaire* other = unary(34, *signal, {"-5", "5", "32", "0", "0", "4"});
  ASSERT_TRUE(draw(*other));
  messages.clear();
  EXPECT_FALSE(draw(*binary(10, *re, *other)));
  EXPECT_EQ(messages, std::vector<std::string>{"Les fichiers proviennent d'\xC3\xA9" "chantillonnages diff\xC3\xA9rents"});

  GCY* param = mother('T', "T", "T", "0", "1", "0.5");
  messages.clear();
  EXPECT_FALSE(draw(*unary(34, *param, {"-5", "5", "64", "0", "0", "1"})));
  EXPECT_EQ(messages, std::vector<std::string>{"T : type non transformable par TFD"});
}

// ---- two curves ----

TEST_F(OperationTest, TwoCurveCombinations) {
  // Both on x = -2..2, so combinations pair the points one by one.
  GCY* f = mother('Y', "X+1", "", "-2", "2", "1"); // -1 0 1 2 3
  GCY* g = mother('Y', "X^2", "", "-2", "2", "1"); // 4 1 0 1 4
  struct Case {
    int code;
    std::function<double(double)> expected;
  } cases[] = {
      {0, [](double x) { return x + 1 + x * x; }},
      {1, [](double x) { return x + 1 - x * x; }},
      {2, [](double x) { return (x + 1) * x * x; }},
      {4, [](double x) { return x * x + 1; }},
      {6, [](double x) { return std::max(x + 1, x * x); }},
      {7, [](double x) { return std::min(x + 1, x * x); }},
  };
  for (const Case& k : cases) {
    GCOperBinaire* op = binary(k.code, *f, *g);
    ASSERT_TRUE(draw(*op)) << k.code;
    std::vector<XY> expected;
    for (double x = -2; x <= 2; ++x) expected.push_back({x, k.expected(x)});
    expectPoints(*op, expected, "binary " + std::to_string(k.code));
  }
  GCOperBinaire* quotient = binary(3, *f, *g);
  ASSERT_TRUE(draw(*quotient));
  // g is 0 at x = 0, so that quotient fails, and the error file records it.
  expectPoints(*quotient, {{-2, -0.25}, {-1, 0}, {1, 2}, {2, 0.75}}, "quotient");
  EXPECT_EQ(quotient->Points[2].pen, PenFailed);
  EXPECT_EQ(errors(*quotient), "variable=0 ; division par 0 !\r\n");

  GCOperBinaire* couple = binary(8, *f, *g);
  ASSERT_TRUE(draw(*couple));
  // The couple uses f's value as x and g's as y.
  expectPoints(*couple, {{-1, 4}, {0, 1}, {1, 0}, {2, 1}, {3, 4}}, "couple");

  GCOperBinaire* fusion = binary(9, *f, *g, {"2", "1"});
  ASSERT_TRUE(draw(*fusion));
  // Two of the first, one of the second, abscissae from the first's domain.
  expectPoints(*fusion, {{-2, -1}, {-1, 0}, {0, 4}, {1, 1}, {2, 2}, {3, 1}, {4, 3}}, "fusion");
  messages.clear();
  EXPECT_FALSE(draw(*binary(9, *f, *g, {"-1", "1"})));
  EXPECT_EQ(messages, std::vector<std::string>{"Nombre de valeurs n\xC3\xA9gatif! Op\xC3\xA9ration impossible."});

  // The union keeps both point lists, 5 + 5, and g's first point (-2, 4) starts a new piece.
  GCOperBinaire* uni = binary(16, *f, *g);
  ASSERT_TRUE(draw(*uni));
  ASSERT_EQ(uni->Points.size(), 10u);
  EXPECT_EQ(uni->Points[5].pen, PenStart);
  EXPECT_EQ(uni->Points[5].y, 4);

  GCOperBinaire* inter = binary(11, *f, *g, {"10", "0.000001", "0.001"});
  inter->Debut = "-3";
  inter->Fin = "3";
  ASSERT_TRUE(draw(*inter));
  // x + 1 = x² at (1 ± sqrt 5) / 2.
  const double r1 = (1 - std::sqrt(5.0)) / 2, r2 = (1 + std::sqrt(5.0)) / 2;
  expectPoints(*inter, {{r1, r1 + 1}, {r2, r2 + 1}}, "intersection", 1e-5);

  // The same curve on both sides: each record serves as both operands.
  GCOperBinaire* twice = binary(2, *g, *g);
  ASSERT_TRUE(draw(*twice));
  expectPoints(*twice, {{-2, 16}, {-1, 1}, {0, 0}, {1, 1}, {2, 16}}, "square");

  // Association point to point: a segment from each point of f to g's.
  GCOperBinaire* assoc = binary(15, *f, *g);
  ASSERT_TRUE(draw(*assoc));
  ASSERT_EQ(assoc->Points.size(), 10u);
  EXPECT_EQ(assoc->Points[2].pen, PenStart);
  EXPECT_EQ(assoc->Points[3].pen, PenJoin);
  EXPECT_EQ(assoc->Points[3].y, 1);
  // The one message is the refused fusion's, since messages was cleared before it and nothing
  // after it reported.
  EXPECT_TRUE(messages.size() == 1);
}

TEST_F(OperationTest, DistancesAndConvolution) {
  GCY* f = mother('Y', "X+1", "", "-2", "2", "1");
  GCY* g = mother('Y', "X^2", "", "-2", "2", "1");
  // Differences: -5 -1 1 1 -1.
  struct Case {
    int code;
    const char* normalised;
    double expected;
  } cases[] = {
      {12, "0", 9}, {13, "0", std::sqrt(29.0)}, {14, "0", 5},
  };
  // Each distance is drawn as a width-3 horizontal segment at the distance value, from Debut to
  // Fin.
  for (const Case& k : cases) {
    GCOperBinaire* d = binary(k.code, *f, *g, {k.normalised});
    d->Debut = "0";
    d->Fin = "4";
    EXPECT_EQ(d->Epaisseur, 3);
    ASSERT_TRUE(draw(*d));
    expectPoints(*d, {{0, k.expected}, {4, k.expected}}, "distance " + std::to_string(k.code));
  }
  // Normalised by the standard deviation of the differences (denominator n - 1).
  const double mean = -1, var = (16 + 0 + 4 + 4 + 0) / 4.0;
  GCOperBinaire* norm = binary(12, *f, *g, {"1"});
  norm->Debut = "0";
  norm->Fin = "0";
  ASSERT_TRUE(draw(*norm));
  (void)mean;
  expectPoints(*norm, {{0, 9 / std::sqrt(var)}, {0, 0}}, "normalised distance");

  // Convolution of the indicator of [0, 1] with itself: a triangle on [0, 2].
  GCY* box = mother('Y', "(SGN(X)-SGN(X-1))/2", "", "-1", "3", "0.5");
  GCOperBinaire* conv = binary(5, *box, *box, {"-1", "3", "400"});
  conv->Debut = "0";
  conv->Fin = "2";
  conv->Pas = "0.5";
  ASSERT_TRUE(draw(*conv));
  // The tolerance of 0.02 allows for the integration on a finite number of points, 400 here.
  expectPoints(*conv, {{0, 0}, {0.5, 0.5}, {1, 1}, {1.5, 0.5}, {2, 0}}, "convolution", 0.02);

  // 40000 points for the same convolution is refused with exactly one message.
  GCOperBinaire* bad = binary(5, *box, *box, {"-1", "3", "40000"});
  messages.clear();
  EXPECT_FALSE(draw(*bad));
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(OperationTest, PointListsCombineAsComplexNumbers) {
  // A point-list curve whose file is written directly: index i is the parameter and every record
  // has a start pen.
  auto list = [&](std::vector<XY> pts) {
    auto c = std::make_unique<GCCourbe>('L', next++, 1);
    PointsFileWriter w;
    EXPECT_TRUE(w.open(c->FichierPoints));
    for (std::size_t i = 0; i < pts.size(); ++i) w.write(PointRecord{double(i), pts[i].x, pts[i].y, PenStart});
    w.close();
    return window.add(std::move(c));
  };
  // a holds 1+i and 2i, b holds 1-i and 1+i. (1+i)(1-i) = 2 and 2i(1+i) = -2+2i; (1+i)/(1-i) = i
  // and 2i/(1+i) = 1+i.
  GCCourbe* a = list({{1, 1}, {0, 2}});
  GCCourbe* b = list({{1, -1}, {1, 1}});
  GCOperBinaire* prod = binary(2, *a, *b);
  ASSERT_TRUE(draw(*prod));
  expectPoints(*prod, {{2, 0}, {-2, 2}}, "complex product");
  GCOperBinaire* quot = binary(3, *a, *b);
  ASSERT_TRUE(draw(*quot));
  expectPoints(*quot, {{0, 1}, {1, 1}}, "complex quotient");
  GCOperBinaire* sum = binary(0, *a, *b);
  ASSERT_TRUE(draw(*sum));
  expectPoints(*sum, {{2, 0}, {1, 3}}, "complex sum");
}

// ---- mothers across windows, changed, missing, deleted ----

TEST_F(OperationTest, MothersAcrossWindowsChangedOrDeleted) {
  GCDessin w2(2), w3(3);
  GCY* f = mother('Y', "X", "", "0", "2", "1", &window);
  GCY* g = mother('Y', "2*X", "", "0", "2", "1", &w2);
  // The result lives in window 3 while its mothers are in windows 1 and 2; it reaches them through
  // their stamps.
  GCOperBinaire* sum = binary(0, *f, *g, {}, &w3);
  ASSERT_TRUE(draw(*sum));
  expectPoints(*sum, {{0, 0}, {1, 3}, {2, 6}}, "sum across windows");
  EXPECT_EQ(sum->Mere1, f->Tampon);
  EXPECT_EQ(sum->Mere2, g->Tampon);
  // The points file name carries the result's own window and number.
  EXPECT_EQ(sum->FichierPoints, CurveState.WorkFolder + "/f3crb" + std::to_string(sum->Numero) + ".pts");

  // A chain: mother, then a symmetry of it, then a translation of the symmetry.
  GCOperUnaire* sym = unary(19, *f, {"0"});
  // f is y = x on 0..2. Symmetry about y = 0 gives -x, and moving up by 1 gives 1 - x.
  GCOperUnaire* moved = unary(25, *sym, {"0", "1"});
  ASSERT_TRUE(draw(*sym));
  ASSERT_TRUE(draw(*moved));
  expectPoints(*moved, {{0, 1}, {1, 0}, {2, -1}}, "chain");
  // Derived curves are listed in the order they were added, including those found only through
  // another derived curve.
  EXPECT_EQ(DerivedCurvesOf(*f), (std::vector<GCCourbe*>{sum, sym, moved}));

  // The mother changes: the window redraws in order and the chain follows.
  f->setLabels("X*X", "");
  {
    Canvas canvas(&image);
    // The window redraws in order, so f is recomputed before sym and moved read it. With f = x²,
    // moved is 1 - x², which is -3 at 2.
    window.drawAll(canvas, frame, false);
  }
  expectPoints(*moved, {{0, 1}, {1, 0}, {2, -3}}, "chain after the change");

  // A mother whose points file is gone is computed again, without being shown.
  std::remove(g->FichierPoints.c_str());
  g->Couleur = clRed;
  image.fill(Qt::white);
  frame.resetPicking();
  ASSERT_TRUE(draw(*sum));
  expectPoints(*sum, {{0, 0}, {1, 3}, {2, 8}}, "sum with a recomputed mother");
  EXPECT_EQ(g->Visible, 1);
  EXPECT_EQ(g->Silent, 0);
  // The silent recompute leaves g's visibility flags as they were, registers no picking code at
  // its point and draws no red pixel.
  EXPECT_EQ(frame.codeAt(frame.XToPixel(2, 4), frame.YToPixel(2, 4)), 0);
  for (int py = 0; py < 401; ++py)
    for (int px = 0; px < 401; ++px) ASSERT_NE(image.pixel(px, py), 0xFFFF0000u);

  // Deleted: the derived curves say their mother cannot be found, once.
  w2.remove(g->Numero);
  messages.clear();
  EXPECT_FALSE(draw(*sum));
  EXPECT_FALSE(draw(*sum));
  EXPECT_EQ(messages, std::vector<std::string>{"Trac\xC3\xA9 impossible, m\xC3\xA8re introuvable !"});
  EXPECT_TRUE(sum->Points.empty());
  // Removing f makes sym fail as well, with one more message.
  window.remove(f->Numero);
  EXPECT_FALSE(draw(*sym));
  EXPECT_EQ(messages.size(), 2u);
  // Its own derived curve finds no points to read: the refused curve left none.
  EXPECT_FALSE(draw(*moved));
  EXPECT_TRUE(moved->Points.empty());
}

TEST_F(OperationTest, MothersLeadingBackToTheCurveStop) {
  // Two operation curves each the mother of the other, as a damaged file may give.
  GCY* seg = segment();
  GCOperUnaire* a = unary(0, *seg);
  GCOperUnaire* b = unary(0, *a);
  // Makes each of a and b the other's mother. Removing both points files forces a recompute that
  // would loop, and it must stop with the cannot-find-mother message.
  a->Mere1 = b->Tampon;
  std::remove(a->FichierPoints.c_str());
  std::remove(b->FichierPoints.c_str());
  EXPECT_FALSE(draw(*a));
  EXPECT_TRUE(a->Points.empty());
  EXPECT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "Trac\xC3\xA9 impossible, m\xC3\xA8re introuvable !");
}

TEST_F(OperationTest, PresetsNamesAndCopies) {
  GCOperBinaire b('O', 1, 1);
  const std::pair<int, std::array<std::string, 3>> presets[] = {
      {5, {"-10", "10", "300"}}, {9, {"0", "0", ""}}, {10, {"0", "", ""}},
      {11, {"10", "0.0001", "1"}}, {15, {"1", "", ""}}, {0, {"", "", ""}}, {16, {"", "", ""}},
  };
  // setOperation resets P to the code's default texts, so the presets do not depend on the
  // previous code.
  for (const auto& [code, texts] : presets) {
    b.setOperation(code);
    EXPECT_EQ(b.P, texts) << code;
  }
  EXPECT_EQ(BinaryOperationName(0, "f", "g"), "f + g");
  EXPECT_EQ(BinaryOperationName(10, "f", "g"), "TFDr(f + I.g)");
  EXPECT_EQ(BinaryOperationName(8, "f", "g"), "(f , g)");
  EXPECT_EQ(UnaryOperationName(62), "Blocage quelconque");
  // Kind 'U' versus 'Q' depends only on the code; each listed code is checked both ways.
  for (int code : {0, 9, 39, 41, 47, 52, 57, 62}) EXPECT_TRUE(UnaryOperationIsKindU(code)) << code;
  for (int code : {10, 17, 38, 40, 46, 53, 56}) EXPECT_FALSE(UnaryOperationIsKindU(code)) << code;

  GCY* par = parabola();
  GCOperUnaire* op = unary(26, *par, {"1", "2", "30"});
  // The clone gets number 99 and keeps the operation, its parameters and the mother's stamp.
  auto copy = op->clone(99, 1);
  auto* c = dynamic_cast<GCOperUnaire*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Operation, 26);
  EXPECT_EQ(c->P[2], "30");
  EXPECT_EQ(c->Mere1, par->Tampon);
  std::vector<std::string> lines;
  op->describe(lines);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Op\xC3\xA9ration : Rotation"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "p3= 30"), lines.end());
}

// ---- setting up the result of a one-curve command ----

TEST_F(OperationTest, WhichMothersAnOperationAppliesTo) {
  const std::string plates = ": op\xC3\xA9ration non d\xC3\xA9" "finie pour les plaques polygonales !";
  const std::string curves = ": op\xC3\xA9ration non d\xC3\xA9" "finie pour ce type de courbe !";
  struct Case {
    int code;
    char kind;
    std::string refusal;
  } cases[] = {
      {1, 'A', "Type = A" + plates},  {8, 'K', "Type = K" + plates},  {17, 'A', "Type = A" + plates},
      {40, 'A', "Type = A" + plates}, {19, 'A', ""},                  {33, 'K', ""},
      {39, 'T', "Type = T" + curves}, {39, 'Y', ""},                  {9, 'N', "Type = N" + curves},
      {9, 'C', ""},                   {51, 'C', "Type = C" + curves}, {62, 'L', "Type = L" + curves},
      {58, 'P', ""},                  {0, 'L', ""},
  };
  // An empty refusal means the operation applies to that kind of mother.
  for (const Case& k : cases) EXPECT_EQ(UnaryOperationRefusal(k.code, k.kind), k.refusal) << k.code << k.kind;
}

TEST_F(OperationTest, ResultCurveTakesTheMothersDomainNameAndStyles) {
  GCY* par = parabola();
  par->Couleur = clRed;
  par->Epaisseur = 4;
  par->Point.Forme = 5;
  par->Params[2] = "7";
  UnaryOperationRequest rq;
  rq.code = 19;
  rq.params = {"1", "0", "0", "0", "0", "0"};
  rq.prefix = "Sym\xC3\xA9trique ortho. de ";
  rq.comment = "Axe y = 1";
  // Builds an operation from a request on a mother. The name is the prefix plus the mother's name,
  // the comment becomes Libelle2, and colour, width, point shape, Params and domain are copied
  // from the mother.
  auto sym = MakeUnaryOperation(*par, rq, 40, 1);
  EXPECT_EQ(sym->Type, 'Q');
  EXPECT_EQ(sym->Operation, 19);
  EXPECT_EQ(sym->Nom, "Sym\xC3\xA9trique ortho. de " + par->Nom);
  EXPECT_EQ(sym->Libelle2, "Axe y = 1");
  EXPECT_EQ(sym->Mere1, par->Tampon);
  EXPECT_EQ(sym->Couleur, clRed);
  EXPECT_EQ(sym->Epaisseur, 4);
  EXPECT_EQ(sym->Point.Forme, 5);
  EXPECT_EQ(sym->Params[2], "7");
  EXPECT_EQ(sym->Debut, "-2");
  EXPECT_EQ(sym->Fin, "2");
  EXPECT_EQ(sym->Pas, "1");
  GCOperUnaire* added = static_cast<GCOperUnaire*>(window.add(std::move(sym)));
  ASSERT_TRUE(draw(*added));
  expectPoints(*added, {{-2, -1}, {-1, 2}, {0, 3}, {1, 2}, {2, -1}}, "created symmetry");

  rq.code = 0;
  EXPECT_EQ(MakeUnaryOperation(*par, rq, 41, 1)->Type, 'U');
  // For this code the domain comes from the request's start, end and step, not from the mother.
  rq.code = 38;
  rq.start = "1";
  rq.end = "5";
  rq.step = "0.5";
  auto lap = MakeUnaryOperation(*par, rq, 42, 1);
  EXPECT_EQ(lap->Debut + " " + lap->Fin + " " + lap->Pas, "1 5 0.5");
  rq.code = 17;
  EXPECT_EQ(MakeUnaryOperation(*par, rq, 43, 1)->Nom, "M43");

  auto list = std::make_unique<GCCourbe>('L', 44, 1);
  rq.code = 0;
  // A point-list mother has no domain strings, so defaults are used.
  auto fromList = MakeUnaryOperation(*list, rq, 45, 1);
  EXPECT_EQ(fromList->Debut + " " + fromList->Fin + " " + fromList->Pas, "0 0 0.1");
}

TEST_F(OperationTest, TwoCurveChecksAndDomain) {
  GCY* y = mother('Y', "X", "", "-3", "3", "0.5");
  GCY* x = mother('X', "Y", "", "0", "1", "0.1");
  const std::string first = "Type Y obligatoire pour la 1\xC3\xA8re courbe d\xC3\xA9sign\xC3\xA9" "e";
  const std::string second = "Type Y obligatoire pour la 2\xC3\xA8me courbe d\xC3\xA9sign\xC3\xA9" "e";
  const std::string same = "M\xC3\xA8res identiques! Op\xC3\xA9ration sans objet.";
  // Some codes need a Y curve as first or second mother, and the same mother twice is refused for
  // fusion and intersection. The sum of an X curve with itself is accepted.
  EXPECT_EQ(BinaryOperationRefusal(11, *x, *y), first);
  EXPECT_EQ(BinaryOperationRefusal(5, *y, *x), second);
  EXPECT_EQ(BinaryOperationRefusal(4, *y, *x), "");
  EXPECT_EQ(BinaryOperationRefusal(9, *y, *y), same);
  EXPECT_EQ(BinaryOperationRefusal(11, *y, *y), same);
  EXPECT_EQ(BinaryOperationRefusal(0, *x, *x), "");

  GCOperBinaire result('O', 90, 1);
  // The domain is copied from the first mother when it is a Y curve; two point lists get "0 1 1",
  // and a list with a Y curve gets none.
  ASSERT_TRUE(TakeBinaryDomain(*y, *x, result));
  EXPECT_EQ(result.Debut + " " + result.Fin + " " + result.Pas, "-3 3 0.5");
  GCCourbe a('L', 91, 1), b('L', 92, 1);
  ASSERT_TRUE(TakeBinaryDomain(a, b, result));
  EXPECT_EQ(result.Debut + " " + result.Fin + " " + result.Pas, "0 1 1");
  EXPECT_FALSE(TakeBinaryDomain(a, *y, result));
  GCC chronicle('C', 93, 1);
  chronicle.Reglage1 = "2";
  chronicle.Reglage2 = "0.25";
  // A chronicle gives Reglage1 as start and Reglage2 as step, with end 0; another kind of first
  // mother such as 'B' gives no domain.
  ASSERT_TRUE(TakeBinaryDomain(chronicle, *y, result));
  EXPECT_EQ(result.Debut + " " + result.Fin + " " + result.Pas, "2 0 0.25");
  GCC bezier('B', 94, 1);
  EXPECT_FALSE(TakeBinaryDomain(bezier, *y, result));
}

} // namespace
