/*
 * Checks the text that the number formatting helpers write for doubles. It covers the general
 * conversion governed by the DisplayDecimals global, the six display formats, nearest fractions,
 * and the helpers that put parameter values into formula text. The fixture resets the shared
 * globals DisplayWidth, DisplayDecimals, ParamValues and PersonalParams before and after each
 * test, so a test that changes them cannot leak its settings into the next one.
 */
#include "NumberFormat.h"
#include "Formula.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

using namespace relvista;

namespace {

class NumberFormatTest : public ::testing::Test {
protected:
  // Width 10 and 5 decimals are the settings that every expected text below assumes, unless a test
  // changes them itself.
  void SetUp() override {
    DisplayWidth = 10;
    DisplayDecimals = 5;
    ParamValues.fill(0.0);
    PersonalParams.clear();
  }
  // Restoring after the test as well means later suites in the same binary, which read the same
  // globals, never see a test's changed settings.
  void TearDown() override { SetUp(); }
};

struct Case {
  double x;
  const char* text;
};

TEST_F(NumberFormatTest, GeneralConversion) {
  // With 5 decimals, 0.00001 still fits as fixed text while 0.000001 needs scientific form. An
  // integer mantissa keeps its point, as in 1.E-6, and negative zero is written without a sign.
  const Case cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {0.5, "0.5"},
      {2.5, "2.5"},
      {3, "3"},
      {-3, "-3"},
      {1.0 / 3.0, "0.33333"},
      {-2.0 / 3.0, "-0.66667"},
      {123456.789, "123456.789"},
      {0.00001, "0.00001"},
      {0.000001, "1.E-6"},
      {0.000001234, "1.234E-6"},
      {-0.0000001, "-1.E-7"},
      {0.00000123456789, "1.23456E-6"},
      {1.5e-300, "1.5E-300"},
      {1e17, "100000000000000000"},
      {2.5e20, "2.5E+20"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatReal(c.x), c.text) << c.x;
}

TEST_F(NumberFormatTest, DecimalsSettingApplies) {
  // With 2 decimals the switch to scientific form moves: 0.001 has no nonzero digit in two places,
  // so it becomes 1.E-3, while 8 decimals keep 0.00000123 fixed.
  DisplayDecimals = 2;
  EXPECT_EQ(FormatReal(1.0 / 3.0), "0.33");
  EXPECT_EQ(FormatReal(0.001), "1.E-3");
  EXPECT_EQ(FormatReal(0.00123), "1.23E-3");
  DisplayDecimals = 8;
  EXPECT_EQ(FormatReal(0.00000123), "0.00000123");
}

TEST_F(NumberFormatTest, IgnoresTheCLocale) {
  // Qt sets the C locale from the environment; a French one must not give commas.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // The name is copied because the string that setlocale returns may be overwritten by the next
  // setlocale call.
  const std::string saved = previous ? previous : "C";
  // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
  if (std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr) GTEST_SKIP() << "no French locale";
  EXPECT_EQ(FormatReal(2.5), "2.5");
  EXPECT_EQ(FormatRealAs(FormatScientific, 12345), "1.2345E+4");
  // The checks above are EXPECT, not ASSERT, so this restore still runs when they fail.
  std::setlocale(LC_ALL, saved.c_str());
}

struct FormatCase {
  int format;
  double x;
  const char* text;
};

TEST_F(NumberFormatTest, DisplayFormats) {
  const FormatCase cases[] = {
      {FormatGeneral, 0.5, "0.5"},
      {FormatGrouped, 1234567.5, "1 234 567.5"},
      {FormatGrouped, -1234.25, "-1 234.25"},
      {FormatGrouped, 999, "999"},
      {FormatGrouped, 2.5, "2.5"},
      {FormatScientific, 12345, "1.2345E+4"},
      {FormatScientific, 0.002, "2E-3"},
      {FormatScientific, 1, "1E+0"},
      {FormatScientific, -2.5, "-2.5E+0"},
      {FormatScientific, 1.25e-10, "1.25E-10"},
      {FormatEngineering, 12345, "12.345E3"},
      {FormatEngineering, 0.002, "2E-3"},
      {FormatEngineering, -4.5e7, "-45E6"},
      {FormatEngineering, 5, "5E0"},
      {FormatPercent, 0.125, "12.5%"},
      {FormatPercent, -1, "-100%"},
      {FormatFraction, 0.5, "1/2"},
      {FormatFraction, 0.75, "3/4"},
      {FormatFraction, 2, "2"},
      {FormatFraction, -1.5, "-3/2"},
      {FormatFraction, 1.0 / 3.0, "1/3"},
      {FormatFraction, 3.141592653589793, "355/113"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatRealAs(c.format, c.x), c.text) << c.format << " " << c.x;
  // Each format index from 0 through 5 must write a tiny value of either sign as a bare 0.
  for (int format = 0; format <= 5; ++format) {
    EXPECT_EQ(FormatRealAs(format, 1e-12), "0") << format;
    EXPECT_EQ(FormatRealAs(format, -1e-12), "0") << format;
  }
}

// What rounds to zero has no sign, and the written engineering mantissa stays in
// [1, 1000) even when rounding or repeated scaling would carry it to 1000.
TEST_F(NumberFormatTest, DisplayFormatsAtTheirRoundingEdges) {
  // Grouped keeps 5 decimals: -0.000004 rounds to zero and loses its sign, while -0.000006 rounds
  // to -0.00001. In engineering form 999.9999999 rounds to 1000 and must become 1E3 rather than
  // 1000E0.
  const FormatCase cases[] = {
      {FormatGrouped, -2.5e-8, "0"},
      {FormatGrouped, -0.000004, "0"},
      {FormatGrouped, -0.000006, "-0.00001"},
      {FormatGrouped, -1000.000001, "-1 000"},
      {FormatEngineering, 999.9999999, "1E3"},
      {FormatEngineering, -999.9999999, "-1E3"},
      {FormatEngineering, 999.99, "999.99"  "E0"},
      {FormatEngineering, 1e300, "1E300"},
      {FormatEngineering, 1e-9, "1E-9"},
      {FormatEngineering, 0.0009999999999, "1E-3"},
      {FormatEngineering, 1000, "1E3"},
      {FormatEngineering, 1e-11, "10E-12"},
      {FormatEngineering, 1.7976931348623157e308, "179.76931E306"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatRealAs(c.format, c.x), c.text) << c.format << " " << c.x;
  // Every engineering text over a sweep of magnitudes has a mantissa in [1, 1000)
  // and an exponent that is a multiple of 3.
  for (int e = -11; e <= 305; ++e) {
    // Mantissas made of nines round up across a power of ten. The top exponent 305 keeps
    // 999.9999999e305 below the largest double.
    for (double m : {1.0, 9.999999999, 99.99999999, 999.9999999, 5.5}) {
      const double x = m * std::pow(10.0, e);
      const std::string s = FormatRealAs(FormatEngineering, x);
      const auto E = s.find('E');
      ASSERT_NE(E, std::string::npos) << x << " " << s;
      const double mantissa = std::stod(s.substr(0, E));
      EXPECT_GE(mantissa, 1.0) << x << " " << s;
      EXPECT_LT(mantissa, 1000.0) << x << " " << s;
      EXPECT_EQ(std::stoi(s.substr(E + 1)) % 3, 0) << s;
    }
  }
}

TEST_F(NumberFormatTest, NearestFraction) {
  Fraction f = NearestFraction(0.125);
  EXPECT_EQ(f.numerator, 1);
  EXPECT_EQ(f.denominator, 8);
  f = NearestFraction(-0.6);
  EXPECT_EQ(f.numerator, -3);
  EXPECT_EQ(f.denominator, 5);
  // No fraction small enough within the precision: the value rounded, over 1.
  f = NearestFraction(1e-8);
  EXPECT_EQ(f.numerator, 0);
  EXPECT_EQ(f.denominator, 1);
  // sqrt(2)*1000 is 1414.2135..., and 19799/14 is 1414.2142...; 3e-7 maps to 1/3333333, which is
  // 3.0000003e-7.
  f = NearestFraction(std::sqrt(2.0) * 1000);
  EXPECT_EQ(f.numerator, 19799);
  EXPECT_EQ(f.denominator, 14);
  f = NearestFraction(3e-7);
  EXPECT_EQ(f.numerator, 1);
  EXPECT_EQ(f.denominator, 3333333);
}

TEST_F(NumberFormatTest, TextHelpers) {
  EXPECT_EQ(RepeatText("ab", 3), "ababab");
  EXPECT_EQ(RepeatText("ab", 0), "");
  EXPECT_EQ(ReplaceWord("x+x*x", "x", "(t)"), "(t)+(t)*(t)");
  EXPECT_EQ(ReplaceWord("abc", "", "z"), "abc");
}

TEST_F(NumberFormatTest, PutParamValues) {
  // Index 0 holds 2, index 1 holds -1.5, index 2 holds 0.25 and index 9 holds 3. Negative values
  // are put in parentheses, and lower-case names are replaced too.
  ParamValues = {2, -1.5, 0.25, 0, 0, 0, 0, 0, 0, 3};
  EXPECT_EQ(PutParamValues("A*X+B"), "2*X+(-1.5)");
  EXPECT_EQ(PutParamValues("a*abs(x)+c"), "2*abs(x)+0.25");
  EXPECT_EQ(PutParamValues("A1+P''+A''"), "(-1.5)+0.25+0.25");
  // Only whole names are replaced, so X, RD, EXP and PI stay as written while the lone P becomes
  // 3.
  EXPECT_EQ(PutParamValues("X*RD+EXP(P)+PI"), "X*RD+EXP(3)+PI");
  // A personal parameter is matched without regard to case, and its formula 2*3 is put in as its
  // value 6.
  PersonalParams.push_back({"Omega", "2*3"});
  EXPECT_EQ(PutParamValues("SIN(omega*T)+A"), "SIN(6*T)+2");
}

} // namespace
