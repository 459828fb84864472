// The line editor's reading of typed equations into ax + by + c = 0.
#include "LineEquation.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* text;
  LineEquationStatus status;
  double a, b, c;
};

const Case cases[] = {
    {"y=x+1", LineEquationStatus::Ok, -1, 1, -1},
    {"x=3", LineEquationStatus::Ok, 1, 0, -3}, // vertical
    {"y=2", LineEquationStatus::Ok, 0, 1, -2}, // horizontal
    {"x+5(1+y)-7=10x+4", LineEquationStatus::Ok, -9, 5, -6},
    {"  2x - 3 =  y ", LineEquationStatus::Ok, 2, -1, -3},
    {"Y=2X", LineEquationStatus::Ok, -2, 1, 0}, // capitals are x and y
    {"3y/2=x", LineEquationStatus::Ok, -1, 1.5, 0},
    {"x/3+y/7=1", LineEquationStatus::Ok, 1.0 / 3, 1.0 / 7, -1},
    // Not the equation of a line: never the line through some of its points.
    {"y=x^2", LineEquationStatus::NotLinear, 0, 0, 0},
    {"x*y+x=y", LineEquationStatus::NotLinear, 0, 0, 0},
    {"y=abs(x)", LineEquationStatus::NotLinear, 0, 0, 0},
    {"y=sin(x)", LineEquationStatus::NotLinear, 0, 0, 0},
    {"2x+3y", LineEquationStatus::NoEqualSign, 0, 0, 0},
    {"", LineEquationStatus::NoEqualSign, 0, 0, 0},
    {"x=x", LineEquationStatus::Malformed, 0, 0, 0}, // a = b = 0
    {"2=3", LineEquationStatus::Malformed, 0, 0, 0},
    {"=3", LineEquationStatus::Malformed, 0, 0, 0},
    {"y=", LineEquationStatus::Malformed, 0, 0, 0},
    {"y=ln(x)", LineEquationStatus::Malformed, 0, 0, 0}, // fails at (0,0)
    {"y=1/x", LineEquationStatus::Malformed, 0, 0, 0},
    // Sides the check refuses, with its message.
    {"y=x+", LineEquationStatus::Refused, 0, 0, 0},
    {"y=z", LineEquationStatus::Refused, 0, 0, 0},       // unknown variable
    {"y=2t+1", LineEquationStatus::Refused, 0, 0, 0},    // would be a name of the store
    {"y=sqrt(x)", LineEquationStatus::Refused, 0, 0, 0}, // "rac"
    {"x=y=1", LineEquationStatus::Refused, 0, 0, 0},     // split at the first "="
};

TEST(LineEquation, ReadsCoefficientsOrTellsWhatIsWrong) {
  for (const Case& c : cases) {
    const LineEquation r = readLineEquation(c.text);
    EXPECT_EQ(r.Status, c.status) << c.text;
    EXPECT_EQ(r.Message.empty(), c.status != LineEquationStatus::Refused) << c.text;
    if (c.status != LineEquationStatus::Ok || r.Status != LineEquationStatus::Ok) continue;
    EXPECT_DOUBLE_EQ(r.A, c.a) << c.text;
    EXPECT_DOUBLE_EQ(r.B, c.b) << c.text;
    EXPECT_DOUBLE_EQ(r.C, c.c) << c.text;
  }
}

TEST(LineEquation, CoefficientsBeyondDoublesAreRefusedNotTurnedIntoInfinity) {
  // Each side is finite in extended precision but its slope is not a double.
  EXPECT_EQ(readLineEquation("y=10^4000*x").Status, LineEquationStatus::Malformed);
  EXPECT_EQ(readLineEquation("y=10^300*x").Status, LineEquationStatus::Ok);
}

} // namespace
