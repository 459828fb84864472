#include "TraceMode.h"

#include "DiffExpress.h"
#include "FloatText.h"
#include "FormCourbalis.h"
#include "ToolIcons.h"
#include "Traceurfx.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kChooseCurve =
    QStringLiteral("Trace : choisissez une fonction ou une droite dans la liste");

// A number with the decimals that `resolution` calls for (two at least, as
// the position readout), in the program's general format: a view ten
// thousand times narrower still shows two pixels apart as different.
QString number(double v, double resolution) {
  int decimals = 2;
  if (resolution > 0 && std::isfinite(resolution))
    decimals = std::clamp(int(std::ceil(-std::log10(resolution))), 2, 15);
  // Rounded to the shown decimals, so that an exact zero (sin at pi) reads 0;
  // by a power of ten that is exact, so that halves round as written.
  const long double scale = std::pow(10.0L, decimals);
  long double rounded = v;
  if (std::fabs(v) < 1e15) rounded = std::round(v * scale) / scale;
  if (rounded == 0) rounded = 0; // no "-0"
  const long double magnitude = std::fabs(rounded);
  const int whole = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 1;
  return QString::fromStdString(formatGeneral(rounded, std::clamp(whole + decimals, 1, 15)));
}

} // namespace

TTraceMode::TTraceMode(TFormCourbalis& window) : QObject(&window), Window_(window) {
  Action = new QAction(QStringLiteral("Trace"), &window);
  Action->setObjectName(QStringLiteral("Trace"));
  const QString hint = QStringLiteral("Suivre la courbe sélectionnée");
  Action->setToolTip(hint);
  Action->setStatusTip(hint);
  Action->setCheckable(true);
  Action->setIcon(toolIcon(ToolIcon::Trace));
  // T alone would fire while typing a formula in the side panel.
  Action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  connect(Action, &QAction::toggled, this, [this](bool on) { SetOn(on); });

  if (Window_.MenuAffichage) {
    Window_.MenuAffichage->addSeparator();
    Window_.MenuAffichage->addAction(Action);
  }
  if (QToolBar* bar = Window_.ToolbarView) {
    // With the tools, before the position readout.
    QAction* readout = nullptr;
    for (QAction* a : bar->actions())
      if (bar->widgetForAction(a) == Window_.Panelxy) readout = a;
    if (readout) {
      bar->insertAction(readout, Action);
      bar->insertSeparator(readout);
    } else {
      bar->addAction(Action);
    }
    if (QWidget* button = bar->widgetForAction(Action)) {
      button->setAccessibleName(QStringLiteral("Trace"));
      button->setAccessibleDescription(hint);
    }
  }

  // Choosing a mouse tool ends the trace, as it ends the other tools.
  for (QAction* tool : {Window_.ToolZoom, Window_.ToolDeplaceXY, Window_.ToolDeplaceX,
                        Window_.ToolDeplaceY, Window_.TBItem17, Window_.TBItem18, Window_.TBItem19})
    if (tool)
      connect(tool, &QAction::toggled, this, [this](bool checked) {
        if (checked) Action->setChecked(false);
      });

  TTraceurfx& plot = *Window_.MyTraceurfx;
  // The hooks the window or others installed keep working: each is chained.
  auto cursor = plot.OnCursChange;
  plot.OnCursChange = [this, cursor](TTraceurfx* sender, double x, double y) {
    if (cursor) cursor(sender, x, y);
    if (On_) SetX(x);
  };
  auto over = plot.DrawOver;
  plot.DrawOver = [this, over](TMyPlan& plan) {
    if (over) over(plan);
    drawMark(plan);
  };
  plot.installEventFilter(this);
  if (Window_.TreeView)
    connect(Window_.TreeView, &QTreeWidget::itemSelectionChanged, this, [this] {
      if (On_) refresh();
    });
}

TTraceMode::~TTraceMode() = default;

void TTraceMode::SetOn(bool on) {
  if (on == On_) return;
  if (Action->isChecked() != on) {
    Action->setChecked(on); // comes back here through toggled
    return;
  }
  On_ = on;
  TTraceurfx& plot = *Window_.MyTraceurfx;
  plot.KeepOverBase = on;
  if (on) {
    if (QAction* tool = Window_.CurrentTool(); tool && tool->isChecked()) tool->trigger();
    SavedPanel_ = Window_.Panelxy->text();
    // The middle of the view: the point is on screen from the start.
    X_ = plot.Plane().PixelToWorld(plot.Plane().Width() / 2, 0).x();
    // The arrow keys move the point at once.
    plot.setFocus(Qt::ShortcutFocusReason);
    refresh();
  } else {
    Window_.Panelxy->setText(SavedPanel_);
    plot.RedrawOver(); // the mark goes
  }
}

void TTraceMode::SetX(double x) {
  if (!std::isfinite(x)) return;
  X_ = x;
  if (On_) refresh();
}

void TTraceMode::MoveByPixels(int pixels) {
  const TTraceurfx& plot = *Window_.MyTraceurfx;
  SetX(X_ + pixels * (plot.Xmax() - plot.Xmin()) / std::max(plot.Plane().Width(), 1));
}

void TTraceMode::MoveBySteps(int steps) {
  SetX(X_ + steps * Window_.MyTraceurfx->PasGraduX());
}

void TTraceMode::showReadout(const QString& text) {
  // The readout is longer than the mouse position's: the panel widens to
  // show it whole rather than cut it.
  QLabel* panel = Window_.Panelxy;
  panel->setText(text);
  const int needed = panel->fontMetrics().horizontalAdvance(text) + 16;
  if (panel->minimumWidth() < needed) panel->setMinimumWidth(needed);
}

void TTraceMode::refresh() {
  showReadout(locate().Text);
  // Over the kept picture: the curves are not sampled again for the mark.
  Window_.MyTraceurfx->RedrawOver();
}

TTraceMode::Point TTraceMode::locate() {
  Point point;
  TTraceurfx& plot = *Window_.MyTraceurfx;
  const int i = Window_.SelectedIndex();
  TGraphe* g = i >= 0 && i < plot.Graphes().Count() ? plot.Graphes().Graph(i) : nullptr;
  if (!g) {
    point.Text = kChooseCurve;
    return point;
  }
  const TMyPlan& plane = plot.Plane();
  const double dx = (plane.Xmax() - plane.Xmin()) / std::max(plane.Width(), 1);
  const double dy = (plane.Ymax() - plane.Ymin()) / std::max(plane.Height(), 1);
  const double x = X_;
  const QString xs = number(x, dx);
  point.Color = g->Pen.Color;
  if (auto* d = dynamic_cast<TDroite*>(g)) {
    const QString name = QStringLiteral("(") + QString::fromStdString(d->Name) + QStringLiteral(")");
    if (d->B() == 0) {
      // A document may hold 0x + 0y + c = 0, which no editor lets through.
      point.Text = d->A() != 0 ? name + QStringLiteral(" est verticale : x = ") +
                                     number(-d->C() / d->A(), dx) + QStringLiteral(", pas de pente")
                               : kChooseCurve;
      return point;
    }
    const double y = -(d->A() * x + d->C()) / d->B();
    const double s = -d->A() / d->B();
    point.Text = name + QStringLiteral(" x = ") + xs + QStringLiteral(" ; y = ") + number(y, dy) +
                 QStringLiteral(" ; pente = ") + number(s, dy / (plane.Xmax() - plane.Xmin()));
    point.Marked = std::isfinite(y);
    point.X = x;
    point.Y = y;
    return point;
  }
  auto* f = dynamic_cast<TFonction*>(g);
  if (!f) {
    point.Text = kChooseCurve;
    return point;
  }
  const QString name = QString::fromStdString(f->Name);
  if (!f->Fault().empty()) {
    point.Text = name + QStringLiteral(" n'est pas tracée : ") + QString::fromStdString(f->Fault());
    return point;
  }
  double y = std::numeric_limits<double>::quiet_NaN();
  if (f->InDomain(x) && !f->Evaluator.Expression().empty()) {
    y = f->Eval(x);
    if (f->Evaluator.Error) y = std::numeric_limits<double>::quiet_NaN();
  }
  if (!std::isfinite(y)) {
    point.Text = name + QStringLiteral(" n'est pas définie en x = ") + xs;
    return point;
  }
  point.Text = QStringLiteral("x = ") + xs + QStringLiteral(" ; ") + name + QStringLiteral("(x) = ") +
               number(y, dy) + QStringLiteral(" ; pente = ");
  double s = 0;
  if (slope(*f, x, s))
    point.Text += number(s, dy / (plane.Xmax() - plane.Xmin()));
  else
    point.Text += QStringLiteral("non définie");
  point.Marked = true;
  point.X = x;
  point.Y = y;
  return point;
}

bool TTraceMode::slope(TFonction& f, double x, double& s) {
  const std::string& formula = f.Formula();
  if (!DerivativeTried_ || formula != DerivedFormula_) {
    DerivativeTried_ = true;
    DerivedFormula_ = formula;
    Derivative_.reset();
    const std::string derivative = DeriveFormula(formula);
    if (!derivative.empty()) {
      auto compiled = std::make_unique<TCalcfx>();
      compiled->Compile(derivative);
      if (!compiled->SyntaxError) Derivative_ = std::move(compiled);
    }
  }
  if (Derivative_) {
    // Where the derivative's formula is not defined (|x| at 0) the curve has
    // no slope: a difference quotient would invent one.
    const double v = static_cast<double>(Derivative_->EvalX(x));
    if (Derivative_->Error || !std::isfinite(v)) return false;
    s = v;
    return true;
  }
  // A central difference, with a step balancing rounding against curvature.
  const double h = 6e-6 * std::max(1.0, std::fabs(x));
  if (!f.InDomain(x - h) || !f.InDomain(x + h)) return false;
  const double a = f.Eval(x - h);
  if (f.Evaluator.Error) return false;
  const double b = f.Eval(x + h);
  if (f.Evaluator.Error) return false;
  s = (b - a) / (2 * h);
  return std::isfinite(s);
}

void TTraceMode::drawMark(TMyPlan& plan) {
  if (!On_ || !plan.Canvas) return;
  const Point point = locate();
  // The panel follows what is drawn (a formula edited, the view changed).
  showReadout(point.Text);
  if (!point.Marked) return;
  ::Canvas& c = *plan.Canvas;
  const QPoint p = plan.WorldToPixel(point.X, point.Y);
  c.setPen(::Pen{point.Color, 2, PenStyle::Solid});
  c.setBrushStyle(BrushStyle::Clear);
  constexpr int R = 6;
  c.ellipse(p.x() - R, p.y() - R, p.x() + R + 1, p.y() + R + 1);
  c.moveTo(p.x() - 2 * R, p.y());
  c.lineTo(p.x() + 2 * R + 1, p.y());
  c.moveTo(p.x(), p.y() - 2 * R);
  c.lineTo(p.x(), p.y() + 2 * R + 1);
}

bool TTraceMode::eventFilter(QObject* watched, QEvent* event) {
  if (On_ && watched == Window_.MyTraceurfx && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const int direction =
        key->key() == Qt::Key_Left ? -1 : key->key() == Qt::Key_Right ? 1 : 0;
    if (direction != 0 && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
      if (mods == Qt::ShiftModifier)
        MoveBySteps(direction);
      else
        MoveByPixels(direction);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
