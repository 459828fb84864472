// The analysis commands' curves and the value table's computations: regression
// curves set up from a mother's records and fitted when drawn, the spectrum of a
// pure tone, special points of known curves, histogram bars, the statistics and
// column formulas of a sheet, its cell formulas, and the text it saves or copies.
#include "AnalysisSetup.h"
#include "CurveState.h"
#include "Formula.h"
#include "GCDessin.h"
#include "GCOperUnaire.h"
#include "GCRepere.h"
#include "ModelMessages.h"
#include "ValueTable.h"

#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace relvista;

namespace {

// Shared fixture: each test gets a fresh temporary work folder, a 401 by 401 frame and white
// image, an empty curve window numbered 1, and a capture of every model message.
class AnalysisTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Points files and spectrum output go into the temporary folder, which is removed together
    // with the fixture.
    CurveState.WorkFolder = dir.path().toStdString();
    GCOperUnaire::SpectrumFolder = CurveState.WorkFolder;
    CurveState.PointFiles.clear();
    CurveState.PickingEnabled = true;
    // Messages are collected rather than shown, so tests can assert exactly which ones were raised
    // and how many times.
    ShowModelMessage = [this](const std::string& m) { messages.push_back(m); };
    // Parameter values and the argument flag are global; resetting them keeps formula curves
    // independent of the order in which tests run.
    ParamValues.fill(0);
    YIsArgument = true;
    frame.GrH.Graduation = 0;
    frame.GrV.Graduation = 0;
    frame.resize(401, 401);
    image.fill(Qt::white);
  }
  // The handler captures this fixture; clearing it keeps messages raised after the test from
  // reaching a destroyed vector.
  void TearDown() override { ShowModelMessage = nullptr; }

  // Returns the curve's own draw result, which is false when its computation fails.
  bool draw(GCCourbe& c) {
    Canvas canvas(&image);
    return c.draw(canvas, frame);
  }
  // A point list whose points file holds f sampled at `count` abscissae.
  GCCourbe* sampled(const std::function<double(double)>& f, double from, double to, int count) {
    std::vector<PointRecord> r;
    for (int i = 0; i < count; ++i) {
      // Evenly spaced abscissae that include both ends, so 41 samples from -2 to 2 step by 0.1;
      // the count must be at least 2.
      const double x = from + (to - from) * i / (count - 1);
      // Each record holds its index, the abscissa, the ordinate and PenStart.
      r.push_back(PointRecord{double(i), x, f(x), PenStart});
    }
    return list(r);
  }
  // Writes the records to the new point list's points file, keeps them in lastRecords for
  // MakeRegressionCurve, and hands the curve to the window, which returns the pointer it keeps.
  GCCourbe* list(const std::vector<PointRecord>& records) {
    auto c = std::make_unique<GCCourbe>('L', next++, 1);
    PointsFileWriter w;
    EXPECT_TRUE(w.open(c->FichierPoints));
    for (const PointRecord& r : records)
      w.write(r);
    w.close();
    lastRecords = records;
    return window.add(std::move(c));
  }
  // Adds a formula curve of the given kind over from..to with the given step and draws it once,
  // failing the test if drawing fails, so its Points are ready on return.
  GCY* formula(char kind, const std::string& l1, const std::string& l2, const std::string& from,
               const std::string& to, const std::string& step) {
    auto c = std::make_unique<GCY>(kind, next++, 1);
    c->setLabels(l1, l2);
    c->Debut = from;
    c->Fin = to;
    c->Pas = step;
    auto* raw = static_cast<GCY*>(window.add(std::move(c)));
    EXPECT_TRUE(draw(*raw));
    return raw;
  }

  QTemporaryDir dir;
  GCRepere frame{1, 401, 401};
  QImage image{401, 401, QImage::Format_RGB32};
  GCDessin window{1};
  // Number given to the next curve made, increased each time one is made.
  int next = 1;
  // Records from the latest list call, passed to MakeRegressionCurve as the mother's data.
  std::vector<PointRecord> lastRecords;
  std::vector<std::string> messages;
};

// ---- regressions ----

TEST_F(AnalysisTest, RegressionCurvesRecoverTheCoefficientsOfEveryModel) {
  // Angular frequency of the trigonometric cases, matching the "2" given in their settings.
  const double w = 2;
  // Each case samples an exact model, so the fit must return its coefficients to within 1e-6. The
  // trigonometric lists give the constant first, then the cosine and sine of each harmonic: model
  // 7 with w = 2 gives -1, then 0 and 0.5 for 2x, then 1 and 0 for 4x. The case with noConstant
  // set expects no constant term, only 4 and -1.
  struct Case {
    int model;
    RegressionSettings settings;
    std::function<double(double)> f;
    double from, to;
    std::vector<double> coefficients;
  } cases[] = {
      {1, {}, [](double x) { return 1 + 2 * x; }, -2, 2, {1, 2}},
      {2, {}, [](double x) { return 3 - x + 0.5 * x * x; }, -2, 3, {3, -1, 0.5}},
      {3,
       {},
       [](double x) { return -1 + 2 * x - 3 * x * x + 0.25 * x * x * x; },
       -3,
       3,
       {-1, 2, -3, 0.25}},
      {4,
       {},
       [](double x) { return 1 + x + x * x + x * x * x + x * x * x * x; },
       -2,
       2,
       {1, 1, 1, 1, 1}},
      {5,
       {},
       [](double x) { return 2 - x + 0.5 * std::pow(x, 3) - 0.1 * std::pow(x, 5); },
       -2,
       2,
       {2, -1, 0, 0.5, 0, -0.1}},
      {2, {true}, [](double x) { return 4 * x - x * x; }, -2, 2, {4, -1}},
      {6,
       {false, "2"},
       [w](double x) { return 1 + 2 * std::cos(w * x) - std::sin(w * x); },
       -3,
       3,
       {1, 2, -1}},
      {7,
       {false, "2"},
       [w](double x) { return -1 + 0.5 * std::sin(w * x) + std::cos(2 * w * x); },
       -3,
       3,
       {-1, 0, 0.5, 1, 0}},
      {8,
       {false, "2"},
       [w](double x) {
         return 0.5 + std::cos(w * x) + 0.25 * std::sin(2 * w * x) - 0.75 * std::cos(3 * w * x);
       },
       -3,
       3,
       {0.5, 1, 0, 0, 0.25, -0.75, 0}},
      {9,
       {false, "1"},
       [](double x) { return 2 + std::sin(4 * x); },
       -3,
       3,
       {2, 0, 0, 0, 0, 0, 0, 0, 1}},
      {10,
       {false, "2"},
       [w](double x) {
         // Five harmonics with cosine amplitude 1/k and sine amplitude -k/10, which give the
         // eleven expected coefficients 1, 1, -0.1, 0.5, -0.2 and so on.
         double s = 1;
         for (int k = 1; k <= 5; ++k)
           s += std::cos(k * w * x) / k - std::sin(k * w * x) * k / 10.0;
         return s;
       },
       -3,
       3,
       {1, 1, -0.1, 0.5, -0.2, 1.0 / 3, -0.3, 0.25, -0.4, 0.2, -0.5}},
      {11, {}, [](double x) { return 3 * std::pow(x, -1.5); }, 0.5, 4, {3, -1.5}},
      {12, {}, [](double x) { return 2 * std::exp(-0.5 * x); }, -2, 3, {2, -0.5}},
      {13, {}, [](double x) { return 1.5 * std::log(4 * x); }, 0.5, 5, {1.5, 4}},
      {14, {false, "1", "5"}, [](double x) { return 5 * (1 - 2 * std::exp(-x)); }, 0, 4, {-2, -1}},
      {15,
       {false, "1", "10"},
       [](double x) { return 10 / (1 + 3 * std::exp(-0.8 * x)); },
       -3,
       5,
       {3, -0.8}},
      {16,
       {false, "1", "4"},
       [](double x) { return 4 * std::exp(-2 * std::pow(0.5, x)); },
       -1,
       5,
       {-2, 0.5}},
      {17, {false, "1", "1", "1"}, [](double x) { return (2 * x - 3) / (x - 1); }, 1.5, 6, {2, -3}},
  };
  for (const Case& k : cases) {
    GCCourbe* m = sampled(k.f, k.from, k.to, 41);
    // The mother is a 41-point list; the made curve must be a unary operation whose P[0] holds the
    // model number and whose Mere1 is the mother's Tampon.
    auto made = MakeRegressionCurve(*m, lastRecords, k.model, k.settings, next++, 1);
    auto* c = dynamic_cast<GCOperUnaire*>(made.get());
    ASSERT_NE(c, nullptr) << k.model;
    EXPECT_EQ(c->Type, 'U');
    EXPECT_EQ(c->Operation, 10);
    EXPECT_EQ(c->P[0], std::to_string(k.model));
    EXPECT_EQ(c->Mere1, m->Tampon);
    EXPECT_EQ(c->P[2], "0") << k.model;
    window.add(std::move(made));
    // Coefficients exist only after drawing, which runs the fit.
    ASSERT_TRUE(draw(*c)) << k.model;
    const auto& got = c->regression();
    ASSERT_EQ(got.error, RegressionOk) << k.model << " " << got.formula;
    ASSERT_EQ(got.coefficients.size(), k.coefficients.size()) << k.model;
    for (std::size_t i = 0; i < got.coefficients.size(); ++i)
      EXPECT_NEAR(got.coefficients[i], k.coefficients[i], 1e-6)
          << "model " << k.model << " coefficient " << i;
    // Exact data leave no residual.
    EXPECT_NEAR(got.residualDeviation, 0, 1e-6) << k.model;
    // The curve is drawn over the mother's abscissae.
    ASSERT_FALSE(c->Points.empty());
    EXPECT_NEAR(c->Points.front().x, k.from, 1e-9) << k.model;
    EXPECT_NEAR(c->Points.back().x, k.to, 1e-6) << k.model;
    // The drawn formula writes its coefficients with the display precision.
    EXPECT_NEAR(c->Points[3].y, k.f(c->Points[3].x), 1e-4) << k.model;
  }
  // None of the cases may raise a message.
  EXPECT_TRUE(messages.empty());
}

TEST_F(AnalysisTest, RegressionParametersAndDomainFollowTheModel) {
  // The fields are noConstant followed by three texts. The expected values show that models 6 and
  // 10 take the first text, 14 and 16 the second and 17 the third; the polynomial models 1 and 5
  // give "0" with noConstant set, while model 3 gives "1" without it.
  RegressionSettings s{true, "3", "7", "-2"};
  const std::pair<int, std::string> extra[] = {{1, "0"},   {5, "0"},  {6, "3"},  {10, "3"},
                                               {11, "1"},  {13, "1"}, {14, "7"}, {16, "7"},
                                               {17, "-2"}, {18, "1"}};
  for (const auto& [model, text] : extra)
    EXPECT_EQ(RegressionExtraParameter(model, s), text) << model;
  s.noConstant = false;
  EXPECT_EQ(RegressionExtraParameter(3, s), "1");

  std::string a, b, h;
  // No records give no domain.
  EXPECT_FALSE(RegressionDomain({}, a, b, h));
  // Abscissae 3, -1, 1, 5 and 2 give bounds -1 and 5 and a step of 6 / 4 = 1.5, which is the range
  // divided by the record count less one.
  ASSERT_TRUE(RegressionDomain({{0, 3, 1}, {1, -1, 2}, {2, 1, 0}, {3, 5, 0}, {4, 2, 0}}, a, b, h));
  EXPECT_EQ(a + " " + b + " " + h, "-1 5 1.5");
  // A single record gives equal bounds and a zero step.
  ASSERT_TRUE(RegressionDomain({{0, 2, 1}}, a, b, h));
  EXPECT_EQ(a + " " + b + " " + h, "2 2 0");
}

TEST_F(AnalysisTest, CircleRegressionBecomesAParametricCircle) {
  GCCourbe* m = list({{0, 1, 0}, {1, 0, 1}, {2, -1, 0}, {3, 0, -1}});
  // Model 18 on four points of the unit circle gives a parametric 'T' curve instead of a unary
  // operation.
  auto c = MakeRegressionCurve(*m, lastRecords, 18, {}, next++, 1);
  ASSERT_EQ(c->Type, 'T');
  auto* y = static_cast<GCY*>(window.add(std::move(c)));
  EXPECT_EQ(y->Debut + " " + y->Fin + " " + y->Pas, "-pi pi pi/90");
  ASSERT_TRUE(draw(*y));
  // From -pi to pi by pi/90 is 180 steps, so there are 181 points, each at distance 1 from the
  // origin.
  ASSERT_EQ(y->Points.size(), 181u);
  for (const PointRecord& r : y->Points)
    EXPECT_NEAR(std::hypot(r.x, r.y), 1, 1e-9);

  // A shifted circle of radius 2.
  std::vector<PointRecord> pts;
  // Twelve points 30 degrees apart on the circle with centre (3, -1) and radius 2.
  for (int k = 0; k < 12; ++k)
    pts.push_back(
        {double(k), 3 + 2 * std::cos(k * M_PI / 6), -1 + 2 * std::sin(k * M_PI / 6), PenStart});
  GCCourbe* shifted = list(pts);
  auto* z =
      static_cast<GCY*>(window.add(MakeRegressionCurve(*shifted, lastRecords, 18, {}, next++, 1)));
  ASSERT_TRUE(draw(*z));
  for (const PointRecord& r : z->Points)
    EXPECT_NEAR(std::hypot(r.x - 3, r.y + 1), 2, 1e-9);
}

TEST_F(AnalysisTest, RegressionFailuresAreToldByTheCurve) {
  // One record is too few for the affine model: drawing fails with error 1, which is told once.
  GCCourbe* one = list({{0, 1, 2}});
  auto* c = static_cast<GCOperUnaire*>(
      window.add(MakeRegressionCurve(*one, lastRecords, 1, {}, next++, 1)));
  EXPECT_FALSE(draw(*c));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "erreur 1 : Nb de pts insuffisant");
  messages.clear();
  messages.clear();
  GCCourbe* two = list({{0, 0, 0}, {1, 1, 1}});
  auto circle = MakeRegressionCurve(*two, lastRecords, 18, {}, next++, 1);
  // Two points give no circle: the curve made stays a 'U' curve, and drawing it reports error 1.
  ASSERT_EQ(circle->Type, 'U');
  auto* failed = window.add(std::move(circle));
  EXPECT_FALSE(draw(*failed));
  EXPECT_EQ(messages, std::vector<std::string>{"erreur 1 : Nb de pts insuffisant"});
  messages.clear();
  // The data include an ordinate of 0, and model 12, the exponential case above, fails on them
  // with error 4.
  GCCourbe* zero = list({{0, 0, 0}, {1, 1, 1}, {2, 2, 4}});
  auto* e = static_cast<GCOperUnaire*>(
      window.add(MakeRegressionCurve(*zero, lastRecords, 12, {}, next++, 1)));
  EXPECT_FALSE(draw(*e));
  EXPECT_EQ(messages, std::vector<std::string>{"erreur 4 : Calculs impossibles"});
}

// ---- transform ----

TEST_F(AnalysisTest, SpectrumOfAPureToneHasOnePeakAtItsFrequency) {
  // A cosine at 2 Hz, sampled every 0.01 over -5..5.
  GCY* tone = formula('Y', "COS(2*PI*2*X)", "", "-5", "5", "0.01");
  FourierChoice choice; // -5 to 5, 256 points
  auto made = MakeSpectrumCurve(*tone, choice, 1, next++, 2);
  EXPECT_EQ(made->Type, 'Q');
  EXPECT_EQ(made->Operation, 34);
  // P holds the bounds and point count from the choice; the remaining three values are checked as
  // they stand.
  EXPECT_EQ(made->P, (std::array<std::string, 6>{"-5", "5", "256", "0", "0", "1"}));
  EXPECT_EQ(made->Nom, "TFD de " + tone->Nom);
  EXPECT_EQ(made->Libelle1, "Amplitude (module)");
  EXPECT_EQ(made->Couleur, 0xFF00FFu);
  EXPECT_EQ(made->Baton, 1);
  // The last argument given above is 2, which matches the second curve window the spectrum is
  // added to.
  GCDessin other(2);
  auto* c = static_cast<GCOperUnaire*>(other.add(std::move(made)));
  ASSERT_TRUE(draw(*c));
  // 256 samples over 10 units give a step of 0.1 Hz starting at -12.8, so 2 Hz falls exactly on
  // the 20th step past zero, and the cosine splits into a modulus of 0.5 at each sign.
  ASSERT_EQ(c->Points.size(), 256u);
  // Modulus 0.5 at -2 Hz and 2 Hz, nothing elsewhere.
  for (const PointRecord& r : c->Points) {
    if (std::fabs(std::fabs(r.x) - 2) < 1e-9)
      EXPECT_NEAR(r.y, 0.5, 1e-9) << r.x;
    else
      EXPECT_NEAR(r.y, 0, 1e-9) << r.x;
  }
  EXPECT_NEAR(c->Points.front().x, -12.8, 1e-9);
  EXPECT_TRUE(messages.empty());

  double step, first;
  ASSERT_TRUE(SpectrumFrequencies(choice, step, first));
  EXPECT_DOUBLE_EQ(step, 0.1);
  EXPECT_DOUBLE_EQ(first, -12.8);
  // Zero filling halves the step to 0.05.
  choice.zeroFilling = true;
  ASSERT_TRUE(SpectrumFrequencies(choice, step, first));
  EXPECT_DOUBLE_EQ(step, 0.05);
}

TEST_F(AnalysisTest, SamplingDialogCaptionsAndChecks) {
  std::string fe, df;
  // 256 points over a width of 10 give Fe = 25.6 Hz and df = 1 / 10 = 0.1 Hz.
  ASSERT_TRUE(SamplingCaptions("-5", "5", "256", fe, df));
  EXPECT_EQ(fe, "Fe =   25.60000 Hz");
  EXPECT_EQ(df, "df =   0.10000 Hz");
  // Equal bounds and a missing count both fail.
  EXPECT_FALSE(SamplingCaptions("2", "2", "256", fe, df));
  EXPECT_FALSE(SamplingCaptions("-5", "5", "", fe, df));

  const struct {
    const char *start, *end;
    bool any;
    std::string message;
  } checks[] = {
      {"-5", "5", true, ""},
      {"-5*", "5", true,
       "Valeur Xd\xC3\xA9"
       "but=-5* incorrecte."},
      {"-5", "", true, "Valeur Xfin= incorrecte."},
      {"5", "-5", true,
       "D\xC3\xA9"
       "but > Fin"},
      {"-5", "5", false, "Choisir au moins une courbe \xC3\xA0 visualiser !"},
  };
  // An empty message means the choice is accepted.
  for (const auto& k : checks)
    EXPECT_EQ(CheckFourierChoice(k.start, k.end, k.any), k.message) << k.start;
  EXPECT_EQ(std::string(SpectrumPartLookOf(2).lower), "-pi/2");
  EXPECT_EQ(SpectrumPartLookOf(4).colour, 0xFF0000u);
}

// ---- special points ----

TEST_F(AnalysisTest, SpecialPointsOfKnownCurves) {
  // The ordinates at -2, -1.5, ..., 2 are 3, 1.25, 0, -0.75, -1, -0.75, 0, 1.25 and 3.
  GCY* parabola = formula('Y', "X^2-1", "", "-2", "2", "0.5");
  GCY* wave = formula('Y', "SIN(X)", "", "-3", "3", "0.25");
  // Type 1 gives the lowest point (0, -1), type 2 both ends at 3, and type 3 with N = 2 the second
  // point (-1.5, 1.25). Type 4 gives the mean point: abscissa 0 by symmetry and ordinate 6 / 9,
  // the sum of the nine ordinates divided by nine. On the sine sampled every 0.25, the maximum is
  // at 1.5.
  struct Case {
    GCY* mother;
    int type;
    std::string n;
    std::vector<std::pair<double, double>> points;
    std::string name;
  } cases[] = {
      {parabola,
       1,
       "1",
       {{0, -1}},
       "Points d'ordonn\xC3\xA9"
       "e minimale sur "},
      {parabola,
       2,
       "1",
       {{-2, 3}, {2, 3}},
       "Points d'ordonn\xC3\xA9"
       "e maximale sur "},
      {parabola,
       3,
       "2",
       {{-1.5, 1.25}},
       "Point d'ordonn\xC3\xA9"
       "e de rang N sur "},
      {parabola,
       4,
       "1",
       {{0, 2.75 * 2 / 9 + 1.25 * 2 / 9 + 0.25 * 2 / 9 - 0.75 * 2 / 9 - 1.0 / 9}},
       "Point moyen de "},
      {wave,
       2,
       "1",
       {{1.5, std::sin(1.5)}},
       "Points d'ordonn\xC3\xA9"
       "e maximale sur "},
  };
  for (const Case& k : cases) {
    auto made = MakeSpecialPointsCurve(*k.mother, k.type, k.n, next++, 1);
    EXPECT_EQ(made->Nom, k.name + k.mother->Nom);
    EXPECT_EQ(made->SousType, k.type);
    // P[0] holds N only for type 3; the other types store 1 and have no second label.
    EXPECT_EQ(made->P[0], k.type == 3 ? k.n : "1");
    EXPECT_EQ(made->Libelle2, k.type == 3 ? "N = " + k.n : "");
    EXPECT_EQ(made->Connecte, 0);
    EXPECT_EQ(made->Point.Forme, MarkerCircle);
    EXPECT_EQ(made->Point.Epaisseur, 4);
    EXPECT_EQ(made->Point.Rempli, 1);
    // The special points share the mother's domain texts.
    EXPECT_EQ(made->Debut + made->Fin + made->Pas, k.mother->Debut + k.mother->Fin + k.mother->Pas);
    auto* c = static_cast<GCOperUnaire*>(window.add(std::move(made)));
    ASSERT_TRUE(draw(*c)) << k.name;
    ASSERT_EQ(c->Points.size(), k.points.size()) << k.name;
    for (std::size_t i = 0; i < k.points.size(); ++i) {
      EXPECT_NEAR(c->Points[i].x, k.points[i].first, 1e-9) << k.name;
      EXPECT_NEAR(c->Points[i].y, k.points[i].second, 1e-9) << k.name;
    }
  }
  // A point list's domain is the fixed one.
  GCCourbe* l = list({{0, 1, 1}, {1, 2, 0}});
  auto onList = MakeSpecialPointsCurve(*l, 1, "1", next++, 1);
  EXPECT_EQ(onList->Debut + " " + onList->Fin + " " + onList->Pas, "0 0 0.1");
}

// ---- histograms ----

TEST_F(AnalysisTest, HistogramBinsCountTheTableValues) {
  // Abscissae 0.5, 1.5, 1.7, 2.2, 3.9 and 4, with ordinates 9, 1, 2, 2, 3 and 8.
  GCCourbe* m = list({{0, 0.5, 9}, {1, 1.5, 1}, {2, 1.7, 2}, {3, 2.2, 2}, {4, 3.9, 3}, {5, 4, 8}});
  HistogramSettings s;
  s.start = "0";
  s.end = "4";
  s.width = "1";
  auto made = MakeHistogramCurve(*m, s, next++, 2);
  EXPECT_EQ(made->Operation, 41);
  EXPECT_EQ(made->Nom, "Histogramme des densit\xC3\xA9s de " + std::to_string(m->Numero));
  EXPECT_EQ(made->Libelle1, "Effectifs des abscisses");
  GCDessin other(2);
  auto* c = static_cast<GCOperUnaire*>(other.add(std::move(made)));
  ASSERT_TRUE(draw(*c));
  // Four classes drawn as bars of four points each; the height is the top.
  ASSERT_EQ(c->Points.size(), 16u);
  // The classes [0,1), [1,2), [2,3) and [3,4] hold 1, 2, 1 and 2 abscissae.
  const double heights[] = {1, 2, 1, 2}; // 4 falls in the last, closed class
  for (int k = 0; k < 4; ++k)
    EXPECT_DOUBLE_EQ(c->Points[4 * k + 1].y, heights[k]) << k;

  // Frequencies of the ordinates over two classes of width 5: each height is the count divided by
  // the six values, then divided by the width.
  s.countMode = "1";
  s.coordinate = "1";
  s.start = "0";
  s.end = "10";
  s.width = "5";
  auto freq = MakeHistogramCurve(*m, s, next++, 2);
  EXPECT_EQ(freq->Libelle1, "Fr\xC3\xA9quences des ordonn\xC3\xA9"
                            "es");
  auto* f = static_cast<GCOperUnaire*>(other.add(std::move(freq)));
  ASSERT_TRUE(draw(*f));
  ASSERT_EQ(f->Points.size(), 8u);
  EXPECT_NEAR(f->Points[1].y, 4.0 / 6 / 5, 1e-12); // 1, 2, 2, 3 in [0, 5)
  EXPECT_NEAR(f->Points[5].y, 2.0 / 6 / 5, 1e-12); // 9 and 8 in [5, 10]

  // A zero width falls back to a step of 1.
  EXPECT_DOUBLE_EQ(HistogramStep(s), 5);
  s.width = "0";
  EXPECT_DOUBLE_EQ(HistogramStep(s), 1);
}

// ---- value tables ----

TEST(ValueTable, RowsAndHeadingsFollowTheFrame) {
  const std::vector<PointRecord> r = {{0, 1, 1}, {1, 0, 0}, {2, -2, 0}, {3, 0, -3}};
  // Cartesian rows are the records' abscissa and ordinate, unchanged.
  const auto cart = ValueTableRows(r, false);
  ASSERT_EQ(cart.size(), 4u);
  EXPECT_EQ(cart[2], std::make_pair(-2.0, 0.0));
  // Polar rows give the modulus and the angle in degrees: (1, 1) gives √2 and 45, the origin gives
  // 0 and 0, (-2, 0) gives 180 and (0, -3) gives -90.
  const auto polar = ValueTableRows(r, true);
  EXPECT_NEAR(polar[0].first, std::sqrt(2), 1e-12);
  EXPECT_NEAR(polar[0].second, 45, 1e-12);
  EXPECT_EQ(polar[1], std::make_pair(0.0, 0.0));
  EXPECT_NEAR(polar[2].second, 180, 1e-12);
  EXPECT_NEAR(polar[3].second, -90, 1e-12);
  EXPECT_EQ(ValueTableHeading(1, false), " Abscisses ");
  EXPECT_EQ(ValueTableHeading(2, false), " Ordonn\xC3\xA9"
                                         "es ");
  EXPECT_EQ(ValueTableHeading(1, true), " Rho ");
  EXPECT_EQ(ValueTableHeading(2, true), " Theta \xC2\xB0 ");
  // Column 3 in polar mode has a blank heading.
  EXPECT_EQ(ValueTableHeading(3, true), " ");
}

TEST(ValueTable, StatisticsAgainstHandComputedFigures) {
  // x: 1 2 3 4, y: 2 3 5 6. Means 2.5 and 4; sx^2 = 1.25, sy^2 = 2.5; cov = 1.75;
  // a = 1.4, b = 0.5; residuals 0.1 -0.3 0.3 -0.1: sum of squares 0.2, so the
  // residual deviation is sqrt(0.2 / 4) * sqrt(4 / 2) = sqrt(0.1).
  const SheetStatistics s = ComputeSheetStatistics({1, 2, 3, 4}, {2, 3, 5, 6});
  EXPECT_EQ(s.n, 4u);
  EXPECT_DOUBLE_EQ(s.minX, 1);
  EXPECT_DOUBLE_EQ(s.maxY, 6);
  EXPECT_DOUBLE_EQ(s.meanX, 2.5);
  EXPECT_DOUBLE_EQ(s.meanY, 4);
  EXPECT_NEAR(s.sdX, std::sqrt(1.25), 1e-12);
  EXPECT_NEAR(s.sdY, std::sqrt(2.5), 1e-12);
  EXPECT_DOUBLE_EQ(s.medianX, 2.5);
  EXPECT_DOUBLE_EQ(s.medianY, 4);
  EXPECT_NEAR(s.covariance, 1.75, 1e-12);
  EXPECT_NEAR(s.r, 1.75 / std::sqrt(1.25 * 2.5), 1e-12);
  EXPECT_NEAR(s.slope, 1.4, 1e-12);
  EXPECT_NEAR(s.intercept, 0.5, 1e-12);
  EXPECT_NEAR(s.residualSd, std::sqrt(0.1), 1e-12);
  EXPECT_TRUE(s.residualKnown);
  EXPECT_EQ(AffineFitText(s), "Y= 1.4X+ 0.5");

  // With two points, the factor sqrt(n / (n - 2)) from the figures above would divide by zero, and
  // the residual deviation is marked unknown.
  const SheetStatistics two = ComputeSheetStatistics({1, 2}, {5, 1});
  EXPECT_FALSE(two.residualKnown);
  EXPECT_DOUBLE_EQ(two.slope, -4);
  // A single point has zero deviations and is its own median.
  const SheetStatistics one = ComputeSheetStatistics({3}, {7});
  EXPECT_EQ(one.sdX, 0);
  EXPECT_EQ(one.sdY, 0);
  EXPECT_EQ(one.medianY, 7);
  // A constant abscissa has no slope: no division by zero.
  const SheetStatistics flat = ComputeSheetStatistics({2, 2, 2}, {1, 2, 3});
  EXPECT_EQ(flat.slope, 0);
  EXPECT_EQ(flat.r, 0);
  EXPECT_TRUE(std::isfinite(flat.residualSd));
}

TEST(ValueTable, ColumnFormulas) {
  const SheetStatistics s = ComputeSheetStatistics({1, 2, 3, 4}, {2, 3, 5, 6});
  EXPECT_EQ(SheetColumnHeading(SheetColumn::Predictions), " Pr\xC3\xA9visions ");
  EXPECT_EQ(SheetColumnHeading(SheetColumn::Residuals), " R\xC3\xA9sidus ");
  EXPECT_EQ(SheetColumnHeading(SheetColumn::Standardised), " Ecarts standardis\xC3\xA9s ");
  // The slope and intercept are written in brackets with the row number substituted; for example
  // row 3 gives (1.4)*A3+(0.5).
  EXPECT_EQ(SheetColumnFormula(SheetColumn::Predictions, s, 3, 1e-11), "(1.4)*A3+(0.5)");
  EXPECT_EQ(SheetColumnFormula(SheetColumn::Residuals, s, 12, 1e-11), "B12-(1.4)*A12-(0.5)");
  const std::string std3 = SheetColumnFormula(SheetColumn::Standardised, s, 3, 1e-11);
  // Only the first 22 characters are compared, since the divisor is the residual deviation
  // sqrt(0.1) = 0.316... written in full.
  EXPECT_EQ(std3.substr(0, 22), "(B3-(1.4)*A3-(0.5))/0.");
  // Points exactly on a line.
  const SheetStatistics line = ComputeSheetStatistics({0, 1, 2, 3}, {1, 3, 5, 7});
  EXPECT_EQ(SheetColumnFormula(SheetColumn::Standardised, line, 1, 1e-11), "Erreur (div. par 0)");
  EXPECT_EQ(SheetColumnFormula(SheetColumn::Residuals, line, 1, 1e-11), "B1-(2)*A1-(1)");
}

TEST(ValueTable, CellFormulas) {
  std::map<std::pair<int, int>, double> cells = {{{1, 1}, 1}, {{1, 2}, 2}, {{1, 3}, 3},
                                                 {{1, 4}, 4}, {{2, 1}, 2}, {{2, 2}, 3},
                                                 {{2, 3}, 5}, {{2, 4}, 6}};
  // Cells missing from the map are reported empty with value 0; this lookup never fails.
  const CellValueFn lookup = [&](int c, int r, double& v, bool& empty) {
    const auto it = cells.find({c, r});
    empty = it == cells.end();
    v = empty ? 0 : it->second;
    return true;
  };
  // Columns 1 and 2 hold 1..4 and 2, 3, 5, 6. Power binds before unary minus, so -2^2 is -4. var
  // and stdev divide by n - 1 (5/3), while varP and stdevP divide by n (1.25). A ';' separates
  // arguments, so SUM(A1:B2;10) is 1 + 2 + 2 + 3 + 10 = 18. The empty cells A5..A9 add nothing,
  // and the empty C7 reads as 0.
  const struct {
    std::string text;
    double value;
  } good[] = {
      {"1+2*3", 7},
      {"-2^2", -4},
      {"(1+2)*3", 9},
      {"B3-(1.4)*A3-(0.5)", 0.3},
      {"sum(A1:A4)", 10},
      {"average(B1:B4)", 4},
      {"varP(A1:A4)", 1.25},
      {"stdevP(A1:A4)", std::sqrt(1.25)},
      {"var(A1:A4)", 5.0 / 3},
      {"stdev(A1:A4)", std::sqrt(5.0 / 3)},
      {"sqrt(16)", 4},
      {"SUM(A1:B2;10)", 18},
      {"sum(A1:A9)", 10},
      {"C7+1", 1},
      {"2.5e1/5", 5},
  };
  for (const auto& k : good) {
    double v = 0;
    std::string m;
    ASSERT_TRUE(EvaluateSheetFormula(k.text, lookup, v, m)) << k.text << " " << m;
    EXPECT_NEAR(v, k.value, 1e-12) << k.text;
  }
  // An average over only empty cells divides by zero. 5000 characters are refused as too long and
  // a thousand nested brackets as too complex, each with its own message.
  const struct {
    std::string text, message;
  } bad[] = {
      {"1/0", "Division par 0"},
      {"1+", "Formule incompl\xC3\xA8te"},
      {"foo(1)", "Fonction inconnue : foo"},
      {"(1+2", "Parenth\xC3\xA8se manquante"},
      {"sqrt(-1)", "Calcul impossible"},
      {"average(C1:C3)", "Division par 0"},
      {"1 2", "Formule incorrecte : 1 2"},
      {std::string(5000, '('), "Formule trop longue"},
      {std::string(1000, '(') + "1", "Formule trop complexe"},
  };
  for (const auto& k : bad) {
    double v = 0;
    std::string m;
    EXPECT_FALSE(EvaluateSheetFormula(k.text, lookup, v, m)) << k.text;
    EXPECT_EQ(m, k.message) << k.text.substr(0, 20);
  }

  // French function names are replaced by their English ones and the rest of the text is kept.
  EXPECT_EQ(TranslateSheetFunctions("=moyenne(B1:B10)"), "=average(B1:B10)");
  EXPECT_EQ(TranslateSheetFunctions("=somme(A1:A3)+ecartypeP(B1:B2)+ecartype(C1:C2)"),
            "=sum(A1:A3)+stdevP(B1:B2)+stdev(C1:C2)");
  EXPECT_EQ(TranslateSheetFunctions("=varianceP(A1:A2)*variance(A1:A2)/racine(2)"),
            "=varP(A1:A2)*var(A1:A2)/sqrt(2)");

  CellRef r;
  // Column letters are read regardless of case; row 0, a missing column and a missing row are
  // refused.
  ASSERT_TRUE(ParseCellRef("b12", r));
  EXPECT_EQ(r.column, 2);
  EXPECT_EQ(r.row, 12);
  EXPECT_FALSE(ParseCellRef("B0", r));
  EXPECT_FALSE(ParseCellRef("12", r));
  EXPECT_FALSE(ParseCellRef("B", r));
  // Column 28 is 26 + 2, which gives AB.
  EXPECT_EQ(CellName(28, 3), "AB3");
}

TEST(ValueTable, SavedAndCopiedText) {
  const CellTextFn text = [](int c, int r) {
    return std::string(1, char('a' + c - 1)) + std::to_string(r);
  };
  // The expected lines show that a selection over columns 1 to 3 writes only columns 1 and 3, each
  // value followed by ';', while a single-column selection writes bare values.
  EXPECT_EQ(SavedSelectionLines({{1, 1, 3, 2}}, text),
            (std::vector<std::string>{"a1;c1;", "a2;c2;"}));
  EXPECT_EQ(SavedSelectionLines({{2, 1, 2, 2}}, text), (std::vector<std::string>{"b1", "b2"}));
  // With two selections, the expected lines pair column 1 of the first with column 3 of the
  // second, row by row from each one's top, and stop after two lines.
  EXPECT_EQ(SavedSelectionLines({{1, 1, 1, 3}, {3, 5, 4, 6}}, text),
            (std::vector<std::string>{"a1;c5;", "a2;c6;"}));
  // No selection writes nothing.
  EXPECT_TRUE(SavedSelectionLines({}, text).empty());
  // The extension is replaced, or a new one is appended when the only dot is in a folder name.
  EXPECT_EQ(WithTextExtension("/tmp/data.csv"), "/tmp/data.txt");
  EXPECT_EQ(WithTextExtension("/tmp.d/data"), "/tmp.d/data.txt");
  // Tabs separate the columns, and every row, the last one included, ends with a newline.
  EXPECT_EQ(TabSeparatedText({1, 1, 2, 2}, text), "a1\tb1\na2\tb2\n");
}

} // namespace

namespace {

// Drawing runs at every repaint: the regression's failure is told once, then
// marked on the curve in the lists.
TEST_F(AnalysisTest, FailureRaisedWhileDrawingIsToldOnceAndMarked) {
  GCCourbe* zero = list({{0, 0, 0}, {1, 1, 1}, {2, 2, 4}});
  // Model 12 on data with an ordinate of 0 fails, as in the failure test above.
  auto* e = static_cast<GCOperUnaire*>(window.add(MakeRegressionCurve(*zero, lastRecords, 12, {}, next++, 1)));
  Canvas canvas(&image);
  // Four repaints of the whole window, each of them drawing the failing curve.
  for (int paint = 0; paint < 4; ++paint) window.drawAll(canvas, frame, false);
  // Only the first repaint tells the error.
  EXPECT_EQ(messages, std::vector<std::string>{"erreur 4 : Calculs impossibles"});
  bool marked = false;
  // The curve's line in the list of 'U' curves, found by its number, carries the problem text.
  for (const std::string& line : window.listByKinds("U"))
    if (CandidateNumber(line) == e->Numero)
      marked = line.find("(probl\xC3\xA8me : erreur 4 : Calculs impossibles)") != std::string::npos;
  EXPECT_TRUE(marked);
  // Still marked after further repaints that tell nothing.
  window.drawAll(canvas, frame, false);
  // The mark is kept on the curve itself, and the message count is still one.
  EXPECT_EQ(ProblemMark(e->Problem), " (probl\xC3\xA8me : erreur 4 : Calculs impossibles)");
  EXPECT_EQ(messages.size(), 1u);
}

} // namespace
