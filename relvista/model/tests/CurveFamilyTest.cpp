// Automatic families: sizes and the values of each member.
#include "CurveFamily.h"

#include <gtest/gtest.h>

using namespace relvista;

TEST(CurveFamily, MixedRadixMembers) {
  AutoFamily f;
  f.Start[0] = 0, f.Step[0] = 0.5, f.Max[0] = 1; // a: 0, 0.5, 1
  f.Start[1] = 0, f.Step[1] = 1, f.Max[1] = 2;   // b: 0, 1, 2
  f.Start[2] = 7, f.Step[2] = 0, f.Max[2] = 100; // an increment of 0: one value
  f.compute();
  ASSERT_EQ(f.Size, 9);
  struct Case {
    long long k;
    double a, b;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{3, 0.5, 0}, Case{8, 1, 2}}) {
    const auto v = f.member(c.k);
    EXPECT_DOUBLE_EQ(v[0], c.a) << c.k;
    EXPECT_DOUBLE_EQ(v[1], c.b) << c.k;
    EXPECT_DOUBLE_EQ(v[2], 7) << c.k;
  }
}

TEST(CurveFamily, SizesBoundedAndOddInputs) {
  AutoFamily f;
  f.compute();
  EXPECT_EQ(f.Size, 1);
  f.Start[0] = 5, f.Step[0] = 1, f.Max[0] = 0; // maximum below the start
  f.compute();
  EXPECT_EQ(f.Size, 1);
  f.Start[0] = 0, f.Step[0] = 1e-300, f.Max[0] = 1e300; // would be astronomically many
  f.compute();
  EXPECT_EQ(f.Size, -1);
  for (int i = 0; i < 10; ++i) f.Start[i] = 0, f.Step[i] = 1, f.Max[i] = 3; // 4^10
  f.compute();
  EXPECT_EQ(f.Size, -1);
  EXPECT_EQ(ParamLetter(4), 'g');
  EXPECT_EQ(ParamLetter(9), 'p');
}
