/*
 * Builds the analysis dialogs and turns their controls into the settings values the commands use.
 * Each constructor lays out the widgets and ends with the shared Annuler/Confirmer row, whose
 * buttons call reject and accept. After exec, the getters read the widgets: chosenModels, choice,
 * chosenParts, chosenType and settings. TcoefEchn's accept checks the sampling input before
 * closing, and TSaisHist's done writes the limits file back and derives the bounds from it.
 * TInfoStat shows read-only statistics and records each field so that field() can read one back by
 * caption and column.
 */
#include "AnalysisDialogs.h"

#include "BoundedFile.h"
#include "FrenchFileDialog.h"
#include "Formula.h"
#include "ModelMessages.h"
#include "NumberFormat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTextStream>
#include <QVBoxLayout>
#include <cmath>

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}
std::string ss(const QString& s) {
  return s.toStdString();
}
QString num(double v) {
  return qs(relvista::FormatReal(v));
}

// "&Annuler" and "&Confirmer" at the bottom right.
QHBoxLayout* confirmButtons(QDialog* d) {
  // The buttons belong to the dialog, but the returned row must still be added to a layout by the
  // caller.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("&Annuler"), d);
  auto* ok = new QPushButton(QStringLiteral("&Confirmer"), d);
  // As the default button, Confirmer is pressed by Enter.
  ok->setDefault(true);
  row->addWidget(cancel);
  row->addWidget(ok);
  QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
  QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
  return row;
}

} // namespace

// ---- TRegPoly ----

TRegPoly::TRegPoly(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Régressions Y en X (moindres carrés)"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  // Entry n−1 is the caption of model n. The numbers 1 to 18 are the ones chosenModels returns and
  // models_ is indexed by.
  const char* captions[18] = {"degré 1 : a+bx",
                              "degré 2 : a+bx+cx²",
                              "degré 3 : a+bx+cx²+dx^3",
                              "degré 4 : a+bx+cx²+dx^3+ex^4",
                              "degré 5 : a+bx+cx²+dx^3+ex^4+fx^5",
                              "ordre 1 : a0+a1cos(wx)+b1sin(wx)",
                              "ordre 2 : a0+ ... +a2cos(2wx)+b2sin(2wx)",
                              "ordre 3 : a0+ ... +a3cos(3wx)+b3sin(3wx)",
                              "ordre 4 : a0+ ... +a4cos(4wx)+b4sin(4wx)",
                              "ordre 5 : a0+ ... +a5cos(5wx)+b5sin(5wx)",
                              "a.x^b",
                              "a.exp(bx)",
                              "a.ln(bx)",
                              "S(1+a.exp(bx))",
                              "Logistique",
                              "Gompertz",
                              "(ax+b)/(x-c)",
                              "(x-a)²+(y-b)²=r²"};
  // Creates one check box for each model number from first to last inclusive and stores it in
  // models_ at n−1. It returns the box and its layout so the caller can append its own fields.
  auto group = [&](const QString& title, int first, int last) {
    auto* g = new QGroupBox(title, this);
    auto* v = new QVBoxLayout(g);
    for (int n = first; n <= last; ++n) {
      models_[static_cast<std::size_t>(n - 1)] =
          new QCheckBox(QString::fromUtf8(captions[n - 1]), g);
      v->addWidget(models_[static_cast<std::size_t>(n - 1)]);
    }
    return std::make_pair(g, v);
  };
  auto [poly, polyLayout] = group(QStringLiteral("Polynomiales"), 1, 5);
  noConstant_ = new QCheckBox(QStringLiteral("a = 0"), poly);
  polyLayout->addWidget(noConstant_);
  polyLayout->addStretch(1);
  // Degree 1 is ticked when the dialog opens.
  model(1)->setChecked(true);
  auto [trig, trigLayout] = group(QStringLiteral("Trigonométriques"), 6, 10);
  auto* wRow = new QHBoxLayout;
  wRow->addWidget(new QLabel(QStringLiteral("Pulsation w ="), trig));
  pulsation_ = new QLineEdit(QStringLiteral("1"), trig);
  wRow->addWidget(pulsation_);
  trigLayout->addLayout(wRow);
  trigLayout->addStretch(1);
  auto [expo, expoLayout] = group(QStringLiteral("Exponentielles"), 11, 13);
  expoLayout->addStretch(1);
  auto [sat, satLayout] = group(QStringLiteral("Saturées"), 14, 16);
  satLayout->addWidget(new QLabel(QStringLiteral("Estimation borne"), sat));
  auto* sRow = new QHBoxLayout;
  sRow->addWidget(new QLabel(QStringLiteral("S ="), sat));
  bound_ = new QLineEdit(QStringLiteral("1"), sat);
  sRow->addWidget(bound_);
  satLayout->addLayout(sRow);
  satLayout->addStretch(1);
  auto [homo, homoLayout] = group(QStringLiteral("Homographiques"), 17, 17);
  homoLayout->addWidget(new QLabel(QStringLiteral("Estimation de"), homo));
  auto* cRow = new QHBoxLayout;
  cRow->addWidget(new QLabel(QStringLiteral("c ="), homo));
  pole_ = new QLineEdit(QStringLiteral("1"), homo);
  cRow->addWidget(pole_);
  homoLayout->addLayout(cRow);
  homoLayout->addStretch(1);
  auto [circle, circleLayout] = group(QStringLiteral("Circulaire"), 18, 18);
  circleLayout->addStretch(1);
  grid->addWidget(poly, 0, 0);
  grid->addWidget(trig, 0, 1);
  grid->addWidget(expo, 1, 0);
  grid->addWidget(sat, 1, 1);
  grid->addWidget(homo, 2, 0);
  grid->addWidget(circle, 2, 1);
  layout->addLayout(confirmButtons(this));
}

// Checked model numbers come out in ascending order: ticking degree 2 and Gompertz gives {2, 16}.
// The result is empty when nothing is ticked.
std::vector<int> TRegPoly::chosenModels() const {
  std::vector<int> out;
  for (int n = 1; n <= 18; ++n)
    if (model(n)->isChecked()) out.push_back(n);
  return out;
}

// The texts are trimmed but not evaluated here. They are passed in RegressionSettings' member
// order: no constant, pulsation, bound, pole.
relvista::RegressionSettings TRegPoly::settings() const {
  return {noConstant_->isChecked(), ss(pulsation_->text().trimmed()), ss(bound_->text().trimmed()),
          ss(pole_->text().trimmed())};
}

// ---- TcoefEchn ----

TcoefEchn::TcoefEchn(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("TFD : échantillonnage"));
  auto* layout = new QVBoxLayout(this);
  auto* bounds = new QGroupBox(QStringLiteral("Bornes de l'intervalle d'échantillonnage :"), this);
  auto* bl = new QFormLayout(bounds);
  start_ = new QLineEdit(QStringLiteral("-5"), bounds);
  end_ = new QLineEdit(QStringLiteral("5"), bounds);
  bl->addRow(QStringLiteral("Début :"), start_);
  bl->addRow(QStringLiteral("Fin :"), end_);
  layout->addWidget(bounds);
  auto* form = new QFormLayout;
  count_ = new QComboBox(this);
  count_->setEditable(true);
  count_->addItems({"16", "32", "64", "128", "256", "512", "1024"});
  // The count is editable, so its text may be a number that is not in the list.
  count_->setCurrentText(QStringLiteral("256"));
  form->addRow(QStringLiteral("Nombre de points :"), count_);
  window_ = new QComboBox(this);
  window_->addItems({QStringLiteral("Rectangulaire"), QStringLiteral("Triangulaire"),
                     QStringLiteral("Hanning"), QStringLiteral("Hamming"),
                     QStringLiteral("Blackman"), QStringLiteral("Blackman-Harris")});
  form->addRow(QStringLiteral("Type de fenêtre :"), window_);
  layout->addLayout(form);
  zero_ = new QCheckBox(QStringLiteral("zero filling"), this);
  layout->addWidget(zero_);
  // These starting captions agree with 256 points over the default span from −5 to 5: 256 / 10 =
  // 25.6 and 25.6 / 256 = 0.1. They change only through rewriteCaptions.
  fe_ = new QLabel(QStringLiteral("Fe = 25.6 Hz"), this);
  df_ = new QLabel(QStringLiteral("df = 0.1 Hz"), this);
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  fe_->setFont(mono);
  df_->setFont(mono);
  layout->addWidget(fe_);
  layout->addWidget(df_);
  auto* shown = new QGroupBox(QStringLiteral("Courbes visualisées"), this);
  auto* sl = new QVBoxLayout(shown);
  const QString names[4] = {QStringLiteral("Amplitude / Module"),
                            QStringLiteral("Phase / Argument"), QStringLiteral("Partie réelle"),
                            QStringLiteral("Partie imaginaire")};
  for (int i = 0; i < 4; ++i) {
    parts_[static_cast<std::size_t>(i)] = new QCheckBox(names[i], shown);
    sl->addWidget(parts_[static_cast<std::size_t>(i)]);
  }
  parts_[0]->setChecked(true);
  layout->addWidget(shown);
  layout->addLayout(confirmButtons(this));
  // Only start, end and count rewrite the captions; the window type and zero filling leave them as
  // they are.
  connect(start_, &QLineEdit::textChanged, this, &TcoefEchn::rewriteCaptions);
  connect(end_, &QLineEdit::textChanged, this, &TcoefEchn::rewriteCaptions);
  connect(count_, &QComboBox::currentTextChanged, this, &TcoefEchn::rewriteCaptions);
}

void TcoefEchn::rewriteCaptions() {
  std::string fe, df;
  // When SamplingCaptions returns false, the captions shown before are left in place.
  if (!relvista::SamplingCaptions(ss(start_->text()), ss(end_->text()),
                                  ss(count_->currentText().trimmed()), fe, df))
    return;
  fe_->setText(qs(fe));
  df_->setText(qs(df));
}

relvista::FourierChoice TcoefEchn::choice() const {
  relvista::FourierChoice c;
  c.start = ss(start_->text().trimmed());
  c.end = ss(end_->text().trimmed());
  // Non-numeric text gives 0 through toInt; the count is not checked here.
  c.count = count_->currentText().trimmed().toInt();
  c.zeroFilling = zero_->isChecked();
  // An index of −1, when no item is selected, is read as 0, the rectangular window.
  c.window = window_->currentIndex() < 0 ? 0 : window_->currentIndex();
  return c;
}

// Part numbers run from 1 to 4 in the order of the check boxes, so amplitude is part 1.
std::vector<int> TcoefEchn::chosenParts() const {
  std::vector<int> out;
  for (int p = 1; p <= 4; ++p)
    if (part(p)->isChecked()) out.push_back(p);
  return out;
}

// An empty message means the input is accepted. Otherwise the message is shown and the dialog
// stays open. The check covers the two bounds and whether any part is ticked, not the count.
void TcoefEchn::accept() {
  const std::string message = relvista::CheckFourierChoice(
      ss(start_->text().trimmed()), ss(end_->text().trimmed()), !chosenParts().empty());
  if (!message.empty()) {
    relvista::ModelMessage(message);
    return;
  }
  QDialog::accept();
}

// ---- TPPtip ----

TPPtip::TPPtip(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Points particuliers sur une courbe"));
  auto* layout = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("Type :"), this);
  auto* bl = new QVBoxLayout(box);
  const QString names[4] = {QStringLiteral("Ordonnée minimale"),
                            QStringLiteral("Ordonnée maximale"),
                            QStringLiteral("Ordonnée de rang N"), QStringLiteral("Point moyen")};
  // Button ids 1 to 4 are the type numbers that chosenType returns.
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    types_[static_cast<std::size_t>(i)] = new QRadioButton(names[i], box);
    group->addButton(types_[static_cast<std::size_t>(i)], i + 1);
    bl->addWidget(types_[static_cast<std::size_t>(i)]);
  }
  types_[0]->setChecked(true);
  layout->addWidget(box);
  auto* row = new QHBoxLayout;
  rankLabel_ = new QLabel(QStringLiteral("N = "), this);
  rank_ = new QLineEdit(QStringLiteral("1"), this);
  row->addWidget(rankLabel_);
  row->addWidget(rank_);
  layout->addLayout(row);
  layout->addLayout(confirmButtons(this));
  // The rank row is shown only for "Ordonnée de rang N", type 3. Calling it once here hides the
  // row at first, since type 1 starts ticked.
  auto showRank = [this] {
    const bool on = types_[2]->isChecked();
    rankLabel_->setVisible(on);
    rank_->setVisible(on);
  };
  connect(group, &QButtonGroup::idToggled, this, showRank);
  showRank();
}

int TPPtip::chosenType() const {
  for (int t = 1; t <= 4; ++t)
    if (type(t)->isChecked()) return t;
  // Type 1 is the fallback when no button is checked.
  return 1;
}

// ---- TInfoStat ----

TInfoStat::TInfoStat(const relvista::SheetStatistics& s, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Informations statistiques"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // Each value becomes a read-only field, recorded with its caption and column (0 for X, 1 for Y)
  // so that field() can find it.
  auto add = [&](QGridLayout* g, int row, int col, const QString& caption, int column,
                 const QString& value) {
    auto* e = new QLineEdit(value, this);
    e->setReadOnly(true);
    e->setMinimumWidth(150);
    g->addWidget(e, row, col);
    fields_.append({caption, column, e});
  };
  grid->addWidget(new QLabel(QStringLiteral("Abscisses X"), this), 0, 1, Qt::AlignCenter);
  grid->addWidget(new QLabel(QStringLiteral("Ordonnées Y"), this), 0, 2, Qt::AlignCenter);
  const QString rows[5] = {QStringLiteral("Minimum"), QStringLiteral("Maximum"),
                           QStringLiteral("Moyenne"), QStringLiteral("Ecart type"),
                           QStringLiteral("Médiane")};
  const double xs[5] = {s.minX, s.maxX, s.meanX, s.sdX, s.medianX};
  const double ys[5] = {s.minY, s.maxY, s.meanY, s.sdY, s.medianY};
  for (int i = 0; i < 5; ++i) {
    grid->addWidget(new QLabel(rows[i], this), i + 1, 0);
    add(grid, i + 1, 1, rows[i], 0, num(xs[i]));
    add(grid, i + 1, 2, rows[i], 1, num(ys[i]));
  }
  layout->addLayout(grid);
  auto* form = new QGridLayout;
  const QString captions[4] = {
      QStringLiteral("Covariance Cov(X,Y) = "), QStringLiteral("Coeff. de régression  r(X,Y) = "),
      QStringLiteral("Ajustement affine : "), QStringLiteral("Ecart type des résidus = ")};
  const QString values[4] = {num(s.covariance), num(s.r), qs(relvista::AffineFitText(s)),
                             s.residualKnown ? num(s.residualSd) : QStringLiteral("n.c.")};
  for (int i = 0; i < 4; ++i) {
    form->addWidget(new QLabel(captions[i], this), i, 0);
    auto* e = new QLineEdit(values[i], this);
    e->setReadOnly(true);
    e->setMinimumWidth(260);
    form->addWidget(e, i, 1);
    // The lower fields take the full caption text and column 0 as their key.
    fields_.append({captions[i], 0, e});
  }
  layout->addLayout(form);
  auto* row = new QHBoxLayout;
  auto* print = new QPushButton(QStringLiteral("  &Imprimer"), this);
  auto* close = new QPushButton(QStringLiteral("&OK"), this);
  row->addStretch(1);
  row->addWidget(print);
  row->addWidget(close);
  layout->addLayout(row);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // The whole dialog is rendered onto the printer through QWidget::render. Cancelling the print
  // dialog prints nothing.
  connect(print, &QPushButton::clicked, this, [this] {
    QPrinter printer;
    QPrintDialog d(&printer, this);
    if (d.exec() != QDialog::Accepted) return;
    QPainter p(&printer);
    render(&p);
  });
}

// A linear search that returns the first match: field("Moyenne", 1) gives the Y mean. An empty
// string is returned when nothing matches.
QString TInfoStat::field(const QString& caption, int column) const {
  for (const auto& [c, col, e] : fields_)
    if (c == caption && col == column) return e->text();
  return {};
}

// ---- TSaisHist ----

TSaisHist::TSaisHist(const relvista::HistogramSettings& s, const QString& programFolder,
                     QWidget* parent)
    : QDialog(parent), initial_(s), folder_(programFolder) {
  setWindowTitle(QStringLiteral("Histogramme des densités"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto combo = [this](const QStringList& items, int index) {
    auto* c = new QComboBox(this);
    c->addItems(items);
    c->setCurrentIndex(index);
    return c;
  };
  // The coordinate and count mode are stored as strings. Only "1" selects the second item; any
  // other text selects the first.
  coordinate_ = combo({QStringLiteral("abscisses"), QStringLiteral("ordonnées")},
                      s.coordinate == "1" ? 1 : 0);
  countMode_ = combo({QStringLiteral("effectifs"), QStringLiteral("fréquences")},
                     s.countMode == "1" ? 1 : 0);
  cumulation_ =
      combo({QStringLiteral("non cumulé(e)s"), QStringLiteral("cumulé(e)s")}, s.cumulative ? 1 : 0);
  amplitudes_ = combo({QStringLiteral("fixes"), QStringLiteral("variables")}, s.variable ? 1 : 0);
  double w = 0;
  // The failure flag is cleared before and after evaluating the width, so no earlier failure is
  // read and none is left for later code. Classes count as unequal when the width fails to
  // evaluate or is not above zero, NaN included: the "0" that settings() writes reopens as
  // "inégales".
  relvista::EvalFailed = false;
  w = relvista::EvaluateConstantText(s.width);
  const bool unequal = relvista::EvalFailed || !(w > 0);
  relvista::EvalFailed = false;
  classes_ = combo({QStringLiteral("égales"), QStringLiteral("inégales")}, unequal ? 1 : 0);
  grid->addWidget(new QLabel(QStringLiteral("Classement des "), this), 0, 0);
  grid->addWidget(coordinate_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Densités des "), this), 1, 0);
  grid->addWidget(countMode_, 1, 1);
  grid->addWidget(cumulation_, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Amplitudes"), this), 2, 0);
  grid->addWidget(amplitudes_, 2, 1);
  grid->addWidget(classes_, 2, 2);
  layout->addLayout(grid);
  auto* bounds = new QGridLayout;
  startLabel_ = new QLabel(QStringLiteral("Début :"), this);
  endLabel_ = new QLabel(QStringLiteral("Fin :"), this);
  widthLabel_ = new QLabel(QStringLiteral("Largeur :"), this);
  start_ = new QLineEdit(qs(s.start), this);
  end_ = new QLineEdit(qs(s.end), this);
  width_ = new QLineEdit(qs(s.width), this);
  bounds->addWidget(startLabel_, 0, 0);
  bounds->addWidget(start_, 0, 1);
  bounds->addWidget(endLabel_, 1, 0);
  bounds->addWidget(end_, 1, 1);
  bounds->addWidget(widthLabel_, 2, 0);
  bounds->addWidget(width_, 2, 1);
  layout->addLayout(bounds);
  fileGroup_ = new QGroupBox(this);
  auto* fl = new QVBoxLayout(fileGroup_);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(QStringLiteral("Nom du fichier :"), fileGroup_));
  fileName_ = new QLineEdit(fileGroup_);
  nameRow->addWidget(fileName_, 1);
  auto* editButton = new QPushButton(QStringLiteral("&Editer"), fileGroup_);
  nameRow->addWidget(editButton);
  fl->addLayout(nameRow);
  fl->addWidget(new QLabel(QStringLiteral("(Une borne par ligne)"), fileGroup_));
  limits_ = new QPlainTextEdit(fileGroup_);
  limits_->setMinimumHeight(120);
  fl->addWidget(limits_);
  layout->addWidget(fileGroup_);
  // A saved limits file is split into its folder and name. That folder then serves loadNamed, the
  // Editer dialog and the write in done.
  if (!s.limitsFile.empty()) {
    const QFileInfo info(qs(s.limitsFile));
    folder_ = info.absolutePath();
    fileName_->setText(info.fileName());
    loadNamed();
  }
  layout->addLayout(confirmButtons(this));
  connect(amplitudes_, &QComboBox::currentIndexChanged, this, &TSaisHist::updateLayout);
  connect(classes_, &QComboBox::currentIndexChanged, this, &TSaisHist::updateLayout);
  // textEdited fires only on typing, not on setText, so edit() calls loadNamed itself after
  // setting the name.
  connect(fileName_, &QLineEdit::textEdited, this, &TSaisHist::loadNamed);
  connect(editButton, &QPushButton::clicked, this, &TSaisHist::edit);
  updateLayout();
}

void TSaisHist::updateLayout() {
  const bool variable = amplitudes_->currentIndex() == 1;
  // Both variable amplitudes and fixed but unequal classes take their classes from the file. The
  // equal/unequal choice is hidden when amplitudes are variable, and adjustSize then shrinks the
  // dialog to the widgets left visible.
  const bool byFile = variable || classes_->currentIndex() == 1;
  fileGroup_->setVisible(byFile);
  for (QWidget* w : {static_cast<QWidget*>(startLabel_), static_cast<QWidget*>(endLabel_),
                     static_cast<QWidget*>(widthLabel_), static_cast<QWidget*>(start_),
                     static_cast<QWidget*>(end_), static_cast<QWidget*>(width_)})
    w->setVisible(!byFile);
  classes_->setVisible(!variable);
  adjustSize();
}

void TSaisHist::loadNamed() {
  const QString path = QDir(folder_).filePath(fileName_->text().trimmed());
  std::string bytes, error;
  // At most 1 << 20 bytes are read. An empty name or a failed read clears the text. Carriage
  // returns are removed so that the lines later split on '\n' alone.
  if (!fileName_->text().trimmed().isEmpty() && relvista::ReadBoundedFile(ss(path), 1u << 20, bytes, error))
    limits_->setPlainText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).remove(QLatin1Char('\r')));
  else
    limits_->clear();
}

void TSaisHist::edit() {
  const QString path = frenchOpenFileName(
      this, QStringLiteral("Ouvrir"), folder_,
      QStringLiteral("Fichiers texte (*.txt);;Tous les fichiers (*.*)"));
  // A cancelled file dialog leaves the folder, the name and the text unchanged.
  if (path.isEmpty()) return;
  const QFileInfo info(path);
  folder_ = info.absolutePath();
  fileName_->setText(info.fileName());
  loadNamed();
}

void TSaisHist::done(int r) {
  const QString name = fileName_->text().trimmed();
  // This runs on both Confirmer and Annuler, so whenever a name is set and the file group is
  // visible, the text is written back to the file. QSaveFile replaces the file only on commit. For
  // the text "0\n2\n5\n", the trailing blank line is dropped, leaving 3 lines.
  if (!name.isEmpty() && fileGroup_->isVisibleTo(this)) {
    QSaveFile f(QDir(folder_).filePath(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
      f.write(limits_->toPlainText().toUtf8());
      f.commit();
    }
    QStringList lines = limits_->toPlainText().split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
      lines.removeLast();
    // With variable amplitudes the bounds count classes: 3 lines give start 0 and end 2. With
    // fixed but unequal classes the first and last lines become the bounds, "0" and "5". std::max
    // keeps the end at 0 when no lines are left.
    if (amplitudes_->currentIndex() == 1) {
      start_->setText(QStringLiteral("0"));
      end_->setText(QString::number(std::max<qsizetype>(lines.size() - 1, 0)));
    } else if (!lines.isEmpty()) {
      start_->setText(lines.first().trimmed());
      end_->setText(lines.last().trimmed());
    }
  }
  QDialog::done(r);
}

void TSaisHist::accept() {
  // Routing accept through done makes a confirm save the file the same way a reject does.
  done(QDialog::Accepted);
}

relvista::HistogramSettings TSaisHist::settings() const {
  relvista::HistogramSettings s;
  s.start = ss(start_->text().trimmed());
  s.end = ss(end_->text().trimmed());
  s.width = ss(width_->text().trimmed());
  s.countMode = countMode_->currentIndex() == 1 ? "1" : "0";
  s.coordinate = coordinate_->currentIndex() == 1 ? "1" : "0";
  s.variable = amplitudes_->currentIndex() == 1 ? 1 : 0;
  s.cumulative = cumulation_->currentIndex() == 1 ? 1 : 0;
  // Whenever the file decides the classes, the width becomes "0", which the constructor reads back
  // as unequal classes. The limits file stays empty when no name was given.
  if (s.variable || classes_->currentIndex() == 1) {
    s.width = "0";
    // Without a file the classes are the distinct values themselves.
    if (!fileName_->text().trimmed().isEmpty())
      s.limitsFile = ss(QDir(folder_).filePath(fileName_->text().trimmed()));
  }
  return s;
}
