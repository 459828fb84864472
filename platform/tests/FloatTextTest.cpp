/*
 * Checks two number-to-text conversions by running tables of cases through them. formatGeneral
 * writes a long double with a given count of significant digits and switches to a capital-E
 * exponent form when the number is too large or too small for the plain form. parseFloat accepts
 * only a whole plain number and leaves its output alone when it refuses the text.
 */
#include "FloatText.h"

#include <gtest/gtest.h>

struct GeneralCase {
  long double value;
  int digits;
  const char* text;
};

TEST(FloatText, GeneralFormat) {
  const GeneralCase cases[] = {
      {1.0L / 3.0L, 15, "0.333333333333333"},
      {2.0L / 3.0L, 15, "0.666666666666667"},
      {2.67L, 1, "3"},
      {0.25L, 1, "0.3"},
      {-0.25L, 1, "-0.3"},
      {13.4L, 1, "1E1"},
      {20, 1, "2E1"},
      {0.000001L, 15, "1E-6"},
      {0.00001L, 15, "0.00001"},
      {0.0000123L, 15, "0.0000123"},
      {0.0000099L, 15, "9.9E-6"},
      {0, 15, "0"},
      {-5, 15, "-5"},
      {100, 15, "100"},
      {1e15L, 15, "1E15"},
      {123456789012345.0L, 15, "123456789012345"},
      {1234567890123456.0L, 15, "1.23456789012346E15"},
      {2.5L, 15, "2.5"},
      {-1e300L, 15, "-1E300"},
      {9.96L, 2, "10"},
      {99.96L, 3, "100"},
      {999.6L, 3, "1E3"},
      {0.1L, 15, "0.1"},
  };
  // Rounding can add a digit and so change the form. 9.96 at 2 digits rounds to 10, which still
  // fits in the plain form. 999.6 at 3 digits rounds to 1000, which needs four digits and becomes
  // "1E3".
  for (const auto& c : cases)
    EXPECT_EQ(formatGeneral(c.value, c.digits), c.text) << "digits " << c.digits;
}

// Spaces around the number are accepted. A decimal comma, trailing text, a doubled sign, "nan" and
// a value too large for a double ("1e99999") are refused.
TEST(FloatText, ParseAcceptsOnlyPlainNumbers) {
  struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5},   {" -2 ", true, -2},  {"2E3", true, 2000}, {"+4", true, 4},
      {"1e-2", true, 0.01}, {"2,5", false, 0},   {"", false, 0},      {"abc", false, 0},
      {"1.5x", false, 0},   {"1e99999", false, 0}, {"+-1", false, 0}, {"nan", false, 0},
  };
  for (const auto& c : cases) {
    // The sentinel -123 shows whether a refused text left v unchanged.
    double v = -123;
    EXPECT_EQ(parseFloat(c.text, v), c.ok) << c.text;
    if (c.ok) EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    else EXPECT_EQ(v, -123) << c.text;
  }
}
