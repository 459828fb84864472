/*
 * Edits a ProgramOptions in a three-tab dialog: temporary folder and session recording, number
 * display, and display settings with the form background colour. The constructor fills the fields
 * from the given options; on OK, done() runs takeValues(), which parses and range-checks every
 * field, creates the temporary folder, and only then writes the value result() returns. A failure
 * keeps the dialog open with a warning and leaves the previous result untouched. fillDefaults()
 * only rewrites the fields, and the colour is held apart in colourValue_ and changed through a
 * colour picker.
 */
#include "TDefOptions.h"

#include "FrenchFileDialog.h"
#include "CurveDialogFields.h"
#include "FloatText.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Writes a real into a field through formatGeneral with 15 as its precision argument; used for
// Epsilon, Zero and the zoom factor.
QString number(double v) { return QString::fromStdString(formatGeneral(v, 15)); }

} // namespace

TDefOptions::TDefOptions(const ProgramOptions& current, const QString& defaultTempFolder, QWidget* parent)
    : QDialog(parent), defaultTemp_(defaultTempFolder), result_(current), colourValue_(current.FormColour) {
  setWindowTitle(QStringLiteral("Définition des paramètres optionnels"));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  layout->addWidget(tabs_);

  auto* files = new QWidget;
  auto* fl = new QVBoxLayout(files);
  auto* tempBox = new QGroupBox(QStringLiteral("Répertoire fichiers temporaires"), files);
  auto* tl = new QHBoxLayout(tempBox);
  temp_ = new QLineEdit(tempBox);
  temp_->setMinimumWidth(300);
  auto* browse = new QPushButton(QStringLiteral("Parcourir..."), tempBox);
  connect(browse, &QPushButton::clicked, this, [this] {
    // An empty answer, as when the chooser is closed, leaves the typed folder as it was.
    const QString d = frenchExistingDirectory(this, QStringLiteral("Répertoire fichiers temporaires"), temp_->text());
    if (!d.isEmpty()) temp_->setText(QDir::toNativeSeparators(d));
  });
  tl->addWidget(temp_);
  tl->addWidget(browse);
  fl->addWidget(tempBox);
  session_ = new QCheckBox(QStringLiteral("Enregistrement de la session"), files);
  fl->addWidget(session_);
  fl->addStretch();
  tabs_->addTab(files, QStringLiteral("&Fichiers temporaires"));

  auto* numbers = new QWidget;
  auto* nl = new QFormLayout(numbers);
  width_ = new QLineEdit(numbers);
  decimals_ = new QLineEdit(numbers);
  epsilon_ = new QLineEdit(numbers);
  zero_ = new QLineEdit(numbers);
  nl->addRow(QStringLiteral("Longueur :"), width_);
  nl->addRow(QStringLiteral("Nombre de décimales :"), decimals_);
  nl->addRow(QStringLiteral("Epsilon :"), epsilon_);
  nl->addRow(QStringLiteral("Zéro :"), zero_);
  tabs_->addTab(numbers, QStringLiteral("&Nombres"));

  auto* display = new QWidget;
  auto* dl = new QVBoxLayout(display);
  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(new QLabel(QStringLiteral("Couleur de fond des fiches : "), display));
  colour_ = new QPushButton(display);
  colour_->setFixedWidth(60);
  connect(colour_, &QPushButton::clicked, this, &TDefOptions::showColour);
  colourRow->addWidget(colour_);
  colourRow->addStretch();
  dl->addLayout(colourRow);
  auto* zoomBox = new QGroupBox(QStringLiteral("Zoom automatique"), display);
  auto* zl = new QFormLayout(zoomBox);
  zoom_ = new QLineEdit(zoomBox);
  zl->addRow(QStringLiteral("Facteur :"), zoom_);
  dl->addWidget(zoomBox);
  auto* labels = new QGroupBox(QStringLiteral("Position des étiquettes"), display);
  auto* ll = new QFormLayout(labels);
  offsetH_ = new QLineEdit(labels);
  offsetV_ = new QLineEdit(labels);
  ll->addRow(QStringLiteral("Décalage horizontal :"), offsetH_);
  ll->addRow(QStringLiteral("Décalage vertical :"), offsetV_);
  ll->addRow(new QLabel(QStringLiteral("en pixels"), labels));
  dl->addWidget(labels);
  penLift_ = new QCheckBox(QStringLiteral("Lever stylo si hors fenêtre"), display);
  // The pen-lift box stays hidden; its state is still loaded below and saved by takeValues.
  penLift_->setVisible(false);
  dl->addWidget(penLift_);
  dl->addStretch();
  tabs_->addTab(display, QStringLiteral("&Affichage"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
  // A reset-role button does not emit accepted or rejected, so it only refills the fields and the
  // dialog stays open.
  auto* defaults = buttons->addButton(QStringLiteral("&Valeurs par défaut"), QDialogButtonBox::ResetRole);
  connect(defaults, &QPushButton::clicked, this, &TDefOptions::fillDefaults);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  temp_->setText(QDir::toNativeSeparators(current.TempFolder));
  session_->setChecked(current.SessionRecording);
  width_->setText(QString::number(current.DisplayWidth));
  decimals_->setText(QString::number(current.DisplayDecimals));
  epsilon_->setText(number(current.Epsilon));
  zero_->setText(number(current.Zero));
  zoom_->setText(number(current.ZoomFactor));
  offsetH_->setText(QString::number(current.LabelOffsetH));
  offsetV_->setText(QString::number(current.LabelOffsetV));
  penLift_->setChecked(current.PenLift);
  // Called here with no sender, showColour skips the picker and only paints the button with the
  // starting colour.
  showColour();
  tabs_->setCurrentIndex(0);
}

void TDefOptions::showColour() {
  // Only a click on the colour button opens the picker; other calls just repaint. A cancelled
  // picker returns an invalid colour, which keeps colourValue_ as it was.
  if (sender() == colour_) {
    const QColor c = QColorDialog::getColor(toQColor(colourValue_), this, QStringLiteral("Couleur de fond des fiches"));
    if (c.isValid()) colourValue_ = fromQColor(c);
  }
  colour_->setStyleSheet(ColourButtonStyle(colourValue_));
}

// Rewrites the fields with the same values the ProgramOptions member defaults use; the colour is
// left as it is, and nothing reaches result_ until OK passes takeValues.
void TDefOptions::fillDefaults() {
  width_->setText(QStringLiteral("10"));
  decimals_->setText(QStringLiteral("5"));
  epsilon_->setText(QStringLiteral("1e-11"));
  zoom_->setText(QStringLiteral("1.2"));
  zero_->setText(QStringLiteral("1e-16"));
  session_->setChecked(true);
  penLift_->setChecked(false);
  temp_->setText(QDir::toNativeSeparators(defaultTemp_));
  offsetH_->setText(QStringLiteral("1"));
  offsetV_->setText(QStringLiteral("1"));
}

bool TDefOptions::takeValues(QString* message) {
  // With a message pointer the text goes to the caller and nothing is shown; without one a warning
  // box appears. Either way checking stops at the first bad field.
  auto fail = [&](const QString& text) {
    if (message)
      *message = text;
    else
      QMessageBox::warning(this, QStringLiteral("Relvista"), text);
    return false;
  };
  auto real = [](QLineEdit* e, double& v) {
    // Rejects text parseFloat cannot read as well as infinities and NaN.
    return parseFloat(e->text().trimmed().toStdString(), v) && std::isfinite(v);
  };
  auto integer = [](QLineEdit* e, int lo, int hi, int& v) {
    bool ok = false;
    // toInt fails on blanks and non-digits and leaves ok false; for the width, "12" passes while
    // "31" or "1.5" fails.
    v = e->text().trimmed().toInt(&ok);
    return ok && v >= lo && v <= hi;
  };
  // Changes go into a copy; result_ is replaced only after every check passes, so a refusal leaves
  // the previous values in place.
  ProgramOptions r = result_;
  if (!integer(width_, 1, 30, r.DisplayWidth)) return fail(QStringLiteral("Longueur incorrecte : un entier de 1 à 30 est attendu."));
  if (!integer(decimals_, 0, 15, r.DisplayDecimals))
    return fail(QStringLiteral("Nombre de décimales incorrect : un entier de 0 à 15 est attendu."));
  // Zero is allowed for Epsilon and Zero, but the zoom factor below must be above zero.
  if (!real(epsilon_, r.Epsilon) || r.Epsilon < 0) return fail(QStringLiteral("Epsilon incorrect : un réel positif est attendu."));
  if (!real(zero_, r.Zero) || r.Zero < 0) return fail(QStringLiteral("Zéro incorrect : un réel positif est attendu."));
  if (!real(zoom_, r.ZoomFactor) || r.ZoomFactor <= 0)
    return fail(QStringLiteral("Facteur de zoom incorrect : un réel strictement positif est attendu."));
  if (!integer(offsetH_, -1000, 1000, r.LabelOffsetH) || !integer(offsetV_, -1000, 1000, r.LabelOffsetV))
    return fail(QStringLiteral("Décalage incorrect : un nombre entier de pixels est attendu."));
  const QString folder = QDir::fromNativeSeparators(temp_->text().trimmed());
  // This check comes last, so mkpath creates the folder only once every number is valid; an
  // existing folder also passes.
  if (folder.isEmpty() || !QDir().mkpath(folder)) return fail(QStringLiteral("Répertoire de sauvegarde impossible à créer !"));
  r.TempFolder = folder;
  r.SessionRecording = session_->isChecked();
  r.PenLift = penLift_->isChecked();
  r.FormColour = colourValue_;
  result_ = r;
  return true;
}

void TDefOptions::done(int r) {
  // A refused accept returns without calling the base, so the dialog stays open for correction;
  // rejection always closes.
  if (r == QDialog::Accepted && !takeValues()) return;
  QDialog::done(r);
}
