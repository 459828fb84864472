/*
 * Fills and shows the function information dialog. Fill derives the typed formula through
 * DeriveFormula and typesets the function and its derivative in two TMathExpress controls. It then
 * compiles the same formula with TCalcfx, the plotter's evaluator, to list where the curve meets
 * (OY) and (OX) and where it has local extrema. The helpers share domainRange, and the root and
 * extremum searches both narrow that range to the view's x range and stop after MaxListedRoots
 * entries. A failed derivation goes through ErrorHook before any control is changed, and Execute
 * runs the dialog only after a successful Fill.
 */
#include "InfosFonction.h"

#include "CalcExpress.h"
#include "DiffExpress.h"
#include "FloatText.h"
#include "MathExpress.h"
#include "PointsOfInterest.h"
#include "Roots.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString NoIntersection = QStringLiteral("pas d'intersection");

// The program's number format; zero is written "0", never "-0".
QString number(long double v) {
  // -0.0 compares equal to 0, so a negative zero is replaced by a positive one before formatting
  // with precision 15.
  return QString::fromStdString(formatGeneral(v == 0 ? 0.0L : v, 15));
}

// The domain as a closed range (infinite ends for IR and the half-lines).
void domainRange(const FunctionView& v, double& lo, double& hi) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Only a_b and b_PInf have a finite lower end, taken from A, and only a_b and MInf_a have a
  // finite upper end, taken from B. For example, b_PInf with A = 2 gives [2, +inf].
  lo = v.Domain == a_b || v.Domain == b_PInf ? v.A : -inf;
  hi = v.Domain == a_b || v.Domain == MInf_a ? v.B : inf;
}

QString intersectionOY(TCalcfx& f, const FunctionView& v) {
  double lo, hi;
  domainRange(v, lo, hi);
  // The range is closed, so 0 counts as inside even when it is a bound. The negated test also
  // treats a NaN bound as not containing 0.
  if (!(lo <= 0 && 0 <= hi)) return NoIntersection;
  const long double y = f.EvalX(0);
  // When the evaluator flags an error at x = 0, the axis is reported as not met rather than
  // showing a meaningless value.
  if (f.Error) return NoIntersection;
  return QStringLiteral("(0 ; ") + number(y) + QStringLiteral(")");
}

QString intersectionsOX(TCalcfx& f, const FunctionView& v) {
  double lo, hi;
  domainRange(v, lo, hi);
  // Roots are searched only where the domain and the view overlap. Domain [2, +inf[ in a view from
  // -10 to 10 gives a search over [2, 10].
  lo = std::max(lo, v.Xmin);
  hi = std::min(hi, v.Xmax);
  analysis::RootSearch search;
  search.MaxZeros = TInfosFonctionForm::MaxListedRoots;
  const analysis::RootsResult roots = analysis::FindRoots(f, lo, hi, search);
  if (roots.Zeros.empty()) return NoIntersection;
  QStringList lines;
  // A zero is either a single x or an interval on which the search found f to be zero; the
  // interval is written as a closed range.
  for (const analysis::Zero& z : roots.Zeros)
    lines << (z.IsPoint() ? QStringLiteral("x = ") + number(z.Lo)
                          : QStringLiteral("x ∈ [") + number(z.Lo) + QStringLiteral(" ; ") + number(z.Hi) +
                                QStringLiteral("]"));
  // The closing line is added after the listed zeros whenever the search reports that it stopped
  // with more to find.
  if (roots.More) lines << QStringLiteral("… et d'autres");
  return lines.join(QLatin1Char('\n'));
}

// The local extrema in the domain visible in the view, as the list of roots.
QString extremaText(TCalcfx& f, const FunctionView& v) {
  double domainLo, domainHi;
  domainRange(v, domainLo, domainHi);
  const double lo = std::max(domainLo, v.Xmin), hi = std::min(domainHi, v.Xmax);
  analysis::RootSearch search;
  search.MaxZeros = TInfosFonctionForm::MaxListedRoots;
  bool more = false;
  // The extrema come from sampling the compiled formula, not from the symbolic derivative shown
  // above. `more` plays the same role as roots.More.
  const std::vector<analysis::Extremum> extrema = analysis::FindExtrema(analysis::SampleFormula(f), lo, hi, search, &more);
  QStringList lines;
  for (const analysis::Extremum& e : extrema) {
    // The edge of the view is no extremum of the function; a bound of its
    // domain can be one.
    if ((e.X == lo && lo > domainLo) || (e.X == hi && hi < domainHi)) continue;
    lines << (e.Maximum ? QStringLiteral("maximum : (") : QStringLiteral("minimum : (")) + number(e.X) +
                 QStringLiteral(" ; ") + number(e.Y) + QStringLiteral(")");
  }
  // "aucun" is shown only when nothing was kept and nothing was cut off. If every found extremum
  // was skipped at the view's edges but more exist, only the closing line appears.
  if (lines.isEmpty() && !more) return QStringLiteral("aucun");
  if (more) lines << QStringLiteral("… et d'autres");
  return lines.join(QLatin1Char('\n'));
}

constexpr TColor kFormulaBack = 16119285; // light grey

TMathExpress* formulaControl() {
  // The control is handed to a scroll area by formulaGroup, and the scroll area becomes its owner.
  auto* m = new TMathExpress;
  m->setFontName(QStringLiteral("Lucida Console"));
  m->setFontSize(14);
  m->setMinHeight(80);
  m->setBackColor(kFormulaBack);
  return m;
}

// A group holding a formula that may grow wider or taller than the dialog.
QGroupBox* formulaGroup(const QString& caption, TMathExpress* m) {
  auto* group = new QGroupBox(caption);
  auto* scroll = new QScrollArea;
  scroll->setWidget(m);
  // With resizing off, the formula keeps its own size, so a wide or tall formula scrolls instead
  // of being squeezed to the dialog.
  scroll->setWidgetResizable(false);
  scroll->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  scroll->setMinimumSize(360, 100);
  // The scroll area and its viewport both get the formula's background and fill it, so the margin
  // around a small formula matches the control.
  QPalette pal = scroll->palette();
  pal.setColor(QPalette::Window, toQColor(kFormulaBack));
  scroll->setPalette(pal);
  scroll->viewport()->setPalette(pal);
  scroll->viewport()->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(scroll);
  return group;
}

QGroupBox* textGroup(const QString& caption, QLabel*& label, const QString& text) {
  auto* group = new QGroupBox(caption);
  // The label is returned through the reference so that the constructor can keep it in LabelOX,
  // LabelOY or LabelExtremums.
  label = new QLabel(text);
  label->setWordWrap(true);
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(label);
  return group;
}

} // namespace

std::function<void(QWidget*, const QString&)> TInfosFonctionForm::ErrorHook =
    [](QWidget* parent, const QString& message) {
      // An empty application name would leave the box without a caption, so a fixed name is used
      // instead.
      QString caption = QApplication::applicationName();
      if (caption.isEmpty()) caption = QStringLiteral("Courbalis");
      QMessageBox::critical(parent, caption, message);
    };

TInfosFonctionForm::TInfosFonctionForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("infos generales"));
  MathExpressfx = formulaControl();
  MathExpressdiff = formulaControl();

  auto* left = new QVBoxLayout;
  left->addWidget(formulaGroup(QStringLiteral("la fonction"), MathExpressfx));
  left->addWidget(formulaGroup(QStringLiteral("la deriveé"), MathExpressdiff));

  auto* right = new QVBoxLayout;
  right->addWidget(textGroup(QStringLiteral("intersection avec l'axe (OX)"), LabelOX,
                             QStringLiteral("pas d'intersection")));
  right->addWidget(textGroup(QStringLiteral("intersection avec l'axe (OY)"), LabelOY,
                             QStringLiteral("pas d'intersection")));
  right->addWidget(
      textGroup(QStringLiteral("point d'extrimité locaux"), LabelExtremums, QString()));
  right->addStretch();

  auto* columns = new QHBoxLayout;
  // Stretch factors 3 and 1 give the two formulas three quarters of the width.
  columns->addLayout(left, 3);
  columns->addLayout(right, 1);

  ButtonOk = new QPushButton(QStringLiteral("Ok"));
  ButtonOk->setDefault(true);
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOk);

  auto* main = new QVBoxLayout(this);
  main->addLayout(columns);
  main->addLayout(buttons);
}

bool TInfosFonctionForm::Fill(const std::string& fname, const std::string& formula,
                              const FunctionView& view) {
  const QString name = QString::fromStdString(fname);
  std::string error;
  // An empty result means failure, and `error` then holds the message from TDiffExpress.
  const std::string derivative = DeriveFormula(formula, &error);
  if (derivative.empty()) {
    // ErrorHook is a std::function that may have been cleared, so it is called only when set.
    if (ErrorHook) ErrorHook(parentWidget(), QString::fromStdString(error));
    return false;
  }
  // The function is shown as typed, not as the prepared text the derivative was computed from.
  MathExpressfx->setFormule(name + QStringLiteral("(x)=") + QString::fromStdString(formula));
  MathExpressdiff->setFormule(name + QStringLiteral("'(x)=") + QString::fromStdString(derivative));
  // The same evaluator as the plotted curve's.
  TCalcfx f;
  // A formula the evaluator refuses leaves "no intersection" for both axes and "aucun" for the
  // extrema, while the derivative is still shown.
  f.Compile(formula);
  LabelOY->setText(f.SyntaxError ? NoIntersection : intersectionOY(f, view));
  LabelOX->setText(f.SyntaxError ? NoIntersection : intersectionsOX(f, view));
  LabelExtremums->setText(f.SyntaxError ? QStringLiteral("aucun") : extremaText(f, view));
  return true;
}

bool TInfosFonctionForm::Execute(const std::string& name, const std::string& formula,
                                 const FunctionView& view) {
  // Fill reports its own failure, so Execute only has to skip the modal run.
  if (!Fill(name, formula, view)) return false;
  exec();
  return true;
}
