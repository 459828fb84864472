// Computed curve kinds against closed forms: differential equations and their
// error order, systems, integrals, series, periodic functions, derivatives,
// Bézier and B-spline curves, implicit curves and conics, the six sequence
// types; failures in the error file and refused definitions.
#include "CurveState.h"
#include "GCComputedKinds.h"
#include "GCRepere.h"
#include "ModelMessages.h"
#include "NumericalCalculus.h"

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

class ComputedKindsTest : public ::testing::Test {
protected:
  // Several settings here are shared globals (CurveState, ShowModelMessage, ParamValues,
  // YIsArgument, RootSearch), so each test resets them to keep one test's settings from leaking
  // into the next. Graduations are set to zero and the frame is sized to the 401×401 image so
  // drawing depends only on the curve.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    CurveState.WorkFolder = dir.path().toStdString();
    CurveState.PointFiles.clear();
    CurveState.PenLiftOutside = false;
    CurveState.PickingEnabled = true;
    // Each curve that reports a failure adds its name here, so tests can check that a curve with
    // several bad points is still reported exactly once.
    CurveState.OnCurveFailed = [this](const std::string& n) { failed.push_back(n); };
    ShowModelMessage = [this](const std::string& m) { messages.push_back(m); };
    ParamValues.fill(0);
    YIsArgument = true;
    RootSearch = RootSearchSettings{};
    frame.GrH.Graduation = 0;
    frame.GrV.Graduation = 0;
    frame.resize(401, 401);
    image.fill(Qt::white);
  }
  // The hooks capture `this`, which dies with the fixture, so they are reset to null rather than
  // left holding a dangling pointer. RootSearch is reset because some tests change its precisions.
  void TearDown() override {
    ShowModelMessage = nullptr;
    CurveState.OnCurveFailed = nullptr;
    RootSearch = RootSearchSettings{};
  }

  // gtest builds a new fixture for each test, so curve numbers restart at 1 in every test and stay
  // distinct within it. That keeps the points and error file names apart.
  template <class T> std::unique_ptr<T> make(char kind, const std::string& l1, const std::string& l2 = "") {
    auto c = std::make_unique<T>(kind, ++number, 1);
    c->setLabels(l1, l2);
    return c;
  }
  // The canvas draws onto the fixture image. The returned bool is what the tests read as accepted
  // (true) or refused (false).
  bool draw(GCCourbe& c) {
    Canvas canvas(&image);
    return c.draw(canvas, frame);
  }
  // Points also keeps the records that failed to compute. Every count and closed-form check below
  // uses only the records that did not fail.
  std::vector<PointRecord> valid(const GCCourbe& c) {
    std::vector<PointRecord> v;
    for (const auto& r : c.Points)
      if (r.pen != PenFailed) v.push_back(r);
    return v;
  }
  // The error file is named from the curve's Fenetre and Numero with the ".err" suffix. Tests
  // expect an empty list when no point failed.
  std::vector<std::string> errors(const GCCourbe& c) {
    std::vector<std::string> l;
    ReadTextLines(PointsFilePath(c.Fenetre, c.Numero, ".err"), l);
    return l;
  }
  std::string writeData(const std::string& name, const std::string& text) {
    const std::string path = CurveState.WorkFolder + "/" + name;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is handed to a curve.
    std::ofstream(path) << text;
    return path;
  }
  // The points file must hold what the curve kept.
  void expectFileMatches(const GCCourbe& c) {
    // The comparison is exact and covers failed records too, because it is made against Points and
    // not against valid().
    std::vector<PointRecord> file;
    ASSERT_TRUE(ReadPointsFile(c.FichierPoints, file));
    ASSERT_EQ(file.size(), c.Points.size());
    for (std::size_t i = 0; i < file.size(); ++i) {
      EXPECT_EQ(file[i].x, c.Points[i].x);
      EXPECT_EQ(file[i].y, c.Points[i].y);
      EXPECT_EQ(file[i].pen, c.Points[i].pen);
    }
  }

  int number = 0;
  QTemporaryDir dir;
  GCRepere frame{1, 401, 401};
  QImage image{401, 401, QImage::Format_RGB32};
  std::vector<std::string> messages, failed;
};

// ---- differential equations ----

std::unique_ptr<GCE> equation(int order, const std::string& f, std::vector<std::string> init, const std::string& from,
                              const std::string& to, const std::string& step, int n) {
  // Conditions takes one string per entry of init. The cases below pass order + 1 of them: the
  // starting abscissa, then y and its derivatives there. For example {"0", "0", "1"} gives y(0) =
  // 0 and y'(0) = 1 for sin.
  auto e = std::make_unique<GCE>('E', n, 1);
  e->Ordre = order;
  for (std::size_t i = 0; i < init.size(); ++i) e->Conditions[i] = init[i];
  e->Debut = from;
  e->Fin = to;
  e->Pas = step;
  e->setLabels(f, "");
  return e;
}

TEST_F(ComputedKindsTest, EquationsFollowTheirClosedForms) {
  struct Case {
    int order;
    const char* f;
    std::vector<std::string> init;
    double (*exact)(double);
    double tolerance;
  } cases[] = {
      {1, "Y", {"0", "1"}, [](double x) { return std::exp(x); }, 1e-9},
      {2, "-Y", {"0", "0", "1"}, [](double x) { return std::sin(x); }, 1e-9},
      {1, "Y*(1-Y)", {"0", "0.5"}, [](double x) { return 1 / (1 + std::exp(-x)); }, 1e-10},
      {3, "-Y'", {"0", "1", "0", "-1"}, [](double x) { return std::cos(x); }, 1e-9},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.f);
    // From −2 to 2 with step 0.01 there are 400 intervals, hence the 401 valid points checked
    // below.
    auto e = equation(k.order, k.f, k.init, "-2", "2", "0.01", ++number);
    ASSERT_TRUE(draw(*e)) << (messages.empty() ? "" : messages.back());
    const auto pts = valid(*e);
    // Both sides of x0, in increasing abscissae, over the whole domain.
    ASSERT_EQ(pts.size(), 401u);
    EXPECT_NEAR(pts.front().x, -2, 1e-12);
    EXPECT_NEAR(pts.back().x, 2, 1e-12);
    for (std::size_t i = 1; i < pts.size(); ++i) ASSERT_LT(pts[i - 1].x, pts[i].x);
    // The tolerance is relative once |y| exceeds 1, since e² ≈ 7.39 would make a fixed bound far
    // too tight at the ends.
    for (const auto& p : pts) ASSERT_NEAR(p.y, k.exact(p.x), k.tolerance * std::max(1.0, std::fabs(p.y))) << "x=" << p.x;
    EXPECT_EQ(pts.front().pen, PenStart);
    EXPECT_EQ(pts[1].pen, PenJoin);
    expectFileMatches(*e);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(ComputedKindsTest, RungeKuttaErrorShrinksWithTheFourthPowerOfTheStep) {
  // This gives the absolute error at x = 1 of y' = y, y(0) = 1, measured against e.
  auto errorAt1 = [&](const std::string& step) {
    auto e = equation(1, "Y", {"0", "1"}, "0", "1", step, ++number);
    EXPECT_TRUE(draw(*e));
    return std::fabs(valid(*e).back().y - std::exp(1.0));
  };
  // Halving the step should divide the error of a fourth-order method by 2⁴ = 16. The coarsest
  // pair gets a wider margin.
  const double e1 = errorAt1("0.1"), e2 = errorAt1("0.05"), e3 = errorAt1("0.025");
  EXPECT_NEAR(e1 / e2, 16, 1.5);
  EXPECT_NEAR(e2 / e3, 16, 1.0);
}

TEST_F(ComputedKindsTest, EquationFailuresEndTheirDirectionAndReachTheErrorFile) {
  // y' = sqrt(y) - 1 ... y' = LN(X) fails at x <= 0: the backward half stops at once.
  auto e = equation(1, "LN(X)", {"1", "0"}, "-1", "2", "0.25", ++number);
  ASSERT_TRUE(draw(*e));
  const auto errs = errors(*e);
  ASSERT_FALSE(errs.empty());
  // Each error line starts with "variable=", as rfind at position 0 tests for a prefix.
  EXPECT_EQ(errs.front().rfind("variable=", 0), 0u);
  EXPECT_NE(errs.front().find("logarithme"), std::string::npos);
  // The curve is reported once by name, even though the backward half failed.
  EXPECT_EQ(failed, std::vector<std::string>{e->Nom});
  // The forward half is intact: y = x ln x - x + 1.
  const auto pts = valid(*e);
  ASSERT_FALSE(pts.empty());
  EXPECT_NEAR(pts.back().x, 2, 1e-12);
  EXPECT_NEAR(pts.back().y, 2 * std::log(2.0) - 1, 1e-5);

  // A solution that blows up ends in the error file, never as an infinite point.
  auto blow = equation(1, "Y*Y", {"0", "1"}, "0", "3", "0.01", ++number);
  ASSERT_TRUE(draw(*blow));
  for (const auto& p : blow->Points) ASSERT_TRUE(std::isfinite(p.y));
  EXPECT_FALSE(errors(*blow).empty());
}

// ---- first-order systems ----

TEST_F(ComputedKindsTest, SystemTracesTheUnitCircleWithEqualSteps) {
  // x' = −y, y' = x is a rotation, so from (1, 0) the path stays on the unit circle at unit speed.
  auto h = make<GCRS>('H', "-Y", "X");
  h->Xo = 1;
  h->Yo = 0;
  h->Debut = "-2";
  h->Fin = "4";
  h->Pas = "0.05";
  ASSERT_TRUE(draw(*h));
  const auto pts = valid(*h);
  // TRUNC((4 - 1) / 0.05) steps forward and TRUNC((1 + 2) / 0.05) back, plus the start.
  ASSERT_EQ(pts.size(), 121u);
  for (std::size_t i = 0; i < pts.size(); ++i) {
    // At unit speed each chord between neighbours is close to the step, 0.05.
    ASSERT_NEAR(std::hypot(pts[i].x, pts[i].y), 1, 1e-6);
    if (i) {
      ASSERT_NEAR(std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y), 0.05, 1e-4);
    }
  }
  // The start (1, 0) lies in the middle, after the backward part.
  EXPECT_NEAR(pts[60].x, 1, 1e-12);
  EXPECT_NEAR(pts[60].y, 0, 1e-12);
  EXPECT_GT(pts[61].y, 0); // counter-clockwise forward

  // Polar form: t' = 1, r' = 0 is the circle through the starting point too.
  auto p = make<GCRS>('H', "1", "0");
  // With Aleatoire = 1 the two labels are read in polar form, as the comment above says. A
  // constant angle rate and zero radius rate keep the radius at 2, taken from the start (0, 2).
  p->Aleatoire = 1;
  p->Xo = 0;
  p->Yo = 2;
  p->Debut = "0";
  p->Fin = "3";
  p->Pas = "0.1";
  ASSERT_TRUE(draw(*p));
  for (const auto& r : valid(*p)) ASSERT_NEAR(std::hypot(r.x, r.y), 2, 1e-5);

  // A rest point stops the tracing.
  auto rest = make<GCRS>('H', "0", "0");
  rest->Debut = "-1";
  rest->Fin = "1";
  rest->Pas = "0.1";
  ASSERT_TRUE(draw(*rest));
  EXPECT_EQ(valid(*rest).size(), 1u);
}

// ---- integrals, periodic functions, series, derivatives ----

TEST_F(ComputedKindsTest, FunctionsMatchTheirClosedForms) {
  struct Case {
    char kind;
    const char* formula;
    const char* a;
    const char* b;
    int simpson;
    double (*exact)(double);
    double tolerance;
  } cases[] = {
      {'J', "X*Y", "0", "1", 0, [](double u) { return u / 2; }, 1e-9},
      {'J', "EXP(Y*X)", "0", "1", 0, [](double u) { return u == 0 ? 1 : (std::exp(u) - 1) / u; }, 1e-7},
      {'J', "COS(X*Y)", "0", "PI", 20, [](double u) { return u == 0 ? M_PI : std::sin(M_PI * u) / u; }, 1e-4},
      {'R', "X^2", "0", "1", 0, [](double x) { return std::pow(x - std::floor(x), 2); }, 1e-12},
      {'R', "X", "-1", "1", 0, [](double x) { return x - 2 * std::floor((x + 1) / 2); }, 1e-12},
      {'S', "X^N", "1", "5", 0, [](double x) { return x == 1 ? 5 : x * (1 - std::pow(x, 5)) / (1 - x); }, 1e-9},
      {'S', "1/(N*(N+1))+0*X", "1", "10", 0, [](double) { return 1 - 1 / 11.0; }, 1e-12},
      {'S', "X", "3", "1", 0, [](double) { return 0.0; }, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(1, k.kind) + " " + k.formula);
    auto c = make<GCRS>(k.kind, k.formula);
    c->Texte1 = k.a;
    c->Texte2 = k.b;
    c->NbSimpson = k.simpson;
    c->Debut = "-2";
    c->Fin = "2";
    c->Pas = "0.25";
    ASSERT_TRUE(draw(*c)) << (messages.empty() ? "" : messages.back());
    const auto pts = valid(*c);
    // From −2 to 2 with step 0.25 there are 16 intervals, so 17 points.
    ASSERT_EQ(pts.size(), 17u);
    for (const auto& p : pts) ASSERT_NEAR(p.y, k.exact(p.x), k.tolerance) << "x=" << p.x;
    EXPECT_TRUE(errors(*c).empty());
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(ComputedKindsTest, DerivativesOfAFormulaAndOfAMotherCurve) {
  // Derivatives of order 1 to 3 of sin are cos, −sin and −cos.
  for (int order = 1; order <= 3; ++order) {
    auto d = make<GCDG>('D', "SIN(X)");
    d->Ordre = order;
    d->Debut = "-3";
    d->Fin = "3";
    d->Pas = "0.5";
    ASSERT_TRUE(draw(*d));
    for (const auto& p : valid(*d)) {
      const double exact = order == 1 ? std::cos(p.x) : order == 2 ? -std::sin(p.x) : -std::cos(p.x);
      ASSERT_NEAR(p.y, exact, 1e-6) << order << " at " << p.x;
    }
  }

  // The discrete derivative reads the mother's points, here unevenly spaced.
  auto mother = std::make_unique<GCY>('T', ++number, 1);
  mother->setLabels("X+0.1*X*X", "SIN(X)");
  mother->Debut = "0";
  mother->Fin = "3";
  mother->Pas = "0.05";
  CurveState.AllCurves.push_back(mother.get());
  ASSERT_TRUE(draw(*mother));
  auto g = make<GCDG>('G', "");
  g->Mere1 = mother->Tampon;
  ASSERT_TRUE(draw(*g)) << (messages.empty() ? "" : messages.back());
  const auto pts = valid(*g);
  ASSERT_EQ(pts.size(), mother->Points.size() - 6); // three neighbours each side
  for (const auto& p : pts) {
    // By the chain rule, dy/dx = (dy/dt)/(dx/dt) = cos t / (1 + 0.2t).
    const double t = p.t; // dy/dx = cos t / (1 + 0.2 t)
    ASSERT_NEAR(p.y, std::cos(t) / (1 + 0.2 * t), 2e-4) << t;
  }
  expectFileMatches(*g);

  // Shortening the mother to [0, 0.4] with step 0.05 leaves 9 points, fewer than the 11 that order
  // 5 needs.
  g->Ordre = 5; // needs 11 values
  mother->Fin = "0.4";
  ASSERT_TRUE(draw(*mother));
  EXPECT_FALSE(draw(*g));
  EXPECT_EQ(messages.back(), "Trop peu de valeurs dans le fichier m\xC3\xA8re");

  auto orphan = make<GCDG>('G', "");
  // No curve in AllCurves has this Tampon, so no mother can be found.
  orphan->Mere1 = "nobody";
  EXPECT_FALSE(draw(*orphan));
  EXPECT_EQ(messages.back(), "Trac\xC3\xA9 impossible, m\xC3\xA8re introuvable !");

  // Two discrete derivatives each the other's mother (a damaged file): refused, no endless recursion.
  auto g1 = make<GCDG>('G', ""), g2 = make<GCDG>('G', "");
  g1->Mere1 = g2->Tampon = "loop-2";
  g2->Mere1 = g1->Tampon = "loop-1";
  CurveState.AllCurves.push_back(g1.get());
  CurveState.AllCurves.push_back(g2.get());
  EXPECT_FALSE(draw(*g1));
  EXPECT_TRUE(g1->Points.empty());
  // AllCurves holds raw pointers to curves that are destroyed when the test ends, so it is emptied
  // here.
  CurveState.AllCurves.clear();
}

// ---- Bézier and B-spline ----

TEST_F(ComputedKindsTest, BezierAndBSplineThroughTheirControlPoints) {
  const std::vector<double> x3{0, 1, 2}, y3{0, 2, 0};
  // This is a quadratic Bézier curve on (0,0), (1,2), (2,0). Step 0.25 gives t = 0, 0.25, 0.5,
  // 0.75 and 1.
  const auto b = BezierPoints(x3, y3, 0.25);
  ASSERT_EQ(b.size(), 5u);
  const double ts[] = {0, 0.25, 0.5, 0.75, 1};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(b[i].t, ts[i]);
    const double t = ts[i];
    EXPECT_NEAR(b[i].x, 2 * t, 1e-12);                      // (1-t)²·0 + 2t(1-t)·1 + t²·2
    EXPECT_NEAR(b[i].y, 4 * t * (1 - t), 1e-12);
  }

  // Four points: the B-spline is the cubic Bézier curve.
  const std::vector<double> x4{0, 1, 3, 4}, y4{0, 3, -1, 2};
  // With exactly four control points, both functions must yield the same number of points at the
  // same positions.
  const auto cb = BezierPoints(x4, y4, 0.1), cs = BSplinePoints(x4, y4, 0.1);
  ASSERT_EQ(cb.size(), cs.size());
  for (std::size_t i = 0; i < cb.size(); ++i) {
    EXPECT_NEAR(cb[i].x, cs[i].x, 1e-12);
    EXPECT_NEAR(cb[i].y, cs[i].y, 1e-12);
  }

  // More points: clamped at both ends, tangent to the end legs, u up to m - 3 included.
  const std::vector<double> x6{0, 1, 2, 3, 4, 5}, y6{0, 1, -1, 2, 0, 1};
  const auto s = BSplinePoints(x6, y6, 0.3);
  ASSERT_GE(s.size(), 2u);
  EXPECT_DOUBLE_EQ(s.front().x, 0);
  EXPECT_DOUBLE_EQ(s.front().y, 0);
  // The last point lands exactly on u = 3, the end of the parameter range for 6 control points.
  EXPECT_DOUBLE_EQ(s.back().t, 3);
  EXPECT_NEAR(s.back().x, 5, 1e-12);
  EXPECT_NEAR(s.back().y, 1, 1e-12);
  // Collinear control points on x = y keep every point on that line.
  const std::vector<double> line{0, 1, 1.5, 4, 6, 7};
  for (const auto& p : BSplinePoints(line, line, 0.05)) ASSERT_NEAR(p.x, p.y, 1e-12);

  // Through a point data file: separators, decimal commas, arrows and labels.
  const std::string path = writeData("ctrl.txt", "->0;0;A\n\n1,0 2\n/\n2\t0\nnot;a point\n");
  auto curve = std::make_unique<GCC>('B', ++number, 1);
  curve->Libelle1 = path;
  curve->Reglage2 = "0.25";
  ASSERT_TRUE(draw(*curve)) << (messages.empty() ? "" : messages.back());
  const auto pts = valid(*curve);
  ASSERT_EQ(pts.size(), 5u);
  EXPECT_NEAR(pts[2].x, 1, 1e-12);
  EXPECT_NEAR(pts[2].y, 1, 1e-12);
  expectFileMatches(*curve);

  // A file moved away is found under its name in the work folder.
  curve->Libelle1 = "/nowhere/ctrl.txt";
  EXPECT_TRUE(draw(*curve));
  EXPECT_EQ(valid(*curve).size(), 5u);
}

// ---- implicit curves ----

TEST_F(ComputedKindsTest, ImplicitCircleAndHyperbola) {
  // These precisions apply to the root search of the implicit curves. TearDown resets them.
  RootSearch.PrecisionX = 1e-7;
  RootSearch.PrecisionY = 1e-3;
  struct Case {
    const char* f;
    double (*residual)(double, double);
  } cases[] = {
      {"X^2+Y^2-4", [](double x, double y) { return x * x + y * y - 4; }},
      {"X^2-Y^2-1", [](double x, double y) { return x * x - y * y - 1; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.f);
    auto i = make<GCI>('I', k.f);
    // With Connecte = 0 every root is its own piece, so each point starts with PenStart.
    i->Connecte = 0;
    // From −1.5 to 1.5 with step 0.25 there are 13 horizontal lines. Both the circle (|y| < 2) and
    // the hyperbola x² = 1 + y² cross each of them twice.
    i->Debut = "-1.5";
    i->Fin = "1.5";
    i->Pas = "0.25";
    ASSERT_TRUE(draw(*i)) << (messages.empty() ? "" : messages.back());
    const auto pts = valid(*i);
    // Two roots on each of the 13 horizontal lines, each an isolated point.
    ASSERT_EQ(pts.size(), 26u);
    for (const auto& p : pts) {
      EXPECT_NEAR(k.residual(p.x, p.y), 0, 1e-5);
      EXPECT_EQ(p.pen, PenStart);
    }
  }

  // Connected, the roots of successive lines chain into the two halves of the circle.
  auto joined = make<GCI>('I', "X^2+Y^2-4");
  joined->Debut = "-1.5";
  joined->Fin = "1.5";
  joined->Pas = "0.25";
  ASSERT_TRUE(draw(*joined));
  ASSERT_EQ(valid(*joined).size(), 26u);
  int pieces = 0;
  for (const auto& p : valid(*joined)) {
    pieces += p.pen == PenStart;
    if (p.pen == PenJoin) {
      EXPECT_GT(p.y, -1.5); // a piece starts on the first line
    }
  }
  EXPECT_EQ(pieces, 2);
  // Indices 0 and 12 belong to the same half (13 points each), so their abscissae share a sign.
  EXPECT_GT(valid(*joined)[0].x * valid(*joined)[12].x, 0); // each half keeps its side

  // The conic forms are analysed and drawn from their parametrisation.
  auto circle = make<GCI>('I', "");
  circle->SousType = 2;
  // The six coefficients are those of ax² + bxy + cy² + dx + ey + f, as the description string
  // shows. Expanding (x − 1)² + y² = 4 gives 1, 0, 1, −2, 0, −3.
  circle->Coefficients = {"1", "0", "1", "-2", "0", "-3"}; // (x-1)² + y² = 4
  ASSERT_TRUE(draw(*circle));
  ASSERT_GT(valid(*circle).size(), 40u);
  for (const auto& p : valid(*circle)) ASSERT_NEAR(std::hypot(p.x - 1, p.y), 2, 1e-12);
  std::vector<std::string> d;
  circle->describe(d);
  // The output of describe contains the first line of the analysis.
  EXPECT_NE(std::find(d.begin(), d.end(), circle->Analyse.front()), d.end());
  // Without labels, lists and hints show the equation.
  EXPECT_EQ(circle->description1(), "(1)x\xC2\xB2+(0)xy+(1)y\xC2\xB2+(-2)x+(0)y+(-3)=0");

  auto hyp = make<GCI>('I', "");
  hyp->SousType = 2;
  // x² − y² = 1 has two branches, so two pieces are drawn.
  hyp->Coefficients = {"1", "0", "-1", "0", "0", "-1"};
  ASSERT_TRUE(draw(*hyp));
  int starts = 0;
  for (const auto& p : valid(*hyp)) {
    ASSERT_NEAR(p.x * p.x - p.y * p.y, 1, 1e-9);
    starts += p.pen == PenStart;
  }
  EXPECT_EQ(starts, 2); // one piece per branch

  auto line = make<GCI>('I', "");
  line->SousType = 1;
  // SousType 1 is a line that uses only the first three coefficients: x + 2y − 2 = 0.
  line->Coefficients = {"1", "2", "-2", "0", "0", "0"};
  ASSERT_TRUE(draw(*line));
  for (const auto& p : valid(*line)) ASSERT_NEAR(p.x + 2 * p.y - 2, 0, 1e-12);
  EXPECT_EQ(line->description1(), "(1)x+(2)y+(-2)=0");

  auto two = make<GCI>('I', "");
  two->SousType = 2;
  // x² − y² = 0 factors into two lines, and this is refused with a message.
  two->Coefficients = {"1", "0", "-1", "0", "0", "0"};
  EXPECT_FALSE(draw(*two));
  EXPECT_EQ(messages.back(), "Conique r\xC3\xA9" "duite \xC3\xA0 la r\xC3\xA9union de 2 droites (non trac\xC3\xA9" "es)!");
  EXPECT_TRUE(two->Points.empty());
}

// ---- sequences ----

TEST_F(ComputedKindsTest, EachSequenceTypeGivesItsFirstTerms) {
  struct Case {
    int sub;
    const char* l1;
    const char* l2;
    const char* xo;
    const char* yo;
    std::vector<std::array<double, 2>> terms;
  } cases[] = {
      {1, "n", "N*N", "2", "0", {{2, 4}, {3, 9}, {4, 16}, {5, 25}}},
      // u(n+1) = u(n) + n from u(1) = 0: the rank seen is that of the previous term.
      {2, "n", "X+N", "1", "0", {{1, 0}, {2, 1}, {3, 3}, {4, 6}}},
      // Staircase of u -> u/2 + 1 from 0: (u_k, u_k+1).
      {3, "X/2+1", "X/2+1", "0", "0", {{0, 1}, {1, 1.5}, {1.5, 1.75}, {1.75, 1.875}}},
      // The rotation (x, y) -> (-y, x) from (1, 0).
      {4, "-Y", "X", "1", "0", {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}},
      {5, "-Y", "X", "1", "0", {{0, 1}, {1, 0}, {2, -1}, {3, 0}}},
      {6, "-Y", "X", "1", "0", {{0, 0}, {1, 1}, {2, 0}, {3, -1}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sub);
    auto n = std::make_unique<GCN>('N', ++number, 1);
    n->SousType = static_cast<std::uint8_t>(k.sub);
    n->setLabels(k.l1, k.l2);
    n->XoTexte = k.xo;
    n->YoTexte = k.yo;
    n->NbIterations = 3;
    ASSERT_TRUE(draw(*n)) << (messages.empty() ? "" : messages.back());
    const auto pts = valid(*n);
    ASSERT_EQ(pts.size(), k.terms.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
      EXPECT_NEAR(pts[i].x, k.terms[i][0], 1e-12) << i;
      EXPECT_NEAR(pts[i].y, k.terms[i][1], 1e-12) << i;
    }
    // Only the iterations from the first visible one on are drawn.
    n->PremiereIteration = 2;
    ASSERT_TRUE(draw(*n));
    ASSERT_EQ(valid(*n).size(), 2u);
    EXPECT_NEAR(valid(*n)[0].x, k.terms[2][0], 1e-12);
  }
  EXPECT_TRUE(messages.empty());
}

// ---- failures and refusals ----

TEST_F(ComputedKindsTest, FailedPointsGoToTheErrorFile) {
  // The sum runs over N = 1..3, and N = 2 divides by zero. So each of the abscissae 0, 0.5 and 1
  // fails, giving three error lines with the second one for 0.5. The curve is still reported once.
  auto s = make<GCRS>('S', "1/(N-2)+X");
  s->Texte1 = "1";
  s->Texte2 = "3";
  s->Debut = "0";
  s->Fin = "1";
  s->Pas = "0.5";
  ASSERT_TRUE(draw(*s));
  EXPECT_TRUE(valid(*s).empty());
  const auto errs = errors(*s);
  ASSERT_EQ(errs.size(), 3u);
  EXPECT_EQ(errs[1].rfind("variable=0.5 ; ", 0), 0u);
  EXPECT_EQ(failed, std::vector<std::string>{s->Nom});

  auto n = std::make_unique<GCN>('N', ++number, 1);
  n->SousType = 1;
  // Starting at n = −1, the terms for n = −1 and 0 fail in LN. The terms for 1 and 2 remain valid.
  n->setLabels("n", "LN(N)");
  n->XoTexte = "-1";
  n->NbIterations = 3;
  ASSERT_TRUE(draw(*n));
  EXPECT_EQ(errors(*n).size(), 2u); // n = -1 and 0
  EXPECT_EQ(valid(*n).size(), 2u);
}

TEST_F(ComputedKindsTest, BadDefinitionsAreRefusedQuicklyWithAMessage) {
  struct Case {
    std::function<std::unique_ptr<GCCourbe>()> make;
    std::string message;
  };
  // Curves are built through factories so that each one is created, and ++number advanced, only
  // when its case runs.
  auto eq = [&](const std::string& step, const std::string& from, const std::string& to) {
    return [=, this]() -> std::unique_ptr<GCCourbe> { return equation(1, "Y", {"0", "1"}, from, to, step, ++number); };
  };
  auto rs = [&](char kind, const std::string& f, const std::string& a, const std::string& b, const std::string& step) {
    return [=, this]() -> std::unique_ptr<GCCourbe> {
      auto c = make<GCRS>(kind, f, kind == 'H' ? "X" : "");
      c->Texte1 = a;
      c->Texte2 = b;
      c->Pas = step;
      return c;
    };
  };
  // The refusals cover a zero step, a start after the end, too many points, too many series terms,
  // a zero period, a label that does not parse, too many iterations, a spline step outside (0, 1),
  // a file without points and a derivative order above 5.
  std::vector<Case> cases = {
      {eq("0", "-1", "1"), "Le pas de calcul doit \xC3\xAAtre non nul"},
      {eq("0.1", "1", "-1"), "d\xC3\xA9" "but > fin !"},
      {eq("1e-9", "-1e6", "1e6"), "Trop de points"},
      {rs('H', "-Y", "0", "0", "0"), "Le pas de calcul doit \xC3\xAAtre non nul"},
      {rs('S', "X^N", "1", "1e12", "0.125"), "Calcul trop long"},
      {rs('J', "X", "0", "1", "1e-7"), "Trop de points"},
      {rs('R', "X", "1", "1", "0.125"), "Fonction p\xC3\xA9riodique"},
      {rs('J', "X+", "0", "1", "0.125"), "Pb de libell\xC3\xA9 !\rX+"},
      {[&]() -> std::unique_ptr<GCCourbe> {
         auto n = std::make_unique<GCN>('N', ++number, 1);
         n->SousType = 4;
         n->setLabels("X", "Y");
         n->NbIterations = 2000000000;
         return n;
       },
       "Trop d'it\xC3\xA9rations"},
      {[&]() -> std::unique_ptr<GCCourbe> {
         auto c = std::make_unique<GCC>('B', ++number, 1);
         c->Libelle1 = writeData("b.txt", "0;0\n1;1\n");
         c->Reglage2 = "1.5";
         return c;
       },
       "Pas=1.5:le pas doit v\xC3\xA9rifier 0 < p < 1"},
      {[&]() -> std::unique_ptr<GCCourbe> {
         auto c = std::make_unique<GCC>('W', ++number, 1);
         c->Libelle1 = writeData("w.txt", "just words\n\n");
         return c;
       },
       "Impossible de tracer la courbe! Le fichier d\xC3\xA9sign\xC3\xA9 n'est pas un fichier de points"},
      {[&]() -> std::unique_ptr<GCCourbe> {
         auto c = std::make_unique<GCDG>('D', ++number, 1);
         c->setLabels("X", "");
         c->Ordre = 6;
         return c;
       },
       "L'ordre de d\xC3\xA9rivation doit \xC3\xAAtre compris entre 1 et 5"},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.message);
    // Messages are cleared for each case, so the counts below are per case.
    messages.clear();
    auto c = k.make();
    EXPECT_FALSE(draw(*c));
    ASSERT_EQ(messages.size(), 1u);
    // rfind at position 0 tests for a prefix, because some messages carry extra text after the
    // expected start.
    EXPECT_EQ(messages[0].rfind(k.message, 0), 0u) << messages[0];
    EXPECT_TRUE(c->Points.empty());
    // A repaint does not tell it again.
    EXPECT_FALSE(draw(*c));
    EXPECT_EQ(messages.size(), 1u);
  }
}

} // namespace
