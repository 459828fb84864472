/*
 * Checks the numerical analysis routines against closed forms: finite-difference derivatives of
 * compiled formulas and of sampled data, curvature, evolutes and pedal points, root finding,
 * Romberg and Simpson integration, and conic classification with its reduced elements. Formulas
 * are compiled by the compiled helper and passed to each routine. Failures are signalled through
 * the shared EvalFailed flag and the EvalMessage text. Each check therefore follows the call it
 * judges, before another call overwrites them.
 */
#include "NumericalCalculus.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace relvista;

namespace {

const double Pi = 3.141592653589793;

// A failed compile is recorded as a test failure, but the node is still returned, so the case goes
// on and fails in its own checks.
FormulaNode compiled(const char* text) {
  FormulaNode root;
  EXPECT_TRUE(CompileFormula(text, root)) << text;
  return root;
}

struct DerivativeCase {
  const char* text;
  int order;
  double h;
  double x;
  double expected;
  double tolerance;
};

TEST(NumericalCalculus, DerivativesAgainstClosedForms) {
  // Expected values are exact derivatives: the fifth derivative of X^5 is 120, the fourth of X^4
  // is 24, and X^6-2*X gives 6-2 = 4 at x = 1. Tolerances widen with the order because higher
  // differences lose more digits.
  const DerivativeCase cases[] = {
      {"X^3", 1, 0.01, 1, 3, 1e-9},
      {"X^3", 2, 0.01, 1, 6, 1e-7},
      {"X^3", 3, 0.01, 1, 6, 1e-4},
      {"X^5", 5, 0.01, 0.3, 120, 1e-1},
      {"X^4", 4, 0.01, 2, 24, 1e-1},
      {"X^6-2*X", 1, 0.01, 1, 4, 1e-8},
      {"SIN(X)", 1, 0.01, 0.5, std::cos(0.5), 1e-10},
      {"SIN(X)", 2, 0.01, 0.5, -std::sin(0.5), 1e-7},
      {"COS(X)", 3, 0.05, 1, std::sin(1.0), 1e-5},
      {"EXP(X)", 4, 0.05, 0, 1, 1e-4},
      {"LN(X)", 1, 0.001, 2, 0.5, 1e-10},
  };
  for (const auto& c : cases) {
    const FormulaNode f = compiled(c.text);
    const double d = DerivativeOfFormula(f, c.order, c.h, c.x);
    EXPECT_FALSE(EvalFailed) << c.text;
    EXPECT_NEAR(d, c.expected, c.tolerance) << c.text << " order " << c.order;
  }
}

TEST(NumericalCalculus, DerivativeFailures) {
  const FormulaNode f = compiled("X^2");
  // An order of 6 or 0, and a step of zero or below, are each expected to raise EvalFailed.
  for (auto [order, h] : {std::pair{6, 0.01}, {0, 0.01}, {1, 0.0}, {2, -0.1}}) {
    DerivativeOfFormula(f, order, h, 1.0);
    EXPECT_TRUE(EvalFailed) << order << " " << h;
  }
  const FormulaNode ln = compiled("LN(X)");
  DerivativeOfFormula(ln, 1, 0.01, 0.02); // reaches x <= 0
  EXPECT_TRUE(EvalFailed);
}

TEST(NumericalCalculus, DerivativeOfData) {
  const double xs[] = {0, 0.5, 1.5, 2, 3};
  double ys[5];
  for (int i = 0; i < 5; ++i)
    ys[i] = xs[i] * xs[i];
  // The points lie unevenly spaced on y = x^2, yet the first and second derivatives come out as 2x
  // and 2 to within 1e-12 at every index, both ends included.
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(DerivativeOfData(xs, ys, 5, i, 1), 2 * xs[i], 1e-12) << i;
    EXPECT_NEAR(DerivativeOfData(xs, ys, 5, i, 2), 2, 1e-12) << i;
  }
  // Abscissae 0 and 0.0005 are expected to make the routine report failure.
  const double close[] = {0, 0.0005, 1};
  DerivativeOfData(close, ys, 3, 1, 1);
  EXPECT_TRUE(EvalFailed);
}

TEST(NumericalCalculus, CurvatureOfCircleAndLine) {
  const FormulaNode x = compiled("2*COS(T)"), y = compiled("2*SIN(T)");
  // A circle of radius 2 about the origin, traced by parameter T, must give radius 2 and centre
  // (0, 0) at every sampled t. cx and cy start at 1, so outputs left untouched would fail the
  // checks.
  for (double t : {0.0, 0.7, 2.0, -2.5}) {
    double r = 0, a = 0, cx = 1, cy = 1;
    ASSERT_TRUE(CurvatureCentreAt('T', x, &y, 0.01, t, r, a, cx, cy));
    EXPECT_NEAR(r, 2, 1e-8);
    EXPECT_NEAR(cx, 0, 1e-7);
    EXPECT_NEAR(cy, 0, 1e-7);
  }
  const FormulaNode rho = compiled("3");
  double r = 0, a = 0;
  // With 'P', the single formula is read as a polar radius, here the circle rho = 3.
  ASSERT_TRUE(CurvatureAt('P', rho, nullptr, 0.01, 1.0, r, a));
  EXPECT_NEAR(r, 3, 1e-8);
  const FormulaNode parabola = compiled("X^2");
  // For y = x^2 at 0, y' = 0 and y'' = 2, so the radius (1 + y'^2)^(3/2) / |y''| is 1/2.
  ASSERT_TRUE(CurvatureAt('Y', parabola, nullptr, 0.01, 0.0, r, a));
  EXPECT_NEAR(r, 0.5, 1e-8);
  EXPECT_NEAR(a, 0, 1e-12);
  const FormulaNode line = compiled("2*X+1");
  // A straight line has a zero second derivative, so no radius exists and the call fails with the
  // message checked below.
  EXPECT_FALSE(CurvatureAt('Y', line, nullptr, 0.01, 1.0, r, a));
  EXPECT_TRUE(EvalFailed);
  EXPECT_EQ(EvalMessage, "Rayon de courbure incalculable");
}

TEST(NumericalCalculus, EvoluteOfData) {
  double xs[21], ys[21];
  for (int i = 0; i < 21; ++i)
    xs[i] = -1 + 0.1 * i, ys[i] = xs[i] * xs[i];
  double r, cx, cy;
  ASSERT_TRUE(EvoluteOfData(xs, ys, 21, 10, r, cx, cy));
  EXPECT_NEAR(r, 0.5, 1e-9);
  EXPECT_NEAR(cx, 0, 1e-9);
  EXPECT_NEAR(cy, 0.5, 1e-9);
  double flat[3] = {1, 1, 1};
  // Constant ordinates give a zero second derivative, and three equal abscissae give no derivative
  // at all; each case sets its own message.
  EXPECT_FALSE(EvoluteOfData(xs, flat, 3, 1, r, cx, cy));
  EXPECT_EQ(EvalMessage, "Dérivée seconde nulle");
  const double same[3] = {0, 0, 0};
  EXPECT_FALSE(EvoluteOfData(same, ys, 3, 1, r, cx, cy));
  EXPECT_EQ(EvalMessage, "Dérivée incalculable");
}

TEST(NumericalCalculus, PedalPoints) {
  double fx, fy;
  // Tangent to y = x at any point is the line itself: foot of (0, 2) is (1, 1).
  const FormulaNode diagonal = compiled("X");
  ASSERT_TRUE(PedalPointOfFormula('Y', diagonal, nullptr, 0.01, 3.0, 0, 2, fx, fy));
  EXPECT_NEAR(fx, 1, 1e-9);
  EXPECT_NEAR(fy, 1, 1e-9);
  // Horizontal tangent of x^2 at 0 gives (px, y).
  const FormulaNode parabola = compiled("X^2");
  // At the vertex the tangent is y = 0, so the foot from (5, 7) keeps x = 5 exactly.
  ASSERT_TRUE(PedalPointOfFormula('Y', parabola, nullptr, 0.01, 0.0, 5, 7, fx, fy));
  EXPECT_EQ(fx, 5);
  EXPECT_NEAR(fy, 0, 1e-12);
  // Vertical tangent of x = y^2 at y = 0 gives (x, py).
  ASSERT_TRUE(PedalPointOfFormula('X', parabola, nullptr, 0.01, 0.0, 5, 7, fx, fy));
  EXPECT_NEAR(fx, 0, 1e-12);
  EXPECT_EQ(fy, 7);
  const FormulaNode c = compiled("1");
  // Both coordinates are constant, so the tangent direction is 0/0.
  EXPECT_FALSE(PedalPointOfFormula('T', c, &c, 0.01, 0.0, 0, 0, fx, fy));
  EXPECT_EQ(EvalMessage, "Podaire incalculable (0/0)");
  const FormulaNode ln = compiled("LN(X)");
  // LN is undefined at -1, so evaluation fails and the generic message is set instead of the 0/0
  // one.
  EXPECT_FALSE(PedalPointOfFormula('Y', ln, nullptr, 0.01, -1.0, 0, 0, fx, fy));
  EXPECT_EQ(EvalMessage, "Podaire incalculable");

  const double xs[] = {0, 1, 2}, ys[] = {0, 1, 2};
  ASSERT_TRUE(PedalPointOfData(xs, ys, 3, 1, 0, 2, fx, fy));
  EXPECT_NEAR(fx, 1, 1e-12);
  EXPECT_NEAR(fy, 1, 1e-12);
}

TEST(NumericalCalculus, RootsOfKnownFunctions) {
  const FormulaNode sine = compiled("SIN(X)");
  // Sine crosses zero at -pi, 0 and pi inside [-4, 4], and the roots come back in increasing
  // order.
  const auto roots = FindRootValues(sine, 50, -4, 4, 0.01, 1);
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_NEAR(roots[0], -Pi, 0.01);
  EXPECT_NEAR(roots[1], 0, 0.01);
  EXPECT_NEAR(roots[2], Pi, 0.01);
  EXPECT_FALSE(EvalFailed);

  const FormulaNode tangent = compiled("TAN(X)");
  // TAN changes sign across its pole at pi/2 without a zero, and no root is reported there.
  const auto tanRoots = FindRootValues(tangent, 50, 1, 2, 0.01, 1);
  EXPECT_TRUE(tanRoots.empty());

  const FormulaNode quadratic = compiled("X^2-2");
  const auto q = FindRootValues(quadratic, 7, -5, 5, 1e-10, 1e-6);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_NEAR(q[0], -std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(q[1], std::sqrt(2.0), 1e-9);

  // Exact zeros at sub-interval ends, the last end included.
  const FormulaNode line = compiled("X-5");
  // A zero exactly on a sub-interval end is found once, whether it is the first end or the last.
  EXPECT_EQ(FindRootValues(line, 10, -5, 5, 0.01, 1), std::vector<double>{5});
  const FormulaNode zeroAtStart = compiled("X+5");
  EXPECT_EQ(FindRootValues(zeroAtStart, 10, -5, 5, 0.01, 1), std::vector<double>{-5});
  EXPECT_EQ(FindRoots(line, 10, -5, 5, 0.01, 1), std::vector<std::string>{"5"});

  // A failing region is skipped, the failure reported, the other roots kept.
  const FormulaNode log = compiled("LN(X)");
  // LN fails on [-2, 0], which sets EvalFailed, but the root at 1 on the valid part is still
  // returned.
  const auto logRoots = FindRootValues(log, 20, -2, 3, 0.001, 0.1);
  EXPECT_TRUE(EvalFailed);
  ASSERT_EQ(logRoots.size(), 1u);
  EXPECT_NEAR(logRoots[0], 1, 0.001);

  // An interval of zero width whose single point is a zero returns that point, while a count of
  // zero sub-intervals fails.
  EXPECT_EQ(FindRootValues(line, 50, 5, 5, 0.01, 1), std::vector<double>{5});
  FindRootValues(line, 0, -5, 5, 0.01, 1);
  EXPECT_TRUE(EvalFailed);
}

TEST(NumericalCalculus, Integrals) {
  double error = 1;
  const FormulaNode square = compiled("X^2");
  // Romberg writes its error estimate to the last argument, which is expected to be within the
  // requested 1e-10.
  EXPECT_NEAR(RombergIntegral(square, 1e-10, 0, 1, error), 1.0 / 3.0, 1e-14);
  EXPECT_FALSE(EvalFailed);
  EXPECT_LE(error, 1e-10);

  // A linear function is exact at the first level; Romberg still goes to level 2,
  // which counts its evaluations: 2 ends + 1 + 2 midpoints.
  int calls = 0;
  const RealFunction linear = [&calls](double x) {
    ++calls;
    EvalFailed = false;
    return 2 * x + 1;
  };
  EXPECT_NEAR(RombergIntegral(linear, 1e-6, 0, 2, error), 6, 1e-12);
  EXPECT_EQ(calls, 5);

  const FormulaNode sine = compiled("SIN(X)");
  EXPECT_NEAR(RombergIntegral(sine, 1e-10, 0, Pi, error), 2, 1e-9);
  const FormulaNode gauss = compiled("EXP(-X^2)");
  // The tails of exp(-x^2) beyond |x| = 6 are below e^-36, so the finite integral matches sqrt(pi)
  // to 1e-9.
  EXPECT_NEAR(RombergIntegral(gauss, 1e-10, -6, 6, error), std::sqrt(Pi), 1e-9);

  // An integrand that cannot converge in 12 levels.
  const FormulaNode spiky = compiled("SQRT(ABS(X))*SIN(1/(ABS(X)+1E-3))");
  RombergIntegral(spiky, 1e-14, -1, 1, error);
  EXPECT_TRUE(EvalFailed);
  const FormulaNode ln = compiled("LN(X)");
  RombergIntegral(ln, 1e-6, -1, 1, error);
  EXPECT_TRUE(EvalFailed);

  // Simpson's rule is exact up to degree 3: one panel gives 9 for x^2 on [0, 3], and two panels
  // give (16 - 1)/4 = 3.75 for x^3 on [-1, 2]. A panel count of zero fails.
  EXPECT_NEAR(SimpsonIntegral(square, 1, 0, 3), 9, 1e-12);
  EXPECT_NEAR(SimpsonIntegral(sine, 50, 0, Pi), 2, 1e-7);
  const FormulaNode cube = compiled("X^3");
  EXPECT_NEAR(SimpsonIntegral(cube, 2, -1, 2), 3.75, 1e-12);
  SimpsonIntegral(square, 0, 0, 1);
  EXPECT_TRUE(EvalFailed);
}

TEST(NumericalCalculus, SimpsonOnUnequalPoints) {
  // Exact for parabolas on unequal pairs.
  const double xs[] = {0, 0.3, 1, 1.2, 2};
  double ys[5];
  for (int i = 0; i < 5; ++i)
    ys[i] = 3 * xs[i] * xs[i] - xs[i] + 1;
  // The integral of 3x^2 - x + 1 from 0 to 2 is x^3 - x^2/2 + x at 2, written out as 8 - 2 + 2.
  EXPECT_NEAR(SimpsonOfData(xs, ys, 5), 8 - 2 + 2, 1e-12);
  // A last odd interval uses the trapezoid.
  const double lx[] = {0, 1, 2, 4}, ly[] = {1, 1, 1, 3};
  // Simpson on [0, 2] gives 2 for the constant 1, and the trapezoid on [2, 4] gives (1 + 3)/2 * 2
  // = 4. With only two points, the trapezoid alone gives 1.
  EXPECT_NEAR(SimpsonOfData(lx, ly, 4), 2 + 4, 1e-12);
  EXPECT_NEAR(SimpsonOfData(lx, ly, 2), 1, 1e-12);
  const double dup[] = {0, 0, 1};
  // A repeated abscissa makes an interval of zero width, and the call fails.
  SimpsonOfData(dup, ly, 3);
  EXPECT_TRUE(EvalFailed);
}

TEST(NumericalCalculus, ConicClassification) {
  struct ConicCase {
    double c[6];
    ConicKind kind;
    const char* heading;
  };
  // The six numbers are A to F of Ax^2 + Bxy + Cy^2 + Dx + Ey + F = 0, as expectOnConic evaluates
  // them. Only the first description line, the heading, is compared.
  const ConicCase cases[] = {
      {{1, 0, 1, 0, 0, -4}, ConicKind::Circle, "C'est un cercle"},
      {{1, 0, 4, 0, 0, -4}, ConicKind::Ellipse, "C'est une ellipse"},
      {{1, 0, -1, 0, 0, -1}, ConicKind::EquilateralHyperbola, "C'est une hyperbole équilatère"},
      {{1, 0, -4, 0, 0, -4}, ConicKind::Hyperbola, "C'est une hyperbole"},
      {{0, 1, 0, 0, 0, -1}, ConicKind::EquilateralHyperbola, "C'est une hyperbole équilatère"},
      {{1, 0, 0, 0, -1, 0}, ConicKind::Parabola, "C'est une parabole"},
      {{1, 0, -1, 0, 0, 0},
       ConicKind::TwoLines,
       "C'est la réunion de deux droites (conique dégénérée)"},
      {{1, 0, 0, 0, 0, -1},
       ConicKind::TwoLines,
       "C'est la réunion de deux droites (conique dégénérée)"},
      {{1, 0, 0, -2, 0, 1}, ConicKind::Line, "C'est une droite (conique dégénérée)"},
      {{0, 0, 0, 1, 1, -1}, ConicKind::Line, "C'est une droite (conique dégénérée)"},
      {{1, 0, 1, 0, 0, 0}, ConicKind::Point, "C'est un point (conique dégénérée)"},
      {{1, 0, 1, 0, 0, 1}, ConicKind::NotConic, "Ce n'est pas une conique"},
      {{0, 0, 0, 0, 0, 1}, ConicKind::NotConic, "Ce n'est pas une conique"},
  };
  for (const auto& k : cases) {
    const ConicAnalysis c = AnalyseConic(k.c[0], k.c[1], k.c[2], k.c[3], k.c[4], k.c[5]);
    EXPECT_EQ(c.kind, k.kind) << k.heading;
    ASSERT_FALSE(c.description.empty());
    EXPECT_EQ(c.description[0], k.heading);
  }
}

// Every drawn point must satisfy the equation.
void expectOnConic(const double k[6], const ConicAnalysis& c, std::initializer_list<double> ts) {
  for (double t : ts) {
    double x, y;
    // pointAt maps a parameter to a point of the conic, and the equation must vanish there to
    // within 1e-9.
    c.pointAt(t, x, y);
    const double v = k[0] * x * x + k[1] * x * y + k[2] * y * y + k[3] * x + k[4] * y + k[5];
    EXPECT_NEAR(v, 0, 1e-9) << "t = " << t;
  }
}

// The rotation that reduces a conic leaves residues such as cos(pi/2) = 6.1E-17
// in its elements; the description shows them as 0.
TEST(NumericalCalculus, ConicDescriptionShowsRoundingResidueAsZero) {
  // Setting both partial derivatives to zero, -4x - 2y - 2 = 0 and -2x - 4y - 1 = 0, gives the
  // centre (-0.5, 0) exactly, so any nonzero centreY is rounding residue.
  const ConicAnalysis c = AnalyseConic(-2, -2, -2, -2, -1, 0);
  ASSERT_EQ(c.kind, ConicKind::Ellipse);
  ASSERT_NE(c.centreY, 0.0); // the residue itself is there
  EXPECT_LT(std::fabs(c.centreY), 1e-11);
  // The sweep below covers 5 * 5 * 5 * 3 * 5 * 3 = 5625 integer conics, with D and F stepping by
  // 2. An E- in any line would be a printed residue.
  EXPECT_EQ(c.description[1], "Centre : (-0.5 ; 0)");
  // No description of a small integer conic prints a residue.
  for (int A = -2; A <= 2; ++A)
    for (int B = -2; B <= 2; ++B)
      for (int C = -2; C <= 2; ++C)
        for (int D = -2; D <= 2; D += 2)
          for (int E = -2; E <= 2; ++E)
            for (int F = -2; F <= 2; F += 2)
              for (const auto& line : AnalyseConic(A, B, C, D, E, F).description)
                EXPECT_EQ(line.find("E-"), std::string::npos)
                    << A << B << C << D << E << F << ": " << line;
}

TEST(NumericalCalculus, ConicElementsAndParametrisation) {
  const double circle[6] = {1, 0, 1, 0, 0, -4};
  ConicAnalysis c = AnalyseConic(1, 0, 1, 0, 0, -4);
  EXPECT_NEAR(c.a, 2, 1e-12);
  EXPECT_NEAR(c.centreX, 0, 1e-12);
  EXPECT_NEAR(c.centreY, 0, 1e-12);
  EXPECT_TRUE(c.drawable());
  expectOnConic(circle, c, {-3, -1, 0, 1, 3});

  // Rotated, shifted ellipse: x^2 + xy + y^2 - 3x - 3y + 1 = 0, centre (1, 1).
  const double ellipse[6] = {1, 1, 1, -3, -3, 1};
  c = AnalyseConic(1, 1, 1, -3, -3, 1);
  EXPECT_EQ(c.kind, ConicKind::Ellipse);
  EXPECT_NEAR(c.centreX, 1, 1e-12);
  EXPECT_NEAR(c.centreY, 1, 1e-12);
  // The form x^2 + xy + y^2 has eigenvalue 3/2 along y = x and 1/2 along y = -x. The smaller one
  // gives the longer axis, so the major axis lies along y = -x and ux*uy is -1/2.
  EXPECT_GT(c.a, c.b);
  EXPECT_NEAR(std::fabs(c.ux), std::sqrt(0.5), 1e-12); // major axis along y = -x
  EXPECT_NEAR(c.ux * c.uy, -0.5, 1e-12);
  expectOnConic(ellipse, c, {-3, -1, 0, 1, 3});
  // Foci: the sum of distances is 2a.
  double x, y;
  c.pointAt(0.4, x, y);
  EXPECT_NEAR(std::hypot(x - c.focus1X, y - c.focus1Y) + std::hypot(x - c.focus2X, y - c.focus2Y),
              2 * c.a, 1e-9);

  const double hyperbola[6] = {1, 0, -4, 0, 0, -4};
  c = AnalyseConic(1, 0, -4, 0, 0, -4);
  EXPECT_NEAR(c.a, 2, 1e-12);
  EXPECT_NEAR(c.b, 1, 1e-12);
  // With a = 2 and b = 1, c = sqrt(a^2 + b^2) = sqrt(5), so the eccentricity c/a is sqrt(5)/2.
  EXPECT_NEAR(c.eccentricity, std::sqrt(5.0) / 2, 1e-12);
  expectOnConic(hyperbola, c, {-3, -0.5, 0.5, 3});

  const double rotated[6] = {0, 2, 0, 0, 0, -1}; // 2xy = 1, foci on y = x
  c = AnalyseConic(0, 2, 0, 0, 0, -1);
  // For 2xy = 1 the branches open along y = x, so the unit axis vector has equal components.
  EXPECT_NEAR(c.ux, c.uy, 1e-12);
  expectOnConic(rotated, c, {-2, -0.3, 0.3, 2});

  // y = x^2 written as x^2 - y = 0: vertex 0, focus (0, 1/4), p = 1/2.
  const double parabola[6] = {1, 0, 0, 0, -1, 0};
  c = AnalyseConic(1, 0, 0, 0, -1, 0);
  // x^2 = y is x^2 = 2py with p = 1/2, whose focus lies p/2 = 1/4 above the vertex.
  EXPECT_NEAR(c.p, 0.5, 1e-12);
  EXPECT_NEAR(c.focus1X, 0, 1e-12);
  EXPECT_NEAR(c.focus1Y, 0.25, 1e-12);
  expectOnConic(parabola, c, {-2, 0, 1, 3});
  // Shifted and opening left: y^2 + 4x - 2y - 7 = 0.
  const double left[6] = {0, 0, 1, 4, -2, -7};
  // Completing the square gives (y - 1)^2 = -4(x - 2): the vertex (2, 1) is stored in centreX and
  // centreY, and the curve opens towards negative x, so ux is -1.
  c = AnalyseConic(0, 0, 1, 4, -2, -7);
  EXPECT_EQ(c.kind, ConicKind::Parabola);
  EXPECT_NEAR(c.centreX, 2, 1e-12);
  EXPECT_NEAR(c.centreY, 1, 1e-12);
  EXPECT_NEAR(c.ux, -1, 1e-12);
  expectOnConic(left, c, {-2, 0, 1, 3});

  const double line[6] = {1, 0, 0, -2, 0, 1};
  c = AnalyseConic(1, 0, 0, -2, 0, 1);
  // (x - 1)^2 = 0 is the double line x = 1, which pointAt must still trace.
  expectOnConic(line, c, {-2, 0, 5});

  c = AnalyseConic(1, 0, -1, 0, 0, 0);
  // Pairs of lines and single points are classified but not drawn, and drawMessage gives the
  // reason for each.
  EXPECT_FALSE(c.drawable());
  EXPECT_EQ(c.drawMessage(), "Conique réduite à la réunion de 2 droites (non tracées)!");
  c = AnalyseConic(1, 0, 1, 0, 0, 0);
  EXPECT_EQ(c.drawMessage(), "Conique réduite à un point (non tracé)!");
  c = AnalyseConic(1, 0, 1, 0, 0, 1);
  EXPECT_EQ(c.drawMessage(), "L'équation donnée n'est pas celle d'une conique !");
}

} // namespace
