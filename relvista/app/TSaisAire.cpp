/*
 * Edits an area's settings in a confirm or cancel dialog built from a GCAire. Areas of type 'A'
 * also show their inequalities, one per line, and a choice of rectangular or polar coordinates.
 * Other areas see only name, superposition, brush style, colour and the parameter family. done
 * runs check on accept, which parses the lines, and takeValues copies the fields back into an area
 * afterward. A small sample widget repaints the chosen colour and brush style.
 */
#include "TSaisAire.h"

#include "GCAire.h"
#include "GCIneq.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace relvista;

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }

// The sample shape: a rectangle filled with the chosen colour and style.
class AreaSample : public QWidget {
public:
  // The sample reads colour and style from the owner at paint time, so update() is all a change
  // needs.
  AreaSample(const TSaisAire* owner, QWidget* parent) : QWidget(parent), owner_(owner) { setFixedSize(64, 40); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // Falls back to index 0, a solid brush, when the style list does not exist yet.
    const int style = owner_->brushStyle() ? owner_->brushStyle()->currentIndex() : 0;
    p.setPen(QPen(toQColor(owner_->colour())));
    p.setBrush(QBrush(toQColor(owner_->colour()), TSaisAire::brushOf(style)));
    p.drawRect(rect().adjusted(2, 2, -3, -3));
  }

private:
  const TSaisAire* owner_;
};

// One trimmed entry per non-blank line: a line x>0, an empty line and a line y<1 padded with
// spaces give two entries.
std::vector<std::string> relationLines(const QString& text) {
  std::vector<std::string> out;
  for (const QString& l : text.split(QLatin1Char('\n')))
    if (!l.trimmed().isEmpty()) out.push_back(l.trimmed().toStdString());
  return out;
}
} // namespace

// Maps the style list index to a Qt brush; 0 and any index outside 1 to 7 give a solid fill.
Qt::BrushStyle TSaisAire::brushOf(int style) {
  switch (style) {
  case 1: return Qt::NoBrush;
  case 2: return Qt::HorPattern;
  case 3: return Qt::VerPattern;
  case 4: return Qt::FDiagPattern; // "avant": falling to the right, as the forward hatch of the old brushes
  case 5: return Qt::BDiagPattern; // "arrière": rising to the right
  case 6: return Qt::CrossPattern;
  case 7: return Qt::DiagCrossPattern;
  default: return Qt::SolidPattern;
  }
}

TSaisAire::TSaisAire(const GCAire& a, bool creation, QWidget* parent)
    : QDialog(parent), systemKind_(a.Type == 'A') {
  // The hooks are std::function members so they can be replaced; the defaults open Qt dialogs.
  showMessage = [this](const QString& m) { QMessageBox::warning(this, windowTitle(), m); };
  chooseColour = [this](TColor& c) {
    const QColor q = QColorDialog::getColor(toQColor(c), this, QStringLiteral("Couleur"));
    if (!q.isValid()) return false;
    c = fromQColor(q);
    return true;
  };
  setWindowTitle(QStringLiteral("Saisie des contraintes"));
  auto* root = new QVBoxLayout(this);
  auto* relLabel = new QLabel(QStringLiteral("Liste des contraintes (inéquations) :"), this);
  relations_ = new QPlainTextEdit(this);
  relations_->setMinimumSize(360, 120);
  QStringList lines;
  for (const std::string& r : a.Relations) lines << qs(r);
  relations_->setPlainText(lines.join(QLatin1Char('\n')));
  root->addWidget(relLabel);
  root->addWidget(relations_);
  relLabel->setVisible(systemKind_);
  relations_->setVisible(systemKind_);

  auto* form = new QFormLayout;
  name_ = new QLineEdit(qs(a.Nom), this);
  form->addRow(QStringLiteral("Nom :"), name_);
  auto* coords = new QGroupBox(QStringLiteral("Coordonnées"), this);
  auto* cl = new QHBoxLayout(coords);
  rect_ = new QRadioButton(QStringLiteral("Rectangulaires"), coords);
  polar_ = new QRadioButton(QStringLiteral("Polaires"), coords);
  cl->addWidget(rect_);
  cl->addWidget(polar_);
  (a.Polaire ? polar_ : rect_)->setChecked(true);
  coords->setVisible(systemKind_);
  form->addRow(coords);
  mode_ = new QComboBox(this);
  for (const char* n : AreaSuperpositionNames) mode_->addItem(QString::fromLatin1(n));
  // Stored values beyond the lists are clamped to the last entry: 12 for superposition, 7 for
  // style.
  mode_->setCurrentIndex(std::min<int>(a.Superposition, 12));
  form->addRow(QStringLiteral("Superposition :"), mode_);
  style_ = new QComboBox(this);
  for (const char* n : AreaBrushStyleNames) style_->addItem(QString::fromUtf8(n));
  style_->setCurrentIndex(std::min<int>(a.StyleBrosse, 7));
  form->addRow(QStringLiteral("Style :"), style_);
  auto* colourRow = new QHBoxLayout;
  colourButton_ = new QPushButton(QStringLiteral("C&ouleur"), this);
  sample_ = new AreaSample(this, this);
  colourRow->addWidget(colourButton_);
  colourRow->addWidget(sample_);
  colourRow->addStretch();
  form->addRow(colourRow);
  root->addLayout(form);
  connect(colourButton_, &QPushButton::clicked, this, [this] {
    TColor c = colour_;
    // An unset chooser makes the button do nothing, and cancelling keeps the colour.
    if (chooseColour && chooseColour(c)) setColour(c);
  });
  // A new brush style repaints the sample.
  connect(style_, &QComboBox::currentIndexChanged, sample_, qOverload<>(&QWidget::update));

  auto* params = new QGroupBox(QStringLiteral("Paramètres"), this);
  auto* pl = new QHBoxLayout(params);
  none_ = new QRadioButton(QStringLiteral("aucun"), params);
  manual_ = new QRadioButton(QStringLiteral("manuels"), params);
  // Automatic parameters are offered only when creating; otherwise the button has no text and is
  // disabled.
  auto_ = new QRadioButton(creation ? QStringLiteral("automatiques") : QString(), params);
  auto_->setEnabled(creation);
  for (QRadioButton* r : {none_, manual_, auto_}) pl->addWidget(r);
  none_->setChecked(true);
  root->addWidget(params);

  auto* box = new QDialogButtonBox(this);
  box->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
  box->addButton(QStringLiteral("&Confirmer"), QDialogButtonBox::AcceptRole)->setDefault(true);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  root->addWidget(box);
  // The colour is set last, after sample_ exists, because setColour repaints it.
  setColour(a.Couleur);
}

void TSaisAire::setColour(TColor c) {
  colour_ = c;
  sample_->update();
}

FamilyChoice TSaisAire::family() const {
  if (manual_->isChecked()) return FamilyChoice::Manual;
  if (auto_->isChecked()) return FamilyChoice::Automatic;
  return FamilyChoice::None;
}

bool TSaisAire::check() {
  // Areas of other types have nothing to validate.
  if (!systemKind_) return true;
  const std::vector<std::string> lines = relationLines(relations_->toPlainText());
  if (lines.empty()) {
    showMessage(QStringLiteral("Aucune contrainte : saisissez au moins une inéquation."));
    return false;
  }
  std::vector<GCIneq> parsed;
  std::string error;
  // The parsed inequalities are dropped; parsing here only decides whether the text is accepted
  // and supplies the error message.
  if (!ParseRelations(lines, parsed, error)) {
    showMessage(qs(error));
    return false;
  }
  return true;
}

void TSaisAire::done(int r) {
  // Every accept path, button or Enter, passes through here, so the dialog closes only on valid
  // input; rejection passes straight through.
  if (r == QDialog::Accepted && !check()) return;
  QDialog::done(r);
}

void TSaisAire::takeValues(GCAire& a) const {
  const QString name = name_->text().trimmed();
  // A blank name keeps the area's current name.
  if (!name.isEmpty()) a.Nom = name.toStdString();
  a.Superposition = static_cast<std::uint8_t>(mode_->currentIndex());
  a.StyleBrosse = static_cast<std::uint8_t>(style_->currentIndex());
  a.Couleur = colour_;
  if (systemKind_) {
    a.Polaire = polar_->isChecked();
    // Relations are stored as the trimmed non-blank lines, and the previous Inequations are
    // cleared.
    a.Relations = relationLines(relations_->toPlainText());
    a.Inequations.clear();
  }
}
