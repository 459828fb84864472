// Pixel rounding stands in for std::lround: the same integer for every value
// a pixel coordinate can take, halves and the doubles next to them above all.
#include "PixelRound.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

TEST(PixelRound, GivesWhatLroundGives) {
  const double halfBelow = std::nextafter(0.5, 0.0); // 0.49999999999999994: 0.5 added to it rounds up to 1
  const double values[] = {0.0,      -0.0,        0.5,           -0.5,         1.5,          -1.5,
                           2.5,      -2.5,        halfBelow,     -halfBelow,   std::nextafter(1.5, 2.0),
                           1e6,      -1e6,        999999.5,      -999999.5,    4503599627370495.5,
                           4503599627370497.0,    -4503599627370497.0,         1e15 + 0.5,  0.25,
                           -0.75,    1e-300,      -1e-300};
  for (double v : values) EXPECT_EQ(roundHalfAway(v), std::lround(v)) << v;
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> any(-2e6, 2e6);
  for (int i = 0; i < 200000; ++i) {
    // Quarters and halves are where rounding goes wrong; the rest at random.
    const double v = i % 2 ? any(rng) : std::round(any(rng) * 4) / 4;
    ASSERT_EQ(roundHalfAway(v), std::lround(v)) << v;
  }
}
