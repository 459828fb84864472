/*
 * Builds and validates two dialogs for implicit curves. TDichotomies edits the program-wide
 * RootSearch settings. TSaisieI edits one GCI curve in its general, line or conic form. TSaisieI
 * fills its widgets from the curve once, in the constructor. On acceptance done() runs check() and
 * keeps the dialog open while check() reports a problem through showMessage; takeValues() then
 * copies the widget values into a curve. TDichotomies writes RootSearch only inside done(), so
 * cancelling leaves the settings as they were. The helpers in the anonymous namespace wrap the
 * shared evaluator and compiler and clear the global EvalFailed flag around each call.
 */
#include "TSaisieI.h"

#include "CurveDialogFields.h"
#include "CurveState.h"
#include "Formula.h"
#include "GCComputedKinds.h"
#include "NumberFormat.h"
#include "NumericalCalculus.h"
#include "SteppedDomain.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

using namespace relvista;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// Succeeds only when the evaluator set no EvalFailed and the result is finite, so an infinite or
// NaN result is refused even when the text parses. EvalFailed is cleared before the call, so an
// earlier failure cannot leak in, and after it, so later code starts clean. The value is written
// only on success; callers that pass no pointer use this as a syntax test.
bool evaluates(const QString& text, double* value = nullptr) {
  EvalFailed = false;
  const double v = EvaluateConstantText(ss(text));
  const bool ok = !EvalFailed && std::isfinite(v);
  EvalFailed = false;
  if (ok && value) *value = v;
  return ok;
}

// Compiles the formula only to test it. The tree is disposed at once, and YIsArgument is put back
// to its saved value, so the global compiler mode is left as it was found.
bool compilesImplicit(const QString& text) {
  FormulaNode root;
  const bool saved = YIsArgument;
  YIsArgument = false; // Y is the unknown's partner, state entry 0
  const bool ok = CompileFormula(ss(text), root);
  YIsArgument = saved;
  DisposeFormula(root);
  return ok;
}

// Confirm is the default button, so Enter accepts. accepted() goes through QDialog::accept and so
// through each dialog's validating done() override.
QDialogButtonBox* confirmCancel(QDialog* d) {
  auto* box = new QDialogButtonBox(d);
  box->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
  box->addButton(QStringLiteral("&Confirmer"), QDialogButtonBox::AcceptRole)->setDefault(true);
  QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
  return box;
}

} // namespace

// ---- TDichotomies ----

TDichotomies::TDichotomies(QWidget* parent) : QDialog(parent) {
  // Messages go through this replaceable hook; the default shows a warning titled with the window
  // title.
  showMessage = [this](const QString& m) { QMessageBox::warning(this, windowTitle(), m); };
  setWindowTitle(QStringLiteral("Paramétrage des dichotomies"));
  auto* form = new QFormLayout(this);
  // The fields start from the current global settings; only done() writes them back.
  const RootSearchSettings& r = RootSearch;
  start_ = new QLineEdit(qs(FormatReal(r.Start)), this);
  end_ = new QLineEdit(qs(FormatReal(r.End)), this);
  count_ = new QSpinBox(this);
  // The spin box itself keeps the sub-interval count within 1..10000, so done() needs no check for
  // it.
  count_->setRange(1, 10000);
  count_->setValue(r.SubIntervals);
  px_ = new QLineEdit(qs(FormatReal(r.PrecisionX)), this);
  py_ = new QLineEdit(qs(FormatReal(r.PrecisionY)), this);
  form->addRow(QStringLiteral("Début :"), start_);
  form->addRow(QStringLiteral("Fin :"), end_);
  form->addRow(QStringLiteral("Nombre de sous-intervalles :"), count_);
  form->addRow(QStringLiteral("Précision en x :"), px_);
  form->addRow(QStringLiteral("Précision en y :"), py_);
  form->addRow(confirmCancel(this));
}

// On acceptance every field must evaluate, Début must be below Fin, and both precisions must be
// positive. Any failure shows a message and returns before QDialog::done, so the dialog stays
// open. The five settings are stored together only after all checks pass, so RootSearch never
// holds a partial update.
void TDichotomies::done(int r) {
  if (r == QDialog::Accepted) {
    double s = 0, e = 0, px = 0, py = 0;
    const struct {
      QLineEdit* edit;
      double* value;
      const char* caption;
    } fields[] = {{start_, &s, "Début"}, {end_, &e, "Fin"}, {px_, &px, "Précision en x"}, {py_, &py, "Précision en y"}};
    // Fields are checked in the order they are shown, so the first bad one gets the focus; e.g. a
    // Début of "2*" fails here before Fin is read.
    for (const auto& f : fields)
      if (!evaluates(f.edit->text(), f.value)) {
        showMessage(QStringLiteral("Erreur de syntaxe dans ") + QString::fromUtf8(f.caption));
        f.edit->setFocus();
        return;
      }
    // Equal bounds are refused too: Début 1 and Fin 1 fail because s >= e.
    if (s >= e) {
      showMessage(QStringLiteral("Attention : Début > Fin !"));
      return;
    }
    if (px <= 0 || py <= 0) {
      showMessage(QStringLiteral("Les précisions doivent être strictement positives"));
      return;
    }
    RootSearch.Start = s;
    RootSearch.End = e;
    RootSearch.SubIntervals = count_->value();
    RootSearch.PrecisionX = px;
    RootSearch.PrecisionY = py;
  }
  QDialog::done(r);
}

// ---- TSaisieI ----

TSaisieI::TSaisieI(const GCI& c, bool creation, QWidget* parent)
    : QDialog(parent), curve_(c), coefficients_(c.SousType == 1 ? 3 : c.SousType == 2 ? 6 : 0) {
  showMessage = [this](const QString& m) { QMessageBox::warning(this, windowTitle(), m); };
  QString title = qs(KindName('I'));
  if (c.SousType == 1) title += QStringLiteral(" : droite Ax+By+C=0");
  if (c.SousType == 2) title += QStringLiteral(" : conique Ax²+Bxy+Cy²+Dx+Ey+F=0");
  setWindowTitle(title);
  auto* root = new QVBoxLayout(this);

  auto* def = new QGroupBox(QStringLiteral("Caractéristiques de la courbe"), this);
  auto* dl = new QFormLayout(def);
  label1_ = new QLineEdit(qs(c.Libelle1), def);
  label1_->setMinimumWidth(320);
  label1_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(label1_, &QLineEdit::customContextMenuRequested, this,
          [this](const QPoint& p) { TsaisieY::showFormulaMenu(this, label1_, p, showMessage); });
  // Only the general form edits a formula. For a line or conic, label1_ exists but is hidden, and
  // check() and takeValues() skip it whenever coefficients_ is nonzero.
  if (coefficients_ == 0) dl->addRow(QStringLiteral("f(x,y)="), label1_);
  else label1_->hide();
  static const char* const letters[] = {"A=", "B=", "C=", "D=", "E=", "F="};
  // Exactly coefficients_ editors are created; the remaining coef_ slots stay null, so every loop
  // over them stops at coefficients_.
  for (int i = 0; i < coefficients_; ++i) {
    coef_[static_cast<std::size_t>(i)] = new QLineEdit(qs(c.Coefficients[static_cast<std::size_t>(i)]), def);
    dl->addRow(QString::fromLatin1(letters[i]), coef_[static_cast<std::size_t>(i)]);
  }
  auto* dom = new QHBoxLayout;
  dom->addWidget(new QLabel(QStringLiteral("Domaine de tracé :  Début"), def));
  start_ = new QLineEdit(qs(c.Debut), def);
  dom->addWidget(start_);
  dom->addWidget(new QLabel(QStringLiteral("Fin"), def));
  end_ = new QLineEdit(qs(c.Fin), def);
  dom->addWidget(end_);
  dl->addRow(dom);
  specific_ = new QPushButton(QStringLiteral("Paramètres spécifiques"), def);
  // The root-search settings concern the general form only, so the button is hidden for lines and
  // conics.
  specific_->setVisible(coefficients_ == 0);
  dl->addRow(specific_);
  connect(specific_, &QPushButton::clicked, this, [this] {
    // TDichotomies stores its settings globally by itself; nothing here reads its result.
    TDichotomies d(this);
    d.exec();
  });
  root->addWidget(def);

  auto* draw = new QGroupBox(QStringLiteral("Caractéristiques du tracé"), this);
  auto* tl = new QFormLayout(draw);
  step_ = new QLineEdit(qs(c.Pas), draw);
  tl->addRow(QStringLiteral("Pas du tracé :"), step_);
  width_ = NewPenWidthBox(c.Epaisseur, draw);
  tl->addRow(QStringLiteral("Epaisseur :"), width_);
  delay_ = NewDelayBox(c.Temporisation, draw);
  tl->addRow(QStringLiteral("Temporisation :"), delay_);
  style_ = NewLineStyleBox(c.Style, draw);
  tl->addRow(QStringLiteral("Style :"), style_);
  pointMode_ = NewPointModeBox(c.ModePoint, draw);
  tl->addRow(QStringLiteral("Type :"), pointMode_);
  auto* buttons = new QHBoxLayout;
  colourButton_ = new QPushButton(QStringLiteral("Couleur :"), draw);
  auto* points = new QPushButton(QStringLiteral("&Style des points ..."), draw);
  buttons->addWidget(colourButton_);
  buttons->addWidget(points);
  tl->addRow(buttons);
  // A cancelled colour dialog returns an invalid colour and changes nothing. The chosen colour
  // stays in colour_ and reaches the curve only through takeValues().
  connect(colourButton_, &QPushButton::clicked, this, [this] {
    const QColor q = QColorDialog::getColor(toQColor(colour_), this, QStringLiteral("Couleur"));
    if (q.isValid()) setColour(fromQColor(q));
  });
  connect(points, &QPushButton::clicked, this, [this] {
    // The marker settings live in members and are copied to the curve only in takeValues().
    TsaisieY::pointStyleDialog(this, markerShape_, markerSize_, markerFilled_, markerColour_);
  });
  auto* boxes = new QHBoxLayout;
  connected_ = new QCheckBox(QStringLiteral("Tracé connecté"), draw);
  bars_ = new QCheckBox(QStringLiteral("Tracé en bâton"), draw);
  silent_ = new QCheckBox(QStringLiteral("Tracé muet"), draw);
  for (QCheckBox* b : {connected_, bars_, silent_}) boxes->addWidget(b);
  connected_->setChecked(c.Connecte);
  bars_->setChecked(c.Baton);
  silent_->setChecked(c.Silent);
  tl->addRow(boxes);
  root->addWidget(draw);

  auto* params = new QGroupBox(QStringLiteral("Paramètres"), this);
  auto* pl = new QFormLayout(params);
  const FamilyRadios family = AddFamilyRadios(pl, params, creation);
  none_ = family.none;
  manual_ = family.manual;
  auto_ = family.automatic;
  name_ = new QLineEdit(qs(c.Nom), params);
  pl->addRow(QStringLiteral("Nom de la courbe"), name_);
  root->addWidget(params);
  root->addWidget(confirmCancel(this));

  // setColour styles colourButton_, so it can run only after the button exists.
  setColour(c.Couleur);
  markerShape_ = c.Point.Forme;
  markerSize_ = c.Point.Epaisseur;
  markerFilled_ = c.Point.Rempli;
  markerColour_ = c.Point.Couleur;
}

void TSaisieI::setColour(TColor c) {
  colour_ = c;
  colourButton_->setStyleSheet(ColourButtonStyle(c));
}

// Manual is tested before Automatic; when neither is checked the result is None.
FamilyChoice TSaisieI::family() const {
  if (manual_->isChecked()) return FamilyChoice::Manual;
  if (auto_->isChecked()) return FamilyChoice::Automatic;
  return FamilyChoice::None;
}

// Checks fields in the order they are shown and stops at the first problem, focusing the faulty
// field where there is one. The order is: formula or coefficients, Début, Fin, their order, the
// step, the point limit, then the curve name. It returns true only when every check passes.
bool TSaisieI::check() {
  if (coefficients_ == 0 && !compilesImplicit(label1_->text())) {
    showMessage(QStringLiteral("Erreur de syntaxe dans le libellé n°1"));
    label1_->setFocus();
    return false;
  }
  static const char* const letters[] = {"A", "B", "C", "D", "E", "F"};
  for (int i = 0; i < coefficients_; ++i)
    if (!evaluates(coef_[static_cast<std::size_t>(i)]->text())) {
      showMessage(QStringLiteral("Erreur de syntaxe dans le coefficient ") + QString::fromLatin1(letters[i]));
      coef_[static_cast<std::size_t>(i)]->setFocus();
      return false;
    }
  double s = 0, e = 0, h = 0;
  if (!evaluates(start_->text(), &s)) {
    showMessage(QStringLiteral("Erreur de syntaxe dans Début du domaine"));
    start_->setFocus();
    return false;
  }
  if (!evaluates(end_->text(), &e)) {
    showMessage(QStringLiteral("Erreur de syntaxe dans Fin du domaine"));
    end_->setFocus();
    return false;
  }
  // Unlike TDichotomies, equal bounds pass here; only Début > Fin is refused.
  if (s > e) {
    showMessage(QStringLiteral("Attention : Début > Fin !"));
    return false;
  }
  if (!evaluates(step_->text(), &h)) {
    showMessage(QStringLiteral("Erreur de syntaxe dans le pas du tracé"));
    step_->setFocus();
    return false;
  }
  // What the drawing would refuse is refused here, and no curve is made.
  if (!(h > 0)) {
    showMessage(QStringLiteral("Pas=") + step_->text().trimmed() + QStringLiteral(":le pas de calcul doit être >0"));
    step_->setFocus();
    return false;
  }
  // The too-many-points message falls back to the curve's stored name when the name field is
  // blank.
  const std::string shownName = name_->text().trimmed().isEmpty() ? curve_.Nom : ss(name_->text().trimmed());
  if (coefficients_ > 0) {
    // The coefficients as the curve's own parameters give them.
    curve_.evaluateParams();
    double k[6] = {0, 0, 0, 0, 0, 0};
    // Each coefficient already evaluated above, so these calls succeed; unused slots of k stay 0.
    for (int i = 0; i < coefficients_; ++i) evaluates(coef_[static_cast<std::size_t>(i)]->text(), &k[i]);
    // A line Ax+By+C=0 is analysed as a conic with zero quadratic terms, its A, B and C taking the
    // places of D, E and F.
    const ConicAnalysis conic = coefficients_ == 3 ? AnalyseConic(0, 0, 0, k[0], k[1], k[2])
                                                   : AnalyseConic(k[0], k[1], k[2], k[3], k[4], k[5]);
    if (!conic.drawable()) {
      showMessage(qs(conic.drawMessage()));
      return false;
    }
    // A closed conic (ellipse or circle) is drawn over a parameter range of 2π whatever the
    // domain, so its point count is 2π/h; other kinds use (Fin−Début)/h. E.g. a circle with step
    // 0.001 gives about 6283 points and is refused only if that reaches MaxCurvePoints.
    const bool closed = conic.kind == ConicKind::Ellipse || conic.kind == ConicKind::Circle;
    if (!((closed ? 2 * M_PI : e - s) / h < static_cast<double>(MaxCurvePoints))) {
      showMessage(qs(TooManyPointsMessage(shownName, ss(step_->text().trimmed()), (closed ? 2 * M_PI : e - s) / h)));
      step_->setFocus();
      return false;
    }
  } else {
    // The general form counts its points through SteppedDomain, which is given the log-axis flag
    // and the shared epsilon as well as the bounds and step.
    SteppedDomain domain;
    domain.Start = s, domain.End = e, domain.Step = h;
    domain.LogAxis = LogArgumentAxis;
    domain.Epsilon = CurveState.Epsilon;
    if (!domain.fits()) {
      showMessage(qs(TooManyPointsMessage(shownName, ss(step_->text().trimmed()), domain.count())));
      step_->setFocus();
      return false;
    }
  }
  // An empty result means the name is acceptable; any other text is shown as it is.
  if (const QString problem = CurveNameProblem(name_->text().trimmed(), curve_); !problem.isEmpty()) {
    showMessage(problem);
    return false;
  }
  return true;
}

// Rejection closes without checks; acceptance closes only when check() passes.
void TSaisieI::done(int r) {
  if (r == QDialog::Accepted && !check()) return;
  QDialog::done(r);
}

// Stores the trimmed texts as they are, without evaluating them. Only the first coefficients_
// coefficients are written, and the formula label only for the general form, so a line or conic
// keeps its stored labels.
void TSaisieI::takeValues(GCI& c) const {
  for (int i = 0; i < coefficients_; ++i)
    c.Coefficients[static_cast<std::size_t>(i)] = ss(coef_[static_cast<std::size_t>(i)]->text().trimmed());
  c.Debut = ss(start_->text().trimmed());
  c.Fin = ss(end_->text().trimmed());
  c.Pas = ss(step_->text().trimmed());
  c.Epaisseur = width_->value();
  c.Temporisation = delay_->value();
  // Combo indexes are stored directly as the style and point-mode codes, so the order of the combo
  // entries must match those codes.
  c.Style = static_cast<std::uint8_t>(style_->currentIndex());
  c.ModePoint = static_cast<std::uint8_t>(pointMode_->currentIndex());
  c.Couleur = colour_;
  c.Point.Forme = static_cast<std::uint8_t>(markerShape_);
  c.Point.Epaisseur = markerSize_;
  c.Point.Rempli = static_cast<std::uint8_t>(markerFilled_);
  c.Point.Couleur = markerColour_;
  c.Connecte = connected_->isChecked();
  c.Baton = bars_->isChecked();
  c.Silent = silent_->isChecked();
  c.setName(ss(name_->text().trimmed()));
  if (coefficients_ == 0) c.setLabels(ss(label1_->text().trimmed()), std::string());
}
