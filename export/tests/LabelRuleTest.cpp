// One rule writes the graduation labels wherever a plot is drawn: the plot
// view (window, image export, printing, command-line export) and the
// off-screen plot of the open dialog's preview.
#include "Canvas.h"
#include "Traceurfx.h"
#include "VTraceurfx.h"

#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList texts(double lo, double hi, double step) {
  QStringList t;
  for (const TTraceurfx::Label& l : TTraceurfx::Labels(lo, hi, step))
    t << l.Text;
  return t;
}

TEST(LabelRule, TextsCarryTheDigitsOfTheirStep) {
  const struct {
    double Lo, Hi, Step;
    const char* Texts;
  } cases[] = {
      {0.3, 10.2, 0.5, "0.5 1 1.5 2 2.5 3 3.5 4 4.5 5 5.5 6 6.5 7 7.5 8 8.5 9 9.5 10"},
      {-1.2, 1.2, 0.5, "-1 -0.5 0.5 1"},
      {-0.12, 0.27, 0.05, "-0.1 -0.05 0.05 0.1 0.15 0.2 0.25"},
      {0.3, 20.5, 2.5, "2.5 5 7.5 10 12.5 15 17.5 20"},
      {0.004, 0.0105, 0.002, "0.004 0.006 0.008 0.01"},
      // Whole numbers with all their digits, not 1E1.
      {-25, 45, 10, "-20 -10 10 20 30 40"},
      {50, 1250, 200, "200 400 600 800 1000 1200"},
      {0.5e6, 3.2e6, 1e6, "1000000 2000000 3000000"},
      {1e16, 4e16, 1e16, "1E16 2E16 3E16 4E16"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(texts(c.Lo, c.Hi, c.Step).join(' ').toStdString(), c.Texts) << c.Step;
}

// The preview writes its labels as the plot view does. Its frame differs
// (small arrowheads, grid width), so the pictures are compared where only
// labels are drawn: left of the y axis's ticks, with the x axis out of view.
TEST(LabelRule, ThePreviewWritesTheLabelsOfThePlotView) {
  const struct {
    double Xmin, Xmax, Ymin, Ymax, Step;
  } cases[] = {{-3, 10.3, 0.3, 10.2, 0.5}, {-0.1, 0.3, 0.02, 0.43, 0.05}};
  for (const auto& c : cases) {
    const QSize size(420, 520);
    TTraceurfx view;
    view.SetAutoGrad(false);
    view.SetXmin(c.Xmin);
    view.SetXmax(c.Xmax);
    view.SetYmax(c.Ymax);
    view.SetYmin(c.Ymin);
    view.SetPasGraduX(c.Step);
    view.SetPasGraduY(c.Step);
    TVirtualTraceurfx preview;
    preview.SetWidth(size.width());
    preview.SetHeight(size.height());
    preview.SetAutoGrad(false);
    preview.SetXmin(c.Xmin);
    preview.SetXmax(c.Xmax);
    preview.SetYmax(c.Ymax);
    preview.SetYmin(c.Ymin);
    preview.SetPasGraduX(c.Step);
    preview.SetPasGraduY(c.Step);
    preview.ShowNombresOX = preview.ShowNombresOY = true;
    ASSERT_EQ(view.Bounds(), (TBounds{preview.Xmin(), preview.Xmax(), preview.Ymin(), preview.Ymax()}));

    QImage fromView(size, QImage::Format_RGB32), fromPreview(size, QImage::Format_RGB32);
    {
      ::Canvas canvas(&fromView);
      canvas.setFont(view.PlotFont());
      canvas.setPen(view.CrayonAxes());
      TMyPlan plan;
      plan.Assign(view.Plane(), false);
      plan.SetWidth(size.width());
      plan.SetHeight(size.height());
      plan.Canvas = &canvas;
      view.DrawFrame(plan);
    }
    {
      ::Canvas canvas(&fromPreview);
      preview.DrawTo(canvas, QRect(QPoint(0, 0), size), false);
    }
    TMyPlan plan;
    plan.Assign(view.Plane(), false);
    plan.SetWidth(size.width());
    plan.SetHeight(size.height());
    const int axis = plan.WorldToPixel(0, 0).x();
    const QRect labels(0, 0, axis - 8, size.height());
    int inked = 0;
    for (int y = labels.top(); y <= labels.bottom(); ++y)
      for (int x = labels.left(); x <= labels.right(); ++x) {
        ASSERT_EQ(fromView.pixel(x, y), fromPreview.pixel(x, y)) << "step " << c.Step << " at " << x << "," << y;
        inked += fromView.pixel(x, y) != fromView.pixel(0, 0);
      }
    EXPECT_GT(inked, 100) << "the labels are drawn";
  }
}

} // namespace
