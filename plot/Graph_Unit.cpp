#include "Graph_Unit.h"

#include "utilscript.h"

#include "FloatText.h"

#include <QPainter>
#include <cmath>
#include <limits>
#include <numbers>

// ---------------------------------------------------------------------------
// TMyPlan
// ---------------------------------------------------------------------------

void TMyPlan::updateScaleX() {
  ScaleX_ = Width_ / (Xmax_ - Xmin_);
}
void TMyPlan::updateScaleY() {
  ScaleY_ = Height_ / (Ymax_ - Ymin_);
}

void TMyPlan::SetXmin(double x) {
  if (x != Xmin_ && x < Xmax_) {
    Xmin_ = x;
    updateScaleX();
  }
}

void TMyPlan::SetXmax(double x) {
  if (x != Xmax_ && x > Xmin_) {
    Xmax_ = x;
    updateScaleX();
  }
}

void TMyPlan::SetYmin(double y) {
  if (y != Ymin_ && y < Ymax_) {
    Ymin_ = y;
    updateScaleY();
  }
}

void TMyPlan::SetYmax(double y) {
  if (y != Ymax_ && y > Ymin_) {
    Ymax_ = y;
    updateScaleY();
  }
}

void TMyPlan::SetXRange(double lo, double hi) {
  if (lo < Xmax_) {
    SetXmin(lo);
    SetXmax(hi);
  } else {
    SetXmax(hi);
    SetXmin(lo);
  }
}

void TMyPlan::SetYRange(double lo, double hi) {
  if (lo < Ymax_) {
    SetYmin(lo);
    SetYmax(hi);
  } else {
    SetYmax(hi);
    SetYmin(lo);
  }
}

void TMyPlan::SetWidth(int w) {
  if (w != Width_) {
    Width_ = w;
    updateScaleX();
  }
}

void TMyPlan::SetHeight(int h) {
  if (h != Height_) {
    Height_ = h;
    updateScaleY();
  }
}

void TMyPlan::Assign(const TMyPlan& source, bool withSize) {
  ShowGradSec = source.ShowGradSec;
  AxesColor = source.AxesColor;
  GridColor = source.GridColor;
  if (withSize) {
    SetWidth(source.Width_);
    SetHeight(source.Height_);
  }
  OffsetX = source.OffsetX;
  OffsetY = source.OffsetY;
  // Bound by bound, a source range beyond the target's would lose its
  // minimum to the target's old maximum and show a blend of the two views.
  SetXRange(source.Xmin_, source.Xmax_);
  SetYRange(source.Ymin_, source.Ymax_);
}

int TMyPlan::ClampPixel(double v) {
  if (std::isnan(v)) return 0;
  if (std::fabs(v) >= 29999) return v < 0 ? -29999 : 29999;
  // The default rounding mode rounds halves to even. Adding and removing
  // 1.5 * 2^52 rounds exactly so for |v| below 2^51, without the library
  // call that nearbyint costs on processors without a rounding instruction.
  constexpr double Shift = 0x1.8p52;
  return static_cast<int>((v + Shift) - Shift);
}

QPoint TMyPlan::WorldToPixel(double x, double y) const {
  return QPoint(ClampPixel((x - Xmin_) * ScaleX_) + OffsetX,
                ClampPixel((Ymax_ - y) * ScaleY_) - 1 + OffsetY);
}

QPointF TMyPlan::PixelToWorld(int px, int py) const {
  return QPointF(px / ScaleX_ + Xmin_, Ymax_ - py / ScaleY_);
}

void TMyPlan::DrawSegment(double x0, double y0, double x1, double y1) {
  if (!Canvas) return;
  const QPoint p0 = WorldToPixel(x0, y0);
  const QPoint p1 = WorldToPixel(x1, y1);
  Canvas->moveTo(p0.x(), p0.y());
  Canvas->lineTo(p1.x(), p1.y());
}

namespace {

// Fills the arrowhead gray and outlines it with the current pen, leaving the
// caller's brush as it was.
void drawArrowHead(Canvas& canvas, const QPoint (&points)[4]) {
  const Brush saved = canvas.brush();
  canvas.setBrush(Brush{clGray, BrushStyle::Solid});
  canvas.polygon(points, 4);
  canvas.setBrush(saved);
}

} // namespace

void TMyPlan::DrawHLine(double y, bool arrow, bool smallArrow) {
  if (!Canvas) return;
  DrawSegment(Xmin_, y, Xmax_, y);
  if (!arrow) return;
  const QPoint p = WorldToPixel(Xmax_, y);
  const int s = smallArrow ? 2 : DotsPerMmX * 3 / 4 + 5;
  const int px = p.x(), py = p.y();
  const QPoint head[4] = {
      {px - 1, py}, {px - 1, py - 1}, {px - 1 - s, py - 1 - s}, {px - 1 - s, py + s}};
  drawArrowHead(*Canvas, head);
}

void TMyPlan::DrawVLine(double x, bool arrow, bool smallArrow) {
  if (!Canvas) return;
  DrawSegment(x, Ymin_, x, Ymax_);
  if (!arrow) return;
  const QPoint p = WorldToPixel(x, Ymax_);
  const int s = smallArrow ? 2 : DotsPerMmX * 3 / 4 + 5;
  const int px = p.x(), py = p.y();
  const QPoint head[4] = {
      {px - 1, py + 1}, {px, py + 1}, {px - s - 1, py + s + 2}, {px + s, py + s + 2}};
  drawArrowHead(*Canvas, head);
}

void TMyPlan::DrawTickX(int halfLength, double x, double y) {
  if (!Canvas) return;
  const QPoint p = WorldToPixel(x, y);
  Canvas->moveTo(p.x(), p.y() - halfLength);
  Canvas->lineTo(p.x(), p.y() + halfLength - 1);
  Canvas->lineTo(p.x(), p.y() - halfLength);
}

void TMyPlan::SetTextAngle(::Canvas& canvas, int degrees) {
  Font f = canvas.font();
  f.Escapement = degrees * 10;
  canvas.setFont(f);
  canvas.setBrushStyle(BrushStyle::Clear);
}

void TMyPlan::DrawRotatedLabel(const QString& text, int degrees, bool above, bool left, double x,
                               double y) {
  if (!Canvas) return;
  const Font savedFont = Canvas->font();
  const Brush savedBrush = Canvas->brush();
  SetTextAngle(*Canvas, degrees);
  // The extent is measured unturned: cx along the text, cy across it.
  const QSize extent = Canvas->textExtent(text);
  const int cx = extent.width(), cy = extent.height();
  const QPoint p = WorldToPixel(x, y);
  int px = p.x(), py = p.y();
  const double t = degrees * std::numbers::pi / 180;
  const int g = static_cast<int>(std::trunc(cy * std::sin(t)));
  const int h = static_cast<int>(std::trunc(cy * std::cos(t))) +
                static_cast<int>(std::trunc(cx * std::sin(t)));
  const int l = static_cast<int>(std::trunc(cx * std::cos(t)));
  px = left ? px - (g + l + 4) : px + 4;
  py = above ? py - (h + 4) : py + 4;
  if (degrees == 90) {
    py += h + 4;
  } else if (degrees != 0 && degrees != -90) {
    if (degrees >= 180) {
      px += l;
    } else {
      py += h;
      px -= 2 * g;
    }
  }
  Canvas->textOut(px, py, text);
  Canvas->setFont(savedFont);
  Canvas->setBrush(savedBrush);
}

// ---------------------------------------------------------------------------
// TGraphe
// ---------------------------------------------------------------------------

TGraphe::TGraphe(uint8_t kind, std::string name) : Kind(kind), Name(std::move(name)) {}

void TGraphe::Draw(TMyPlan&) {}

void TGraphe::Assign(const TGraphe& source) {
  Name = source.Name;
  Visible = source.Visible;
  Pen = source.Pen;
}

namespace {

QImage blankIcon() {
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(Qt::white);
  return icon;
}

void drawIconSegments(QImage& icon, const ::Pen& pen, std::initializer_list<QLine> segments) {
  Canvas canvas(&icon);
  canvas.setPen(pen);
  for (const QLine& s : segments) {
    canvas.moveTo(s.x1(), s.y1());
    canvas.lineTo(s.x2(), s.y2());
  }
}

std::string num(double v) {
  return formatGeneral(v, 15);
}

} // namespace

// ---------------------------------------------------------------------------
// TFonction
// ---------------------------------------------------------------------------

std::function<bool(TFonction&)> TFonction::EditorHook;
std::function<void(TFonction&)> TFonction::InfoHook;

TFonction::TFonction() : TGraphe(GraphKindFonction, "f") {}

TFonction::TFonction(const TFonction& source) : TFonction() {
  Assign(source);
}

void TFonction::Assign(const TFonction& source) {
  TGraphe::Assign(source);
  Domain = source.Domain;
  A = source.A;
  B = source.B;
  Evaluator.Assign(source.Evaluator); // recompiles the text, takes over x
  LastFormula = source.LastFormula;
  FormulaFault = source.FormulaFault;
  if (!FormulaFault.empty()) Evaluator.Refuse();
}

QImage TFonction::GetIcon() const {
  QImage icon = blankIcon();
  ::Pen p = Pen;
  p.Width = 1;
  p.Style = PenStyle::Solid;
  drawIconSegments(icon, p,
                   {{0, 7, 5, 2},
                    {0, 6, 4, 2},
                    {4, 3, 12, 12},
                    {5, 3, 8, 6},
                    {7, 5, 12, 12},
                    {12, 11, 16, 7},
                    {17, 7, 12, 12}});
  return icon;
}

void TFonction::SetFormula(const std::string& text) {
  if (text == LastFormula) return;
  Evaluator.Compile(text);
  LastFormula = text;
  FormulaFault.clear();
  if (text.find_first_not_of(' ') == std::string::npos) return;
  const SyntaxCheckResult check = CheckSyntax(text, kFunctionSyntax);
  if (check.code != TErr_express::_ok)
    FormulaFault = SyntaxMessage(text, check);
  else if (Evaluator.SyntaxError)
    FormulaFault = Evaluator.ErrorMessage();
  if (!FormulaFault.empty()) Evaluator.Refuse();
}

std::string TFonction::Fault() const {
  if (!FormulaFault.empty()) return FormulaFault;
  if (Domain == a_b && !(A < B))
    return "domaine vide : la borne a (" + num(A) + ") n'est pas inférieure à la borne b (" + num(B) + ").";
  return {};
}

const std::string& TFonction::Formula() const {
  return Evaluator.Expression();
}

double TFonction::Eval(double x) {
  return static_cast<double>(Evaluator.EvalX(x));
}

void TFonction::ShowInfo() {
  if (InfoHook) InfoHook(*this);
}

std::string TFonction::DomainMarkup() const {
  switch (Domain) {
  case a_b:
    return "\\left[{" + num(A) + " ; " + num(B) + "}\\right]";
  case MInf_a:
    return "\\left]{-\\infty ; " + num(B) + "}\\right]";
  case b_PInf:
    return "\\left[{" + num(A) + " ; +\\infty}\\right[";
  case IR:
    break;
  }
  return "IR";
}

void TFonction::Draw(TMyPlan& plan) {
  ::Canvas* canvas = plan.Canvas;
  if (!canvas || !Visible || Evaluator.SyntaxError || Evaluator.Expression().empty()) return;
  try {
    canvas->setPen(Pen);
    // Each pen-down run goes to the canvas as one polyline.
    SampleRuns(plan, RowEvaluation, [canvas](const QPoint* run, int count) {
      if (count >= 2) canvas->polyline(run, count);
      canvas->moveTo(run[count - 1].x(), run[count - 1].y());
    });
  } catch (...) {
    // What was drawn stays; a failing drawing must not take the plot down.
  }
}

namespace {

// Buffers of the sampling, reused from drawing to drawing so that sampling
// allocates nothing once the first drawing has run.
struct SampleBuffers {
  std::vector<QPoint> run;
  std::vector<double> xs, ys, bounds;
  std::vector<unsigned char> ok;
};

} // namespace

void TFonction::SampleRuns(const TMyPlan& plan, bool rowEvaluation,
                           const std::function<void(const QPoint*, int)>& sink) {
  if (Evaluator.SyntaxError || Evaluator.Expression().empty()) return;
  double start = plan.Xmin(), end = plan.Xmax();
  switch (Domain) {
  case a_b:
    start = std::max(A, start);
    end = std::min(B, end);
    break;
  case MInf_a:
    end = std::min(B, end);
    break;
  case b_PInf:
    start = std::max(A, start);
    break;
  case IR:
    break;
  }
  if (!(start <= end)) return;
  // A degenerate or unusable plane would give a step that never advances.
  if (plan.Width() <= 0) return;
  const double step = (plan.Xmax() - plan.Xmin()) / plan.Width();
  if (!(step > 0) || !std::isfinite(step)) return;

  static thread_local SampleBuffers buffers;
  SampleBuffers& b = buffers;
  // The columns are taken a chunk at a time, so that the buffers stay small
  // however wide the plane (a print at high resolution).
  constexpr size_t Chunk = 2048;
  double x = start;
  int left = plan.Width() + 2;
  bool firstChunk = true;
  bool row = false;
  // Fills b.xs with the next chunk of columns: one sample per pixel column,
  // the count bound also ending the stepping when x is so large that adding
  // the step no longer changes it. Then, where the formula allows it, the
  // chunk is evaluated in double: a sample is kept only when every value
  // within its error bound falls on the same pixel, so that it is the pixel
  // of the 80-bit value; any other sample (a domain edge, a pole, a failure,
  // a value on a pixel's border) is evaluated again with the 80-bit evaluator.
  auto nextChunk = [&] {
    b.xs.clear();
    if (firstChunk) {
      b.xs.push_back(x);
      firstChunk = false;
    }
    for (; b.xs.size() < Chunk && left > 0 && end - step >= x; --left) {
      x += step;
      b.xs.push_back(x);
    }
    const size_t count = b.xs.size();
    row = false;
    if (rowEvaluation && count > 0) {
      b.ys.resize(count);
      b.bounds.resize(count);
      b.ok.resize(count);
      row = Evaluator.EvalRow(b.xs.data(), count, b.ys.data(), b.bounds.data(), b.ok.data());
    }
    return count;
  };
  bool stateCurrent = true; // whether the evaluator holds the last sample's state

  const int top = plan.OffsetY;                    // out above: py <= top
  const int bottom = plan.OffsetY + plan.Height(); // out below: py >= bottom
  enum Sample { Inside, Outside, Failed };
  auto classify = [&](QPoint& p) {
    if (p.y() >= bottom) {
      p.ry() = bottom;
      return Outside;
    }
    if (p.y() <= top) {
      p.ry() = top + 1;
      return Outside;
    }
    return Inside;
  };
  // Classifies the sample i and leaves its pixel in p.
  auto sample = [&](size_t i, QPoint& p) {
    const double xi = b.xs[i];
    if (row && b.ok[i]) {
      const double y = b.ys[i];
      // The 80-bit value, rounded to double as Eval returns it, lies within e.
      const double e = b.bounds[i] * (1 + 0x1p-52) + std::fabs(y) * 0x1p-52 + 0x1p-1000;
      const QPoint low = plan.WorldToPixel(xi, y - 2 * e);
      const QPoint high = plan.WorldToPixel(xi, y + 2 * e);
      if (low.y() == high.y()) {
        stateCurrent = false;
        p = low;
        return classify(p);
      }
    }
    stateCurrent = true;
    const double y = Eval(xi);
    if (Evaluator.Error) {
      if (Evaluator.ErrCode != _ln) return Failed;
      p = QPoint(plan.WorldToPixel(xi, 0).x(), bottom); // log of a non-positive: minus infinity
      return Outside;
    }
    p = plan.WorldToPixel(xi, y);
    return classify(p);
  };

  std::vector<QPoint>& run = b.run;
  run.clear();
  run.reserve(std::min<size_t>(static_cast<size_t>(plan.Width()) + 3, 1 << 14));
  auto flush = [&] {
    if (!run.empty()) sink(run.data(), static_cast<int>(run.size()));
    run.clear();
  };

  QPoint p;
  size_t count = nextChunk();
  if (sample(0, p) != Failed) run.push_back(p);
  size_t i = 1;
  double last = b.xs[0];
  for (;;) {
    for (; i < count; ++i) {
      if (sample(i, p) != Inside) {
        flush(); // the pen lifts
      } else {
        run.push_back(p);
      }
    }
    last = b.xs[count - 1];
    count = nextChunk();
    if (count == 0) break;
    i = 0;
  }
  flush();
  // The evaluator is left as the last sample leaves it, whichever path took it.
  if (!stateCurrent) Eval(last);
}

// ---------------------------------------------------------------------------
// TDroite
// ---------------------------------------------------------------------------

std::function<bool(TDroite&)> TDroite::EditorHook;

TDroite::TDroite() : TGraphe(GraphKindDroite, "D") {
  // The coefficients are set before AutoEquation is on: a new line's equation
  // is left empty for the editor to fill.
  AutoEquation = false;
  SetA(1);
  SetB(-1);
  SetC(0);
  AutoEquation = true;
}

TDroite::TDroite(const TDroite& source) : TDroite() {
  Assign(source);
}

void TDroite::Assign(const TDroite& source) {
  TGraphe::Assign(source);
  Equation = source.Equation;
  AutoEquation = source.AutoEquation;
  Name = source.Name;
  A_ = source.A_;
  B_ = source.B_;
  C_ = source.C_;
}

void TDroite::SetA(double v) {
  if (v == A_) return;
  A_ = v;
  if (AutoEquation) Equation = BuildEquation();
}

void TDroite::SetB(double v) {
  if (v == B_) return;
  B_ = v;
  if (AutoEquation) Equation = BuildEquation();
}

void TDroite::SetC(double v) {
  if (v == C_) return;
  C_ = v;
  if (AutoEquation) Equation = BuildEquation();
}

std::string TDroite::BuildEquation() const {
  auto lead = [](double v) -> std::string {
    if (v == 1) return "";
    if (v == -1) return "-";
    return num(v);
  };
  auto sign = [](double v) -> std::string {
    if (v == 0) return "";
    if (v > 0) return "+" + num(v);
    return num(v);
  };
  auto middle = [](double v) -> std::string {
    if (v == 0) return "";
    if (v == 1) return "+";
    if (v == -1) return "-";
    if (v > 0) return "+" + num(v);
    return num(v);
  };
  if (A_ == 0) return lead(B_) + "y" + sign(C_) + "=0";
  if (B_ != 0) return lead(A_) + "x" + middle(B_) + "y" + sign(C_) + "=0";
  return lead(A_) + "x" + sign(C_) + "=0";
}

QImage TDroite::GetIcon() const {
  QImage icon = blankIcon();
  ::Pen p = Pen;
  p.Width = 2;
  p.Style = PenStyle::Solid;
  QLine segment;
  if (A_ == 0)
    segment = QLine(0, 7, 15, 7);
  else if (B_ == 0)
    segment = QLine(7, 0, 7, 15);
  else if ((A_ < 0) != (B_ < 0))
    segment = QLine(0, 15, 15, 0);
  else
    segment = QLine(0, 0, 15, 15);
  drawIconSegments(icon, p, {segment});
  return icon;
}

void TDroite::Draw(TMyPlan& plan) {
  if (!plan.Canvas || !Visible) return;
  plan.Canvas->setPen(Pen);
  const double a = A_, b = B_, c = C_;
  const double xmin = plan.Xmin(), xmax = plan.Xmax(), ymin = plan.Ymin(), ymax = plan.Ymax();
  if (a != 0 && b != 0) {
    const double yL = -(c + a * xmin) / b;
    const double yR = -(c + a * xmax) / b;
    if ((yL > ymax && yR > ymax) || (yL < ymin && yR < ymin)) return;
    const double xT = -(c + b * ymax) / a;
    const double xB = -(c + b * ymin) / a;
    // Where the line meets the border at height yy, seen from the side whose
    // height is yy.
    auto borderPoint = [&](double xSide, double yy) -> QPointF {
      if (yy > ymax) return {xT, ymax};
      if (yy < ymin) return {xB, ymin};
      return {xSide, yy};
    };
    const QPointF entry = borderPoint(xmin, yL);
    const QPointF exit = borderPoint(xmax, yR);
    plan.DrawSegment(entry.x(), entry.y(), exit.x(), exit.y());
  } else if (a != 0) {
    const double x = -c / a;
    if (x < xmin || x > xmax) return;
    plan.DrawVLine(x);
    // The label goes towards the middle of the view, as a horizontal line's
    // does: put towards the nearer border it was cut off for lines near it.
    plan.DrawRotatedLabel(QString::fromStdString(Caption(*this)), 90, false, xmin + xmax < 2 * x, x,
                          ymax);
  } else if (b != 0) {
    const double y = -c / b;
    if (y < ymin || y > ymax) return;
    plan.DrawHLine(y);
    plan.DrawRotatedLabel(QString::fromStdString(Caption(*this)), 0, ymax + ymin > 2 * y, true,
                          xmax, y);
  }
}

// ---------------------------------------------------------------------------
// Operations on any plotted object
// ---------------------------------------------------------------------------

bool Edit(TGraphe& graph) {
  if (auto* f = dynamic_cast<TFonction*>(&graph))
    return TFonction::EditorHook && TFonction::EditorHook(*f);
  if (auto* d = dynamic_cast<TDroite*>(&graph))
    return TDroite::EditorHook && TDroite::EditorHook(*d);
  return false;
}

std::string Caption(const TGraphe& graph) {
  if (auto* f = dynamic_cast<const TFonction*>(&graph)) return f->Name + "(x)= " + f->Formula();
  if (auto* d = dynamic_cast<const TDroite*>(&graph)) return "(" + d->Name + "): " + d->Equation;
  return {};
}

std::string FullCaption(const TGraphe& graph) {
  if (auto* f = dynamic_cast<const TFonction*>(&graph))
    return f->Name + "(x)= " + f->Formula() + "  ; x\\in " + f->DomainMarkup();
  return Caption(graph);
}

std::string ParamsText(const TGraphe& graph) {
  if (auto* f = dynamic_cast<const TFonction*>(&graph)) return f->Formula();
  if (auto* d = dynamic_cast<const TDroite*>(&graph))
    return num(d->A()) + ";" + num(d->B()) + ";" + num(d->C());
  return {};
}

// ---------------------------------------------------------------------------
// TGraphes
// ---------------------------------------------------------------------------

TGraphe* TGraphes::Graph(int i) const {
  if (i < 0 || i >= Count()) return nullptr;
  return Items_[i].Graph.get();
}

std::string TGraphes::Tag(int i) const {
  if (i < 0 || i >= Count()) return {};
  return Items_[i].Tag;
}

void TFonction::DomainRange(double& lo, double& hi) const {
  constexpr double inf = std::numeric_limits<double>::infinity();
  lo = Domain == a_b || Domain == b_PInf ? A : -inf;
  hi = Domain == a_b || Domain == MInf_a ? B : inf;
}

bool TFonction::InDomain(long double x) const {
  double lo, hi;
  DomainRange(lo, hi);
  return lo <= x && x <= hi;
}

void TGraphes::AssignFrom(const TGraphes& source, bool monochrome) {
  if (&source == this) {
    if (monochrome)
      for (auto& e : Items_)
        e.Graph->Pen.Color = clBlack;
    return;
  }
  Clear();
  for (const auto& e : source.Items_) {
    TGraphe* copy = AddGraph(*e.Graph);
    if (copy && monochrome) copy->Pen.Color = clBlack;
  }
  Aires = source.Aires;
  Primitives = source.Primitives;
}

TFonction* TGraphes::AddFonction(std::unique_ptr<TFonction> f) {
  if (!f) return nullptr;
  TFonction* raw = f.get();
  Items_.push_back({"F", std::move(f)});
  return raw;
}

TFonction* TGraphes::AddFonction(const TFonction& f) {
  return AddFonction(std::make_unique<TFonction>(f));
}

TDroite* TGraphes::AddDroite(std::unique_ptr<TDroite> d) {
  if (!d) return nullptr;
  TDroite* raw = d.get();
  Items_.push_back({"D", std::move(d)});
  return raw;
}

TDroite* TGraphes::AddDroite(const TDroite& d) {
  return AddDroite(std::make_unique<TDroite>(d));
}

TGraphe* TGraphes::AddGraph(std::unique_ptr<TGraphe> g) {
  if (!g) return nullptr;
  if (g->Kind == GraphKindFonction && dynamic_cast<TFonction*>(g.get()))
    return AddFonction(std::unique_ptr<TFonction>(static_cast<TFonction*>(g.release())));
  if (g->Kind == GraphKindDroite && dynamic_cast<TDroite*>(g.get()))
    return AddDroite(std::unique_ptr<TDroite>(static_cast<TDroite*>(g.release())));
  return nullptr;
}

TGraphe* TGraphes::AddGraph(const TGraphe& g) {
  if (g.Kind == GraphKindFonction)
    if (auto* f = dynamic_cast<const TFonction*>(&g)) return AddFonction(*f);
  if (g.Kind == GraphKindDroite)
    if (auto* d = dynamic_cast<const TDroite*>(&g)) return AddDroite(*d);
  return nullptr;
}

void TGraphes::Delete(int i) {
  if (i < 0 || i >= Count()) return;
  Items_.erase(Items_.begin() + i);
  // An area goes with either of its functions; the others follow theirs.
  std::erase_if(Aires, [i](const TAire& a) { return a.Function == i || a.Other == i; });
  for (TAire& a : Aires) {
    if (a.Function > i) --a.Function;
    if (a.Other > i) --a.Other;
  }
  std::erase_if(Primitives, [i](const TPrimitive& p) { return p.Function == i; });
  for (TPrimitive& p : Primitives)
    if (p.Function > i) --p.Function;
}

void TGraphes::Clear() {
  Items_.clear();
  Aires.clear();
  Primitives.clear();
}

void TGraphes::DrawAll() {
  if (!Plan) return;
  for (const TAire& a : Aires) DrawAire(*Plan, *this, a);
  for (auto& e : Items_)
    e.Graph->Draw(*Plan);
  for (const TPrimitive& p : Primitives) DrawPrimitive(*Plan, *this, p);
}

void TGraphes::DrawAllScaled(int factor) {
  if (factor == 0) {
    DrawAll();
    return;
  }
  for (auto& e : Items_)
    e.Graph->Pen.Width *= factor;
  DrawAll();
  for (auto& e : Items_)
    e.Graph->Pen.Width /= factor;
}
