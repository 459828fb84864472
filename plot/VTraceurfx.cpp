/*
 * A plot without a window: the plane holds the bounds and size, the view settings sit beside it,
 * and DrawTo renders the whole view into any rectangle of a canvas. Size and bound setters
 * re-derive the frame mode and the automatic steps, and each step change is reported through
 * OnGradChange. DrawTo never draws with Plane_ itself: it copies the plane and the objects into a
 * temporary plane sized to the rectangle, so drawing leaves the stored plane unchanged.
 */
#include "VTraceurfx.h"

#include "PlotDocument.h"

#include <cmath>

TVirtualTraceurfx::TVirtualTraceurfx() {
  Font.Name = QStringLiteral("Miriam Fixed");
  Font.Size = 8;
  Font.Bold = true;
  Font.Color = clNavy;
  Plane_.SetWidth(100);
  Plane_.SetHeight(100);
  Plane_.SetXRange(-2.5, 2.5);
  Plane_.SetYRange(-2.5, 2.5);
  // The grid colour is derived from the background, so every change of background goes through
  // SetCouleurFond to keep the two matched.
  Plane_.GridColor = TTraceurfx::GridColorFor(CouleurFond_);
}

void TVirtualTraceurfx::SetWidth(int w) {
  // A size of at least one pixel keeps the scales finite; the frame mode is reapplied first, so
  // the automatic steps are computed from the bounds it leaves.
  Plane_.SetWidth(std::max(w, 1));
  applyRepere();
  updateAutoGrad();
}

void TVirtualTraceurfx::SetHeight(int h) {
  Plane_.SetHeight(std::max(h, 1));
  applyRepere();
  updateAutoGrad();
}

void TVirtualTraceurfx::SetCouleurFond(TColor c) {
  CouleurFond_ = c;
  Plane_.GridColor = TTraceurfx::GridColorFor(c);
}

void TVirtualTraceurfx::SetRepere(TOptionRepere v) {
  Repere_ = v;
  applyRepere();
}

void TVirtualTraceurfx::setBound(double v, bool alongX, bool low) {
  const double lo = low ? v : (alongX ? Xmin() : Ymin());
  const double hi = low ? (alongX ? Xmax() : Ymax()) : v;
  // The new bound is tested together with the opposite one still in place, so a refused value
  // changes nothing and raises no event.
  if (!TTraceurfx::ValidRange(lo, hi)) return;
  if (alongX) low ? Plane_.SetXmin(v) : Plane_.SetXmax(v);
  else low ? Plane_.SetYmin(v) : Plane_.SetYmax(v);
  // The steps follow the bound just set; applyRepere may then move the bounds again without
  // recomputing them.
  updateAutoGrad();
  applyRepere();
}

void TVirtualTraceurfx::SetXmin(double v) { setBound(v, true, true); }
void TVirtualTraceurfx::SetXmax(double v) { setBound(v, true, false); }
void TVirtualTraceurfx::SetYmin(double v) { setBound(v, false, true); }
void TVirtualTraceurfx::SetYmax(double v) { setBound(v, false, false); }

void TVirtualTraceurfx::SetPasGraduX(double v) {
  // NaN fails !(v > 0) and is refused like zero or a negative step; OnGradChange fires only for a
  // real change made by hand.
  if (AutoGrad_ || !(v > 0) || !std::isfinite(v) || v == PasGraduX_) return;
  PasGraduX_ = v;
  if (OnGradChange) OnGradChange(this);
}

void TVirtualTraceurfx::SetPasGraduY(double v) {
  if (AutoGrad_ || !(v > 0) || !std::isfinite(v) || v == PasGraduY_) return;
  PasGraduY_ = v;
  if (OnGradChange) OnGradChange(this);
}

void TVirtualTraceurfx::SetAutoGrad(bool v) {
  AutoGrad_ = v;
  updateAutoGrad();
}

void TVirtualTraceurfx::updateAutoGrad() {
  // With manual steps, bounds and size changes leave the steps and send no event.
  if (!AutoGrad_) return;
  PasGraduX_ = TTraceurfx::AutoStep(Xmax() - Xmin(), Width());
  PasGraduY_ = TTraceurfx::AutoStep(Ymax() - Ymin(), Height());
  if (OnGradChange) OnGradChange(this);
}

void TVirtualTraceurfx::applyRepere() {
  const int w = Width(), h = Height();
  double x0, x1, y0, y1;
  // RepereOrtho keeps both minima and gives y the x scale: at 200 x 100 pixels with 10 pixels per
  // x unit, x spans Xmin to Xmin + 20 and y spans Ymin to Ymin + 10.
  if (Repere_ == RepereOrtho) {
    x0 = Xmin();
    x1 = x0 + w / Plane_.ScaleX();
    y0 = Ymin();
    y1 = y0 + h / Plane_.ScaleX();
  } else if (Repere_ == RepereOrthoCentre) {
    // RepereOrthoCentre centres on the origin with the y scale on both axes: 100 pixels at 20 per
    // unit gives x from -2.5 to 2.5.
    x1 = w / (2 * Plane_.ScaleY());
    x0 = -x1;
    y1 = h / (2 * Plane_.ScaleY());
    y0 = -y1;
  } else {
    return;
  }
  // If either derived range is refused, both bounds stay as they were.
  if (!TTraceurfx::ValidRange(x0, x1) || !TTraceurfx::ValidRange(y0, y1)) return;
  Plane_.SetXRange(x0, x1);
  Plane_.SetYRange(y0, y1);
}

bool TVirtualTraceurfx::LoadFromFile(const QString& path) {
  plotdoc::Document d;
  // Unlike the plot view, no message is built; a failed load leaves this plot unchanged.
  if (!plotdoc::loadFile(path, d)) return false;
  plotdoc::applyDocument(*this, std::move(d));
  return true;
}

void TVirtualTraceurfx::DrawTo(::Canvas& canvas, const QRect& rect, bool border) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  canvas.setFont(Font);
  TMyPlan plan;
  // With true the sizes are copied too, and the new size below then sets the scales.
  plan.Assign(Plane_, true);
  plan.DotsPerMmX = Plane_.DotsPerMmX;
  plan.DotsPerMmY = Plane_.DotsPerMmY;
  plan.Canvas = &canvas;
  canvas.setClipRect(rect);
  plan.OffsetX = rect.left();
  plan.OffsetY = rect.top();
  // The bounds stay and the scales follow: the whole view fills the rectangle.
  plan.SetWidth(rect.width());
  plan.SetHeight(rect.height());
  canvas.setPen(CrayonAxes);
  drawFrame(plan);

  TGraphes copy(&plan);
  // A copy bound to the temporary plane, keeping its colours (false), so Graphes_ stays bound to
  // Plane_.
  copy.AssignFrom(Graphes_, false);
  copy.DrawAll();
  canvas.clearClip();

  if (border) {
    canvas.setPen(::Pen{clBlack, 1, PenStyle::Solid});
    canvas.setBrushStyle(BrushStyle::Clear);
    // QRect::right() is left + width - 1, hence the + 1 to reach past the last column and row.
    canvas.rectangle(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
  }
}

// As the plot view's frame, but hidden axes hide everything (grid included),
// the arrowheads are the small ones, labels are optional per axis, secondary
// ticks follow ShowGradSec alone and grid lines are 3w/2 wide.
void TVirtualTraceurfx::drawFrame(TMyPlan& plan) const {
  ::Canvas& c = *plan.Canvas;
  // The caller's pen width, changed by the graduations and restored at the end.
  const int w = c.pen().Width;
  c.setBrush(Brush{CouleurFond_, BrushStyle::Solid});
  c.fillRect(QRect(plan.OffsetX, plan.OffsetY, plan.Width(), plan.Height()));
  c.setBrushStyle(BrushStyle::Clear);
  if (!ShowAxes_) return;
  c.setPenStyle(PenStyle::Solid);
  // Ticks and grid go first so the axis line is drawn over them.
  drawGraduation(plan, w, true);
  c.setPenColor(plan.AxesColor);
  plan.DrawHLine(0, true, true);
  if (ShowNombresOX) drawLabels(plan, true);
  drawGraduation(plan, w, false);
  c.setPenColor(plan.AxesColor);
  plan.DrawVLine(0, true, true);
  if (ShowNombresOY) drawLabels(plan, false);
  c.setPenWidth(w);
}

void TVirtualTraceurfx::drawGraduation(TMyPlan& plan, int w, bool alongX) const {
  ::Canvas& c = *plan.Canvas;
  const double lo = alongX ? plan.Xmin() : plan.Ymin();
  const double hi = alongX ? plan.Xmax() : plan.Ymax();
  // When the origin lies strictly inside, index 0 is skipped: the axis itself stands there.
  const bool inside = lo < 0 && 0 < hi;
  // Plain variables rather than a structured binding: clang 14 refuses
  // lambdas that capture a binding.
  const TTraceurfx::Graduation g =
      TTraceurfx::GraduationOf(plan, alongX ? PasGraduX_ : PasGraduY_, alongX);
  const double sub = g.Sub, main = g.Main;
  const int h = g.Half;
  auto tick = [&](int half, double v) { TTraceurfx::DrawTick(plan, alongX, half, v); };
  auto eachPosition = [&](double s, auto&& draw) {
    double k0, k1;
    if (!TTraceurfx::TickIndices(lo, hi, s, inside, k0, k1)) return;
    for (double k = k0; k <= k1; ++k)
      if (!(inside && k == 0)) draw(k * s);
  };

  c.setPenColor(plan.AxesColor);
  if (plan.ShowGradSec) {
    // Integer division: with w = 2 the secondary ticks are 1 pixel wide along x and 0 along y.
    c.setPenWidth(alongX ? w / 2 : 3 * w / 8);
    eachPosition(sub, [&](double v) { tick(h, v); });
  }
  if (ShowGrille_) {
    c.setPenColor(plan.GridColor);
    c.setPenWidth(3 * w / 2);
    eachPosition(main, [&](double v) { alongX ? plan.DrawVLine(v) : plan.DrawHLine(v); });
  }
  c.setPenColor(plan.AxesColor);
  c.setPenWidth(w);
  eachPosition(main, [&](double v) { tick(3 * h / 2, v); });
}

// The plot view's labels: the same texts at the same positions.
void TVirtualTraceurfx::drawLabels(TMyPlan& plan, bool alongX) const {
  ::Canvas& c = *plan.Canvas;
  const double lo = alongX ? plan.Xmin() : plan.Ymin();
  const double hi = alongX ? plan.Xmax() : plan.Ymax();
  const double step = alongX ? PasGraduX_ : PasGraduY_;
  // An x step below 0.1 turns the x labels upright so that close labels do not overlap.
  const bool vertical = alongX && step < 0.1;
  const ::Font saved = c.font();
  if (vertical) TMyPlan::SetTextAngle(c, 90);
  for (const TTraceurfx::Label& l : TTraceurfx::Labels(lo, hi, step)) {
    const QSize e = c.textExtent(l.Text);
    if (alongX) {
      const QPoint p = plan.WorldToPixel(l.Position, 0);
      if (vertical) c.textOut(p.x() - e.height() / 2, p.y() + e.width() + 2 * plan.DotsPerMmY + 6, l.Text);
      else c.textOut(p.x() - e.width() / 2, p.y() + 2 * plan.DotsPerMmX + 6, l.Text);
    } else {
      const QPoint p = plan.WorldToPixel(0, l.Position);
      c.textOut(p.x() - e.width() - 2 * plan.DotsPerMmY - 6, p.y() - e.height() / 2, l.Text);
    }
  }
  // The canvas font is put back so that the angle does not carry over to later text.
  c.setFont(saved);
}
