/*
 * Edits a plot frame (GCRepere) through a six-tab dialog, and moves its origin through a second,
 * small dialog. editFrame picks the starting tab and fill copies the frame into the widgets.
 * RunFrameDialog then runs the dialog, and accept lets it close only when check passes. writeBack
 * copies every field back and returns 1 when a layout field changed. While the dialog is open,
 * slots fired by user actions keep fields coupled: a projective scale on one axis forces it on the
 * other, log scales propose a power of ten as first graduation, and polar mode forces the
 * orthonormal box. Message and chooser dialogs go through replaceable std::function members.
 */
#include "TReperage.h"

#include "Formula.h"
#include "NumberFormat.h"
#include "TForm1.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

using namespace relvista;

// The default runner is the modal exec; both window commands below run their dialogs only through
// this variable, so replacing it changes how both dialogs run.
std::function<int(QDialog&)> RunFrameDialog = [](QDialog& d) { return d.exec(); };

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// The value of a field as the compiler reads it; false when it fails.
bool evaluate(const QString& text, double& v) {
  // EvalFailed is a shared flag set by the evaluator; it is cleared before the call so an earlier
  // failure is not read as this one, and again after so later code starts clean.
  EvalFailed = false;
  v = EvaluateConstantText(ss(text.trimmed()));
  // A result counts only if the evaluator raised no failure, the value is finite (not inf or NaN)
  // and the text is not blank; a blank field is rejected whatever the evaluator returned.
  const bool ok = !EvalFailed && std::isfinite(v) && !text.trimmed().isEmpty();
  EvalFailed = false;
  return ok;
}

// The three line styles, each drawn as a small picture.
QComboBox* styleList(QWidget* parent) {
  auto* box = new QComboBox(parent);
  // List indices 0, 1 and 2 are solid, dashed and dotted; fill clamps stored styles to 2 so they
  // land in this range.
  const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};
  box->setIconSize(QSize(60, 12));
  for (Qt::PenStyle s : styles) {
    QPixmap pic(60, 12);
    pic.fill(Qt::white);
    QPainter p(&pic);
    p.setPen(QPen(Qt::black, 1, s));
    p.drawLine(2, 6, 57, 6);
    // Items have an icon and no text, so the pen pattern is the only label.
    box->addItem(QIcon(pic), QString());
  }
  box->setMinimumWidth(90);
  return box;
}

QSpinBox* widthSpin(QWidget* parent) {
  auto* s = new QSpinBox(parent);
  // The 0 to 10 range matches the clamp fill applies to stored widths.
  s->setRange(0, 10);
  return s;
}

// The scale combo's index is compared directly with ScaleArith, ScaleLog and ScaleProj, so this
// order must match those values.
const char* const ScaleNames[] = {"Arithmétique", "Logarithmique", "Projective"};
// Six formats; the chosen index is stored as the grid's Format, and fill clamps stored values to
// 5.
const char* const FormatNames[] = {"décimal", "numérique", "scientifique", "ingénieur", "pourcentage", "fraction"};

} // namespace

TReperage::TReperage(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Repérage"));
  // Each hook is a std::function so it can be swapped; the defaults open modal Qt dialogs parented
  // to this one.
  showMessage = [this](const QString& m) { QMessageBox::critical(this, QStringLiteral("Relvista"), m); };
  askYesNo = [this](const QString& q) {
    return QMessageBox::question(this, QStringLiteral("Relvista"), q, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  };
  chooseColour = [this](TColor& c) {
    // An invalid colour means the dialog was cancelled; c is then left unchanged and false is
    // returned.
    const QColor chosen = QColorDialog::getColor(toQColor(c), this, QString(), QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid()) return false;
    c = fromQColor(chosen);
    return true;
  };
  chooseFont = [this](Font& f) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, toQFont(f, logicalDpiY()), this);
    if (!ok) return false;
    f.Name = chosen.family();
    // pointSize is -1 for a font sized in pixels; the old size is kept then.
    f.Size = chosen.pointSize() > 0 ? chosen.pointSize() : f.Size;
    f.Bold = chosen.bold();
    f.Italic = chosen.italic();
    f.Underline = chosen.underline();
    f.StrikeOut = chosen.strikeOut();
    return true;
  };
  editName = [this](GCTexte& name) {
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Légende"), QStringLiteral("Nom de l'axe :"),
                                               QLineEdit::Normal, qs(name.Modele), &ok);
    // Only the text (Modele) is edited here; the caption's font and colour are left as they were.
    if (ok) name.Modele = ss(text);
    return ok;
  };

  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setUsesScrollButtons(false); // every tab title in view
  // Tabs are added in the order of the TabOptions to TabGrilleV enum, which fill, tabShown and
  // editFrame use as indices.
  tabs_->addTab(buildOptions(), QStringLiteral("Options"));
  tabs_->addTab(buildAxis(x_, true), QStringLiteral("Axe_X"));
  tabs_->addTab(buildAxis(y_, false), QStringLiteral("Axe_Y"));
  tabs_->addTab(buildColours(), QStringLiteral("Couleurs"));
  tabs_->addTab(buildGrid(gh_), QStringLiteral("Grille Horizontale"));
  tabs_->addTab(buildGrid(gv_), QStringLiteral("Grille Verticale"));
  layout->addWidget(tabs_);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &TReperage::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TReperage::reject);
  layout->addWidget(buttons);

  // activated, textEdited and clicked fire only on user action, not on setCurrentIndex, setText or
  // setChecked, so handlers that change other widgets do not set one another off; currentChanged,
  // by contrast, also fires on programmatic tab changes.
  connect(x_.scale, &QComboBox::activated, this, [this] { horizontalScaleChanged(); });
  connect(y_.scale, &QComboBox::activated, this, [this] { verticalScaleChanged(); });
  // Editing a minimum re-proposes the first graduation of the grid tied to that axis: x feeds the
  // vertical grid, y the horizontal one.
  connect(x_.min, &QLineEdit::textEdited, this, [this] { minimumEdited(true); });
  connect(y_.min, &QLineEdit::textEdited, this, [this] { minimumEdited(false); });
  connect(polar_, &QCheckBox::clicked, this, [this](bool on) { polarToggled(on); });
  connect(ortho_, &QCheckBox::clicked, this, [this] { orthoClicked(); });
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { tabShown(i); });
}

QWidget* TReperage::buildOptions() {
  auto* w = new QWidget(this);
  auto* v = new QVBoxLayout(w);
  auto* group = new QGroupBox(QStringLiteral("Vision projective"), w);
  auto* form = new QFormLayout(group);
  // These defaults only show until fill replaces them.
  eyeHeight_ = new QLineEdit(QStringLiteral("5"), group);
  eyeDistance_ = new QLineEdit(QStringLiteral("5"), group);
  horizon_ = new QLineEdit(QStringLiteral("338"), group);
  form->addRow(QStringLiteral("Hauteur de l'oeil :"), eyeHeight_);
  form->addRow(QStringLiteral("Distance de l'oeil :"), eyeDistance_);
  form->addRow(QStringLiteral("Ordonnée de l'axe y=0 :"), horizon_);
  v->addWidget(group);
  polar_ = new QCheckBox(QStringLiteral("Polaire"), w);
  ortho_ = new QCheckBox(QStringLiteral("Normé"), w);
  v->addWidget(polar_);
  v->addWidget(ortho_);
  v->addStretch();
  return w;
}

QWidget* TReperage::buildAxis(AxisTab& a, bool x) {
  auto* w = new QWidget(this);
  auto* form = new QFormLayout(w);
  a.min = new QLineEdit(QStringLiteral("-5"), w);
  a.max = new QLineEdit(QStringLiteral("5"), w);
  a.scale = new QComboBox(w);
  for (const char* n : ScaleNames) a.scale->addItem(QString::fromUtf8(n));
  a.width = widthSpin(w);
  a.style = styleList(w);
  a.visible = new QCheckBox(QStringLiteral("Axe visible"), w);
  a.visible->setChecked(true);
  a.unitVector = new QCheckBox(QStringLiteral("Vecteur unitaire"), w);
  a.lateral = new QCheckBox(QStringLiteral("Latéral"), w);
  a.offset = new QSpinBox(w);
  // 0 to 600 in steps of 10 matches the clamp fill applies to stored offsets.
  a.offset->setRange(0, 600);
  a.offset->setSingleStep(10);
  a.offsetLabel = new QLabel(QStringLiteral("Décalage en pixels :"), w);
  form->addRow(x ? QStringLiteral("Xmin :") : QStringLiteral("Ymin :"), a.min);
  form->addRow(x ? QStringLiteral("Xmax :") : QStringLiteral("Ymax :"), a.max);
  form->addRow(QStringLiteral("Graduation :"), a.scale);
  form->addRow(QStringLiteral("Epaisseur :"), a.width);
  form->addRow(QStringLiteral("Style :"), a.style);
  form->addRow(a.visible);
  form->addRow(a.unitVector);
  form->addRow(a.lateral);
  // The label is kept as a member so setLateralShown can hide it together with the lateral box and
  // the offset.
  form->addRow(a.offsetLabel, a.offset);
  return w;
}

QWidget* TReperage::buildColours() {
  auto* w = new QWidget(this);
  auto* grid = new QGridLayout(w);
  // Index order is y axis, x axis, vertical grid, horizontal grid; fill and writeBack map these
  // slots to the GrV.Axe, GrH.Axe, GrH and GrV colours.
  const QString captions[4] = {QStringLiteral("couleur de l'axe des &Y"), QStringLiteral("couleur de l'axe des &X"),
                               QStringLiteral("couleur grille &Verticale"),
                               QStringLiteral("couleur grille &Horizontale")};
  for (int i = 0; i < 4; ++i) {
    colourButtons_[i] = new QPushButton(captions[i], w);
    colourFields_[i] = new QLabel(w);
    colourFields_[i]->setMinimumSize(80, 22);
    colourFields_[i]->setFrameShape(QFrame::Box);
    colourFields_[i]->setAutoFillBackground(true);
    grid->addWidget(colourButtons_[i], i, 0);
    grid->addWidget(colourFields_[i], i, 1);
    connect(colourButtons_[i], &QPushButton::clicked, this, [this, i] {
      // The chooser works on a copy, so cancelling leaves colours_ and the field untouched.
      TColor c = colours_[i];
      if (chooseColour(c)) setColour(i, c);
    });
  }
  // The stretch row below the four pairs keeps them at the top of the tab.
  grid->setRowStretch(4, 1);
  return w;
}

QWidget* TReperage::buildGrid(GridTab& g) {
  auto* w = new QWidget(this);
  auto* form = new QFormLayout(w);
  g.majorLabel = new QLabel(QStringLiteral("Pas principal :"), w);
  g.major = new QLineEdit(QStringLiteral("1"), w);
  g.minorLabel = new QLabel(QStringLiteral("Pas secondaire :"), w);
  g.minor = new QLineEdit(QStringLiteral("0"), w);
  g.first = new QLineEdit(QStringLiteral("-5"), w);
  g.unit = new QLineEdit(w);
  g.format = new QComboBox(w);
  for (const char* n : FormatNames) g.format->addItem(QString::fromUtf8(n));
  g.graduation = new QCheckBox(QStringLiteral("Graduation visible"), w);
  g.grid = new QCheckBox(QStringLiteral("Grille visible"), w);
  g.width = widthSpin(w);
  g.width->setValue(1);
  g.style = styleList(w);
  g.legend = new QPushButton(QStringLiteral("Légende"), w);
  g.name = new QLineEdit(w);
  g.name->setReadOnly(true);
  g.font = new QPushButton(QStringLiteral("Fonte"), w);
  form->addRow(g.majorLabel, g.major);
  form->addRow(g.minorLabel, g.minor);
  form->addRow(QStringLiteral("Première graduation :"), g.first);
  form->addRow(QStringLiteral("Nom de l'unité :"), g.unit);
  form->addRow(QStringLiteral("Format des nombres :"), g.format);
  form->addRow(g.graduation);
  form->addRow(g.grid);
  form->addRow(QStringLiteral("Epaisseur :"), g.width);
  form->addRow(QStringLiteral("Style :"), g.style);
  form->addRow(g.legend, g.name);
  form->addRow(g.font);
  // g refers to gh_ or gv_, members that live as long as the dialog, so the captured reference
  // stays valid for every click.
  connect(g.font, &QPushButton::clicked, this, [this, &g] {
    Font f = g.gradFont;
    if (!chooseFont(f)) return;
    g.gradFont = f;
    // The chosen graduation font is previewed on the unit field.
    g.unit->setFont(toQFont(f, logicalDpiY()));
  });
  connect(g.legend, &QPushButton::clicked, this, [this, &g] {
    // Edited on a copy; nameText and the read-only field change only when the name dialog is
    // confirmed.
    GCTexte t = g.nameText;
    if (!editName(t)) return;
    g.nameText = t;
    showNameText(g);
  });
  return w;
}

void TReperage::setColour(int i, TColor c) {
  colours_[i] = c;
  QPalette p = colourFields_[i]->palette();
  // The Window role paints the label's background because autoFillBackground was set in
  // buildColours.
  p.setColor(QPalette::Window, toQColor(c));
  colourFields_[i]->setPalette(p);
}

void TReperage::showNameText(GridTab& g) {
  g.name->setText(qs(g.nameText.Modele));
  g.name->setFont(toQFont(g.nameText.Fonte, logicalDpiY()));
  QPalette p = g.name->palette();
  // The name field shows the caption text in the caption's own font and colour.
  p.setColor(QPalette::Text, toQColor(g.nameText.Fonte.Color));
  g.name->setPalette(p);
}

void TReperage::setLateralShown(AxisTab& a, bool shown) {
  a.lateral->setVisible(shown);
  a.offset->setVisible(shown);
  a.offsetLabel->setVisible(shown);
}

void TReperage::fill(const GCRepere& f) {
  // updating_ makes the scale and minimum handlers return at once while widgets are loaded.
  updating_ = true;
  eyeHeight_->setText(qs(f.HauteurOeilTexte));
  eyeDistance_->setText(qs(f.DistanceOeilTexte));
  horizon_->setText(QString::number(f.Horizon));
  polar_->setChecked(f.Polaire != 0);
  ortho_->setChecked(f.Ortho != 0);
  // The horizontal group is x, the vertical group y; each axis tab carries the
  // lateral pair of the other group, which is what places its axis line.
  const GCGrille* groups[2] = {&f.GrH, &f.GrV};
  AxisTab* axes[2] = {&x_, &y_};
  // k = 0 pairs the horizontal group GrH with the x tab and the vertical grid tab; k = 1 pairs GrV
  // with the y tab and the horizontal grid tab.
  GridTab* grids[2] = {&gv_, &gh_};
  for (int k = 0; k < 2; ++k) {
    const GCGrille& g = *groups[k];
    const GCGrille& other = *groups[1 - k];
    AxisTab& a = *axes[k];
    a.min->setText(qs(g.XinfTexte));
    a.max->setText(qs(g.XsupTexte));
    // Out-of-range stored values are clamped to the last list entry or the spin range so the
    // widgets can show them; writeBack later stores what the widgets hold.
    a.scale->setCurrentIndex(std::min<int>(g.Echelle, 2));
    a.width->setValue(std::clamp(g.Axe.Epaisseur, 0, 10));
    // The raw stored style is kept so writeBack can tell whether the user moved the list: a style
    // of 4 shows as index 2 and stays 4 if the list is left alone.
    styleFilled_[k] = g.Axe.Style;
    a.style->setCurrentIndex(std::min<int>(g.Axe.Style, 2));
    a.visible->setChecked(g.Axe.Visible != 0);
    a.unitVector->setChecked(g.VecteurUnitaire != 0);
    a.lateral->setChecked(other.Lateral != 0);
    a.offset->setValue(std::clamp(other.Decalage, 0, 600));
    GridTab& t = *grids[k];
    t.major->setText(qs(g.Pas1));
    t.minor->setText(qs(g.Pas2));
    t.first->setText(qs(g.Debut));
    t.unit->setText(qs(g.Unite));
    t.format->setCurrentIndex(std::min<int>(g.Format, 5));
    t.graduation->setChecked(g.Graduation != 0);
    t.grid->setChecked(g.Visible != 0);
    t.width->setValue(std::clamp(g.Epaisseur, 0, 10));
    styleFilled_[2 + k] = g.Style;
    t.style->setCurrentIndex(std::min<int>(g.Style, 2));
    t.gradFont = g.FonteGrad;
    t.unit->setFont(toQFont(g.FonteGrad, logicalDpiY()));
    t.nameText = g.Nom;
    showNameText(t);
  }
  // Colour slots follow the order of the buildColours captions.
  setColour(0, f.GrV.Axe.Couleur);
  setColour(1, f.GrH.Axe.Couleur);
  setColour(2, f.GrH.Couleur);
  setColour(3, f.GrV.Couleur);
  const bool polar = f.Polaire != 0;
  // Tab titles follow the stored polar flag, as polarToggled does after a click.
  tabs_->setTabText(TabGrilleH, polar ? QStringLiteral("Grille radiale") : QStringLiteral("Grille horizontale"));
  tabs_->setTabText(TabGrilleV, polar ? QStringLiteral("Grille circulaire") : QStringLiteral("Grille verticale"));
  // Each axis's lateral controls are hidden when the other group's scale is projective; the
  // horizontal grid's graduation box is hidden when the y group is projective.
  setLateralShown(y_, f.GrH.Echelle != ScaleProj);
  setLateralShown(x_, f.GrV.Echelle != ScaleProj);
  gh_.graduation->setVisible(f.GrV.Echelle != ScaleProj);
  // updating_ is cleared before tabShown, which enables or disables the step fields for the tab
  // now in view.
  updating_ = false;
  tabShown(tabs_->currentIndex());
}

void TReperage::horizontalScaleChanged() {
  if (updating_) return;
  // A projective x scale drags y to projective too and hides both lateral rows and the horizontal
  // grid's graduation box; leaving projective resets a projective y to arithmetic and shows them
  // again.
  if (x_.scale->currentIndex() == ScaleProj) {
    y_.scale->setCurrentIndex(ScaleProj);
    setLateralShown(x_, false);
    setLateralShown(y_, false);
    gh_.graduation->setVisible(false);
  } else {
    if (y_.scale->currentIndex() == ScaleProj) y_.scale->setCurrentIndex(ScaleArith);
    setLateralShown(x_, true);
    setLateralShown(y_, true);
    gh_.graduation->setVisible(true);
  }
  logFirstGraduations();
}

void TReperage::verticalScaleChanged() {
  if (updating_) return;
  // Keeps the two scales projective together: choosing projective on y sets x to projective, and
  // leaving it resets a projective x to arithmetic.
  if (y_.scale->currentIndex() == ScaleProj) x_.scale->setCurrentIndex(ScaleProj);
  else if (x_.scale->currentIndex() == ScaleProj) x_.scale->setCurrentIndex(ScaleArith);
  logFirstGraduations();
}

void TReperage::logFirstGraduations() {
  double m;
  // On a log axis with a readable, positive minimum, the first graduation becomes the power of ten
  // at or below it: minimum 250 gives log10 of 2.40, floor 2, so 100; minimum 0.03 gives
  // floor(-1.52) = -2, so 0.01.
  if (y_.scale->currentIndex() == ScaleLog && evaluate(y_.min->text(), m) && m > 0)
    gh_.first->setText(qs(FormatReal(std::pow(10.0, std::floor(std::log10(m))))));
  if (x_.scale->currentIndex() == ScaleLog && evaluate(x_.min->text(), m) && m > 0)
    gv_.first->setText(qs(FormatReal(std::pow(10.0, std::floor(std::log10(m))))));
  // Refreshes the step fields, which tabShown disables on a log axis.
  tabShown(tabs_->currentIndex());
}

QString TReperage::firstGraduationFor(const QString& minimum, const QString& major, bool logarithmic) const {
  double m, s;
  // The result is empty when either text fails to evaluate or the step is zero or negative.
  if (!evaluate(minimum, m) || !evaluate(major, s) || !(s > 0)) return {};
  double first;
  // A positive minimum on a log axis gives the power of ten at or below it, as in
  // logFirstGraduations.
  if (m > 0 && logarithmic) first = std::pow(10.0, std::floor(std::log10(m)));
  else if (m > 0) {
    // The first multiple of the step that is not below the minimum (a hair of
    // rounding in m / s must not skip the minimum itself).
    double k = std::ceil(m / s);
    // If the rounded-up quotient overshoots, one step back is tried. With m = 3, s = 1 and m / s a
    // hair above 3, ceil gives 4, and 3 * 1 >= 3 brings k back to 3. With m = 2.5, k = 3 and 2 >=
    // 2.5 fails, so first is 3.
    if ((k - 1) * s >= m) k -= 1;
    first = k * s;
  } else {
    // For m <= 0, truncation toward zero gives the nearest multiple at or above m: m = -2.5 with s
    // = 1 gives -2, and m = -7 with s = 5 gives trunc(-1.4) = -1, so -5.
    first = s * std::trunc(m / s);
  }
  if (first == 0) first = 0; // no "-0"
  return qs(FormatReal(first));
}

void TReperage::minimumEdited(bool x) {
  // No proposal is made while fill is loading, nor in polar mode, where polarToggled supplies the
  // graduations.
  if (updating_ || polar_->isChecked()) return;
  const AxisTab& a = x ? x_ : y_;
  GridTab& g = x ? gv_ : gh_;
  const QString first = firstGraduationFor(a.min->text(), g.major->text(), a.scale->currentIndex() == ScaleLog);
  // An unreadable minimum or step leaves the current first graduation as it is.
  if (!first.isEmpty()) g.first->setText(first);
}

// clicked delivers the new state, so on is already the box's value.
void TReperage::polarToggled(bool on) {
  double v;
  if (on) {
    // Polar mode forces the orthonormal box on; orthoClicked keeps it on afterwards.
    ortho_->setChecked(true);
    tabs_->setTabText(TabGrilleH, QStringLiteral("Grille radiale"));
    tabs_->setTabText(TabGrilleV, QStringLiteral("Grille circulaire"));
    // Defaults are written only when the current first graduation is unreadable or not positive:
    // 15 with a degree unit for the radial grid, 1 with no unit for the circular one.
    if (!evaluate(gh_.first->text(), v) || !(v > 0)) {
      gh_.first->setText(QStringLiteral("15"));
      gh_.major->setText(QStringLiteral("15"));
      gh_.minor->setText(QStringLiteral("0"));
      gh_.unit->setText(QStringLiteral("°"));
    }
    if (!evaluate(gv_.first->text(), v) || !(v > 0)) {
      gv_.first->setText(QStringLiteral("1"));
      gv_.major->setText(QStringLiteral("1"));
      gv_.minor->setText(QStringLiteral("0"));
      gv_.unit->clear();
    }
  } else {
    tabs_->setTabText(TabGrilleH, QStringLiteral("Grille horizontale"));
    tabs_->setTabText(TabGrilleV, QStringLiteral("Grille verticale"));
    // Leaving polar resets both steps to 1 and 0, then re-proposes both first graduations from the
    // minima; polar_ is already unchecked here, so minimumEdited does not return early.
    for (GridTab* g : {&gh_, &gv_}) {
      g->major->setText(QStringLiteral("1"));
      g->minor->setText(QStringLiteral("0"));
    }
    minimumEdited(true);
    minimumEdited(false);
  }
}

void TReperage::orthoClicked() {
  // clicked arrives after the box has toggled, so these branches undo the click: in polar mode the
  // box cannot be cleared, and with a projective y scale it cannot be set.
  if (polar_->isChecked()) {
    ortho_->setChecked(true);
    showMessage(QStringLiteral("En mode polaire, le repère est obligatoirement orthonormé!"));
    return;
  }
  if (ortho_->isChecked() && y_.scale->currentIndex() == ScaleProj) {
    ortho_->setChecked(false);
    showMessage(QStringLiteral("Non prise en compte de l'orthonormalité en repérage projectif!"));
  }
}

void TReperage::tabShown(int index) {
  // Only the two grid tabs react; the horizontal grid follows the y scale and the vertical grid
  // the x scale.
  if (index != TabGrilleH && index != TabGrilleV) return;
  GridTab& g = index == TabGrilleH ? gh_ : gv_;
  const bool log = (index == TabGrilleH ? y_ : x_).scale->currentIndex() == ScaleLog;
  // On a log axis both step fields and their labels are disabled; on other scales they are enabled
  // again.
  for (QWidget* w : {static_cast<QWidget*>(g.majorLabel), static_cast<QWidget*>(g.major),
                     static_cast<QWidget*>(g.minorLabel), static_cast<QWidget*>(g.minor)})
    w->setEnabled(!log);
}

bool TReperage::check() {
  // Each failure shows its message through showMessage and ends the check, so only the first
  // problem is reported.
  auto fail = [this](const QString& m) {
    showMessage(m);
    return false;
  };
  // Bounds of both axes.
  struct Bounds {
    const AxisTab& a;
    const char* n;
    const char* positive;
  } bounds[2] = {{x_, "X", "Le minimum des x doit être positif en échelle logarithmique"},
                 {y_, "Y", "Le minimum des y doit être positif en échelle logarithmique"}};
  // Width of each axis interval, kept for the step check below (index 0 is x, 1 is y).
  double range[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const Bounds& b = bounds[k];
    const QString n = QString::fromLatin1(b.n);
    double lo, hi;
    if (!evaluate(b.a.min->text(), lo))
      return fail(QStringLiteral("Valeur %1min=").arg(n) + b.a.min->text() + QStringLiteral(" incorrecte."));
    // A log scale needs a strictly positive minimum; this is tested before the maximum is read.
    if (lo <= 0 && b.a.scale->currentIndex() == ScaleLog) return fail(QString::fromUtf8(b.positive));
    if (!evaluate(b.a.max->text(), hi))
      return fail(QStringLiteral("Valeur %1max=").arg(n) + b.a.max->text() + QStringLiteral(" incorrecte."));
    // Equal bounds fail too.
    if (lo >= hi) return fail(QStringLiteral("Erreur: %1min > %1max").arg(n));
    // Any non-empty text from RangeProblem rejects the pair and is shown as it stands.
    if (const std::string problem = GCGrille::RangeProblem(lo, hi); !problem.empty()) return fail(qs(problem));
    range[k] = hi - lo;
  }
  const bool polar = polar_->isChecked();
  double v;
  // The first graduations must evaluate in any mode; polar mode adds that the radial first is >=
  // 0, the circular first is > 0, neither axis is logarithmic and y is not projective.
  if (!evaluate(gh_.first->text(), v))
    return fail(QStringLiteral("1ère graduation horizontale =") + gh_.first->text() + QStringLiteral(" incorrecte."));
  if (polar && v < 0) return fail(QStringLiteral("La 1ère graduation radiale doit être > ou = 0."));
  if (polar && x_.scale->currentIndex() == ScaleLog)
    return fail(QStringLiteral("L'échelle logarithmique n'est pas disponible en graduation radiale"));
  if (!evaluate(gv_.first->text(), v))
    return fail(QStringLiteral("1ère graduation verticale =") + gv_.first->text() + QStringLiteral(" incorrecte."));
  if (polar && !(v > 0)) return fail(QStringLiteral("La 1ère graduation circulaire doit être > 0."));
  if (polar && y_.scale->currentIndex() == ScaleLog)
    return fail(QStringLiteral("L'échelle logarithmique n'est pas disponible en graduation circulaire"));
  if (polar && y_.scale->currentIndex() == ScaleProj)
    return fail(QStringLiteral("L'échelle projective n'est pas disponible en graduation circulaire"));

  // Steps: "Grille Horizontale" against the y range, "Grille Verticale" against x.
  struct Steps {
    const GridTab& g;
    const char* word;
    double range;
    bool log;
  } steps[2] = {{gh_, "horizontal", range[1], y_.scale->currentIndex() == ScaleLog},
                {gv_, "vertical", range[0], x_.scale->currentIndex() == ScaleLog}};
  for (const Steps& s : steps) {
    const QString w = QString::fromLatin1(s.word);
    double major, minor;
    if (!evaluate(s.g.major->text(), major))
      return fail(QStringLiteral("Pas principal %1=").arg(w) + s.g.major->text() + QStringLiteral(" incorrect."));
    if (major < 0) return fail(QStringLiteral("Pas %1=").arg(w) + s.g.major->text() + QStringLiteral(" négatif."));
    if (major == 0) return fail(QStringLiteral("Le pas %1 doit être différent de 0.").arg(w));
    // A step under one hundredth of the interval asks for confirmation, except on a log axis:
    // width 10 with step 0.05 asks, step 0.1 does not. Answering no returns false without a
    // message, keeping the dialog open.
    if (!s.log && major < s.range / 100 &&
        !askYesNo(QStringLiteral("Etes-vous certain(e) de conserver un pas de graduation égal à ") + qs(FormatReal(major)) +
                  QLatin1Char('\r') + QStringLiteral("pour un intervalle de largeur ") + qs(FormatReal(s.range)) +
                  QStringLiteral(" ?")))
      return false;
    if (!evaluate(s.g.minor->text(), minor))
      return fail(QStringLiteral("Pas secondaire %1=").arg(w) + s.g.minor->text() + QStringLiteral(" incorrect."));
    if (minor < 0)
      return fail(QStringLiteral("Pas secondaire %1=").arg(w) + s.g.minor->text() + QStringLiteral(" négatif."));
    // The minor step may be 0 and may equal the major step, but not exceed it.
    if (minor > major) return fail(QStringLiteral("Erreur: Pas secondaire %1 > Pas principal %1.").arg(w));
  }
  // A semicolon in either axis caption fails the check.
  if (gh_.nameText.Modele.find(';') != std::string::npos || gv_.nameText.Modele.find(';') != std::string::npos)
    return fail(QStringLiteral("Le point-virgule est interdit dans la légende d'un axe."));
  return true;
}

void TReperage::accept() {
  // OK closes the dialog only when every check passes; otherwise it stays open with the message
  // shown.
  if (check()) QDialog::accept();
}

int TReperage::writeBack(GCRepere& f) const {
  // changed turns to 1 and stays so when any layout field differs: ortho, polar, eye texts,
  // horizon, scale, bounds, lateral, offset or graduation box. Widths, styles, steps, format,
  // colours, fonts and names are written without marking.
  int changed = 0;
  auto mark = [&changed](bool c) {
    if (c) changed = 1;
  };
  const std::uint8_t ortho = ortho_->isChecked() ? 1 : 0, polar = polar_->isChecked() ? 1 : 0;
  mark(ortho != f.Ortho || polar != f.Polaire);
  f.Ortho = ortho;
  f.Polaire = polar;
  const std::string eyeH = ss(eyeHeight_->text().trimmed()), eyeD = ss(eyeDistance_->text().trimmed());
  // setEye is called only when either text differs from the stored one.
  if (eyeH != f.HauteurOeilTexte || eyeD != f.DistanceOeilTexte) {
    mark(true);
    f.setEye(eyeH, eyeD);
  }
  bool okHorizon = false;
  const int horizon = horizon_->text().trimmed().toInt(&okHorizon);
  // A horizon that is not an integer is ignored, leaving the stored value.
  if (okHorizon && horizon != f.Horizon) {
    mark(true);
    f.Horizon = horizon;
  }
  GCGrille* groups[2] = {&f.GrH, &f.GrV};
  const AxisTab* axes[2] = {&x_, &y_};
  const GridTab* grids[2] = {&gv_, &gh_};
  // Same pairing as fill: GrH with the x tab and vertical grid, GrV with the y tab and horizontal
  // grid; each axis tab's lateral pair goes to the other group.
  for (int k = 0; k < 2; ++k) {
    GCGrille& g = *groups[k];
    GCGrille& other = *groups[1 - k];
    const AxisTab& a = *axes[k];
    const GridTab& t = *grids[k];
    const std::uint8_t scale = static_cast<std::uint8_t>(a.scale->currentIndex());
    mark(scale != g.Echelle);
    g.Echelle = scale;
    const std::string lo = ss(a.min->text().trimmed()), hi = ss(a.max->text().trimmed());
    // setBounds runs only when a bound's text differs.
    if (lo != g.XinfTexte || hi != g.XsupTexte) {
      mark(true);
      g.setBounds(lo, hi);
    }
    g.Axe.Epaisseur = a.width->value();
    // The style is written only when the list no longer shows the clamped filled value, so a
    // stored style beyond 2 survives an untouched list.
    if (a.style->currentIndex() != std::min(styleFilled_[k], 2)) g.Axe.Style = static_cast<std::uint8_t>(a.style->currentIndex());
    g.Axe.Visible = a.visible->isChecked() ? 1 : 0;
    g.VecteurUnitaire = a.unitVector->isChecked() ? 1 : 0;
    const std::uint8_t lateral = a.lateral->isChecked() ? 1 : 0;
    mark(lateral != other.Lateral || a.offset->value() != other.Decalage);
    other.Lateral = lateral;
    other.Decalage = a.offset->value();
    g.Pas1 = ss(t.major->text().trimmed());
    g.Pas2 = ss(t.minor->text().trimmed());
    g.Debut = ss(t.first->text().trimmed());
    g.Unite = ss(t.unit->text());
    g.Format = static_cast<std::uint8_t>(t.format->currentIndex());
    const std::uint8_t graduation = t.graduation->isChecked() ? 1 : 0;
    mark(graduation != g.Graduation);
    g.Graduation = graduation;
    g.Visible = t.grid->isChecked() ? 1 : 0;
    g.Epaisseur = t.width->value();
    if (t.style->currentIndex() != std::min(styleFilled_[2 + k], 2)) g.Style = static_cast<std::uint8_t>(t.style->currentIndex());
    g.FonteGrad = t.gradFont;
    g.Nom = t.nameText;
  }
  // Colour slots go back in the order buildColours and fill use.
  f.GrV.Axe.Couleur = colours_[0];
  f.GrH.Axe.Couleur = colours_[1];
  f.GrH.Couleur = colours_[2];
  f.GrV.Couleur = colours_[3];
  // resize is called with the frame's own client size after every field is written, whether or not
  // anything changed.
  f.resize(f.LargeurClient, f.HauteurClient);
  return changed;
}

int TReperage::editFrame(GCRepere& frame, int code) {
  // The tab is chosen before fill, whose final tabShown call then sets up that tab's step fields;
  // -3 opens the y axis tab, any other code the x axis tab.
  tabs_->setCurrentIndex(code == -3 ? TabAxeY : TabAxeX);
  fill(frame);
  // Cancelling returns 0 and leaves the frame untouched.
  if (RunFrameDialog(*this) != QDialog::Accepted) return 0;
  return writeBack(frame);
}

TNouvOrig::TNouvOrig(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Changement d'origine"));
  auto* v = new QVBoxLayout(this);
  v->addWidget(new QLabel(QStringLiteral("Donner les coordonnées "), this));
  v->addWidget(new QLabel(QStringLiteral("de la nouvelle origine "), this));
  v->addWidget(new QLabel(QStringLiteral("dans l'ancien repère"), this));
  auto* form = new QFormLayout;
  x_ = new QLineEdit(QStringLiteral("0"), this);
  y_ = new QLineEdit(QStringLiteral("0"), this);
  form->addRow(QStringLiteral("Abscisse :"), x_);
  form->addRow(QStringLiteral("Ordonnée :"), y_);
  v->addLayout(form);
  auto* buttons = new QDialogButtonBox(this);
  // Annuler is added before Confirmer; the roles, not the order, decide which one accepts.
  buttons->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
  buttons->addButton(QStringLiteral("&Confirmer"), QDialogButtonBox::AcceptRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  v->addWidget(buttons);
}

bool MoveFrameOrigin(GCRepere& frame, const QString& x, const QString& y, QString& error) {
  double a, b;
  // Each coordinate must evaluate; the error text names the first one that fails.
  if (!evaluate(x, a)) {
    error = QStringLiteral("Abscisse ") + x + QStringLiteral(" incorrecte.");
    return false;
  }
  if (!evaluate(y, b)) {
    error = QStringLiteral("Ordonnée ") + y + QStringLiteral(" incorrecte.");
    return false;
  }
  // Subtracting the new origin from each bound moves it: x bounds -5 to 5 with a = 2 become -7 to
  // 3. The result is whatever setRanges returns, and its failure leaves error empty.
  return frame.setRanges(FormatReal(frame.GrH.Xinf - a), FormatReal(frame.GrH.Xsup - a),
                         FormatReal(frame.GrV.Xinf - b), FormatReal(frame.GrV.Xsup - b));
}

void EditWindowFrame(TForm1* window, int code) {
  // The ten auxiliary functions are compiled before the dialog is built, an empty text compiling
  // as 0.
  for (int i = 0; i < 10; ++i) {
    const QString& text = window->AuxFunctions[i];
    CompileAuxFormula(i, ss(text.isEmpty() ? QStringLiteral("0") : text));
  }
  TReperage dialog(window);
  // FrameDirty is overwritten with the dialog's result, so a cancel sets it to false.
  window->FrameDirty = dialog.editFrame(window->Frame(), code) != 0;
  window->invalidate();
}

void MoveWindowOrigin(TForm1* window) {
  TNouvOrig dialog(window);
  if (RunFrameDialog(dialog) == QDialog::Accepted) {
    QString error;
    // A failed move is reported only when error carries text, and FrameDirty is set after any
    // accepted dialog, even when the move failed.
    if (!MoveFrameOrigin(window->Frame(), dialog.abscissa()->text(), dialog.ordinate()->text(), error) &&
        !error.isEmpty())
      window->showMessage(error);
    window->FrameDirty = true;
  }
  // The window repaints whether or not the dialog was accepted.
  window->invalidate();
}
