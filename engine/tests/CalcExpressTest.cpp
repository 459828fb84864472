#include "CalcExpress.h"
#include <gtest/gtest.h>
TEST(Smoke, Builds) {
  TCalc c;
  EXPECT_EQ(c.Calc("1+1"), 2);
}
