/*
 * Measures, labels and draws the areas under a function or between two functions, and the
 * primitives built from them. MesurerAire checks the indices, formulas, bounds and domains, then
 * has analysis::Integrate sum heightAt. DrawAire draws nothing unless that measurement succeeds.
 * PrimitiveAt is a measurement from A to x against the x axis. DrawPrimitive instead integrates
 * one pixel column at a time outwards from A, adding each step to a running total. Both drawing
 * functions save the canvas pen and restore it afterwards; DrawAire does the same for the brush,
 * and for the shared formula font size it changes for its label.
 */
#include "Aires.h"

#include "FloatText.h"
#include "Graph_Unit.h"
#include "Quadrature.h"
#include "UnitMathexpress.h"

#include <QPoint>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Gives null both for a missing index and for an object that is not a function, so callers test a
// single pointer.
TFonction* functionAt(const TGraphes& graphes, int i) {
  TGraphe* g = graphes.Graph(i);
  return g && g->Kind == GraphKindFonction ? static_cast<TFonction*>(g) : nullptr;
}

QString number(double v, int digits) {
  // A negative zero is turned into 0 first, so both zeros reach formatGeneral alike.
  return QString::fromStdString(formatGeneral(v == 0 ? 0.0L : static_cast<long double>(v), digits));
}

// f(x), or g's difference: false where not defined.
bool heightAt(TFonction& f, TFonction* g, double x, long double& y) {
  // An evaluation error, an infinity or a NaN in either function makes the point undefined.
  // Integrate decides what an undefined point means for the integral.
  y = f.Evaluator.EvalX(x);
  if (f.Evaluator.Error || !std::isfinite(static_cast<double>(y))) return false;
  if (!g) return true;
  const long double z = g->Evaluator.EvalX(x);
  if (g->Evaluator.Error || !std::isfinite(static_cast<double>(z))) return false;
  // The height is f − g, so where g lies above f the area counts negatively.
  y -= z;
  return true;
}

} // namespace

TAireMesure MesurerAire(const TGraphes& graphes, const TAire& aire) {
  TAireMesure m;
  TFonction* f = functionAt(graphes, aire.Function);
  TFonction* g = aire.Other >= 0 ? functionAt(graphes, aire.Other) : nullptr;
  // The other index must also name a function, and it must differ from the first one: an area
  // between a function and itself is refused.
  if (!f || (aire.Other >= 0 && !g) || aire.Other == aire.Function) {
    m.Fault = QStringLiteral("L'aire n'est pas définie par des fonctions du document.");
    return m;
  }
  if (!f->Fault().empty() || (g && !g->Fault().empty())) {
    m.Fault = QStringLiteral("La formule de %1 n'est pas tracée.")
                  .arg(QString::fromStdString(!f->Fault().empty() ? f->Name : g->Name));
    return m;
  }
  if (!std::isfinite(aire.A) || !std::isfinite(aire.B) || aire.A == aire.B) {
    m.Fault = QStringLiteral("Les bornes de l'aire doivent être deux nombres différents.");
    return m;
  }
  // Only the domain check uses the sorted bounds. Integrate is given A and B in their own order,
  // so with A = 2 and B = 0 the value changes sign.
  const double lo = std::min(aire.A, aire.B), hi = std::max(aire.A, aire.B);
  for (TFonction* h : {f, g}) {
    if (!h) continue;
    double dlo, dhi;
    h->DomainRange(dlo, dhi);
    if (lo < dlo || hi > dhi) {
      m.Fault = QStringLiteral("[%1 ; %2] sort du domaine de %3 : l'aire n'existe pas.")
                    .arg(number(lo, 10), number(hi, 10), QString::fromStdString(h->Name));
      return m;
    }
  }
  const analysis::SampledFunction height = [f, g](double x, long double& y) { return heightAt(*f, g, x, y); };
  const analysis::IntegralResult r = analysis::Integrate(height, aire.A, aire.B, 1e-12, 1e-14);
  // Integrate's own reason is preferred; the general French text is used only when it gave none.
  if (!r.Ok || !std::isfinite(r.Value)) {
    m.Fault = QString::fromStdString(r.Fault.empty() ? std::string("L'intégrale n'existe pas sur cet intervalle.")
                                                      : r.Fault);
    return m;
  }
  m.Ok = true;
  m.Value = r.Value;
  // What is left of an exact 0 (x² - 1 from -1 to 2) is rounding, far below
  // the size of what was summed: shown as the 0 it is.
  double size = 0;
  // Samples |height| at 33 evenly spaced points, skipping undefined ones. For x² − 1 on [-1 ; 2]
  // the largest is 3 and the width is 3, so any value up to 9e-13 becomes 0.
  for (int i = 0; i <= 32; ++i) {
    long double y = 0;
    if (heightAt(*f, g, aire.A + (aire.B - aire.A) * i / 32.0, y)) size = std::max(size, std::fabs(double(y)));
  }
  if (std::fabs(m.Value) <= 1e-13 * size * std::fabs(aire.B - aire.A)) m.Value = 0;
  return m;
}

QString AireMarkup(const TGraphes& graphes, const TAire& aire, const TAireMesure& m) {
  // The objects are read directly, not through functionAt, so names appear even when measurement
  // failed. A missing function shows as "?", and so does the value when the measurement is not Ok.
  const TGraphe* f = graphes.Graph(aire.Function);
  const TGraphe* g = aire.Other >= 0 ? graphes.Graph(aire.Other) : nullptr;
  const QString fx = f ? QString::fromStdString(f->Name) + QStringLiteral("(x)") : QStringLiteral("?");
  const QString integrand =
      g ? QStringLiteral("(%1 - %2(x))").arg(fx, QString::fromStdString(g->Name)) : fx;
  return QStringLiteral("{\\int}_{%1}^{%2} %3 dx = %4")
      .arg(number(aire.A, 6), number(aire.B, 6), integrand,
           m.Ok ? number(m.Value, 10) : QStringLiteral("?"));
}

void DrawAire(TMyPlan& plan, const TGraphes& graphes, const TAire& aire) {
  if (!plan.Canvas) return;
  const TAireMesure m = MesurerAire(graphes, aire);
  if (!m.Ok) return;
  TFonction* f = functionAt(graphes, aire.Function);
  TFonction* g = aire.Other >= 0 ? functionAt(graphes, aire.Other) : nullptr;
  // A hidden curve hides its areas.
  if (!f->Visible || (g && !g->Visible)) return;
  // One sample per pixel column of the part of [A ; B] in view.
  const double lo = std::max(std::min(aire.A, aire.B), plan.Xmin());
  const double hi = std::min(std::max(aire.A, aire.B), plan.Xmax());
  if (!(lo < hi)) return;
  const double step = 1.0 / plan.ScaleX();
  std::vector<QPoint> top, bottom;
  // Example: with 50 pixels per unit, [0 ; 2] gives a step of 0.02 and n = 100, so 101 samples.
  // The clamp keeps n between 1 and 100000.
  const long n = std::clamp(static_cast<long>(std::ceil((hi - lo) / step)), 1L, 100000L);
  top.reserve(size_t(n) + 1);
  bottom.reserve(size_t(n) + 1);
  double highest = -Infinity;
  for (long i = 0; i <= n; ++i) {
    // The last sample is set to hi exactly, so accumulated rounding cannot fall short of the edge.
    const double x = i == n ? hi : lo + (hi - lo) * double(i) / double(n);
    const long double yf = f->Evaluator.EvalX(x);
    long double yg = 0;
    if (g) yg = g->Evaluator.EvalX(x);
    // A point where either function is undefined is skipped. The outline then joins its neighbours
    // with a straight edge.
    if (f->Evaluator.Error || (g && g->Evaluator.Error)) continue;
    top.push_back(plan.WorldToPixel(x, static_cast<double>(yf)));
    bottom.push_back(plan.WorldToPixel(x, static_cast<double>(yg)));
    highest = std::max({highest, static_cast<double>(yf), static_cast<double>(yg)});
  }
  if (top.size() < 2) return;
  std::vector<QPoint> outline = top;
  // The top runs left to right, then the bottom right to left, so the points form one closed
  // polygon.
  outline.insert(outline.end(), bottom.rbegin(), bottom.rend());
  ::Canvas& c = *plan.Canvas;
  const ::Pen pen = c.pen();
  const ::Brush brush = c.brush();
  // The Clear pen draws no border; the area is hatched diagonally in f's colour.
  c.setPen(::Pen{f->Pen.Color, 1, PenStyle::Clear});
  c.setBrush(::Brush{f->Pen.Color, BrushStyle::BDiagonal});
  c.polygon(outline.data(), int(outline.size()));

  // The value, typeset on a white card above the middle of the area.
  MathSettings& s = mathSettings();
  // The math settings are shared. The font size is set only while the label is parsed and
  // rendered, then restored so other formulas keep their own size.
  const int savedSize = s.BaseFontSize;
  s.BaseFontSize = 12;
  FormulaTree label(CreateRoot(clBlack, clWhite));
  label->font.Size = 12;
  ParseMarkup(label.get(), AireMarkup(graphes, aire, m), true);
  Render(label.get());
  s.BaseFontSize = savedSize;
  if (label->picture && !label->picture->isNull()) {
    const QImage& picture = *label->picture;
    // The anchor is the highest sample, capped at Ymax, so a curve rising out of view does not
    // push the label off the plane.
    const QPoint mid = plan.WorldToPixel((lo + hi) / 2, std::min(highest, plan.Ymax()));
    const int w = picture.width(), h = picture.height();
    const int left = plan.OffsetX, right = plan.OffsetX + plan.Width(), upper = plan.OffsetY,
              lower = plan.OffsetY + plan.Height();
    // The label is kept inside the plane. The max keeps clamp's lower bound at or below its upper
    // bound when the image is wider than the plane, which pins the label to the left edge.
    const int x = std::clamp(mid.x() - w / 2, left, std::max(left, right - w));
    const int y = std::clamp(mid.y() - h - 6, upper, std::max(upper, lower - h));
    c.drawImage(x, y, picture);
    c.setPen(::Pen{f->Pen.Color, 1, PenStyle::Solid});
    c.setBrush(::Brush{clWhite, BrushStyle::Clear});
    // A frame one pixel outside the image, in f's colour. The Clear brush leaves the image
    // uncovered.
    c.rectangle(x - 1, y - 1, x + w + 1, y + h + 1);
  }
  c.setPen(pen);
  c.setBrush(brush);
}

QString PrimitiveName(const TGraphes& graphes, const TPrimitive& p) {
  const TGraphe* f = graphes.Graph(p.Function);
  const QString name = f ? QString::fromStdString(f->Name) : QStringLiteral("f");
  // Examples: "f" gives "F", and "g1" gives "g1_P".
  return name.size() == 1 ? name.toUpper() : name + QStringLiteral("_P");
}

bool PrimitiveAt(const TGraphes& graphes, const TPrimitive& p, double x, double& value, QString* fault) {
  TFonction* f = functionAt(graphes, p.Function);
  if (!f || !f->Fault().empty()) {
    if (fault) *fault = QStringLiteral("La primitive n'est pas celle d'une fonction tracée du document.");
    return false;
  }
  // At A the value is 0 without integrating; it counts only if A lies in f's domain.
  if (x == p.A) {
    value = 0;
    return f->InDomain(x);
  }
  // Other -1 measures against the x axis. For x below A the integral runs backwards and its sign
  // follows.
  const TAireMesure m = MesurerAire(graphes, TAire{p.Function, -1, p.A, x});
  if (!m.Ok) {
    if (fault) *fault = m.Fault;
    return false;
  }
  value = m.Value;
  return true;
}

void DrawPrimitive(TMyPlan& plan, const TGraphes& graphes, const TPrimitive& p) {
  TFonction* f = functionAt(graphes, p.Function);
  // Nothing is drawn unless there is a canvas and a visible, valid function, with A finite and
  // inside f's domain.
  if (!plan.Canvas || !f || !f->Visible || !f->Fault().empty() || !std::isfinite(p.A) || !f->InDomain(p.A)) return;
  double dlo, dhi;
  f->DomainRange(dlo, dhi);
  // The drawn span is the view clipped to f's domain.
  const double lo = std::max(dlo, plan.Xmin()), hi = std::min(dhi, plan.Xmax());
  const double step = 1.0 / plan.ScaleX();
  ::Canvas& c = *plan.Canvas;
  const ::Pen pen = c.pen();
  c.setPen(::Pen{f->Pen.Color, std::max(1, f->Pen.Width), PenStyle::DashDot});
  const analysis::SampledFunction fx = [f](double x, long double& y) { return heightAt(*f, nullptr, x, y); };
  // From A outwards on each side, one pixel column at a time, each step's
  // integral added to the last: the curve stops where the integral does.
  for (const int side : {1, -1}) {
    const double end = side > 0 ? hi : lo;
    std::vector<QPoint> run;
    double x = p.A, value = 0;
    // Up to the view first, without drawing, when A lies outside it.
    const double first = side > 0 ? std::max(p.A, lo) : std::min(p.A, hi);
    if (first != p.A) {
      const analysis::IntegralResult r = analysis::Integrate(fx, p.A, first, 1e-10, 1e-13);
      // When the integral cannot reach the view's edge, that side is not drawn.
      if (!r.Ok) continue;
      x = first;
      value = r.Value;
    }
    run.push_back(plan.WorldToPixel(x, value));
    // Zero columns when x already stands at the end; at most 100000 columns.
    const long columns = std::clamp(static_cast<long>(std::ceil(std::fabs(end - x) / step)), 0L, 100000L);
    for (long i = 1; i <= columns; ++i) {
      const double next = i == columns ? end : x + side * step;
      const analysis::IntegralResult r = analysis::Integrate(fx, x, next, 1e-10, 1e-13);
      // The first failing or overflowing step ends the side, so the curve stops where the integral
      // stops existing.
      if (!r.Ok || !std::isfinite(value + r.Value)) break;
      value += r.Value;
      x = next;
      run.push_back(plan.WorldToPixel(x, value));
    }
    // A side with a single point draws nothing.
    if (run.size() >= 2) c.polyline(run.data(), int(run.size()));
  }
  c.setPen(pen);
}
