#include "Traceurfx.h"

#include "FloatText.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

std::function<bool(TTraceurfx&)> TTraceurfx::AxesEditorHook;

namespace {

const QString kCaption = QStringLiteral("Courbalis");

// Keeps Redraw quiet for a group of changes and gives back the caller's
// state afterwards, so that a bracket opened by the caller stays open.
class SuspendGuard {
public:
  explicit SuspendGuard(TTraceurfx& t) : t_(t), old_(t.Suspended()) { t_.SetSuspended(true); }
  ~SuspendGuard() { t_.SetSuspended(old_); }
  SuspendGuard(const SuspendGuard&) = delete;
  SuspendGuard& operator=(const SuspendGuard&) = delete;

private:
  TTraceurfx& t_;
  bool old_;
};

} // namespace

// ---------------------------------------------------------------------------
// Construction and static helpers
// ---------------------------------------------------------------------------

TTraceurfx::TTraceurfx(QWidget* parent) : QWidget(parent), Graphes_(&Plane_) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true); // the world position is reported without a button
  PlotFont_.Name = QStringLiteral("Miriam Fixed");
  PlotFont_.Size = 8;
  PlotFont_.Bold = true;
  PlotFont_.Color = clNavy;

  resize(100, 100);
  Plane_.SetWidth(100);
  Plane_.SetHeight(100);
  // An orthonormal frame centred on the origin, 20 pixels per unit.
  const double halfX = 100 / (2 * 20.0), halfY = 100 / (2 * 20.0);
  setPlaneX(-halfX, halfX);
  setPlaneY(-halfY, halfY);
  InitialBounds_ = PreviousBounds_ = Bounds();
  Plane_.GridColor = GridColorFor(CouleurFond_);
  Drawing_ = newDrawing(DrawingRatio());
  Render();
}

TTraceurfx::~TTraceurfx() = default;

// The share of the range that the size allows (a tenth from 400 pixels, a
// fifth from 200, a half from 100, else the whole range), taken up to the
// next 1, 2 or 5 times a power of ten: the labels of such a step are short
// and exact, and never denser than that share allows.
double TTraceurfx::AutoStep(double range, int pixels) {
  const double share = pixels >= 400   ? range / 10
                       : pixels >= 200 ? range / 5
                       : pixels >= 100 ? range / 2
                                       : range;
  if (!(share > 0) || !std::isfinite(share)) return share;
  double power = std::pow(10.0, std::floor(std::log10(share)));
  // log10 may land a hair off an exact power of ten.
  if (power > share * (1 + 1e-9)) power /= 10;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= share * (1 - 1e-9)) return m * power;
  return 10 * power;
}

int TTraceurfx::StepResolution(double step) {
  if (!(step > 0) || !std::isfinite(step)) return 0;
  const int lead = static_cast<int>(std::floor(std::log10(step)));
  // The coarsest power of ten that the step is a whole multiple of, within
  // the rounding of its decimal text; at most MaxStepDigits digits.
  for (int e = lead + 1; e > lead + 1 - MaxStepDigits; --e) {
    const double q = step / std::pow(10.0, e);
    if (q >= 0.5 && std::fabs(q - std::round(q)) <= 1e-9 * q) return e;
  }
  return lead + 1 - MaxStepDigits;
}

QString TTraceurfx::LabelText(double position, double step) {
  const int e = StepResolution(step);
  const double unit = std::pow(10.0, e);
  const double m = std::round(position / unit);
  if (m == 0 || !std::isfinite(m)) return QStringLiteral("0");
  // As many significant digits as the position has down to the step's
  // resolution: neighbouring labels always differ and each one is its
  // position to the last digit shown.
  int digits = static_cast<int>(std::floor(std::log10(std::fabs(m)))) + 1;
  // A whole number is written with all its digits (10, 20, not 1E1, 2E1),
  // as far as the general format writes them without an exponent.
  if (e > 0) digits = std::min(digits + e, 15);
  return QString::fromStdString(formatGeneral(static_cast<long double>(m) * unit, digits));
}

// The multiples k·step to draw on [lo, hi]: all of them within the closed
// range when the origin is outside it, only those strictly inside when the
// origin is inside (the caller skips k = 0 then). Works on the indices rather
// than by accumulated addition, so that a step lost in the magnitude of the
// bounds cannot stall the loop. False when there is nothing sensible to
// draw: a step that is not positive, or more positions than MaxTicks.
bool TTraceurfx::TickIndices(double lo, double hi, double step, bool strict, double& first,
                             double& last) {
  if (!(step > 0) || !std::isfinite(step)) return false;
  double a = std::ceil(lo / step);
  double b = std::floor(hi / step);
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  if (b - a > MaxTicks) return false;
  // The quotients are rounded: put each end on the right side of its bound.
  auto before = [&](double k) { return strict ? k * step <= lo : k * step < lo; };
  auto after = [&](double k) { return strict ? k * step >= hi : k * step > hi; };
  if (before(a))
    a += 1;
  else if (!before(a - 1))
    a -= 1;
  if (after(b))
    b -= 1;
  else if (!after(b + 1))
    b += 1;
  first = a;
  last = b;
  return true;
}

TTraceurfx::Graduation TTraceurfx::GraduationOf(const TMyPlan& plan, double step, bool alongX) {
  const double pixels = step * (alongX ? plan.ScaleX() : plan.ScaleY());
  const int n = pixels >= 90 ? 10 : pixels >= 45 ? 5 : 1;
  const double sub = step / n;
  return {sub, n * sub, (alongX ? plan.DotsPerMmX : plan.DotsPerMmY) / 2 + 3};
}

void TTraceurfx::DrawTick(TMyPlan& plan, bool alongX, int half, double v) {
  if (alongX) {
    plan.DrawTickX(half, v, 0);
    return;
  }
  ::Canvas& c = *plan.Canvas;
  const QPoint p = plan.WorldToPixel(0, v);
  c.moveTo(p.x() - half, p.y());
  c.lineTo(p.x() + half - 1, p.y());
  c.lineTo(p.x() - half, p.y());
}

std::vector<TTraceurfx::Label> TTraceurfx::Labels(double lo, double hi, double step) {
  std::vector<Label> labels;
  const bool inside = lo < 0 && 0 < hi;
  double k0, k1;
  if (!TickIndices(lo, hi, step, inside, k0, k1)) return labels;
  for (double k = k0; k <= k1; ++k) {
    if (inside && k == 0) continue; // the origin carries no label
    labels.push_back({k * step, LabelText(k * step, step)});
  }
  return labels;
}

TColor TTraceurfx::GridColorFor(TColor background) {
  return rgbColor(std::abs(128 - colorRed(background)), std::abs(128 - colorGreen(background)),
                  std::abs(128 - colorBlue(background)));
}

bool TTraceurfx::ValidRange(double lo, double hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi)) return false;
  constexpr double maxBound = 1e100;
  if (std::fabs(lo) > maxBound || std::fabs(hi) > maxBound) return false;
  // One sample per pixel column must still move x, or the curve sampling
  // would never reach the right border.
  const double range = hi - lo;
  const double magnitude = std::max(std::fabs(lo), std::fabs(hi));
  return range >= 1e-100 && range >= magnitude * 1e-10;
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

void TTraceurfx::SetCouleurFond(TColor c) {
  if (c == CouleurFond_) return;
  CouleurFond_ = c;
  Plane_.GridColor = GridColorFor(c);
  Redraw();
}

void TTraceurfx::SetCrayonAxes(const ::Pen& pen) {
  if (pen == CrayonAxes_) return;
  CrayonAxes_ = pen;
  Redraw();
}

void TTraceurfx::SetShowGrille(bool v) {
  if (v == ShowGrille_) return;
  ShowGrille_ = v;
  Redraw();
}

void TTraceurfx::SetRepere(TOptionRepere v) {
  if (v == Repere_) return;
  Repere_ = v;
  ApplyRepere();
  Redraw();
}

// A bound set by the user is first corrected by the frame mode, so that the
// event reports the bound actually shown and the automatic steps follow the
// range actually shown.
void TTraceurfx::SetBound(double v, double low, double high, void (TMyPlan::*set)(double),
                          double (TTraceurfx::*shown)() const, const TNotifyEventXmin& event) {
  if (v == (this->*shown)() || !ValidRange(low, high)) return;
  (Plane_.*set)(v);
  ApplyRepere();
  if (event) event(this, (this->*shown)());
  UpdateAutoGrad();
  Redraw();
}

void TTraceurfx::SetXmin(double v) {
  SetBound(v, v, Xmax(), &TMyPlan::SetXmin, &TTraceurfx::Xmin, OnXminChange);
}
void TTraceurfx::SetXmax(double v) {
  SetBound(v, Xmin(), v, &TMyPlan::SetXmax, &TTraceurfx::Xmax, OnXmaxChange);
}
void TTraceurfx::SetYmin(double v) {
  SetBound(v, v, Ymax(), &TMyPlan::SetYmin, &TTraceurfx::Ymin, OnYminChange);
}
void TTraceurfx::SetYmax(double v) {
  SetBound(v, Ymin(), v, &TMyPlan::SetYmax, &TTraceurfx::Ymax, OnYmaxChange);
}

void TTraceurfx::SetPasGraduX(double v) {
  if (AutoGrad_ || !(v > 0) || !std::isfinite(v) || v == PasGraduX_) return;
  PasGraduX_ = v;
  Redraw();
  if (OnGradChange) OnGradChange(this);
}

void TTraceurfx::SetPasGraduY(double v) {
  if (AutoGrad_ || !(v > 0) || !std::isfinite(v) || v == PasGraduY_) return;
  PasGraduY_ = v;
  Redraw();
  if (OnGradChange) OnGradChange(this);
}

void TTraceurfx::SetAutoGrad(bool v) {
  if (v == AutoGrad_) return;
  AutoGrad_ = v;
  UpdateAutoGrad();
  Redraw();
}

void TTraceurfx::SetShowAxes(bool v) {
  if (v == ShowAxes_) return;
  ShowAxes_ = v;
  Redraw();
}

void TTraceurfx::SetAxesColor(TColor c) {
  if (c == Plane_.AxesColor) return;
  Plane_.AxesColor = c;
  Redraw();
}

void TTraceurfx::SetShowGradSec(bool v) {
  if (v == Plane_.ShowGradSec) return;
  Plane_.ShowGradSec = v;
  Redraw();
}

void TTraceurfx::SetPixelFormat(TPixelFormat f) {
  if (f == PixelFormat_) return;
  PixelFormat_ = f;
  Redraw();
}

void TTraceurfx::SetPlotFont(const ::Font& f) {
  if (f == PlotFont_) return;
  PlotFont_ = f;
  Redraw();
}

void TTraceurfx::SetBoxZoom(bool v) {
  setTool(Tool::BoxZoom, v);
}
void TTraceurfx::SetMoveX(bool v) {
  setTool(Tool::MoveX, v);
}
void TTraceurfx::SetMoveY(bool v) {
  setTool(Tool::MoveY, v);
}
void TTraceurfx::SetMoveXY(bool v) {
  setTool(Tool::MoveXY, v);
}
void TTraceurfx::SetZoomAxeX(bool v) {
  setTool(Tool::ZoomAxeX, v);
}
void TTraceurfx::SetZoomAxeY(bool v) {
  setTool(Tool::ZoomAxeY, v);
}
void TTraceurfx::SetZoomAxeXY(bool v) {
  setTool(Tool::ZoomAxeXY, v);
}

void TTraceurfx::setTool(Tool t, bool on) {
  if ((Tool_ == t) == on) return;
  Tool_ = on ? t : Tool::None;
  if (BoxDragging_) {
    // A zoom box abandoned half-way must not stay on the picture.
    releaseDrawing();
    Drawing_ = SavedDrawing_;
    update();
  }
  BoxDragging_ = false;
  SavedDrawing_ = QImage();
  updateCursor();
}

void TTraceurfx::updateCursor() {
  switch (Tool_) {
  case Tool::None:
    unsetCursor();
    break;
  case Tool::BoxZoom:
    setCursor(Qt::CrossCursor);
    break;
  case Tool::MoveX:
  case Tool::MoveY:
  case Tool::MoveXY:
    setCursor(Qt::OpenHandCursor);
    break;
  case Tool::ZoomAxeX:
    setCursor(Qt::SizeHorCursor);
    break;
  case Tool::ZoomAxeY:
    setCursor(Qt::SizeVerCursor);
    break;
  case Tool::ZoomAxeXY:
    setCursor(Qt::SizeAllCursor);
    break;
  }
}

// ---------------------------------------------------------------------------
// Bounds on the plane
// ---------------------------------------------------------------------------

bool TTraceurfx::setPlaneX(double lo, double hi) {
  if (!ValidRange(lo, hi)) return false;
  Plane_.SetXRange(lo, hi);
  return true;
}

bool TTraceurfx::setPlaneY(double lo, double hi) {
  if (!ValidRange(lo, hi)) return false;
  Plane_.SetYRange(lo, hi);
  return true;
}

// The tools' pans fire only the events of the axis that moved, and each
// event inside the bracket: a handler reading the other bound sees it as
// it will be shown.
bool TTraceurfx::panBy(double dx, double dy) {
  bool moved = false;
  SuspendGuard guard(*this);
  if (dx != 0 && setPlaneX(Xmin() + dx, Xmax() + dx)) {
    moved = true;
    if (OnXminChange) OnXminChange(this, Xmin());
    if (OnXmaxChange) OnXmaxChange(this, Xmax());
  }
  if (dy != 0 && setPlaneY(Ymin() + dy, Ymax() + dy)) {
    moved = true;
    if (OnYminChange) OnYminChange(this, Ymin());
    if (OnYmaxChange) OnYmaxChange(this, Ymax());
  }
  return moved;
}

void TTraceurfx::fireBounds() {
  if (OnXminChange) OnXminChange(this, Xmin());
  if (OnXmaxChange) OnXmaxChange(this, Xmax());
  if (OnYminChange) OnYminChange(this, Ymin());
  if (OnYmaxChange) OnYmaxChange(this, Ymax());
}

void TTraceurfx::ApplyRepere() {
  applyRepere(Plane_.ScaleX(), Plane_.ScaleY());
}

void TTraceurfx::applyRepere(double scaleX, double scaleY) {
  const int w = Plane_.Width(), h = Plane_.Height();
  double x0, x1, y0, y1;
  switch (Repere_) {
  case RepereQcq:
    return;
  case RepereOrtho:
    x0 = Xmin();
    x1 = x0 + w / scaleX;
    y0 = Ymin();
    y1 = y0 + h / scaleX;
    break;
  case RepereOrthoCentre:
    x1 = w / (2 * scaleY);
    x0 = -x1;
    y1 = h / (2 * scaleY);
    y0 = -y1;
    break;
  default:
    return;
  }
  if (!ValidRange(x0, x1) || !ValidRange(y0, y1)) return;
  setPlaneX(x0, x1);
  setPlaneY(y0, y1);
}

void TTraceurfx::UpdateAutoGrad() {
  if (!AutoGrad_) return;
  PasGraduX_ = AutoStep(Xmax() - Xmin(), Plane_.Width());
  PasGraduY_ = AutoStep(Ymax() - Ymin(), Plane_.Height());
  if (OnGradChange) OnGradChange(this);
}

// ---------------------------------------------------------------------------
// Rendering
// ---------------------------------------------------------------------------

void TTraceurfx::Redraw() {
  if (Suspended_) return;
  Render();
  update();
}

void TTraceurfx::Render() {
  if (Drawing_.isNull()) return;
  renderWith(drawingPainter(), true);
}

void TTraceurfx::RedrawOver() {
  if (Suspended_) return;
  // A zoom box being dragged is on the picture: the next rendering will do.
  if (BoxDragging_) return;
  if (!DrawOver || !OverBaseValid_ || OverBase_.size() != Drawing_.size() ||
      OverBase_.format() != Drawing_.format()) {
    Redraw();
    return;
  }
  // The painter first: opening it detaches the picture from any copy taken,
  // so that the copy keeps its pixels.
  QPainter* painter = drawingPainter();
  std::memcpy(Drawing_.bits(), OverBase_.constBits(), size_t(Drawing_.sizeInBytes()));
  ::Canvas canvas(painter);
  startCanvas(canvas, BrushStyle::Clear);
  DrawOver(Plane_);
  Plane_.Canvas = nullptr;
  update();
}

// Logical coordinates throughout: at a ratio above 1 the painter scales, so
// lines, curves and labels cover the same logical area, with text and slopes
// drawn at the finer resolution.
void TTraceurfx::startCanvas(::Canvas& canvas, BrushStyle background) {
  canvas.setFont(PlotFont_);
  canvas.setBrush(Brush{CouleurFond_, background});
  ::Pen pen = CrayonAxes_;
  pen.Width = 2;
  canvas.setPen(pen);
  Plane_.Canvas = &canvas;
}

void TTraceurfx::renderWith(QPainter* painter, bool keepBase) {
  ::Canvas canvas(painter);
  startCanvas(canvas, BrushStyle::Solid);
  DrawFrame(Plane_);
  if (DrawUnder) DrawUnder(Plane_);
  Graphes_.DrawAll();
  if (keepBase) {
    OverBaseValid_ = DrawOver != nullptr && KeepOverBase;
    if (OverBaseValid_) {
      // Copied into the picture kept from the last time: a rendering then
      // allocates nothing more. The raster painter writes straight into the
      // pixels, so they are complete here.
      if (OverBase_.size() != Drawing_.size() || OverBase_.format() != Drawing_.format() ||
          !OverBase_.isDetached())
        OverBase_ = QImage(Drawing_.size(), Drawing_.format());
      OverBase_.setDevicePixelRatio(Drawing_.devicePixelRatio());
      std::memcpy(OverBase_.bits(), Drawing_.constBits(), size_t(Drawing_.sizeInBytes()));
    } else {
      OverBase_ = QImage();
    }
  }
  if (DrawOver) DrawOver(Plane_);
  Plane_.Canvas = nullptr; // the canvas ends with this call
}

// Opening a painter costs four heap allocations (the painter, its state and
// the state's brush): kept open, a redraw allocates nothing once the first has
// run. A copy taken while it is open (an export, a saved picture) is a deep
// one; should the picture ever share its pixels all the same, the painter is
// reopened, which detaches them, so that the copy keeps what it was given.
QPainter* TTraceurfx::drawingPainter() {
  if (Painter_ && (!Painter_->isActive() || !Drawing_.isDetached())) Painter_.reset();
  if (!Painter_) Painter_ = std::make_unique<QPainter>(&Drawing_);
  QPainter* p = Painter_.get();
  p->setClipping(false);
  p->resetTransform();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->setOpacity(1.0);
  p->setRenderHint(QPainter::Antialiasing, false);
  p->setRenderHint(QPainter::TextAntialiasing, false);
  return p;
}

void TTraceurfx::releaseDrawing() { Painter_.reset(); }

qreal TTraceurfx::DrawingRatio() const {
  return DrawingRatio_ > 0 ? DrawingRatio_ : devicePixelRatioF();
}

void TTraceurfx::SetDrawingRatio(qreal ratio) {
  DrawingRatio_ = ratio;
  applySize(Plane_.Width(), Plane_.Height());
}

QImage TTraceurfx::newDrawing(qreal ratio) const {
  const int w = std::max(Plane_.Width(), 1), h = std::max(Plane_.Height(), 1);
  QImage image(int(std::ceil(w * ratio)), int(std::ceil(h * ratio)), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(toQColor(CouleurFond_));
  return image;
}

QImage TTraceurfx::Picture() {
  if (Drawing_.devicePixelRatio() == 1) return Drawing_;
  QImage picture = newDrawing(1);
  {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    renderWith(&painter);
  }
  return picture;
}

void TTraceurfx::DrawFrame(TMyPlan& plan) const {
  ::Canvas* c = plan.Canvas;
  if (!c) return;
  const int w = c->pen().Width;
  c->setBrush(Brush{CouleurFond_, BrushStyle::Solid});
  c->fillRect(QRect(plan.OffsetX, plan.OffsetY, plan.Width(), plan.Height()));
  c->setBrushStyle(BrushStyle::Clear);

  if (ShowAxes_) {
    c->setPenStyle(PenStyle::Solid);
    drawGraduation(plan, w, true);
    plan.DrawHLine(0, true, false);
    drawGraduation(plan, w, false);
    plan.DrawVLine(0, true, false);
    // The labels come last, each on a patch of the background: a grid line
    // through a label's middle would make it unreadable.
    drawLabelsX(plan);
    drawLabelsY(plan);
    c->setBrushStyle(BrushStyle::Clear);
  } else if (ShowGrille_) {
    drawGraduation(plan, w, true);
    drawGraduation(plan, w, false);
  }
  c->setPenWidth(w);
  c->setPenColor(plan.AxesColor);
}

// Secondary ticks belong to the axes: with the axes hidden none are drawn,
// on either axis and wherever the origin lies. The grid does not depend on
// the axes.
void TTraceurfx::drawGraduation(TMyPlan& plan, int w, bool alongX) const {
  ::Canvas& c = *plan.Canvas;
  const double lo = alongX ? plan.Xmin() : plan.Ymin();
  const double hi = alongX ? plan.Xmax() : plan.Ymax();
  const bool inside = lo < 0 && 0 < hi;
  // Plain variables rather than a structured binding: clang 14 refuses
  // lambdas that capture a binding.
  const Graduation g = GraduationOf(plan, alongX ? PasGraduX_ : PasGraduY_, alongX);
  const double sub = g.Sub, main = g.Main;
  const int h = g.Half;
  auto tick = [&](int half, double v) { DrawTick(plan, alongX, half, v); };
  // Grid lines across their axis, as the ticks.
  auto gridLine = [&](double v) {
    if (alongX)
      plan.DrawVLine(v);
    else
      plan.DrawHLine(v);
  };
  // Every position of the step in view, the origin left out when inside.
  auto eachPosition = [&](double s, auto&& draw) {
    double k0, k1;
    if (!TickIndices(lo, hi, s, inside, k0, k1)) return false;
    for (double k = k0; k <= k1; ++k)
      if (!(inside && k == 0)) draw(k * s);
    return true;
  };

  c.setPenColor(plan.AxesColor);
  if (plan.ShowGradSec && ShowAxes_) {
    c.setPenWidth(alongX ? w / 2 : 3 * w / 8);
    eachPosition(sub, [&](double v) { tick(h, v); });
  }
  if (ShowGrille_) {
    c.setPenColor(plan.GridColor);
    c.setPenWidth(3 * w / 4);
    eachPosition(main, gridLine);
  }
  if (!ShowAxes_) {
    // The grid line through the origin stands in for the hidden axis.
    c.setPenColor(plan.GridColor);
    c.setPenWidth(3 * w / 4);
    gridLine(0);
    c.setPenWidth(w);
    return;
  }
  c.setPenColor(plan.AxesColor);
  c.setPenWidth(w);
  eachPosition(main, [&](double v) { tick(3 * h / 2, v); });
}

namespace {

// The labels of the last few axes drawn: a redraw of the same view writes the
// same texts, and making them allocates.
const std::vector<TTraceurfx::Label>& cachedLabels(double lo, double hi, double step) {
  struct Entry {
    double Lo = 0, Hi = 0, Step = 0;
    bool Set = false;
    std::vector<TTraceurfx::Label> Labels;
  };
  static thread_local Entry entries[4];
  static thread_local unsigned next = 0;
  for (Entry& e : entries)
    if (e.Set && e.Lo == lo && e.Hi == hi && e.Step == step) return e.Labels;
  Entry& e = entries[next++ % 4];
  e = {lo, hi, step, true, TTraceurfx::Labels(lo, hi, step)};
  return e.Labels;
}

} // namespace

void TTraceurfx::drawLabelsX(TMyPlan& plan) const {
  ::Canvas& c = *plan.Canvas;
  const double step = PasGraduX_;
  const bool vertical = step < 0.1;
  const ::Font saved = c.font();
  if (vertical) TMyPlan::SetTextAngle(c, 90);
  c.setBrush(Brush{CouleurFond_, BrushStyle::Solid});
  for (const Label& l : cachedLabels(plan.Xmin(), plan.Xmax(), step)) {
    const QSize e = c.textExtent(l.Text);
    const QPoint p = plan.WorldToPixel(l.Position, 0);
    if (vertical)
      c.textOut(p.x() - e.height() / 2, p.y() + e.width() + 2 * plan.DotsPerMmY + 6, l.Text);
    else
      c.textOut(p.x() - e.width() / 2, p.y() + 2 * plan.DotsPerMmX + 6, l.Text);
  }
  c.setFont(saved);
}

void TTraceurfx::drawLabelsY(TMyPlan& plan) const {
  ::Canvas& c = *plan.Canvas;
  c.setBrush(Brush{CouleurFond_, BrushStyle::Solid});
  for (const Label& l : cachedLabels(plan.Ymin(), plan.Ymax(), PasGraduY_)) {
    const QSize e = c.textExtent(l.Text);
    const QPoint p = plan.WorldToPixel(0, l.Position);
    c.textOut(p.x() - e.width() - 2 * plan.DotsPerMmY - 6, p.y() - e.height() / 2, l.Text);
  }
}

// ---------------------------------------------------------------------------
// Qt events
// ---------------------------------------------------------------------------

void TTraceurfx::paintEvent(QPaintEvent* event) {
  // Moved to a screen of another ratio: drawn again for it.
  if (Drawing_.devicePixelRatio() != DrawingRatio()) applySize(Plane_.Width(), Plane_.Height());
  // Only the finished picture is copied: exposing never renders.
  QPainter p(this);
  const QRectF r = event->rect();
  const qreal ratio = Drawing_.devicePixelRatio();
  p.drawImage(r, Drawing_, QRectF(r.topLeft() * ratio, r.size() * ratio));
}

void TTraceurfx::resizeEvent(QResizeEvent* event) {
  applySize(event->size().width(), event->size().height());
}

void TTraceurfx::applySize(int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  const qreal ratio = DrawingRatio();
  const QSize device(int(std::ceil(w * ratio)), int(std::ceil(h * ratio)));
  const bool repaint = Drawing_.size() != device || Drawing_.devicePixelRatio() != ratio;
  if (repaint) {
    releaseDrawing();
    Drawing_ = QImage(device, QImage::Format_RGB32);
    Drawing_.setDevicePixelRatio(ratio);
    Drawing_.fill(toQColor(CouleurFond_));
  }
  if (w == Plane_.Width() && h == Plane_.Height()) {
    if (repaint && !BoxDragging_) Redraw();
    return;
  }
  const TBounds before = Bounds();
  // The frame modes keep the scales shown before the resize.
  const double scaleX = Plane_.ScaleX(), scaleY = Plane_.ScaleY();
  Plane_.SetWidth(w);
  Plane_.SetHeight(h);
  applyRepere(scaleX, scaleY);
  if (Bounds() != before) fireBounds();
  UpdateAutoGrad(); // the automatic steps depend on the size
  Redraw();
}

void TTraceurfx::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (BoxZoom() && event->button() == Qt::LeftButton && !BoxDragging_) {
    SavedDrawing_ = Drawing_.copy();
    BoxStart_ = p;
    BoxDragging_ = true;
    BoxShown_ = false;
  }
  // The middle button pans whatever the tool, which stays as it is.
  if (event->button() == Qt::MiddleButton && !BoxDragging_) {
    MiddlePanning_ = true;
    MiddlePanRecorded_ = false;
    MiddleLast_ = p;
    setCursor(Qt::ClosedHandCursor);
  }
  LastMouse_ = p;
}

void TTraceurfx::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (MiddlePanning_ && !(event->buttons() & Qt::MiddleButton)) {
    // The release went elsewhere (another window took the mouse).
    MiddlePanning_ = false;
    updateCursor();
  }
  if (MiddlePanning_ && p != MiddleLast_) {
    const TBounds before = Bounds();
    const double dx = (Xmax() - Xmin()) / Plane_.Width() * (MiddleLast_.x() - p.x());
    const double dy = (Ymax() - Ymin()) / Plane_.Height() * (p.y() - MiddleLast_.y());
    if (panBy(dx, dy)) {
      // The whole drag is one view to go back to: the one it started from.
      if (!MiddlePanRecorded_) {
        recordView(before);
        MiddlePanRecorded_ = true;
      }
      Redraw();
    }
    MiddleLast_ = p;
  } else if (event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier) {
    drag(p);
  }
  // Reported once the drag is applied: while panning, the readout names the
  // point held under the cursor, not where it was one motion step before.
  const QPointF world = Plane_.PixelToWorld(p.x(), p.y());
  if (OnCursChange) OnCursChange(this, world.x(), world.y());
}

void TTraceurfx::drag(QPoint p) {
  const int w = Plane_.Width(), h = Plane_.Height();
  switch (Tool_) {
  case Tool::None:
    return;
  case Tool::MoveX:
  case Tool::MoveY:
  case Tool::MoveXY: {
    if (p == LastMouse_) return;
    const bool alongX = Tool_ != Tool::MoveY, alongY = Tool_ != Tool::MoveX;
    const double dx = alongX ? (Xmax() - Xmin()) / w * (LastMouse_.x() - p.x()) : 0;
    const double dy = alongY ? (Ymax() - Ymin()) / h * (LastMouse_.y() - p.y()) : 0;
    panBy(dx, -dy);
    Redraw();
    LastMouse_ = p;
    return;
  }
  case Tool::BoxZoom: {
    if (!BoxDragging_ || SavedDrawing_.isNull()) return;
    // Restore the saved picture in place: no new picture per move.
    ::Canvas c(drawingPainter());
    c.painter()->setCompositionMode(QPainter::CompositionMode_Source);
    c.drawImage(0, 0, SavedDrawing_);
    c.painter()->setCompositionMode(QPainter::CompositionMode_SourceOver);
    c.setPen(::Pen{0xFFFFFFu - CouleurFond_, 1, PenStyle::Dot});
    const int l = BoxStart_.x(), t = BoxStart_.y(), r = p.x(), b = p.y();
    c.moveTo(l, t);
    c.lineTo(r, t);
    c.lineTo(r, b);
    c.lineTo(l, b);
    c.lineTo(l, t);
    BoxShown_ = true;
    update();
    return;
  }
  case Tool::ZoomAxeX:
  case Tool::ZoomAxeY:
  case Tool::ZoomAxeXY: {
    if (p == LastMouse_) return;
    const bool alongX = Tool_ != Tool::ZoomAxeY, alongY = Tool_ != Tool::ZoomAxeX;
    const double dx = alongX ? (Xmax() - Xmin()) / w * (LastMouse_.x() - p.x()) : 0;
    const double dy = alongY ? (Ymax() - Ymin()) / h * (LastMouse_.y() - p.y()) : 0;
    // A range that would close up or explode is refused axis by axis.
    bool changed = false;
    if (dx != 0) changed |= setPlaneX(Xmin() - dx, Xmax() + dx);
    if (dy != 0) changed |= setPlaneY(Ymin() + dy, Ymax() - dy);
    if (changed) {
      UpdateAutoGrad();
      fireBounds();
      Redraw();
    }
    LastMouse_ = p;
    return;
  }
  }
}

void TTraceurfx::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && MiddlePanning_) {
    MiddlePanning_ = false;
    updateCursor(); // the tool's own cursor again
    return;
  }
  if (event->button() == Qt::LeftButton && BoxZoom() && BoxDragging_)
    boxZoomRelease(event->position().toPoint());
}

// A wheel notch (120) is one step of the zoom buttons, around the cursor; a
// touchpad's small deltas add up to notches, and turning back starts afresh.
void TTraceurfx::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) {
    event->ignore();
    return;
  }
  event->accept();
  if ((WheelRest_ > 0) != (delta > 0)) WheelRest_ = 0;
  WheelRest_ += delta;
  // A burst from a fast wheel is taken up to a few steps at once; the rest
  // is dropped rather than zooming on for ever.
  constexpr int MaxStepsAtOnce = 8;
  int steps = std::min(std::abs(WheelRest_) / 120, MaxStepsAtOnce);
  if (steps == 0) return;
  const bool in = WheelRest_ > 0;
  WheelRest_ = in ? WheelRest_ % 120 : -(-WheelRest_ % 120);
  bool changed = false;
  {
    SuspendGuard guard(*this);
    for (; steps > 0; --steps) {
      const TBounds before = Bounds();
      if (!zoomAround(event->position(), in ? 3.0 / 5 : 5.0 / 3)) break;
      recordView(before);
      changed = true;
    }
    if (changed) {
      SetRepere(RepereQcq);
      UpdateAutoGrad();
    }
  }
  if (!changed) return;
  fireBounds();
  Redraw();
}

bool TTraceurfx::zoomAround(QPointF pixel, double factor) {
  const double x = Xmin() + pixel.x() / Plane_.ScaleX();
  const double y = Ymax() - pixel.y() / Plane_.ScaleY();
  const double x0 = x - (x - Xmin()) * factor, x1 = x + (Xmax() - x) * factor;
  const double y0 = y - (y - Ymin()) * factor, y1 = y + (Ymax() - y) * factor;
  if (!ValidRange(x0, x1) || !ValidRange(y0, y1)) return false;
  setPlaneX(x0, x1);
  setPlaneY(y0, y1);
  return true;
}

// One graduation step keeps the labels at their places; a step that would
// jump more than half the view or crawl less than a hundredth of it (a
// manual step far from the view's size) gives way to a tenth of the view.
double TTraceurfx::arrowStep(bool alongX) const {
  const double range = alongX ? Xmax() - Xmin() : Ymax() - Ymin();
  const double step = alongX ? PasGraduX_ : PasGraduY_;
  if (step >= range / 100 && step <= range / 2) return step;
  return range / 10;
}

void TTraceurfx::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  // "+" comes with Shift on many layouts.
  if ((key == Qt::Key_Plus || key == Qt::Key_Minus) && (mods & ~Qt::ShiftModifier) == 0) {
    if (key == Qt::Key_Plus)
      ZoomIn();
    else
      ZoomOut();
    return;
  }
  double dx = 0, dy = 0;
  if (mods == Qt::NoModifier) {
    switch (key) {
    case Qt::Key_Left:
      dx = -arrowStep(true);
      break;
    case Qt::Key_Right:
      dx = arrowStep(true);
      break;
    case Qt::Key_Up:
      dy = arrowStep(false);
      break;
    case Qt::Key_Down:
      dy = -arrowStep(false);
      break;
    default:
      break;
    }
  }
  if (dx == 0 && dy == 0) {
    QWidget::keyPressEvent(event); // to the window: F1 and the shortcuts
    return;
  }
  const TBounds before = Bounds();
  if (panBy(dx, dy)) {
    recordView(before);
    Redraw();
  }
}

void TTraceurfx::boxZoomRelease(QPoint p) {
  BoxDragging_ = false;
  // The dotted rectangle leaves the picture whatever happens next.
  if (!SavedDrawing_.isNull()) {
    releaseDrawing();
    Drawing_ = SavedDrawing_;
    SavedDrawing_ = QImage();
    update();
  }
  LastMouse_ = p;
  // A box never shown (dragged with another button or a modifier key held)
  // zooms nowhere.
  if (!BoxShown_) return;
  const int w = Plane_.Width(), h = Plane_.Height();
  const int left = std::clamp(std::min(BoxStart_.x(), p.x()), 0, w);
  const int right = std::clamp(std::max(BoxStart_.x(), p.x()), 0, w);
  const int top = std::clamp(std::min(BoxStart_.y(), p.y()), 0, h);
  const int bottom = std::clamp(std::max(BoxStart_.y(), p.y()), 0, h);
  if (right == left || bottom == top) return;
  if (right - left <= 3) {
    showMessage(QStringLiteral("Largeur de Zone très petit !"));
    return;
  }
  if (bottom - top <= 3) {
    showMessage(QStringLiteral("Hauteur de Zone très petit !"));
    return;
  }
  const double u = (Xmax() - Xmin()) / w;
  const double v = (Ymax() - Ymin()) / h;
  const double x0 = Xmin() + left * u, x1 = Xmax() - u * (w - right);
  const double y0 = Ymin() + (h - bottom) * v, y1 = Ymax() - v * top;
  if (!ValidRange(x0, x1) || !ValidRange(y0, y1)) return; // beyond what can be shown
  {
    SuspendGuard guard(*this);
    SetRepere(RepereQcq);
    SetXmin(x0);
    SetXmax(x1);
    SetYmin(y0);
    SetYmax(y1);
  }
  Redraw();
}

void TTraceurfx::showMessage(const QString& text) {
  if (MessageHook)
    MessageHook(kCaption, text);
  else
    QMessageBox::warning(this, kCaption, text);
}

// ---------------------------------------------------------------------------
// View operations
// ---------------------------------------------------------------------------

void TTraceurfx::ZoomIn() {
  zoomBy(5);
}

void TTraceurfx::ZoomOut() {
  zoomBy(-3);
}

// Each bound moves inwards by range/divisor; a negative divisor moves them out.
void TTraceurfx::zoomBy(double divisor) {
  const double e = (Xmax() - Xmin()) / divisor, g = (Ymax() - Ymin()) / divisor;
  const double x0 = Xmin() + e, x1 = Xmax() - e, y0 = Ymin() + g, y1 = Ymax() - g;
  if (!ValidRange(x0, x1) || !ValidRange(y0, y1)) return;
  recordView(Bounds());
  {
    SuspendGuard guard(*this);
    SetRepere(RepereQcq);
    setPlaneX(x0, x1);
    setPlaneY(y0, y1);
    UpdateAutoGrad();
  }
  fireBounds();
  Redraw();
}

void TTraceurfx::ApplyBounds(const TBounds& b) {
  {
    SuspendGuard guard(*this);
    SetRepere(RepereQcq);
    // Each axis is taken whole or not at all, in the order that lets the
    // setters accept a range lying beyond the current one.
    if (ValidRange(b.Xmin, b.Xmax)) {
      if (b.Xmin < Xmax()) {
        SetXmin(b.Xmin);
        SetXmax(b.Xmax);
      } else {
        SetXmax(b.Xmax);
        SetXmin(b.Xmin);
      }
    }
    if (ValidRange(b.Ymin, b.Ymax)) {
      if (b.Ymin < Ymax()) {
        SetYmin(b.Ymin);
        SetYmax(b.Ymax);
      } else {
        SetYmax(b.Ymax);
        SetYmin(b.Ymin);
      }
    }
  }
  Redraw();
}

void TTraceurfx::recordView(const TBounds& view) {
  History_.push_back(view);
  if (History_.size() > size_t(MaxPreviousViews)) History_.erase(History_.begin());
}

void TTraceurfx::PreviousZoom() {
  const TBounds current = Bounds();
  TBounds target = PreviousBounds_;
  if (!History_.empty()) {
    target = History_.back();
    History_.pop_back();
  }
  ApplyBounds(target);
  PreviousBounds_ = current;
}

void TTraceurfx::ResetView() {
  ApplyBounds(InitialBounds_);
}

void TTraceurfx::MakeOrthonormal() {
  SuspendGuard guard(*this);
  SetAutoGrad(false);
  if (PasGraduX_ > PasGraduY_) {
    SetPasGraduX(PasGraduY_);
    const double half = Plane_.Width() / Plane_.ScaleY() / 2;
    if (-half < Xmax()) {
      SetXmin(-half);
      SetXmax(half);
    } else {
      SetXmax(half);
      SetXmin(-half);
    }
  } else {
    SetPasGraduY(PasGraduX_);
    const double half = Plane_.Height() / Plane_.ScaleX() / 2;
    if (-half < Ymax()) {
      SetYmin(-half);
      SetYmax(half);
    } else {
      SetYmax(half);
      SetYmin(-half);
    }
  }
}

// ---------------------------------------------------------------------------
// Objects and settings
// ---------------------------------------------------------------------------

TFonction* TTraceurfx::InsertFonction() {
  auto f = std::make_unique<TFonction>();
  if (!Edit(*f)) return nullptr;
  TFonction* added = Graphes_.AddFonction(std::move(f));
  Redraw();
  return added;
}

TDroite* TTraceurfx::InsertDroite() {
  auto d = std::make_unique<TDroite>();
  if (!Edit(*d)) return nullptr;
  TDroite* added = Graphes_.AddDroite(std::move(d));
  Redraw();
  return added;
}

void TTraceurfx::SetAllVisible(bool v) {
  for (int i = 0; i < Graphes_.Count(); ++i)
    Graphes_.Graph(i)->Visible = v;
}

void TTraceurfx::CopySettingsFrom(const TTraceurfx& other, bool withSize) {
  SuspendGuard guard(*this);
  SetCouleurFond(other.CouleurFond_);
  SetAxesColor(other.AxesColor());
  SetPixelFormat(other.PixelFormat_);
  SetShowGrille(other.ShowGrille_);
  Plane_.Assign(other.Plane_, withSize);
  SetRepere(other.Repere_);
  SetShowAxes(other.ShowAxes_);
  // The steps are taken as they are: through their setters they would be
  // refused while this plot's AutoGrad is still on.
  PasGraduX_ = other.PasGraduX_;
  PasGraduY_ = other.PasGraduY_;
  AutoGrad_ = other.AutoGrad_;
  if (OnGradChange) OnGradChange(this);
}

bool TTraceurfx::EditAxes() {
  return AxesEditorHook && AxesEditorHook(*this);
}
