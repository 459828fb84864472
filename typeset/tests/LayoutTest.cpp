#include "UnitMathexpress.h"

#include <gtest/gtest.h>

TEST(Smoke, Renders) {
  resetMathSettings();
  FormulaTree root(CreateRoot(clBlack, clWhite));
  ParseMarkup(root.get(), QStringLiteral("\\frac{-b+\\sqrt{{b}^{2}-4ac}}{2a}"), false);
  Render(root.get());
  EXPECT_GT(root->width, 0);
}
