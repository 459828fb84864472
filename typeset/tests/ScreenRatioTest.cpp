// Formulas and the commentary on a screen scaled above 100 %: drawn at the
// screen's device pixel ratio, covering the same logical area as at 1.
#include "MathExpress.h"
#include "RatioTesting.h"
#include "UnitLatex.h"
#include "unitMathView.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

class ScreenRatio : public ::testing::Test {
protected:
  void SetUp() override { resetMathSettings(); }
  void TearDown() override { resetMathSettings(); }
};

// The control at ratio 1, and at each checked ratio: same logical size and
// ink, a picture of the ratio's resolution that is more than the 1× one enlarged.
template <class Control> void checkControl(Control& control) {
  control.setPictureRatio(1);
  ASSERT_NE(control.picture(), nullptr);
  const QImage one = control.picture()->copy();
  const QSize size = control.size();
  const QRectF ink = inkBounds(one, qRgb(0, 0, 0), QRectF(QPointF(0, 0), size));
  ASSERT_FALSE(ink.isEmpty());
  for (double ratio : kCheckedRatios) {
    SCOPED_TRACE(ratio);
    control.setPictureRatio(ratio);
    const QImage& fine = *control.picture();
    EXPECT_EQ(fine.devicePixelRatio(), ratio);
    EXPECT_EQ(control.size(), size);
    EXPECT_EQ(TFormulaControl::logicalSize(fine), one.size());
    const QRectF at = inkBounds(fine, qRgb(0, 0, 0), QRectF(QPointF(0, 0), size));
    EXPECT_NEAR(at.left(), ink.left(), 1.0);
    EXPECT_NEAR(at.top(), ink.top(), 1.0);
    EXPECT_NEAR(at.right(), ink.right(), 1.0);
    EXPECT_NEAR(at.bottom(), ink.bottom(), 1.0);
    if (ratio != 1) {
      EXPECT_FALSE(isEnlargement(fine, one));
    }
  }
  control.setPictureRatio(1);
  EXPECT_TRUE(samePixels(*control.picture(), one)) << "the pixel rules hold at 1 as before";
}

TEST_F(ScreenRatio, TypedFormulas) {
  TMathExpress m;
  m.setFormule(QStringLiteral("rac(x^2+1)/(2x-3)"));
  checkControl(m);
}

TEST_F(ScreenRatio, MarkupFormulas) {
  TLatex l;
  l.setScript(QStringLiteral("{\\lim}_{x\\rightarrow+\\infty}\\frac{1}{x}=0"));
  checkControl(l);
}

TEST_F(ScreenRatio, Commentary) {
  TMathArabView view;
  view.resize(300, 200);
  view.show();
  view.AddRichText(QStringLiteral("aire <$>rac(x^2+1)/2</$> et <b>fin</b>"), true);
  view.setPictureRatio(1);
  const QImage one = view.Picture().copy();
  std::vector<QRect> boxes;
  for (int i = 0; i < view.BoxCount(); ++i)
    boxes.push_back(view.Box(i).Rect);
  const QRectF all(QPointF(0, 0), one.size());
  const QRectF ink = inkBounds(one, qRgb(0, 0, 0), all);
  ASSERT_FALSE(ink.isEmpty());
  for (double ratio : kCheckedRatios) {
    SCOPED_TRACE(ratio);
    view.setPictureRatio(ratio);
    const QImage& fine = view.Picture();
    EXPECT_EQ(fine.devicePixelRatio(), ratio);
    EXPECT_EQ(fine.size(), QSize(int(std::ceil(one.width() * ratio)), int(std::ceil(one.height() * ratio))));
    // Every box where it was, the ink over the same logical area.
    for (int i = 0; i < view.BoxCount(); ++i)
      EXPECT_EQ(view.Box(i).Rect, boxes[size_t(i)]) << "box " << i;
    const QRectF at = inkBounds(fine, qRgb(0, 0, 0), all);
    EXPECT_NEAR(at.left(), ink.left(), 1.0);
    EXPECT_NEAR(at.top(), ink.top(), 1.0);
    EXPECT_NEAR(at.right(), ink.right(), 1.0);
    EXPECT_NEAR(at.bottom(), ink.bottom(), 1.0);
    if (ratio != 1) {
      EXPECT_FALSE(isEnlargement(fine, one));
    }
  }
  view.setPictureRatio(1);
  EXPECT_TRUE(samePixels(view.Picture(), one));
}

// The controls follow the screen they are on (run with QT_SCALE_FACTOR=2 as well).
TEST_F(ScreenRatio, ControlsTakeTheScreensRatio) {
  TMathExpress m;
  m.setFormule(QStringLiteral("x^2"));
  m.show();
  TMathArabView view;
  view.resize(200, 100);
  view.show();
  view.AddRichText(QStringLiteral("<$>x^2</$>"), true);
  QApplication::processEvents();
  const qreal screen = m.devicePixelRatioF();
  EXPECT_EQ(m.picture()->devicePixelRatio(), screen);
  EXPECT_EQ(view.Picture().devicePixelRatio(), screen);
  EXPECT_EQ(m.grab().toImage().size(), m.picture()->size());
}

} // namespace
