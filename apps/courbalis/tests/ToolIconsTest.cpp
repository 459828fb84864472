// The tool bars' pictures: an enabled command always looks clearer than a
// disabled one, on every picture and on the main window's tool bars.
#include "ToolIcons.h"
#include "FormCourbalis.h"

#include <QAction>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

constexpr int kToolBarGrey = 239; // the light tool bar the pictures sit on

// How much a picture stands out from the tool bar: the mean difference of
// its pixels, laid over the bar, from the bar's grey (0 to 255).
double contrast(const QImage& picture) {
  const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
  double sum = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      const double a = qAlpha(c) / 255.0;
      for (int channel : {qRed(c), qGreen(c), qBlue(c)})
        sum += std::abs(a * channel + (1 - a) * kToolBarGrey - kToolBarGrey) / 3;
    }
  return sum / (img.width() * img.height());
}

// The pixels that stand out sharply from the bar: dark strokes, strong
// colours. A picture needs them to look available.
int strongPixels(const QImage& picture) {
  const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      const double a = qAlpha(c) / 255.0;
      for (int channel : {qRed(c), qGreen(c), qBlue(c)})
        if (std::abs(a * channel + (1 - a) * kToolBarGrey - kToolBarGrey) >= 100) {
          ++n;
          break;
        }
    }
  return n;
}

QImage shown(const QIcon& icon, bool enabled) {
  return icon.pixmap(24, 24, enabled ? QIcon::Normal : QIcon::Disabled).toImage();
}

} // namespace

TEST(ToolIcons, DisabledPicturesAreFadedGreysOfTheirPicture) {
  for (int i = 0; i <= static_cast<int>(ToolIcon::Save); ++i) {
    const QIcon icon = toolIcon(static_cast<ToolIcon>(i));
    const QImage normal = shown(icon, true);
    const QImage disabled = shown(icon, false).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(disabled.size(), normal.size()) << i;
    EXPECT_GT(contrast(normal), 2.5 * contrast(disabled)) << "icon " << i;
    EXPECT_GE(strongPixels(normal), 20) << "icon " << i;
    EXPECT_EQ(strongPixels(disabled), 0) << "icon " << i;
    bool shape = false;
    for (int y = 0; y < disabled.height(); ++y)
      for (int x = 0; x < disabled.width(); ++x) {
        const QRgb c = disabled.pixel(x, y);
        if (qAlpha(c) == 0) continue;
        shape = true;
        EXPECT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << "icon " << i << " grey";
        EXPECT_LT(qAlpha(c), 160) << "icon " << i << " faded";
        const double a = qAlpha(c) / 255.0;
        EXPECT_GE(a * qRed(c) + (1 - a) * kToolBarGrey, 180) << "icon " << i << " light";
      }
    EXPECT_TRUE(shape) << "icon " << i << " keeps its shape";
  }
}

// "Nouveau", the one file command available at start, once was a pale page
// while the disabled "Enregistrer sous" was the darkest picture of the bar.
TEST(ToolIcons, EnabledCommandsStandOutFromDisabledOnesOnTheToolBars) {
  QTemporaryDir dir;
  TFormCourbalis form(dir.filePath(QStringLiteral("courbalis.ini")), {});
  int weakestEnabled = 1 << 30, strongestDisabled = 0;
  int enabled = 0, disabled = 0;
  // Every command on the bars works now: one is switched off to compare.
  form.PDF1->setEnabled(false);
  for (QToolBar* bar : {form.ToolbarMain, form.ToolbarView})
    for (QAction* a : bar->actions()) {
      if (a->isSeparator() || a->icon().isNull()) continue;
      const int strong = strongPixels(shown(a->icon(), a->isEnabled()));
      if (a->isEnabled()) {
        weakestEnabled = std::min(weakestEnabled, strong);
        ++enabled;
      } else {
        strongestDisabled = std::max(strongestDisabled, strong);
        ++disabled;
      }
    }
  ASSERT_TRUE(form.Nouveau1->isEnabled());
  ASSERT_FALSE(form.PDF1->isEnabled());
  ASSERT_GT(enabled, 0);
  ASSERT_GT(disabled, 0);
  EXPECT_GE(weakestEnabled, 20);
  EXPECT_EQ(strongestDisabled, 0);
}
