/*
 * Adds analysis tools to a plotting window: listing roots, extrema and intersections inside the
 * visible x range, adding tangent or normal lines, derivative curves, areas and primitives to the
 * document. The free helpers turn plot objects into analysis objects and keep, in `indices`, the
 * graph index each one came from, so that results can be mapped back to names and rows. The points
 * dialog keeps the rows it lists and draws marks over the plot through the DrawOver hook that
 * TAnalysisCommands chains in. The area dialog is modeless and filters the plot's mouse events so
 * a drag sets a and b. The primitive dialog runs modally. Action states are recomputed whenever a
 * menu opens or DocumentChanged is called.
 */
#include "AnalysisCommands.h"

#include "AnalysisObject.h"
#include "CalculatorInput.h"
#include "DiffExpress.h"
#include "FloatText.h"
#include "FormCourbalis.h"
#include "MessageBox.h"
#include "PlotDocument.h"
#include "ToolIcons.h"
#include "Traceurfx.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace courbalis {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Lines (GraphKindDroite) are named in parentheses, so a tangent called T reads "(T)"; every other
// kind keeps its bare name.
QString objectName(const TGraphe& g) {
  const QString name = QString::fromStdString(g.Name);
  return g.Kind == GraphKindDroite ? QStringLiteral("(%1)").arg(name) : name;
}

// For an intersection the label is followed by the other object's name. p.Other is a position in
// the analysed list, not a graph index, so it goes through `indices`; an out-of-range position or
// a missing graph gives "?".
QString natureOf(const analysis::PointOfInterest& p, TGraphes& graphes, const std::vector<int>& indices) {
  const QString label = QString::fromUtf8(PointKindLabel(p.Kind));
  if (p.Kind != analysis::PointKind::Intersection) return label;
  const TGraphe* other =
      p.Other >= 0 && p.Other < int(indices.size()) ? graphes.Graph(indices[size_t(p.Other)]) : nullptr;
  return label + QLatin1Char(' ') + (other ? objectName(*other) : QStringLiteral("?"));
}

} // namespace

// v == 0 also holds for -0.0, so passing 0.0L drops the sign and a negative zero prints as 0.
QString AnalysisNumber(double v, int digits) {
  return QString::fromStdString(formatGeneral(v == 0 ? 0.0L : static_cast<long double>(v), digits));
}

// With onlyIndex >= 0 only that graph is taken, even when hidden; with -1 every visible graph is.
// indices[k] is the graph index of objects[k]. Graphs that AnalysisObjectOf cannot convert are
// skipped, so for graphs 0 (hidden), 1 and 2 (visible) the result is indices {1, 2}.
std::vector<analysis::PlotObject> AnalysedObjects(TGraphes& graphes, int onlyIndex, std::vector<int>& indices) {
  std::vector<analysis::PlotObject> objects;
  indices.clear();
  for (int i = 0; i < graphes.Count(); ++i) {
    if (onlyIndex >= 0 && i != onlyIndex) continue;
    TGraphe* g = graphes.Graph(i);
    if (!g || (onlyIndex < 0 && !g->Visible)) continue;
    std::optional<analysis::PlotObject> o = AnalysisObjectOf(*g);
    if (!o) continue;
    objects.push_back(std::move(*o));
    indices.push_back(i);
  }
  return objects;
}

// Each point names its object by position in the analysed list, which is turned back into a graph
// through `indices`; points whose graph cannot be found are left out of the rows.
std::vector<ListedPoint> ListPoints(TGraphes& graphes, const analysis::PointsResult& result,
                                    const std::vector<int>& indices, int digits) {
  std::vector<ListedPoint> out;
  for (const analysis::PointOfInterest& p : result.Points) {
    const TGraphe* g =
        p.Object >= 0 && p.Object < int(indices.size()) ? graphes.Graph(indices[size_t(p.Object)]) : nullptr;
    if (!g) continue;
    ListedPoint l;
    l.Object = objectName(*g);
    l.Nature = natureOf(p, graphes, indices);
    l.WorldX = p.X;
    l.WorldY = p.Y;
    // A run of zeros, or curves that coincide from X to XHi, prints its x as "[X ; XHi]". Single
    // points leave Drawn at the value ListedPoint starts with.
    if (p.Kind == analysis::PointKind::ZeroInterval ||
        (p.Kind == analysis::PointKind::Intersection && p.XHi > p.X)) {
      l.X = QStringLiteral("[%1 ; %2]").arg(AnalysisNumber(p.X, digits), AnalysisNumber(p.XHi, digits));
      // A run of zeros is drawn along the axis; curves that coincide are
      // marked where they meet first.
      l.Drawn = p.Kind != analysis::PointKind::ZeroInterval;
      l.WorldXHi = p.XHi;
    } else {
      l.X = AnalysisNumber(p.X, digits);
    }
    l.Y = AnalysisNumber(p.Y, digits);
    out.push_back(l);
  }
  return out;
}

// Returns the coefficients of A x + B y + C = 0 for the tangent or normal at x = a. The checks run
// in order: formula fault, domain, value at a, symbolic derivative, then the left/right slope
// test. `refusal` is set only when nullopt is returned.
std::optional<LineCoefficients> TangentAt(TFonction& f, double a, bool normal, QString& refusal) {
  // Fifteen digits, so the message shows the abscissa as it was typed.
  const QString at = AnalysisNumber(a, 15);
  if (!f.Fault().empty()) {
    refusal = QStringLiteral("La formule de %1 n'est pas tracée : %2")
                  .arg(QString::fromStdString(f.Name), QString::fromStdString(f.Fault()));
    return std::nullopt;
  }
  if (!std::isfinite(a) || !f.InDomain(a)) {
    refusal = QStringLiteral("x = %1 n'est pas dans le domaine de %2.").arg(at, QString::fromStdString(f.Name));
    return std::nullopt;
  }
  const long double y = f.Evaluator.EvalX(a);
  if (f.Evaluator.Error || !std::isfinite(static_cast<double>(y))) {
    refusal = QStringLiteral("%1 n'est pas définie en x = %2.").arg(QString::fromStdString(f.Name), at);
    return std::nullopt;
  }
  QString why;
  const std::string derivative = DerivativeFormula(f, why);
  TFonction slopeOf;
  if (!derivative.empty()) slopeOf.SetFormula(derivative);
  // When no derivative is available the slope is set to 0 only as a placeholder; `differentiable`
  // is then false and the function refuses anyway.
  const long double slope = derivative.empty() || !slopeOf.FormulaFault.empty() ? 0 : slopeOf.Evaluator.EvalX(a);
  // The symbolic derivative may be defined where f is not differentiable
  // (|x| at 0 gives sgn(x)): the slopes just left and right must agree.
  bool differentiable = !derivative.empty() && slopeOf.FormulaFault.empty() && !slopeOf.Evaluator.Error &&
                        std::isfinite(static_cast<double>(slope));
  if (differentiable) {
    // The step scales with |a|: a = 0.5 gives h = 1e-6 and a = 1000 gives h = 1e-3. Error is read
    // right after each EvalX because the next call overwrites it.
    const double h = 1e-6 * std::max(1.0, std::fabs(a));
    const long double left = (y - f.Evaluator.EvalX(a - h)) / h;
    const bool leftOk = !f.Evaluator.Error;
    const long double right = (f.Evaluator.EvalX(a + h) - y) / h;
    const bool rightOk = !f.Evaluator.Error;
    const double scale = std::max(1.0, std::fabs(static_cast<double>(slope)));
    // The one-sided quotients must agree to within 1% of max(1, |slope|). For |x| at 0 they are -1
    // and 1, which differ by 2 > 0.01, so the point is refused. If either side cannot be
    // evaluated, as at the edge of a domain, the test is skipped and the symbolic slope stands.
    if (leftOk && rightOk && std::fabs(static_cast<double>(left - right)) > 1e-2 * scale) differentiable = false;
  }
  if (!differentiable) {
    refusal = QStringLiteral("%1 n'est pas dérivable en x = %2 : pas de %3 en ce point.")
                  .arg(QString::fromStdString(f.Name), at, normal ? QStringLiteral("normale") : QStringLiteral("tangente"));
    return std::nullopt;
  }
  // For f(x) = x² at a = 1, m = 2 and b = 1. The tangent is {2, -1, -1}, that is 2x - y - 1 = 0,
  // and the normal is {1, 2, -3}, that is x + 2y - 3 = 0, both passing through (1, 1).
  const double m = static_cast<double>(slope), b = static_cast<double>(y);
  LineCoefficients l;
  if (!normal) {
    // y = m (x - a) + f(a)
    l = {m, -1, b - m * a};
  } else {
    // (x - a) + m (y - f(a)) = 0: vertical where the tangent is horizontal.
    l = {1, m, -a - m * b};
  }
  return l;
}

// DeriveFormula signals failure with an empty string. `refusal` is written only in that case, so
// callers can tell whether it holds a message.
std::string DerivativeFormula(const TFonction& f, QString& refusal) {
  const std::string derivative = DeriveFormula(f.Formula());
  if (derivative.empty()) {
    refusal = QStringLiteral("La dérivée de %1 n'a pas pu être calculée.").arg(QString::fromStdString(f.Name));
    return {};
  }
  return derivative;
}

} // namespace courbalis

using namespace courbalis;

// ---------------------------------------------------------------------------
// "Points remarquables"
// ---------------------------------------------------------------------------

TPointsRemarquablesDialog::TPointsRemarquablesDialog(TFormCourbalis& window, QWidget* parent)
    : QDialog(parent), Window_(window) {
  setWindowTitle(QStringLiteral("Points remarquables"));
  setObjectName(QStringLiteral("PointsRemarquables"));
  auto* v = new QVBoxLayout(this);
  auto* which = new QHBoxLayout;
  SelectedOnly = new QRadioButton(QStringLiteral("&Objet sélectionné"), this);
  AllVisible = new QRadioButton(QStringLiteral("&Tous les objets visibles"), this);
  // All visible objects is the starting choice; ShowPoints switches to the selection when there is
  // one.
  AllVisible->setChecked(true);
  which->addWidget(SelectedOnly);
  which->addWidget(AllVisible);
  which->addStretch(1);
  v->addLayout(which);
  List = new QTreeWidget(this);
  List->setAccessibleName(QStringLiteral("Points remarquables"));
  List->setRootIsDecorated(false);
  List->setHeaderLabels({QStringLiteral("Objet"), QStringLiteral("Nature"), QStringLiteral("x"), QStringLiteral("y")});
  List->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  List->setMinimumSize(520, 260);
  v->addWidget(List, 1);
  Summary = new QLabel(this);
  Summary->setWordWrap(true);
  v->addWidget(Summary);
  auto* row = new QHBoxLayout;
  FullDigits = new QCheckBox(QStringLiteral("&15 chiffres significatifs"), this);
  row->addWidget(FullDigits);
  row->addStretch(1);
  auto* copy = new QPushButton(QStringLiteral("&Copier"), this);
  auto* close = new QPushButton(QStringLiteral("&Fermer"), this);
  copy->setAccessibleName(QStringLiteral("Copier la liste"));
  row->addWidget(copy);
  row->addWidget(close);
  v->addLayout(row);
  // The two radio buttons share a parent and are auto-exclusive, so checking either one toggles
  // SelectedOnly; this single connection refreshes on every change of choice.
  connect(SelectedOnly, &QRadioButton::toggled, this, [this] { Refresh(); });
  connect(FullDigits, &QCheckBox::toggled, this, [this] { Refresh(); });
  // Copies the same tab-separated table that Text builds, header included.
  connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(Text()); });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void TPointsRemarquablesDialog::Refresh() {
  TTraceurfx& plot = *Window_.MyTraceurfx;
  const int selected = Window_.SelectedIndex();
  // With no selection the "selected only" choice is disabled and falls back to all visible
  // objects. Checking AllVisible unchecks SelectedOnly, whose toggled signal runs Refresh once
  // more before this call goes on.
  SelectedOnly->setEnabled(selected >= 0);
  if (selected < 0 && SelectedOnly->isChecked()) AllVisible->setChecked(true);
  std::vector<int> indices;
  const std::vector<analysis::PlotObject> objects =
      AnalysedObjects(plot.Graphes(), SelectedOnly->isChecked() ? selected : -1, indices);
  // The search covers only the plot's current x window, so panning or zooming changes the list.
  const analysis::PointsResult result = analysis::FindPointsOfInterest(objects, plot.Xmin(), plot.Xmax());
  const int digits = FullDigits->isChecked() ? 15 : 10;
  // Points_ is kept so that Text and Draw use exactly the rows shown.
  Points_ = ListPoints(plot.Graphes(), result, indices, digits);
  List->clear();
  for (const ListedPoint& p : Points_)
    List->addTopLevelItem(new QTreeWidgetItem(QStringList{p.Object, p.Nature, p.X, p.Y}));
  QString summary = Points_.empty() ? QStringLiteral("Aucun point remarquable dans la fenêtre.")
                                    : QStringLiteral("%1 points, de x = %2 à x = %3.")
                                          .arg(Points_.size())
                                          .arg(AnalysisNumber(plot.Xmin(), 10), AnalysisNumber(plot.Xmax(), 10));
  if (result.More) summary += QStringLiteral(" … et d'autres, non listés (une infinité de racines, par exemple).");
  Summary->setText(summary);
  // Redrawing makes the DrawOver hook call Draw, which marks the new points.
  plot.Redraw();
}

QString TPointsRemarquablesDialog::Text() const {
  QString text = QStringLiteral("Objet\tNature\tx\ty\n");
  for (const ListedPoint& p : Points_) text += p.Object + '\t' + p.Nature + '\t' + p.X + '\t' + p.Y + '\n';
  return text;
}

void TPointsRemarquablesDialog::Draw(TMyPlan& plan) const {
  // Marks are drawn only while the dialog is visible, so hiding it is enough to clear them on the
  // next redraw.
  if (!isVisible() || !plan.Canvas) return;
  ::Canvas& c = *plan.Canvas;
  // The canvas pen and brush are saved here and restored at the end, so drawing that follows the
  // marks is unaffected.
  const ::Pen pen = c.pen();
  const ::Brush brush = c.brush();
  c.setPen(::Pen{clRed, 2, PenStyle::Solid});
  c.setBrush(::Brush{clWhite, BrushStyle::Solid});
  for (const ListedPoint& p : Points_) {
    // A run of zeros becomes a segment along y = 0 from WorldX to WorldXHi. Every other point
    // becomes a small white-filled red circle around its pixel position.
    if (!p.Drawn) {
      plan.DrawSegment(p.WorldX, 0, p.WorldXHi, 0);
      continue;
    }
    const QPoint at = plan.WorldToPixel(p.WorldX, p.WorldY);
    c.ellipse(at.x() - 4, at.y() - 4, at.x() + 5, at.y() + 5);
  }
  c.setPen(pen);
  c.setBrush(brush);
}

void TPointsRemarquablesDialog::hideEvent(QHideEvent* e) {
  // The base handler runs first, so isVisible() is already false when the redraw calls Draw.
  QDialog::hideEvent(e);
  // The marks go with the list.
  Window_.MyTraceurfx->Redraw();
}

// ---------------------------------------------------------------------------
// Areas
// ---------------------------------------------------------------------------

namespace {
// A bound as typed: a number or what the engine evaluates (pi/2, -1.5E2).
std::optional<double> typedNumber(const QString& text) {
  // Accepts anything the calculator evaluates, such as "pi/2" → 1.5707963…. Blank text, a check
  // error, a calculator error or a non-finite value gives nullopt.
  TCalc calc;
  const CalculatorAnswer answer = CalculateTyped(calc, text.trimmed().toStdString());
  if (text.trimmed().isEmpty() || answer.Check.code != TErr_express::_ok || calc.Error ||
      !std::isfinite(static_cast<double>(answer.Value)))
    return std::nullopt;
  return static_cast<double>(answer.Value);
}
// The lower part of the area and primitive dialogs: the document's list of
// them, the button that removes the one chosen (`items` being the
// document's vector), the one that adds and "Fermer". Returns the list.
template <class Items>
QListWidget* documentList(QDialog& d, QVBoxLayout& v, TFormCourbalis& window, Items& items, const QString& title,
                          const QString& removeText, const QString& addText, const std::function<void()>& refresh) {
  // The remove button erases items[r] for the list's current row r, which assumes the list was
  // filled in vector order, as both RefreshExisting methods do. The lambda holds `items` and
  // `window` by reference, so both must outlive the dialog.
  v.addWidget(new QLabel(title + QStringLiteral(" :"), &d));
  auto* list = new QListWidget(&d);
  list->setAccessibleName(title);
  list->setMaximumHeight(110);
  v.addWidget(list);
  auto* row = new QHBoxLayout;
  auto* remove = new QPushButton(removeText, &d);
  auto* ok = new QPushButton(addText, &d);
  auto* cancel = new QPushButton(QStringLiteral("Fermer"), &d);
  // Enter triggers the add button. It calls accept, which both dialogs override to validate before
  // anything is added.
  ok->setDefault(true);
  row->addWidget(remove);
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  v.addLayout(row);
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
  QObject::connect(remove, &QPushButton::clicked, &d, [list, &window, &items, refresh] {
    const int r = list->currentRow();
    // Guards against no row being chosen and against a list that no longer matches the vector.
    if (r < 0 || r >= int(items.size())) return;
    items.erase(items.begin() + r);
    window.MyPage().SetModified(true);
    window.MyTraceurfx->Redraw();
    refresh();
  });
  return list;
}
} // namespace

TAireDialog::TAireDialog(TFormCourbalis& window, bool between, QWidget* parent)
    : QDialog(parent), Window_(window) {
  setWindowTitle(between ? QStringLiteral("Aire entre deux courbes") : QStringLiteral("Aire sous la courbe"));
  setObjectName(QStringLiteral("AireDialog"));
  auto* form = new QFormLayout;
  First = new QComboBox(this);
  Second = new QComboBox(this);
  EditA = new QLineEdit(this);
  EditB = new QLineEdit(this);
  First->setAccessibleName(QStringLiteral("Fonction"));
  Second->setAccessibleName(QStringLiteral("Deuxième fonction"));
  EditA->setAccessibleName(QStringLiteral("Borne inférieure a"));
  EditB->setAccessibleName(QStringLiteral("Borne supérieure b"));
  TGraphes& g = window.MyTraceurfx->Graphes();
  for (int i = 0; i < g.Count(); ++i)
    if (g.Graph(i)->Kind == GraphKindFonction) {
      // Functions_ maps a combo position to a graph index, since the combos list only
      // function-kind graphs.
      Functions_.push_back(i);
      const QString caption = QString::fromStdString(Caption(*g.Graph(i)));
      First->addItem(caption);
      Second->addItem(caption);
    }
  const int selected = window.SelectedIndex();
  for (size_t k = 0; k < Functions_.size(); ++k)
    if (Functions_[k] == selected) First->setCurrentIndex(int(k));
  // The second function defaults to the next one in the list, wrapping to the first. With a single
  // function both combos point at it, and Current refuses in the "between" mode.
  Second->setCurrentIndex(First->currentIndex() + 1 < Second->count() ? First->currentIndex() + 1 : 0);
  form->addRow(QStringLiteral("&Fonction :"), First);
  if (between) form->addRow(QStringLiteral("&Et la fonction :"), Second);
  else Second->hide();
  // The default bounds are [-1, 1] clipped to the window: a window of [0, 10] gives a = 0 and b =
  // 1.
  EditA->setText(AnalysisNumber(std::max(window.MyTraceurfx->Xmin(), -1.0), 6));
  EditB->setText(AnalysisNumber(std::min(window.MyTraceurfx->Xmax(), 1.0), 6));
  form->addRow(QStringLiteral("De x = &a :"), EditA);
  form->addRow(QStringLiteral("à x = &b :"), EditB);
  Value = new QLabel(this);
  Value->setWordWrap(true);
  Value->setMinimumWidth(360);
  form->addRow(QStringLiteral("Valeur :"), Value);
  auto* v = new QVBoxLayout(this);
  v->addLayout(form);
  auto* hint = new QLabel(QStringLiteral("Ou faites glisser la souris sur le graphique, de a jusqu'à b."), this);
  hint->setWordWrap(true);
  v->addWidget(hint);
  // The dialog watches the plot's mouse events for the drag that picks a and b (see eventFilter).
  window.MyTraceurfx->installEventFilter(this);
  Existing = documentList(*this, *v, window, window.MyTraceurfx->Graphes().Aires, QStringLiteral("Aires du document"),
                          QStringLiteral("&Supprimer l'aire"), QStringLiteral("&Ajouter"), [this] { RefreshExisting(); });
  // Any change of function or bound recomputes the displayed value at once.
  for (QComboBox* c : {First, Second}) connect(c, &QComboBox::currentIndexChanged, this, [this] { refreshValue(); });
  for (QLineEdit* e : {EditA, EditB}) connect(e, &QLineEdit::textChanged, this, [this] { refreshValue(); });
  RefreshExisting();
  refreshValue();
}

// Returns the world abscissa under a pixel column as text for the bound fields.
QString TAireDialog::abscissaAt(int pixelX) const {
  const TTraceurfx& plot = *Window_.MyTraceurfx;
  const double x = plot.Plane().PixelToWorld(pixelX, 0).x();
  // As many decimals as one pixel tells apart, and no more.
  const int decimals = std::clamp(static_cast<int>(std::ceil(std::log10(std::max(plot.Plane().ScaleX(), 1e-300)))), 0, 12);
  const QString text = QString::number(x, 'f', decimals);
  // A value that rounds to zero, such as "-0.00", is written as plain "0".
  return text.toDouble() == 0 ? QStringLiteral("0") : text;
}

bool TAireDialog::eventFilter(QObject* watched, QEvent* event) {
  // Events are handled only for the plot and only while the dialog is visible; everything else
  // goes on untouched.
  if (watched != Window_.MyTraceurfx || !isVisible()) return QDialog::eventFilter(watched, event);
  const auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if (!mouse) return QDialog::eventFilter(watched, event);
  const int x = static_cast<int>(mouse->position().x());
  switch (event->type()) {
  // A left press puts a and b on the same abscissa, a move updates only b, and the release ends
  // the drag. Returning true keeps these events from the plot's own mouse handling. Each setText
  // fires textChanged, so the value follows the mouse.
  case QEvent::MouseButtonPress:
    if (mouse->button() != Qt::LeftButton) break;
    Dragging_ = true;
    EditA->setText(abscissaAt(x));
    EditB->setText(abscissaAt(x));
    return true;
  case QEvent::MouseMove:
    if (!Dragging_) break;
    EditB->setText(abscissaAt(x));
    return true;
  case QEvent::MouseButtonRelease:
    if (!Dragging_ || mouse->button() != Qt::LeftButton) break;
    Dragging_ = false;
    EditB->setText(abscissaAt(x));
    return true;
  default:
    break;
  }
  return QDialog::eventFilter(watched, event);
}

// Validation runs in order: a function exists, both bounds parse, the two functions differ, and
// MesurerAire succeeds. Only the first failure is reported in `refusal`.
bool TAireDialog::Current(TAire& aire, QString& refusal) const {
  const int k = First->currentIndex();
  if (k < 0) {
    refusal = QStringLiteral("Le document n'a pas de fonction.");
    return false;
  }
  const std::optional<double> a = typedNumber(EditA->text()), b = typedNumber(EditB->text());
  if (!a || !b) {
    refusal = QStringLiteral("« %1 » n'est pas un nombre (écrivez par exemple 2, -1.5 ou pi/4).")
                  .arg(!a ? EditA->text().trimmed() : EditB->text().trimmed());
    return false;
  }
  // Other = -1 marks an area under a single curve.
  aire = TAire{Functions_[size_t(k)], Second->isVisibleTo(this) ? Functions_[size_t(Second->currentIndex())] : -1,
               *a, *b};
  if (aire.Other == aire.Function) {
    refusal = QStringLiteral("Choisissez deux fonctions différentes.");
    return false;
  }
  const TAireMesure m = MesurerAire(Window_.MyTraceurfx->Graphes(), aire);
  if (!m.Ok) {
    refusal = m.Fault;
    return false;
  }
  return true;
}

void TAireDialog::refreshValue() {
  TAire aire;
  QString refusal;
  if (!Current(aire, refusal)) {
    // The refusal takes the place of the value, so the label always explains why no number is
    // shown.
    Value->setText(refusal);
    return;
  }
  const TAireMesure m = MesurerAire(Window_.MyTraceurfx->Graphes(), aire);
  Value->setText(AnalysisNumber(m.Value, 15));
}

void TAireDialog::RefreshExisting() {
  Existing->clear();
  TGraphes& g = Window_.MyTraceurfx->Graphes();
  for (const TAire& a : g.Aires) {
    // Each stored area is measured again on every refresh. A failing measure shows its fault in
    // place of the value, and a missing function shows as "?".
    const TAireMesure m = MesurerAire(g, a);
    const QString f = QString::fromStdString(g.Graph(a.Function) ? g.Graph(a.Function)->Name : "?");
    const QString other =
        a.Other >= 0 && g.Graph(a.Other) ? QStringLiteral(" − ") + QString::fromStdString(g.Graph(a.Other)->Name) : QString();
    Existing->addItem(QStringLiteral("∫ de %1 à %2 de %3%4 : %5")
                          .arg(AnalysisNumber(a.A, 10), AnalysisNumber(a.B, 10), f, other,
                               m.Ok ? AnalysisNumber(m.Value, 15) : m.Fault));
  }
}

void TAireDialog::accept() {
  TAire aire;
  QString refusal;
  if (!Current(aire, refusal)) {
    // On a refusal the dialog stays open with a warning so the input can be corrected.
    showMessage(this, {QMessageBox::Warning, windowTitle(), refusal, QMessageBox::Ok, QMessageBox::Ok});
    return;
  }
  Window_.MyTraceurfx->Graphes().Aires.push_back(aire);
  Window_.MyPage().SetModified(true);
  Window_.MyTraceurfx->Redraw();
  QDialog::accept();
}

TPrimitiveDialog::TPrimitiveDialog(TFormCourbalis& window, QWidget* parent) : QDialog(parent), Window_(window) {
  setWindowTitle(QStringLiteral("Tracer une primitive"));
  setObjectName(QStringLiteral("PrimitiveDialog"));
  auto* form = new QFormLayout;
  Function = new QComboBox(this);
  EditA = new QLineEdit(QStringLiteral("0"), this);
  Function->setAccessibleName(QStringLiteral("Fonction"));
  EditA->setAccessibleName(QStringLiteral("Abscisse où la primitive s'annule"));
  TGraphes& g = window.MyTraceurfx->Graphes();
  for (int i = 0; i < g.Count(); ++i)
    if (g.Graph(i)->Kind == GraphKindFonction) {
      Functions_.push_back(i);
      Function->addItem(QString::fromStdString(Caption(*g.Graph(i))));
      // The selected graph, if it is a function, becomes the current choice.
      if (i == window.SelectedIndex()) Function->setCurrentIndex(Function->count() - 1);
    }
  form->addRow(QStringLiteral("&Fonction :"), Function);
  form->addRow(QStringLiteral("Nulle en x = &a :"), EditA);
  auto* v = new QVBoxLayout(this);
  v->addLayout(form);
  Existing = documentList(*this, *v, window, window.MyTraceurfx->Graphes().Primitives,
                          QStringLiteral("Primitives du document"), QStringLiteral("&Supprimer la primitive"),
                          QStringLiteral("&Tracer"), [this] { RefreshExisting(); });
  RefreshExisting();
}

void TPrimitiveDialog::RefreshExisting() {
  Existing->clear();
  TGraphes& g = Window_.MyTraceurfx->Graphes();
  for (const TPrimitive& p : g.Primitives)
    Existing->addItem(QStringLiteral("%1, primitive de %2 nulle en x = %3")
                          .arg(PrimitiveName(g, p), QString::fromStdString(g.Graph(p.Function)->Name),
                               AnalysisNumber(p.A, 10)));
}

void TPrimitiveDialog::accept() {
  auto refuse = [this](const QString& why) {
    showMessage(this, {QMessageBox::Warning, windowTitle(), why, QMessageBox::Ok, QMessageBox::Ok});
  };
  const int k = Function->currentIndex();
  // `refuse` returns void, so `return refuse(...)` shows the warning and leaves the dialog open.
  if (k < 0) return refuse(QStringLiteral("Le document n'a pas de fonction."));
  const std::optional<double> a = typedNumber(EditA->text());
  if (!a) return refuse(QStringLiteral("« %1 » n'est pas un nombre (écrivez par exemple 2, -1.5 ou pi/4).")
                            .arg(EditA->text().trimmed()));
  TGraphes& g = Window_.MyTraceurfx->Graphes();
  // Functions_ holds only indices whose Kind was GraphKindFonction when the dialog was built,
  // which the static_cast relies on.
  auto* f = static_cast<TFonction*>(g.Graph(Functions_[size_t(k)]));
  // The value is discarded; the call is made only so Evaluator.Error reflects x = a when it is
  // checked just below.
  f->Evaluator.EvalX(*a);
  if (!f->Fault().empty() || !f->InDomain(*a) || f->Evaluator.Error)
    return refuse(QStringLiteral("%1 n'est pas définie en x = %2 : sa primitive ne peut pas s'y annuler.")
                      .arg(QString::fromStdString(f->Name), AnalysisNumber(*a, 10)));
  g.Primitives.push_back({Functions_[size_t(k)], *a});
  Window_.MyPage().SetModified(true);
  Window_.MyTraceurfx->Redraw();
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// The commands
// ---------------------------------------------------------------------------

TAnalysisCommands::TAnalysisCommands(TFormCourbalis& window) : QObject(&window), Window_(window) {
  PointsRemarquables = new QAction(QStringLiteral("&Points remarquables..."), this);
  PointsRemarquables->setToolTip(
      QStringLiteral("Points remarquables|Racines, extremums et intersections des objets dans la fenêtre"));
  PointsRemarquables->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  PointsRemarquables->setIcon(toolIcon(ToolIcon::PointsRemarquables));
  Tangente = new QAction(QStringLiteral("&Tangente en..."), this);
  Normale = new QAction(QStringLiteral("&Normale en..."), this);
  Derivee = new QAction(QStringLiteral("Tracer la &dérivée"), this);
  AireSous = new QAction(QStringLiteral("&Aire sous la courbe..."), this);
  AireEntre = new QAction(QStringLiteral("Aire &entre deux courbes..."), this);
  Primitive = new QAction(QStringLiteral("Tracer une &primitive..."), this);
  connect(Primitive, &QAction::triggered, this, [this] { AddPrimitive(); });
  // RunPrimitiveDialog, RunAireDialog and AskAbscissa are replaceable hooks. By default the
  // primitive dialog runs modally, while the area dialog is only shown and the hook returns 0 at
  // once.
  RunPrimitiveDialog = [](TPrimitiveDialog& d) { return d.exec(); };
  connect(AireSous, &QAction::triggered, this, [this] { AddAire(false); });
  connect(AireEntre, &QAction::triggered, this, [this] { AddAire(true); });
  RunAireDialog = [](TAireDialog& d) {
    d.show();
    d.raise();
    return 0;
  };
  connect(PointsRemarquables, &QAction::triggered, this, [this] { ShowPoints(); });
  connect(Tangente, &QAction::triggered, this, [this] { AddTangent(false); });
  connect(Normale, &QAction::triggered, this, [this] { AddTangent(true); });
  connect(Derivee, &QAction::triggered, this, [this] { AddDerivative(); });

  window.MenuEdition->addSeparator();
  // The same actions go into the Edit menu and the popup menu, so one enabled state serves both.
  for (QAction* a : {PointsRemarquables, Tangente, Normale, Derivee, Primitive, AireSous, AireEntre})
    window.MenuEdition->addAction(a);
  window.PopupMenu2->addSeparator();
  for (QAction* a : {PointsRemarquables, Tangente, Normale, Derivee, Primitive, AireSous, AireEntre})
    window.PopupMenu2->addAction(a);
  window.ToolbarMain->addSeparator();
  window.ToolbarMain->addAction(PointsRemarquables);
  // States are recomputed each time either menu opens, so they follow the current selection and
  // document.
  connect(window.MenuEdition, &QMenu::aboutToShow, this, [this] { RefreshStates(); });
  connect(window.PopupMenu2, &QMenu::aboutToShow, this, [this] { RefreshStates(); });

  AskAbscissa = [this](const QString& title, const QString& prompt) -> std::optional<double> {
    QInputDialog d(&Window_);
    d.setWindowTitle(title);
    d.setLabelText(prompt);
    d.setOkButtonText(QStringLiteral("OK"));
    d.setCancelButtonText(QStringLiteral("Annuler"));
    d.setTextValue(QStringLiteral("0"));
    // The prompt runs again after each invalid entry, keeping the typed text, until a finite
    // number is given or the user cancels (nullopt).
    while (d.exec() == QDialog::Accepted) {
      TCalc calc;
      const CalculatorAnswer answer = CalculateTyped(calc, d.textValue().trimmed().toStdString());
      if (answer.Check.code == TErr_express::_ok && !calc.Error && std::isfinite(static_cast<double>(answer.Value)))
        return static_cast<double>(answer.Value);
      showMessage(&d, {QMessageBox::Warning, title,
                       QStringLiteral("« %1 » n'est pas un nombre (écrivez par exemple 2, -1.5 ou pi/4).")
                           .arg(d.textValue().trimmed()),
                       QMessageBox::Ok, QMessageBox::Ok});
    }
    return std::nullopt;
  };

  // The marks of the listed points go over the objects, after what was
  // drawn there before.
  TTraceurfx& plot = *window.MyTraceurfx;
  // The previous DrawOver hook is kept and called first, so the point marks are drawn on top of
  // whatever it draws.
  auto before = plot.DrawOver;
  plot.DrawOver = [this, before](TMyPlan& plan) {
    if (before) before(plan);
    if (Dialog_) Dialog_->Draw(plan);
  };
  RefreshStates();
}

TFonction* TAnalysisCommands::selectedFunction() const {
  const int i = Window_.SelectedIndex();
  TGraphe* g = i >= 0 ? Window_.MyTraceurfx->Graphes().Graph(i) : nullptr;
  // Null when nothing is selected or the selection is not a function.
  return g && g->Kind == GraphKindFonction ? static_cast<TFonction*>(g) : nullptr;
}

void TAnalysisCommands::RefreshStates() {
  const bool function = selectedFunction() != nullptr;
  for (QAction* a : {Tangente, Normale, Derivee}) a->setEnabled(function);
  // The points command needs at least one graph, the area under a curve and the primitive need one
  // function, and the area between two curves needs two.
  PointsRemarquables->setEnabled(Window_.MyTraceurfx->Graphes().Count() > 0);
  int functions = 0;
  TGraphes& g = Window_.MyTraceurfx->Graphes();
  for (int i = 0; i < g.Count(); ++i) functions += g.Graph(i)->Kind == GraphKindFonction;
  AireSous->setEnabled(functions >= 1);
  Primitive->setEnabled(functions >= 1);
  AireEntre->setEnabled(functions >= 2);
}

void TAnalysisCommands::DocumentChanged() {
  RefreshStates();
  // An open points list is recomputed so its rows and marks follow the edited document.
  if (Dialog_ && Dialog_->isVisible()) Dialog_->Refresh();
}

bool TAnalysisCommands::AddPrimitive() {
  TPrimitiveDialog d(Window_, &Window_);
  const size_t before = Window_.MyTraceurfx->Graphes().Primitives.size();
  RunPrimitiveDialog(d);
  // Success is judged by whether Primitives grew while the dialog ran.
  return Window_.MyTraceurfx->Graphes().Primitives.size() > before;
}

bool TAnalysisCommands::AddAire(bool between) {
  // Not modal: the plot takes the drag that chooses a and b.
  auto* d = new TAireDialog(Window_, between, &Window_);
  // The dialog deletes itself once it finishes, whether accepted or rejected.
  connect(d, &QDialog::finished, d, &QObject::deleteLater);
  const size_t before = Window_.MyTraceurfx->Graphes().Aires.size();
  RunAireDialog(*d);
  // With the default RunAireDialog, which only shows the dialog, the count is compared before the
  // user can act. True therefore comes only from a hook that runs the dialog to its end.
  return Window_.MyTraceurfx->Graphes().Aires.size() > before;
}

void TAnalysisCommands::ShowPoints() {
  // A single points dialog is created on first use and then reused.
  if (!Dialog_) Dialog_ = new TPointsRemarquablesDialog(Window_, &Window_);
  // Opening the dialog with a selection restricts the list to it. A dialog that is already open
  // keeps the user's choice.
  if (Window_.SelectedIndex() >= 0 && !Dialog_->isVisible()) Dialog_->SelectedOnly->setChecked(true);
  Dialog_->show();
  Dialog_->raise();
  // Refresh runs after show because Draw marks nothing while the dialog is hidden.
  Dialog_->Refresh();
}

bool TAnalysisCommands::AddTangent(bool normal) {
  TFonction* f = selectedFunction();
  if (!f || !AskAbscissa) return false;
  const QString title = normal ? QStringLiteral("Normale") : QStringLiteral("Tangente");
  const std::optional<double> a =
      AskAbscissa(title, QStringLiteral("%1 à %2 au point d'abscisse x =")
                             .arg(normal ? QStringLiteral("Normale") : QStringLiteral("Tangente"),
                                  QString::fromStdString(f->Name)));
  // Cancelling the prompt adds nothing and returns false.
  if (!a) return false;
  QString refusal;
  const std::optional<LineCoefficients> l = TangentAt(*f, *a, normal, refusal);
  if (!l) {
    showMessage(&Window_, {QMessageBox::Warning, title, refusal, QMessageBox::Ok, QMessageBox::Ok});
    return false;
  }
  auto line = std::make_unique<TDroite>();
  line->SetA(l->A);
  line->SetB(l->B);
  line->SetC(l->C);
  // The new line is named "N" or "T" and takes the function's pen, dashed and one pixel wide.
  line->Name = normal ? "N" : "T";
  line->Pen = f->Pen;
  line->Pen.Style = PenStyle::Dash;
  line->Pen.Width = 1;
  return Window_.AddObject(std::move(line)) != nullptr;
}

bool TAnalysisCommands::AddDerivative() {
  TFonction* f = selectedFunction();
  if (!f) return false;
  QString refusal;
  const std::string formula = DerivativeFormula(*f, refusal);
  auto d = std::make_unique<TFonction>();
  if (!formula.empty()) d->SetFormula(formula);
  if (formula.empty() || !d->FormulaFault.empty()) {
    // A refusal from DerivativeFormula is kept. Otherwise the derivative was found but could not
    // be parsed, and the message quotes the formula and its fault.
    if (refusal.isEmpty())
      refusal = QStringLiteral("La dérivée de %1 (%2) ne peut pas être tracée : %3")
                    .arg(QString::fromStdString(f->Name), QString::fromStdString(formula),
                         QString::fromStdString(d->FormulaFault));
    showMessage(&Window_, {QMessageBox::Warning, QStringLiteral("Dérivée"), refusal, QMessageBox::Ok, QMessageBox::Ok});
    return false;
  }
  // The derivative gets the same domain and the same A and B as f.
  d->Domain = f->Domain;
  d->A = f->A;
  d->B = f->B;
  // f' for f; a name that cannot carry one more prime keeps the default.
  const std::string name = f->Name + "'";
  if (plotdoc::validName(name)) d->Name = name;
  d->Pen = f->Pen;
  d->Pen.Style = PenStyle::Dash;
  return Window_.AddObject(std::move(d)) != nullptr;
}
