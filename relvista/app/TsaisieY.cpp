/*
 * Builds and runs a Qt dialog that edits one curve, whose kind letter (`curve_.Type`) decides
 * which rows are shown and which checks run. The constructor fills widgets and working fields from
 * a `GCY`, and the visibility rules are applied by `updateImposed` and `updatePolar`. On
 * Confirmer, `done` runs `check`, writes any imposed values into the work folder and only then
 * closes; the caller then copies the result back with `takeValues`. Validation borrows the globals
 * `YIsArgument` and `EvalFailed` and resets them after each use. The formula menu and point-style
 * helpers take their owner and targets as arguments, so they work without a dialog's member state.
 */
#include "TsaisieY.h"

#include "BoundedFile.h"
#include "FrenchFileDialog.h"
#include "CurveDialogFields.h"
#include "ParameterDialogs.h"

#include "CurveState.h"
#include "GCComputedKinds.h"
#include "NumberFormat.h"
#include "SteppedDomain.h"
#include "Formula.h"
#include "GCAire.h"
#include "GCCourbe.h"
#include "GCDessin.h"
#include "GCPoint.h"
#include "Tdialogtxt.h"
#include "TVisuCach.h"

#include <cmath>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QHeaderView>
#include <QTextStream>
#include <QVBoxLayout>

using namespace relvista;

namespace {

// Converters between `std::string` and `QString`; Qt's `fromStdString`/`toStdString` use UTF-8
// both ways.
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// Imposed values are shown in a text box: a few megabytes at most.
constexpr std::size_t kImposedFileMax = 8u << 20;

// The formula menu: entry caption and the number of the text it inserts.
struct MenuEntry {
  // Text shown in the submenu, possibly with an `&` accelerator.
  const char* caption;
  // Index into `predefinedText`'s table; an index outside it would insert an empty string.
  int number;
};
// One submenu of the formula context menu, built by `addPredefinedMenus` in this order.
struct MenuGroup {
  const char* caption;
  std::vector<MenuEntry> entries;
};

// Built once on first call as a function-local static. The numbers do not follow menu order: the
// square-trig group uses 40–45 while the hyperbolic group uses 21–28, so editing a group means
// checking its indices against `predefinedText`.
const std::vector<MenuGroup>& formulaGroups() {
  static const std::vector<MenuGroup> groups = {
      {"Fonctions &usuelles",
       {{"valeur absolue", 0}, {"racine carrée", 1}, {"racine cubique", 2}, {"exponentielle", 3},
        {"logarithme népérien", 4}, {"logarithme décimal", 5}, {"partie entière (française)", 6},
        {"partie entière (anglo-saxonne)", 7}, {"partie fractionnaire", 8}, {"arrondi", 9}, {"fonction signe", 10}}},
      {"Fns &trigonométriques circulaires",
       {{"cosinus", 11}, {"sinus", 12}, {"tangente", 13}, {"cotangente", 14}, {"secante", 15}, {"cosecante", 16},
        {"arc cosinus", 17}, {"arc sinus", 18}, {"arc tangente", 19}, {"arc cotangente", 20}}},
      {"Fns trigonométriques du &carré",
       {{"&cosinus quadratique", 40}, {"&sinus quadratique", 41}, {"&tangente quadratique", 42},
        {"&cosinus rhombique", 43}, {"&sinus rhombique", 44}, {"&tangente rhombique", 45}}},
      {"Fonctions &hyperboliques",
       {{"ch , cosh", 21}, {"sh , sinh", 22}, {"th , tanh", 23}, {"coth , cotanh", 24}, {"argch", 25}, {"argsh", 26},
        {"argth", 27}, {"argcoth", 28}}},
      {"&Signaux",
       {{"delta (impulsion)", 29}, {"rect (porte)", 30}, {"fonction triangle", 31}, {"échelon unité", 32},
        {"sha  (peigne de Dirac)", 33}}},
      {"Signaux &périodiques", {{"&Carré", 47}, {"&Parabolique", 48}, {"&Dents de scie", 49}, {"&Triangulaire", 50}}},
      {"Fonctions s&péciales",
       {{"Blancmange", 34}, {"Gamma", 35}, {"Random (aléa)", 36}, {"Sinus cardinal", 37}, {"Factorielle", 38},
        {"LogGamma", 39}, {"Poisson (aléa)", 46}, {"Gauss (densité)", 51}, {"Gauss (répartition)", 52}}},
  };
  return groups;
}

// Reports only whether the text parses for the given kind. It switches the global `YIsArgument`
// off for kinds that read a state y and restores the previous value before disposing the throwaway
// tree, so callers never see the flag changed, whether compiling succeeds or not.
bool compiles(const QString& text, char kind) {
  FormulaNode root;
  const bool saved = YIsArgument;
  YIsArgument = !KindReadsStateY(kind);
  const bool ok = CompileFormula(ss(text), root);
  YIsArgument = saved;
  DisposeFormula(root);
  return ok;
}

// Clears `EvalFailed` before evaluating so an earlier failure is not reported here, and again
// afterwards so later evaluations start clean; the computed value itself is discarded.
bool evaluates(const QString& text) {
  EvalFailed = false;
  EvaluateConstantText(ss(text));
  const bool ok = !EvalFailed;
  EvalFailed = false;
  return ok;
}


} // namespace

// The table has 53 entries, indices 0 to 52, matching the highest menu number. For example n = 47
// gives "pcarre(x)", and n = 53 or n = -1 gives an empty string.
QString TsaisieY::predefinedText(int n) {
  static const char* const texts[] = {
      "abs(x)",  "rac(x)",   "rcub(x)",   "exp(x)",     "ln(x)",    "log(x)",    "ent(x)",     "int(x)",
      "frac(x)", "round(x)", "sgn(x)",    "cos(x)",     "sin(x)",   "tan(x)",    "cot(x)",     "sec(x)",
      "cosec(x)", "arccos(x)", "arcsin(x)", "arctan(x)", "arccot(x)", "ch(x)",     "sh(x)",      "th(x)",
      "coth(x)", "argch(x)", "argsh(x)",  "argth(x)",   "argcoth(x)", "delta(x)", "rect(x)",    "tri(x)",
      "un(x)",   "sha(x)",   "bl(x)",     "gamma(x)",   "rnd(x)",   "sinc(x)",   "fact(x)",    "logamma(x)",
      "cosq(x)", "sinq(x)",  "tanq(x)",   "cosd(x)",    "sind(x)",  "tand(x)",   "poisson(1)", "pcarre(x)",
      "pparab(x)", "pscie(x)", "ptri(x)", "gauss01(x)", "frgauss(x)"};
  return n >= 0 && n < static_cast<int>(std::size(texts)) ? QString::fromLatin1(texts[n]) : QString();
}

// Case-insensitive because the name is upper-cased before lookup, so "sin", "Sin" and "SIN" all
// match; the list is built once.
bool TsaisieY::isPredefinedName(const QString& name) {
  static const QStringList names = {
      "F0",     "F1",     "F2",     "F3",      "F4",    "F5",     "F6",      "F7",    "F8",     "F9",
      "CONJ",   "RE",     "IM",     "SIN",     "COS",   "TAN",    "COT",     "SEC",   "COSEC",  "ARCSIN",
      "ARCCOS", "ARCTAN", "ARCCOT", "SH",      "CH",    "TH",     "COTH",    "ARGSH", "ARGCH",  "ARGTH",
      "ARGCOTH", "ABS",   "INT",    "ENT",     "ROUND", "DELTA",  "FRAC",    "FACT",  "EXP",    "LN",
      "LOG",    "RCUB",   "RAC",    "SQRT",    "UN",    "RECT",   "TRI",     "PCARRE", "PPARAB", "PSCIE",
      "PTRI",   "SINQ",   "COSQ",   "TANQ",    "SIND",  "COSD",   "TAND",    "SINC",  "GAMMA",  "LOGAMMA",
      "BL",     "RND",    "POISSON", "SHA",    "GAUSS01", "FRGAUSS", "SGN",   "ARG",   "MODULE", "COMB",
      "MOD",    "LOGA",   "BINOM",  "GAUSS",   "UNIF",  "FRSTUD", "TCHEB",   "TCHEB2", "HERMIT", "LAGUER",
      "LEGNDR", "PRECT",  "MIN",    "MAX"};
  return names.contains(name.toUpper());
}

// Every widget is created before `updateImposed`/`updatePolar` run at the end, because those read
// and hide several of them. `showMessage` defaults to a warning box titled after the dialog; it is
// a replaceable callback, and `editImposedFile` tests it before use.
TsaisieY::TsaisieY(const GCY& c, bool creation, QWidget* parent) : QDialog(parent), curve_(c), creation_(creation) {
  showMessage = [this](const QString& m) { QMessageBox::warning(this, windowTitle(), m); };
  setWindowTitle(qs(KindName(c.Type, c.SousType)));
  // Kinds T, P and H have a second formula; every other kind hides the second caption and field.
  const bool two = c.Type == 'T' || c.Type == 'P' || c.Type == 'H';
  auto* root = new QVBoxLayout(this);

  auto* def = new QGroupBox(QStringLiteral("Caractéristiques de la courbe"), this);
  auto* dl = new QFormLayout(def);
  QString l1 = QStringLiteral("y=f(x)="), l2;
  // Kinds not listed keep "y=f(x)=" and an empty second caption.
  switch (c.Type) {
  case 'X': l1 = QStringLiteral("x=f(y)="); break;
  case 'T': l1 = QStringLiteral("x=f(t)="), l2 = QStringLiteral("y=g(t)="); break;
  case 'P': l1 = QStringLiteral("rho=f(t)="), l2 = QStringLiteral("theta=g(t)="); break;
  case 'E': l1 = QStringLiteral("y(n)=F(x,y,y',...)="); break;
  case 'G': l1 = QStringLiteral("Courbe mère :"); break;
  case 'H': l1 = QStringLiteral("x'=f(x,y)="), l2 = QStringLiteral("y'=g(x,y)="); break;
  case 'J': l1 = QStringLiteral("f(x,y)="); break;
  case 'S': l1 = QStringLiteral("f(x,n)="); break;
  default: break;
  }
  label1Caption_ = new QLabel(l1, def);
  label1_ = new QLineEdit(qs(c.Libelle1), def);
  label1_->setMinimumWidth(320);
  dl->addRow(label1Caption_, label1_);
  label2Caption_ = new QLabel(l2, def);
  label2_ = new QLineEdit(qs(c.Libelle2), def);
  dl->addRow(label2Caption_, label2_);
  label2Caption_->setVisible(two);
  label2_->setVisible(two);
  // Both formula fields get the custom right-click menu, even when the second one is hidden.
  for (QLineEdit* e : {label1_, label2_}) {
    e->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(e, &QLineEdit::customContextMenuRequested, this, [this, e](const QPoint& p) { formulaMenu(e, p); });
  }
  domainBox_ = new QWidget(def);
  auto* dom = new QHBoxLayout(domainBox_);
  dom->setContentsMargins(0, 0, 0, 0);
  dom->addWidget(new QLabel(QStringLiteral("Domaine de tracé :  Début"), domainBox_));
  start_ = new QLineEdit(qs(c.Debut), domainBox_);
  dom->addWidget(start_);
  dom->addWidget(new QLabel(QStringLiteral("Fin"), domainBox_));
  end_ = new QLineEdit(qs(c.Fin), domainBox_);
  dom->addWidget(end_);
  dl->addRow(domainBox_);
  // Bounds of the integral (J), of the period (R) and of the summation (S).
  boundsBox_ = new QWidget(def);
  auto* bl = new QHBoxLayout(boundsBox_);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->addWidget(new QLabel(QStringLiteral("Bornes :  Inf"), boundsBox_));
  // Only `GCRS` curves supply bound texts; any other curve starts with bounds "0" and "1".
  const auto* rs = dynamic_cast<const GCRS*>(&c);
  lower_ = new QLineEdit(rs ? qs(rs->Texte1) : QStringLiteral("0"), boundsBox_);
  bl->addWidget(lower_);
  bl->addWidget(new QLabel(QStringLiteral("Sup"), boundsBox_));
  upper_ = new QLineEdit(rs ? qs(rs->Texte2) : QStringLiteral("1"), boundsBox_);
  bl->addWidget(upper_);
  dl->addRow(boundsBox_);
  boundsBox_->setVisible(c.Type == 'J' || c.Type == 'R' || c.Type == 'S');
  auto* orderRow = new QHBoxLayout;
  auto* orderCaption = new QLabel(QStringLiteral("Ordre  n="), def);
  order_ = new QSpinBox(def);
  order_->setRange(1, 5);
  // The stored order is clamped into the spin box range, e.g. `Ordre` 7 shows 5. A curve that is
  // not `GCDG` keeps the value `setRange` forced, which is 1.
  if (const auto* dg = dynamic_cast<const GCDG*>(&c)) order_->setValue(std::clamp(dg->Ordre, 1, 5));
  conditionsButton_ = new QPushButton(QStringLiteral("Conditions initiales"), def);
  orderRow->addWidget(orderCaption);
  orderRow->addWidget(order_);
  orderRow->addWidget(conditionsButton_);
  orderRow->addStretch();
  dl->addRow(orderRow);
  // Only D, E and G show the order, though the conditions button follows its own rule below.
  const bool ordered = c.Type == 'D' || c.Type == 'E' || c.Type == 'G';
  orderCaption->setVisible(ordered);
  order_->setVisible(ordered);
  // A system being created draws a phase portrait from starting points of its own.
  conditionsButton_->setVisible(c.Type == 'E' || (c.Type == 'H' && !creation));
  // Every condition starts at "0" so rows never filled from the curve still evaluate. A `GCE`
  // supplies all 11 texts. For H with a `GCRS`, the first two rows become the formatted numbers Xo
  // and Yo.
  conditions_.fill(QStringLiteral("0"));
  if (const auto* e = dynamic_cast<const GCE*>(&c))
    for (std::size_t k = 0; k < 11; ++k) conditions_[k] = qs(e->Conditions[k]);
  if (c.Type == 'H' && rs) conditions_[0] = qs(FormatReal(rs->Xo)), conditions_[1] = qs(FormatReal(rs->Yo));
  connect(conditionsButton_, &QPushButton::clicked, this, [this] { editConditions(); });
  imposed_ = new QCheckBox(QStringLiteral("Valeurs imposées"), def);
  dl->addRow(imposed_);
  imposedBox_ = new QWidget(def);
  auto* il = new QFormLayout(imposedBox_);
  il->setContentsMargins(0, 0, 0, 0);
  auto* fileRow = new QHBoxLayout;
  imposedFile_ = new QLineEdit(imposedBox_);
  auto* editFile = new QPushButton(QStringLiteral("&Editer"), imposedBox_);
  fileRow->addWidget(imposedFile_);
  fileRow->addWidget(editFile);
  il->addRow(QStringLiteral("Nom du fichier :"), fileRow);
  imposedValues_ = new QPlainTextEdit(imposedBox_);
  imposedValues_->setMaximumHeight(90);
  il->addRow(QStringLiteral("--> ( une par ligne) :"), imposedValues_);
  dl->addRow(imposedBox_);
  connect(editFile, &QPushButton::clicked, this, [this] { editImposedFile(); });
  connect(imposed_, &QCheckBox::toggled, this, [this] { updateImposed(); });
  // A file that cannot be read within the limit leaves the text box empty without a message, while
  // its name is still shown.
  if (c.ValeursImposees) {
    // Only the file name is kept; `done` and `takeValues` rebuild the path inside `WorkFolder`, so
    // the values are saved there even if they were loaded from elsewhere.
    imposedFile_->setText(QFileInfo(qs(c.FichierValeurs)).fileName());
    std::string bytes, error;
    if (ReadBoundedFile(c.FichierValeurs, kImposedFileMax, bytes, error))
      imposedValues_->setPlainText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  root->addWidget(def);

  auto* draw = new QGroupBox(QStringLiteral("Caractéristiques du tracé"), this);
  auto* tl = new QFormLayout(draw);
  step_ = new QLineEdit(qs(c.Pas), draw);
  stepCaption_ = new QLabel(QStringLiteral("Pas du tracé :"), draw);
  tl->addRow(stepCaption_, step_);
  width_ = NewPenWidthBox(c.Epaisseur, draw);
  tl->addRow(QStringLiteral("Epaisseur :"), width_);
  delay_ = NewDelayBox(c.Temporisation, draw);
  tl->addRow(QStringLiteral("Temporisation :"), delay_);
  style_ = NewLineStyleBox(c.Style, draw);
  tl->addRow(QStringLiteral("Style :"), style_);
  pointMode_ = NewPointModeBox(c.ModePoint, draw);
  tl->addRow(QStringLiteral("Type :"), pointMode_);
  colourButton_ = new QPushButton(QStringLiteral("Couleur :"), draw);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(colourButton_);
  auto* arrows = new QPushButton(QStringLiteral("Extrémités fléchées"), draw);
  buttons->addWidget(arrows);
  auto* points = new QPushButton(QStringLiteral("&Style des points ..."), draw);
  buttons->addWidget(points);
  tl->addRow(buttons);
  // A cancelled colour dialog returns an invalid colour, which leaves `colour_` unchanged.
  connect(colourButton_, &QPushButton::clicked, this, [this] {
    const QColor q = QColorDialog::getColor(toQColor(colour_), this, QStringLiteral("Couleur"));
    if (q.isValid()) setColour(fromQColor(q));
  });
  connect(arrows, &QPushButton::clicked, this, [this] { chooseArrows(); });
  connect(points, &QPushButton::clicked, this, [this] { choosePointStyle(); });
  legend_ = new QLineEdit(qs(c.Legende.Modele), draw);
  // The full legend object is kept aside; the line edit holds only its model text, and the two are
  // merged in `takeValues`.
  legendText_ = c.Legende;
  {
    auto* row = new QHBoxLayout;
    auto* more = new QPushButton(QStringLiteral("Légende..."), draw);
    row->addWidget(legend_, 1);
    row->addWidget(more);
    tl->addRow(QStringLiteral("Légende des points"), row);
    connect(more, &QPushButton::clicked, this, [this] { editLegend(); });
  }
  auto* boxes = new QHBoxLayout;
  connected_ = new QCheckBox(QStringLiteral("Tracé connecté"), draw);
  bars_ = new QCheckBox(QStringLiteral("Tracé en bâton"), draw);
  random_ = new QCheckBox(QStringLiteral("Tracé aléatoire"), draw);
  silent_ = new QCheckBox(QStringLiteral("Tracé muet"), draw);
  for (QCheckBox* b : {connected_, bars_, random_, silent_}) boxes->addWidget(b);
  connected_->setChecked(c.Connecte);
  bars_->setChecked(c.Baton);
  random_->setChecked(c.Aleatoire);
  silent_->setChecked(c.Silent);
  tl->addRow(boxes);
  root->addWidget(draw);
  // For systems the "random" box is reused as a polar-coordinates switch; `takeValues` still
  // stores it in `Aleatoire`.
  if (c.Type == 'H') {
    random_->setText(QStringLiteral("Coord. polaires"));
    connect(random_, &QCheckBox::toggled, this, [this] { updatePolar(); });
  }
  if (c.Type == 'G') {
    // The discrete derivative takes its points from its mother curve.
    label1_->setReadOnly(true);
  }
  // Equations and systems are integrated step by step from their starting point:
  // imposed or random abscissae mean nothing to them.
  imposed_->setVisible(c.Type != 'G' && c.Type != 'E' && c.Type != 'H');

  auto* params = new QGroupBox(QStringLiteral("Paramètres"), this);
  auto* pl = new QFormLayout(params);
  // The three radios come from a shared helper; `family()` reads them back.
  const FamilyRadios family = AddFamilyRadios(pl, params, creation);
  none_ = family.none;
  manual_ = family.manual;
  auto_ = family.automatic;
  auto* pilot = new QPushButton(QStringLiteral("Pilotage des paramètres personnels"), params);
  connect(pilot, &QPushButton::clicked, this,
          [this] { RunPersonalParameters(this, QStringLiteral("Pilotage des paramètres")); });
  pl->addRow(pilot);
  name_ = new QLineEdit(qs(c.Nom), params);
  pl->addRow(QStringLiteral("Nom de la courbe"), name_);
  root->addWidget(params);

  auto* box = new QDialogButtonBox(this);
  cancel_ = box->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
  confirm_ = box->addButton(QStringLiteral("&Confirmer"), QDialogButtonBox::AcceptRole);
  confirm_->setDefault(true);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  root->addWidget(box);

  // Colour, arrows and marker settings live in members until `takeValues`, because their
  // sub-dialogs edit these copies and not the curve.
  setColour(c.Couleur);
  arrows_ = c.Fleches;
  markerShape_ = c.Point.Forme;
  markerSize_ = c.Point.Epaisseur;
  markerFilled_ = c.Point.Rempli;
  markerColour_ = c.Point.Couleur;
  // `isVisibleTo` works before the dialog is shown. Because the box was hidden above for G, E and
  // H, those kinds always start unchecked, even if the curve had imposed values.
  imposed_->setChecked(c.ValeursImposees && imposed_->isVisibleTo(this));
  // Applies the visibility rules once everything, including the imposed check state, is set.
  updateImposed();
  updatePolar();
}

// Only systems relabel their captions: checked means polar, e.g. "t'=f(t,r)=", otherwise
// Cartesian.
void TsaisieY::updatePolar() {
  if (curve_.Type != 'H') return;
  const bool polar = random_->isChecked();
  label1Caption_->setText(polar ? QStringLiteral("t'=f(t,r)=") : QStringLiteral("x'=f(x,y)="));
  label2Caption_->setText(polar ? QStringLiteral("r'=g(t,r)=") : QStringLiteral("y'=g(x,y)="));
}

// Rows 0–3 have fixed names. From row 4 on the derivative order is row − 1, so row 4 gives "Y(3)o"
// and row 6 gives "Y(5)o".
QString TsaisieY::conditionName(int row) {
  static const char* const names[] = {"Xo", "Yo", "Y'o", "Y''o"};
  if (row >= 0 && row < 4) return QString::fromLatin1(names[row]);
  return QStringLiteral("Y(%1)o").arg(row - 1);
}

// Shows 2 rows for systems, otherwise order + 1 rows; order 5 gives 6 rows, within the 11 kept
// texts. Only on Confirmer are the shown rows written back, trimmed, and rows beyond them keep
// their earlier texts.
void TsaisieY::editConditions() {
  const int rows = curve_.Type == 'H' ? 2 : order_->value() + 1;
  QDialog d(this);
  d.setWindowTitle(QStringLiteral("Conditions initiales"));
  auto* layout = new QVBoxLayout(&d);
  auto* grid = new QTableWidget(rows, 1, &d);
  grid->setHorizontalHeaderLabels({QStringLiteral("Valeur initiale")});
  QStringList names;
  for (int r = 0; r < rows; ++r) {
    names << conditionName(r);
    grid->setItem(r, 0, new QTableWidgetItem(conditions_[static_cast<std::size_t>(r)]));
  }
  grid->setVerticalHeaderLabels(names);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid->setMinimumSize(260, 60 + 30 * rows);
  layout->addWidget(grid);
  auto* box = new QDialogButtonBox(&d);
  box->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
  box->addButton(QStringLiteral("&Confirmer"), QDialogButtonBox::AcceptRole)->setDefault(true);
  connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  layout->addWidget(box);
  if (d.exec() != QDialog::Accepted) return;
  for (int r = 0; r < rows; ++r) conditions_[static_cast<std::size_t>(r)] = grid->item(r, 0)->text().trimmed();
}

// Keeps the value and tints the button so it shows the chosen colour.
void TsaisieY::setColour(TColor c) {
  colour_ = c;
  colourButton_->setStyleSheet(ColourButtonStyle(c));
}

// Imposed values replace the domain and step, so those rows are hidden while the box is checked.
// The derivative (G) never shows them, and equations (E) never show the random box. `adjustSize`
// lets the dialog shrink when rows disappear.
void TsaisieY::updateImposed() {
  const bool on = imposed_->isChecked();
  const bool discrete = curve_.Type == 'G';
  domainBox_->setVisible(!on && !discrete);
  step_->setVisible(!on && !discrete);
  stepCaption_->setVisible(!on && !discrete);
  random_->setVisible(!on && !discrete && curve_.Type != 'E');
  imposedBox_->setVisible(on);
  adjustSize();
}

// Manual is tested first, then automatic; with neither checked the result is `None`.
FamilyChoice TsaisieY::family() const {
  if (manual_->isChecked()) return FamilyChoice::Manual;
  if (auto_->isChecked()) return FamilyChoice::Automatic;
  return FamilyChoice::None;
}

// Called only after `check` has confirmed the step evaluates, so the failure flag is just cleared.
// Equations and systems need a nonzero step. Every other kind needs a positive one, and the
// negated comparison also rejects a NaN step.
bool TsaisieY::stepAccepted() {
  const QString text = step_->text().trimmed();
  const double step = EvaluateConstantText(ss(text));
  EvalFailed = false;
  // Equations and systems integrate both ways from their start: only the size counts.
  const bool eitherWay = curve_.Type == 'E' || curve_.Type == 'H';
  if (eitherWay ? !(step != 0) : !(step > 0)) {
    showMessage(eitherWay ? QStringLiteral("Le pas de calcul doit être non nul")
                          : QStringLiteral("Pas=") + text + QStringLiteral(":le pas de calcul doit être >0"));
    step_->setFocus();
    return false;
  }
  if (eitherWay) return true; // counted once the initial conditions are known
  // The drawing's own rule, so that what is accepted here is drawn.
  SteppedDomain domain;
  domain.Start = EvaluateConstantText(ss(start_->text()));
  domain.End = EvaluateConstantText(ss(end_->text()));
  EvalFailed = false;
  domain.Step = step;
  domain.LogAxis = LogArgumentAxis;
  domain.Random = random_->isChecked() && curve_.Type != 'H';
  domain.Epsilon = CurveState.Epsilon;
  if (!domain.fits()) {
    showMessage(tooManyPoints(domain.count()));
    step_->setFocus();
    return false;
  }
  return true;
}

// Uses the name typed in the dialog, or the curve's stored name when the field is empty.
QString TsaisieY::tooManyPoints(double count) const {
  const std::string name = name_->text().trimmed().isEmpty() ? curve_.Nom : ss(name_->text().trimmed());
  return qs(TooManyPointsMessage(name, ss(step_->text().trimmed()), count));
}

// Counts steps from the first initial condition over the domain with step h, with different
// counters and limits for systems and equations. The message shows steps + 1, e.g. 1000 steps give
// 1001 points.
bool TsaisieY::integrationAccepted() {
  const double h = EvaluateConstantText(ss(step_->text()));
  const double start = EvaluateConstantText(ss(start_->text()));
  const double end = EvaluateConstantText(ss(end_->text()));
  const double x0 = EvaluateConstantText(ss(conditions_[0]));
  EvalFailed = false;
  const double steps = curve_.Type == 'H' ? SystemSteps(x0, start, end, h) : EquationSteps(x0, start, end, h);
  if (IntegrationFits(steps, curve_.Type == 'H' ? 8 : 4)) return true;
  showMessage(tooManyPoints(steps + 1));
  step_->setFocus();
  return false;
}

// Checks run in a fixed order, and the first failure shows its message and stops: formulas, then
// the domain and step (or the file name when values are imposed), then bounds, initial conditions,
// integration size and the name. G skips formula 1 and the domain, because its points come from
// its mother curve.
bool TsaisieY::check() {
  const bool two = curve_.Type == 'T' || curve_.Type == 'P' || curve_.Type == 'H';
  if (curve_.Type != 'G' && !compiles(label1_->text(), curve_.Type)) {
    showMessage(QStringLiteral("Erreur de syntaxe dans le libellé n°1"));
    label1_->setFocus();
    return false;
  }
  if (two && !compiles(label2_->text(), curve_.Type)) {
    showMessage(QStringLiteral("Erreur de syntaxe dans le libellé n°2"));
    label2_->setFocus();
    return false;
  }
  if (curve_.Type == 'G') {
    // no domain: the points are the mother's
  } else if (!imposed_->isChecked()) {
    const bool s = evaluates(start_->text()), e = evaluates(end_->text());
    if (!s) {
      showMessage(QStringLiteral("Erreur de syntaxe dans Début du domaine"));
      return false;
    }
    if (!e) {
      showMessage(QStringLiteral("Erreur de syntaxe dans Fin du domaine"));
      return false;
    }
    // Only Début > Fin is refused; equal ends are accepted.
    if (EvaluateConstantText(ss(start_->text())) > EvaluateConstantText(ss(end_->text()))) {
      showMessage(QStringLiteral("Attention : Début > Fin !"));
      return false;
    }
    // The step must both parse as a formula of this kind and evaluate to a constant before its
    // size is judged.
    if (!compiles(step_->text(), curve_.Type) || !evaluates(step_->text())) {
      showMessage(QStringLiteral("Erreur de syntaxe dans ") + stepCaption_->text());
      return false;
    }
    // A hidden step row is not size-checked.
    if (step_->isVisibleTo(this) && !stepAccepted()) return false;
  } else if (imposedFile_->text().trimmed().isEmpty()) {
    showMessage(QStringLiteral("Vous n'avez pas donné de nom au fichier des valeurs imposées"));
    return false;
  }
  // Bounds are checked only for J, R and S, the kinds that show them.
  if (boundsBox_->isVisibleTo(this)) {
    if (!evaluates(lower_->text())) {
      showMessage(QStringLiteral("Erreur de syntaxe dans Borne inférieure"));
      lower_->setFocus();
      return false;
    }
    if (!evaluates(upper_->text())) {
      showMessage(QStringLiteral("Erreur de syntaxe dans Borne supérieure"));
      upper_->setFocus();
      return false;
    }
  }
  // The rows checked match those `editConditions` shows, so an order of 2 checks rows 0–2 only.
  if (conditionsButton_->isVisibleTo(this)) {
    const int rows = curve_.Type == 'H' ? 2 : order_->value() + 1;
    for (int r = 0; r < rows; ++r)
      if (!evaluates(conditions_[static_cast<std::size_t>(r)])) {
        showMessage(QStringLiteral("Erreur de syntaxe dans la condition initiale ") + conditionName(r) +
                    QStringLiteral(" = ") + conditions_[static_cast<std::size_t>(r)]);
        return false;
      }
  }
  // Runs after the conditions check, because the step count reads the first condition.
  if ((curve_.Type == 'E' || curve_.Type == 'H') && !integrationAccepted()) return false;
  // An empty string means the name is acceptable.
  if (const QString problem = CurveNameProblem(name_->text().trimmed(), curve_); !problem.isEmpty()) {
    showMessage(problem);
    return false;
  }
  return true;
}

// On Confirmer, returning without calling `QDialog::done` keeps the dialog open after a failed
// check or a failed file write. Cancel closes at once and writes nothing.
void TsaisieY::done(int r) {
  if (r == QDialog::Accepted && !check()) return;
  if (r == QDialog::Accepted && imposed_->isChecked()) {
    // The values are kept in the work folder under the name given.
    QDir().mkpath(WorkFolder.isEmpty() ? QStringLiteral(".") : WorkFolder);
    QFile f(QDir(WorkFolder.isEmpty() ? QStringLiteral(".") : WorkFolder).filePath(imposedFile_->text().trimmed()));
    // `WriteOnly` truncates an existing file, so the text box contents replace it completely.
    if (!f.open(QIODevice::WriteOnly)) {
      showMessage(QStringLiteral("Impossible d'écrire le fichier ") + f.fileName() + QStringLiteral(" !"));
      return;
    }
    f.write(imposedValues_->toPlainText().toUtf8());
  }
  QDialog::done(r);
}

// Meant for after acceptance. Hidden fields are copied as well, e.g. the domain of an
// imposed-values curve.
void TsaisieY::takeValues(GCY& c) const {
  c.Debut = ss(start_->text().trimmed());
  c.Fin = ss(end_->text().trimmed());
  c.Pas = ss(step_->text().trimmed());
  c.Epaisseur = width_->value();
  c.Temporisation = delay_->value();
  c.Style = static_cast<std::uint8_t>(style_->currentIndex());
  c.ModePoint = static_cast<std::uint8_t>(pointMode_->currentIndex());
  c.Couleur = colour_;
  c.Fleches = static_cast<std::uint8_t>(arrows_);
  c.Point.Forme = static_cast<std::uint8_t>(markerShape_);
  c.Point.Epaisseur = markerSize_;
  c.Point.Rempli = static_cast<std::uint8_t>(markerFilled_);
  c.Point.Couleur = markerColour_;
  c.Legende = legendText_;
  c.Legende.Modele = ss(legend_->text());
  // With no conditions attached, the legend's true-branch text simply follows the model.
  if (c.Legende.Attribut.Conditions.empty()) c.Legende.Attribut.TexteVrai = c.Legende.Modele;
  c.Connecte = connected_->isChecked();
  c.Baton = bars_->isChecked();
  c.Aleatoire = random_->isChecked();
  c.Silent = silent_->isChecked();
  c.ValeursImposees = imposed_->isChecked();
  // Without imposed values the old `FichierValeurs` is left as it was.
  if (c.ValeursImposees)
    c.FichierValeurs =
        ss(QDir(WorkFolder.isEmpty() ? QStringLiteral(".") : WorkFolder).filePath(imposedFile_->text().trimmed()));
  c.setName(ss(name_->text().trimmed()));
  const bool two = c.Type == 'T' || c.Type == 'P' || c.Type == 'H';
  // The derivative's label is read-only and is not written back.
  if (c.Type != 'G')
    c.setLabels(ss(label1_->text().trimmed()), two ? ss(label2_->text().trimmed()) : std::string());
  if (auto* dg = dynamic_cast<GCDG*>(&c)) dg->Ordre = order_->value();
  if (auto* e = dynamic_cast<GCE*>(&c))
    for (std::size_t k = 0; k < 11; ++k) e->Conditions[k] = ss(conditions_[k]);
  // Systems store their first two conditions as numbers in Xo and Yo; other `GCRS` kinds store the
  // bound texts.
  if (auto* rs = dynamic_cast<GCRS*>(&c)) {
    if (c.Type == 'H') {
      rs->Xo = EvaluateConstantText(ss(conditions_[0]));
      rs->Yo = EvaluateConstantText(ss(conditions_[1]));
      EvalFailed = false;
    } else {
      rs->Texte1 = ss(lower_->text().trimmed());
      rs->Texte2 = ss(upper_->text().trimmed());
    }
  }
}

void TsaisieY::formulaMenu(QLineEdit* edit, const QPoint& at) { showFormulaMenu(this, edit, at, showMessage); }

// The menu is modal and local. Its first action offers the formulas of existing curves of the
// listed kinds, skipping areas, and appends the chosen formula to the end of the field.
void TsaisieY::showFormulaMenu(QWidget* owner, QLineEdit* edit, const QPoint& at,
                               const std::function<void(const QString&)>& showMessage) {
  QMenu menu(owner);
  menu.addAction(QStringLiteral("&Libellé existant"), owner, [owner, edit, showMessage] {
    QStringList labels;
    for (GCCourbe* c : CurveState.AllCurves)
      // Areas share the registry and some kind letters, but have no label to copy.
      if (!dynamic_cast<GCAire*>(c) && std::strchr("DEHIJNPRSTXY", c->Type)) labels << qs(c->Nom) + QStringLiteral(" : ") + qs(c->Libelle1);
    if (labels.isEmpty()) {
      showMessage(QStringLiteral("Aucune courbe disponible !"));
      return;
    }
    bool ok = false;
    const QString chosen = QInputDialog::getItem(owner, QStringLiteral("Choix d'un libellé déjà défini"),
                                                 QStringLiteral("Libellé :"), labels, 0, false, &ok);
    // The list shows "name : formula", so the text after the separator is what gets appended.
    if (ok) edit->setText(edit->text() + chosen.section(QStringLiteral(" : "), 1));
  });
  addPredefinedMenus(menu, edit);
  menu.exec(edit->mapToGlobal(at));
}

// Each entry captures its own number by value. Pasting inserts at the cursor and replaces any
// selection, which plain appending would not do.
void TsaisieY::addPredefinedMenus(QMenu& menu, QLineEdit* edit) {
  for (const MenuGroup& g : formulaGroups()) {
    QMenu* sub = menu.addMenu(QString::fromUtf8(g.caption));
    for (const MenuEntry& e : g.entries)
      sub->addAction(QString::fromUtf8(e.caption), edit, [edit, n = e.number] {
        // The text goes through the clipboard, which keeps it afterwards.
        QApplication::clipboard()->setText(predefinedText(n));
        edit->paste();
      });
  }
}

// An empty path means the user cancelled. On a read error the current name and values stay as they
// were.
void TsaisieY::editImposedFile() {
  const QString path = frenchOpenFileName(
      this, QStringLiteral("Valeurs imposées"), WorkFolder,
      QStringLiteral("fichiers TXT ou DTA (*.txt *.dta);;fichiers texte (*.TXT *.txt);;fichiers de données (*.DTA *.dta)"));
  if (path.isEmpty()) return;
  std::string bytes, error;
  if (!ReadBoundedFile(ss(path), kImposedFileMax, bytes, error)) {
    if (showMessage) showMessage(qs(error));
    return;
  }
  imposedFile_->setText(QFileInfo(path).fileName());
  imposedValues_->setPlainText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The item order fixes the stored values: 0 none, 1 at the end, 2 at the start, 3 at both ends;
// the current value preselects its item.
void TsaisieY::chooseArrows() {
  const QStringList items = {QStringLiteral("Aucune"), QStringLiteral("A la fin"), QStringLiteral("Au début"),
                             QStringLiteral("Aux deux extrémités")};
  bool ok = false;
  const QString chosen =
      QInputDialog::getItem(this, QStringLiteral("Fléchage"), QStringLiteral("Flèches :"), items, arrows_, false, &ok);
  if (ok) arrows_ = static_cast<int>(items.indexOf(chosen));
}

// Writes straight into the member copies, and only if the user confirms.
void TsaisieY::choosePointStyle() {
  pointStyleDialog(this, markerShape_, markerSize_, markerFilled_, markerColour_);
}

// The outputs change only on OK, and then the function returns true. The fill colour is held
// locally, so a colour picked and then cancelled is dropped. The size shows clamped to 1–9, e.g. 0
// shows as 1, and is saved that way on OK. Capturing by reference is sound because the dialog runs
// inside this call.
bool TsaisieY::pointStyleDialog(QWidget* parent, int& markerShape_, int& markerSize_, int& markerFilled_,
                                TColor& markerColour_) {
  QDialog d(parent);
  d.setWindowTitle(QStringLiteral("Style des points"));
  auto* form = new QFormLayout(&d);
  auto* shape = new QComboBox(&d);
  for (int i = 0; i < 8; ++i) shape->addItem(QString::fromUtf8(MarkerShapeName(i)));
  shape->setCurrentIndex(markerShape_);
  form->addRow(QStringLiteral("Forme :"), shape);
  auto* size = new QSpinBox(&d);
  size->setRange(1, 9);
  size->setValue(std::clamp(markerSize_, 1, 9));
  form->addRow(QStringLiteral("Taille :"), size);
  auto* filled = new QCheckBox(QStringLiteral("Rempli"), &d);
  filled->setChecked(markerFilled_);
  form->addRow(filled);
  TColor fill = markerColour_;
  auto* fillButton = new QPushButton(QStringLiteral("Couleur du remplissage"), &d);
  fillButton->setStyleSheet(ColourButtonStyle(fill));
  connect(fillButton, &QPushButton::clicked, &d, [&] {
    const QColor q = QColorDialog::getColor(toQColor(fill), &d);
    if (q.isValid()) fill = fromQColor(q), fillButton->setStyleSheet(ColourButtonStyle(fill));
  });
  form->addRow(fillButton);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
  connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  form->addRow(box);
  if (d.exec() != QDialog::Accepted) return false;
  markerShape_ = shape->currentIndex();
  markerSize_ = size->value();
  markerFilled_ = filled->isChecked();
  markerColour_ = fill;
  return true;
}

// Works on a copy of the legend with the current model text. Only an accepted dialog replaces
// `legendText_` and refreshes the line edit.
void TsaisieY::editLegend() {
  relvista::GCTexte text = legendText_;
  text.Modele = ss(legend_->text());
  Tdialogtxt dialog(text, false, {}, {}, this);
  // The preview shows the marker the dialog is about to give the points.
  dialog.drawMarker = [this](Canvas& canvas, int x, int y) {
    relvista::GCPoint marker;
    marker.Forme = static_cast<std::uint8_t>(markerShape_);
    // Size is floored at 1 so the preview always draws a visible marker.
    marker.Epaisseur = std::max(1, markerSize_);
    marker.Rempli = static_cast<std::uint8_t>(markerFilled_);
    marker.Couleur = markerColour_;
    marker.draw(canvas, x, y, colour_);
  };
  if (RunDialog(dialog) != QDialog::Accepted) return;
  legendText_ = text;
  legend_->setText(qs(text.Modele));
}
