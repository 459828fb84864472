// The stepped domain every curve, its dialog and the window file size their
// work by: the count of values for each axis kind and the random flag, at and
// past the limit, and the definitions it refuses before anything is made.
#include "CurveState.h"
#include "GCCourbe.h"
#include "GCRepere.h"
#include "ModelMessages.h"
#include "SteppedDomain.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

constexpr double Max = static_cast<double>(MaxCurvePoints);

TEST(SteppedDomainTest, CountAtAndPastTheLimitForEachAxisKindAndRandomFlag) {
  struct Case {
    const char* what;
    bool log, random;
    double start, end, step;
    bool fits;
    double values; // how many values are made when it fits
  } cases[] = {
      // Arithmetic: the values below the end, then the end itself.
      {"arith at the limit", false, false, 0, Max - 1, 1, true, Max},
      {"arith one past", false, false, 0, Max, 1, false, 0},
      {"arith far past", false, false, -5, 5, 1e-12, false, 0},
      // Random: ROUND((end - start) / step) values.
      {"random at the limit", false, true, 0, Max, 1, true, Max},
      {"random one past", false, true, 0, Max + 1, 1, false, 0},
      {"random far past", false, true, 1, 1e6, 1e-6, false, 0},
      // Logarithmic: the step grows tenfold with each decade (five decades of 9/step values).
      {"log under the limit", true, false, 1, 1e5, 45 / (0.9 * Max), true, -1},
      {"log past the limit", true, false, 1, 1e5, 45 / (1.1 * Max), false, 0},
      {"log far past", true, false, 1, 1e6, 1e-6, false, 0},
      {"log few", true, false, 1, 1000, 1, true, 28},
      // The random flag keeps its count on a logarithmic axis: no reservation of 10^12 values.
      {"log random far past", true, true, 1, 1e6, 1e-6, false, 0},
      {"log random at the limit", true, true, 1, 1 + Max, 1, true, Max},
      // A start that is not positive cannot run by decades: stepped as on an arithmetic axis.
      {"log from zero", true, false, 0, Max - 1, 1, true, Max},
      {"log from zero past", true, false, 0, Max, 1, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SteppedDomain d;
    d.Start = k.start, d.End = k.end, d.Step = k.step, d.LogAxis = k.log, d.Random = k.random;
    std::vector<double> v;
    EXPECT_EQ(d.values(v), k.fits);
    EXPECT_EQ(d.fits(), k.fits);
    EXPECT_LE(v.size(), static_cast<std::size_t>(MaxCurvePoints));
    if (!k.fits) {
      EXPECT_TRUE(v.empty());
      EXPECT_GT(d.count(), Max);
    } else if (k.values >= 0) {
      EXPECT_EQ(static_cast<double>(v.size()), k.values);
    }
    // The estimate that words the refusal stays close to what is made.
    if (k.fits) {
      EXPECT_NEAR(d.count(), static_cast<double>(v.size()), 0.01 * static_cast<double>(v.size()) + 2);
    }
  }
}

TEST(SteppedDomainTest, DecadesMultiplyTheStep) {
  SteppedDomain d;
  d.Start = 1, d.End = 100, d.Step = 3, d.LogAxis = true;
  std::vector<double> v;
  ASSERT_TRUE(d.values(v));
  EXPECT_EQ(v, (std::vector<double>{1, 4, 7, 10, 40, 70, 100}));
}

TEST(SteppedDomainTest, IntegrationStepsBothWays) {
  EXPECT_EQ(EquationSteps(0, -5, 5, 0.5), 20);
  EXPECT_EQ(EquationSteps(10, -5, 5, 0.5), 30); // from beyond the end: backwards only
  EXPECT_EQ(SystemSteps(0, -1, 1, 0.3), 6);     // TRUNC(1 / 0.3) = 3 each way
  EXPECT_TRUE(IntegrationFits(Max - 1, 4));
  EXPECT_FALSE(IntegrationFits(Max, 1));
  EXPECT_FALSE(IntegrationFits(1.9e6, 16)); // within the points, past the evaluations
}

// A y=f(x) curve drawn at random on a logarithmic x axis from 1 to 1e6 by
// 1e-6 once reserved 10^12 values and aborted: now refused in French, at once.
TEST(SteppedDomainTest, CurvesOnALogarithmicAxisAreRefusedPastTheLimit) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  CurveState.WorkFolder = dir.path().toStdString();
  std::vector<std::string> messages;
  ShowModelMessage = [&](const std::string& m) { messages.push_back(m); };
  GCRepere frame(1, 401, 401);
  frame.GrH.Echelle = ScaleLog;
  ASSERT_TRUE(frame.setRanges("1", "1E6", "-5", "5"));
  QImage image(401, 401, QImage::Format_RGB32);
  Canvas canvas(&image);
  int number = 1;
  for (bool random : {true, false}) {
    SCOPED_TRACE(random);
    messages.clear();
    GCY c('Y', number++, 1);
    c.setLabels("X", "");
    c.Debut = "1", c.Fin = "1E6", c.Pas = "1E-6";
    c.Aleatoire = random;
    EXPECT_FALSE(c.draw(canvas, frame));
    EXPECT_TRUE(c.Points.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Trop de points pour " + c.Nom + " : le pas 1E-6 donnerait ", 0), 0u) << messages[0];
  }
  ShowModelMessage = nullptr;
}

} // namespace
