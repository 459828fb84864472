/*
 * Builds and runs the definition dialog for sequences and for Julia, Mandelbrot and level-zone
 * processes, working on a private copy of the definition record. The constructor creates every
 * widget and sets default hooks that tests may replace. Then configure fills the fields from the
 * copy and shows or hides groups by target and sub-type. Palette files are listed from the palette
 * folder, loaded into the grid when chosen or when the dialog is shown, and saved from the grid.
 * On accept, done runs check, which reports every failing field and keeps the dialog open; the
 * caller then reads the result through takeValues and family.
 */
#include "TsaisPrDyn.h"

#include "FrenchFileDialog.h"
#include "CurveDialogFields.h"
#include "Formula.h"
#include "GCAire.h"
#include "GCComputedKinds.h"
#include "GCPoint.h"
#include "TsaisieY.h"
#include "PaletteFile.h"
#include "TPaletteGrid.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

using namespace relvista;

namespace {

// ss trims before converting, so every text that is checked or taken back loses its leading and
// trailing blanks.
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.trimmed().toStdString(); }

// Formulas of sequences and processes read Y as state entry 0, x as their argument.
bool compiles(const QString& text) {
  FormulaNode root;
  // The global flag is switched off only for this compile and then restored, so the caller's
  // setting is unchanged. EvalFailed is cleared so a failed compile does not leak into a later
  // evaluation.
  const bool saved = YIsArgument;
  YIsArgument = false;
  const bool ok = CompileFormula(ss(text), root);
  YIsArgument = saved;
  DisposeFormula(root);
  EvalFailed = false;
  return ok;
}

bool evaluates(const QString& text, double& value) {
  // The global failure flag is cleared before and after, so only this text decides the result. A
  // finite result is also required: NaN or infinity counts as a failure.
  EvalFailed = false;
  value = EvaluateConstantText(ss(text));
  const bool ok = !EvalFailed && std::isfinite(value);
  EvalFailed = false;
  return ok;
}

// Iteration numbers: whole numbers a 32-bit count holds.
bool iterationNumber(const QString& text, double& value) {
  // Fractions pass here and callers truncate them: "2.5" is accepted, while "-1" and "3e9" are
  // refused.
  return evaluates(text, value) && value >= 0 && value <= 2147483647.0;
}

bool isSequence(DynTarget t) { return t == DynTarget::Sequence; }

} // namespace

TsaisPrDyn::TsaisPrDyn(const DynDefinition& def, bool creation, const QString& programFolder, QWidget* parent)
    : QDialog(parent), def_(def), creation_(creation), programFolder_(programFolder) {
  // Runs before the widgets are built, since configure at the end of the constructor lists the
  // palette files.
  UsePaletteFolders(programFolder_);
  showMessage = [this](const QString& m) { QMessageBox::warning(this, windowTitle(), m); };
  choosePaletteSaveFile = [this] {
    // Creates the palette folder when it is absent, so the save dialog can open inside it.
    QDir().mkpath(paletteFolder());
    return frenchSaveFileName(this, QStringLiteral("Sauver la palette active"), paletteFolder(),
                                        QStringLiteral("Palette (*.map *.MAP)"));
  };
  openFormulaMenu = [this](QLineEdit* e, const QPoint& at) { formulaMenu(e, at); };
  chooseItem = [this](const QString& title, const QStringList& items) {
    bool ok = false;
    const QString chosen = QInputDialog::getItem(this, title, title, items, 0, false, &ok);
    // indexOf maps the chosen caption back to its position; when captions repeat, the first one's
    // index is returned.
    return ok ? static_cast<int>(items.indexOf(chosen)) : -1;
  };

  auto* root = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  root->addLayout(top);
  auto* left = new QVBoxLayout;
  top->addLayout(left);

  definition_ = new QGroupBox(QStringLiteral("Caractéristiques de la courbe"), this);
  auto* dl = new QFormLayout(definition_);
  systemKind_ = new QComboBox(definition_);
  systemKind_->addItems({QStringLiteral("couple (Xn ; Yn)"), QStringLiteral("suite Xn"), QStringLiteral("suite Yn")});
  dl->addRow(systemKind_);
  complex_ = new QCheckBox(QStringLiteral("Forme complexe"), definition_);
  polar_ = new QCheckBox(QStringLiteral("Forme polaire"), definition_);
  dl->addRow(complex_);
  dl->addRow(polar_);
  formula1Caption_ = new QLabel(definition_);
  formula1_ = new QLineEdit(definition_);
  formula1_->setMinimumWidth(300);
  dl->addRow(formula1Caption_, formula1_);
  formula2Caption_ = new QLabel(definition_);
  formula2_ = new QLineEdit(definition_);
  dl->addRow(formula2Caption_, formula2_);
  // Both formula fields get two routes to the same hook: the event filter catches a plain left
  // click, and the custom context menu catches a right click. Replacing openFormulaMenu therefore
  // catches both routes.
  for (QLineEdit* e : {formula1_, formula2_}) {
    e->installEventFilter(this);
    e->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(e, &QLineEdit::customContextMenuRequested, this, [this, e](const QPoint& p) { openFormulaMenu(e, p); });
  }
  thresholdCaption_ = new QLabel(QStringLiteral("Seuil :"), definition_);
  threshold_ = new QLineEdit(definition_);
  dl->addRow(thresholdCaption_, threshold_);
  iterationsCaption_ = new QLabel(QStringLiteral("Nb d'itérations :"), definition_);
  iterations_ = new QLineEdit(definition_);
  dl->addRow(iterationsCaption_, iterations_);
  left->addWidget(definition_);

  initialGroup_ = new QGroupBox(QStringLiteral("Conditions initiales"), this);
  auto* il = new QHBoxLayout(initialGroup_);
  init1Caption_ = new QLabel(initialGroup_);
  init1_ = new QLineEdit(initialGroup_);
  init2Caption_ = new QLabel(initialGroup_);
  init2_ = new QLineEdit(initialGroup_);
  il->addWidget(init1Caption_);
  il->addWidget(init1_);
  il->addWidget(init2Caption_);
  il->addWidget(init2_);
  left->addWidget(initialGroup_);

  visibleBox_ = new QGroupBox(QStringLiteral("Itérations visibles :"), this);
  auto* vl = new QHBoxLayout(visibleBox_);
  vl->addWidget(new QLabel(QStringLiteral("Début"), visibleBox_));
  start_ = new QLineEdit(visibleBox_);
  vl->addWidget(start_);
  vl->addWidget(new QLabel(QStringLiteral("Fin"), visibleBox_));
  end_ = new QLineEdit(visibleBox_);
  vl->addWidget(end_);
  left->addWidget(visibleBox_);

  auto* drawing = new QGroupBox(QStringLiteral("Caractéristiques du tracé"), this);
  drawing_ = drawing;
  auto* tl = new QFormLayout(drawing);
  width_ = NewPenWidthBox(1, drawing);
  tl->addRow(QStringLiteral("Epaisseur :"), width_);
  styleCaption_ = new QLabel(QStringLiteral("Style :"), drawing);
  style_ = NewLineStyleBox(0, drawing);
  tl->addRow(styleCaption_, style_);
  pointModeCaption_ = new QLabel(QStringLiteral("Type :"), drawing);
  pointMode_ = NewPointModeBox(0, drawing);
  tl->addRow(pointModeCaption_, pointMode_);
  auto* buttons = new QHBoxLayout;
  colourButton_ = new QPushButton(QStringLiteral("Couleur :"), drawing);
  pointStyle_ = new QPushButton(QStringLiteral("&Style des points..."), drawing);
  buttons->addWidget(colourButton_);
  buttons->addWidget(pointStyle_);
  tl->addRow(buttons);
  auto* boxes = new QHBoxLayout;
  connected_ = new QCheckBox(QStringLiteral("Tracé connecté"), drawing);
  bars_ = new QCheckBox(QStringLiteral("Tracé en bâton"), drawing);
  boxes->addWidget(connected_);
  boxes->addWidget(bars_);
  tl->addRow(boxes);
  left->addWidget(drawing);
  left->addStretch();
  connect(colourButton_, &QPushButton::clicked, this, [this] {
    const QColor q = QColorDialog::getColor(toQColor(colour_), this, QStringLiteral("Couleur"));
    // A cancelled colour dialog returns an invalid colour, and the current colour stays.
    if (q.isValid()) setColour(fromQColor(q));
  });
  connect(pointStyle_, &QPushButton::clicked, this, [this] {
    // Edits the marker fields of the private copy in place; takeValues later copies them out to
    // the caller's record.
    TsaisieY::pointStyleDialog(this, def_.MarkerShape, def_.MarkerSize, def_.MarkerFilled, def_.MarkerColour);
  });
  connect(connected_, &QCheckBox::toggled, this, [this] { updateConnected(); });

  colours_ = new QGroupBox(QStringLiteral("Couleurs"), this);
  auto* cl = new QVBoxLayout(colours_);
  paletteFiles_ = new QListWidget(colours_);
  paletteFiles_->setMaximumHeight(90);
  cl->addWidget(paletteFiles_);
  grid_ = new TPaletteGrid(colours_);
  grid_->setFixedSize(16 * 14 + 1, 16 * 14 + 1);
  cl->addWidget(grid_, 0, Qt::AlignHCenter);
  auto* pr = new QHBoxLayout;
  pr->addWidget(new QLabel(QStringLiteral("Période"), colours_));
  period_ = new QSpinBox(colours_);
  // Range 3 to 256; configure clamps the record's period into it.
  period_->setRange(3, 256);
  pr->addWidget(period_);
  pr->addStretch();
  cl->addLayout(pr);
  savePalette_ = new QPushButton(QStringLiteral("&Sauver la palette active"), colours_);
  cl->addWidget(savePalette_);
  top->addWidget(colours_);
  // Choosing a list entry loads that file into the grid at once. fillPaletteList blocks these
  // signals, so refilling the list loads nothing.
  connect(paletteFiles_, &QListWidget::currentTextChanged, this, [this](const QString& f) {
    if (!f.isEmpty()) loadPalette(f);
  });
  connect(period_, &QSpinBox::valueChanged, grid_, &TPaletteGrid::setPeriod);
  connect(savePalette_, &QPushButton::clicked, this, [this] {
    const QString path = choosePaletteSaveFile ? choosePaletteSaveFile() : QString();
    if (!path.isEmpty()) savePalette(path);
  });

  auto* params = new QGroupBox(QStringLiteral("Paramètres"), this);
  auto* pl = new QFormLayout(params);
  const FamilyRadios family = AddFamilyRadios(pl, params, true);
  none_ = family.none;
  manual_ = family.manual;
  auto_ = family.automatic;
  nameCaption_ = new QLabel(QStringLiteral("Nom de la courbe"), params);
  name_ = new QLineEdit(params);
  pl->addRow(nameCaption_, name_);
  root->addWidget(params);

  auto* box = new QDialogButtonBox(this);
  box->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
  box->addButton(QStringLiteral("&Confirmer"), QDialogButtonBox::AcceptRole)->setDefault(true);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  root->addWidget(box);

  connect(complex_, &QCheckBox::toggled, this, [this] { updateComplex(); });
  connect(systemKind_, &QComboBox::currentIndexChanged, this, [this](int i) {
    // For systems (sub-types 4 to 6), the combo index picks the sub-type: index 0 gives 4 and
    // index 2 gives 6. Sequences of sub-types 1 to 3 keep their sub-type.
    if (isSequence(def_.Target) && def_.SousType >= 4) def_.SousType = 4 + std::clamp(i, 0, 2);
  });
  // Runs last, after every signal is connected, so its setChecked and setCurrentIndex calls also
  // fire updateConnected, updateComplex and the sub-type handler.
  configure();
}

QString TsaisPrDyn::paletteFolder() const { return PaletteFolder(programFolder_); }

// Fills every field from the copy, then shows only what the target uses. Sequences get the drawing
// and visible-iteration groups; processes get the colours group, the threshold and, except for
// level zones, the iteration count.
void TsaisPrDyn::configure() {
  const DynDefinition& d = def_;
  const bool seq = isSequence(d.Target);
  const int sub = d.SousType;
  formula1_->setText(qs(d.Formule1));
  formula2_->setText(qs(d.Formule2));
  init1_->setText(qs(d.Xo));
  init2_->setText(qs(d.Yo));
  start_->setText(qs(d.Debut));
  end_->setText(qs(d.Fin));
  iterations_->setText(qs(d.Iterations));
  threshold_->setText(qs(d.Seuil));
  name_->setText(qs(d.Nom));
  // Record values are clamped to the widgets' ranges, so a thickness of 0 shows as 1, and
  // takeValues writes back the clamped value.
  width_->setValue(std::clamp(d.Epaisseur, 1, 10));
  style_->setCurrentIndex(std::clamp(d.Style, 0, 4));
  pointMode_->setCurrentIndex(std::clamp(d.ModePoint, 0, 6));
  connected_->setChecked(d.Connecte);
  bars_->setChecked(d.Baton);
  setColour(d.Couleur);

  systemKind_->setVisible(seq && sub >= 4);
  complex_->setVisible(d.Target == DynTarget::Julia || d.Target == DynTarget::Mandelbrot);
  polar_->setVisible(d.Target == DynTarget::Levels);
  complex_->setChecked(d.Complexe);
  polar_->setChecked(d.Polaire);
  colours_->setVisible(!seq);
  drawing_->setVisible(seq);
  visibleBox_->setVisible(seq);
  iterationsCaption_->setVisible(!seq && d.Target != DynTarget::Levels);
  iterations_->setVisible(!seq && d.Target != DynTarget::Levels);
  thresholdCaption_->setVisible(!seq);
  threshold_->setVisible(!seq);
  // Families: automatic ones make new sequences only; a process takes manual values.
  auto_->setEnabled(seq && creation_);
  manual_->setEnabled(true);

  if (seq) {
    // A sequence being created shows no name field, so takeValues keeps the caller's name.
    nameCaption_->setVisible(!creation_);
    name_->setVisible(!creation_);
    pointStyle_->setVisible(sub <= 3);
    setWindowTitle(sub == 1   ? QStringLiteral("Suite Un=f(n)")
                   : sub == 2 ? QStringLiteral("Récurrence Un+1=f(n,Un)")
                   : sub == 3 ? QStringLiteral("\"Escargot\" Un+1=f(Un)")
                              : QStringLiteral("Système d'équations de récurrence"));
    formula2Caption_->setText(QStringLiteral("Yn+1 = g(x,y) = "));
    if (sub <= 3) {
      formula1Caption_->setText(sub == 1   ? QStringLiteral("Un=f(n)=")
                                : sub == 2 ? QStringLiteral("Un+1=f(n,x)=")
                                           : QStringLiteral("Un+1=f(x)="));
      formula1_->setToolTip(sub == 1   ? QStringLiteral("Saisir le libellé Un=f(n)")
                            : sub == 2 ? QStringLiteral("Saisir les libellés Un+1=f(n,x)")
                                       : QStringLiteral("Saisir les libellés Un+1=f(x)"));
      formula2Caption_->setVisible(false);
      formula2_->setVisible(false);
    } else {
      formula1Caption_->setText(QStringLiteral("Xn+1 = f(x,y) = "));
      const QString hint = QStringLiteral("Saisir les libellés Xn+1=f(x,y) et Yn+1=g(x,y)");
      formula1_->setToolTip(hint);
      formula2_->setToolTip(hint);
      // Sub-type 5 selects index 1; the sub-type handler it fires computes 5 back.
      systemKind_->setCurrentIndex(std::clamp(sub - 4, 0, 2));
    }
    // Initial fields: No (the first rank) and Uo (the first term), or Xo and Yo.
    init1Caption_->setText(sub == 3 ? QStringLiteral("Uo") : sub <= 2 ? QStringLiteral("No") : QStringLiteral("Xo"));
    init2Caption_->setText(sub == 2 ? QStringLiteral("Uo") : QStringLiteral("Yo"));
    // Only sub-type 2 (Un+1=f(n,Un)) and systems use the second initial field. Sub-type 1 uses No
    // alone, and sub-type 3 uses Uo alone.
    init2Caption_->setVisible(sub == 2 || sub >= 4);
    init2_->setVisible(sub == 2 || sub >= 4);
    updateConnected();
  } else {
    nameCaption_->setText(QStringLiteral("Nom :"));
    // Level zones use one formula, relabel the threshold as the number of levels and relabel the
    // initial fields as the z range. Their iteration field is already hidden.
    if (d.Target == DynTarget::Levels) {
      setWindowTitle(QStringLiteral("Zones de niveau"));
      definition_->setTitle(QStringLiteral("Caractéristiques des niveaux"));
      formula1Caption_->setText(QStringLiteral("z = f(x,y) ="));
      formula2Caption_->setVisible(false);
      formula2_->setVisible(false);
      thresholdCaption_->setText(QStringLiteral("Niveaux :"));
      initialGroup_->setTitle(QStringLiteral("Variations de la cote z"));
      init1Caption_->setText(QStringLiteral("Zmin"));
      init2Caption_->setText(QStringLiteral("Zmax"));
    } else {
      definition_->setTitle(QStringLiteral("Caractéristiques du processus"));
      setWindowTitle(QStringLiteral("Saisie d'un processus dynamique") +
                     (d.Target == DynTarget::Julia ? QStringLiteral(" : ensemble de Julia")
                                                   : QStringLiteral(" : ensemble de Mandelbrot")));
      thresholdCaption_->setText(QStringLiteral("Seuil :"));
      init1Caption_->setText(QStringLiteral("Xo"));
      init2Caption_->setText(QStringLiteral("Yo"));
      // Only Mandelbrot shows initial values; Julia hides the whole group, so check skips both
      // fields.
      initialGroup_->setVisible(d.Target == DynTarget::Mandelbrot);
      // Sets the captions for the real or complex form, which also decides whether the second
      // formula field is shown.
      updateComplex();
    }
    // The grid gets the record's period unclamped, and the spin box then sets the clamped value.
    // After setRange the spin box holds 3, so setValue(3) emits nothing, and this direct call is
    // what sets the grid in that case. A period of 500 reaches the grid first as 500 and then as
    // 256 through valueChanged.
    grid_->setPeriod(d.Period);
    // The record's palette is shown first; showEvent replaces it with the selected file's colours
    // when a file is selected.
    grid_->setColours(d.Palette);
    period_->setValue(std::clamp(d.Period, 3, 256));
    fillPaletteList();
  }
  // Resizes after the visibility changes, so hidden groups leave no empty space.
  adjustSize();
}

void TsaisPrDyn::updateComplex() {
  // Only Julia and Mandelbrot have a complex form; for other targets the toggle changes nothing.
  if (def_.Target != DynTarget::Julia && def_.Target != DynTarget::Mandelbrot) return;
  const bool c = complex_->isChecked();
  formula1Caption_->setText(c ? QStringLiteral("Zn+1 = f(z) =") : QStringLiteral("Xn+1 = f(x,y) ="));
  formula2Caption_->setText(QStringLiteral("Yn+1 = g(x,y) = "));
  // In complex form, one formula f(z) covers both coordinates. Hiding the second field also makes
  // check skip it and makes takeValues store an empty second formula.
  formula2Caption_->setVisible(!c);
  formula2_->setVisible(!c);
}

void TsaisPrDyn::updateConnected() {
  // Without connection the points' display mode replaces the line style.
  const bool on = connected_->isChecked();
  styleCaption_->setVisible(on);
  style_->setVisible(on);
  pointModeCaption_->setVisible(!on);
  pointMode_->setVisible(!on);
}

void TsaisPrDyn::setColour(TColor c) {
  colour_ = c;
  colourButton_->setStyleSheet(ColourButtonStyle(c));
}

void TsaisPrDyn::fillPaletteList() {
  // Signals are blocked so that clearing and refilling the list do not load a palette through
  // currentTextChanged.
  const QSignalBlocker block(paletteFiles_);
  paletteFiles_->clear();
  for (const std::string& name : ListPaletteFiles()) paletteFiles_->addItem(qs(name));
  // MatchFixedString compares without regard to case, so a record naming "GCPAL0.MAP" finds
  // "GCPal0.map".
  const auto found = paletteFiles_->findItems(qs(def_.PaletteFile), Qt::MatchFixedString);
  // When the record's file is not in the folder, nothing is selected, and takeValues keeps the
  // record's file name.
  if (!found.isEmpty()) paletteFiles_->setCurrentItem(found.first());
}

void TsaisPrDyn::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The selected file is what the grid shows when the dialog opens.
  if (!isSequence(def_.Target) && paletteFiles_->currentItem()) loadPalette(paletteFiles_->currentItem()->text());
}

bool TsaisPrDyn::loadPalette(const QString& fileName) {
  PaletteColours p;
  QString error;
  // The list holds bare file names; PalettePath turns one into a path in the palette folder. On
  // failure the grid keeps its colours.
  if (!ReadPaletteMap(qs(PalettePath(ss(fileName))), p, error)) {
    showMessage(error);
    return false;
  }
  grid_->setColours(p);
  return true;
}

bool TsaisPrDyn::savePalette(const QString& path) {
  QString error;
  if (!WritePaletteMap(path, grid_->colours(), error)) {
    showMessage(error);
    return false;
  }
  const QFileInfo info(path);
  // Comparing the two QFileInfo objects compares folders, so the saved file becomes the selection
  // only when it was written into the palette folder. The refill blocks signals, so nothing is
  // reloaded; the grid already holds those colours.
  if (QFileInfo(info.absolutePath()) == QFileInfo(paletteFolder())) {
    def_.PaletteFile = ss(info.fileName());
    fillPaletteList();
  }
  return true;
}

bool TsaisPrDyn::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit && (edit == formula1_ || edit == formula2_)) {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(event);
      // Remembers where the press happened and in which field, for the release test below and for
      // appendExistingCurve.
      if (m->button() == Qt::LeftButton) pressAt_ = m->position().toPoint(), lastClicked_ = edit;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      // A plain left click (no selection dragged) opens the formula pop-up,
      // once the caret stands where the user clicked.
      auto* m = static_cast<QMouseEvent*>(event);
      // The release must fall within 4 pixels (Manhattan) of the press. A press at (10,5) and a
      // release at (12,6) are 3 apart and open the menu. A drag that selects text is skipped.
      if (m->button() == Qt::LeftButton && (m->position().toPoint() - pressAt_).manhattanLength() < 4 &&
          !edit->hasSelectedText()) {
        const QPoint at = m->position().toPoint();
        // Queued, so the line edit finishes handling the release before the menu opens.
        QMetaObject::invokeMethod(
            this, [this, edit, at] { openFormulaMenu(edit, at); }, Qt::QueuedConnection);
      }
    }
  }
  // No event is consumed here; each one goes on to the base filter and then to the field.
  return QDialog::eventFilter(watched, event);
}

void TsaisPrDyn::formulaMenu(QLineEdit* edit, const QPoint& at) {
  // Set again here, because the right-click route never passes through the press handler.
  lastClicked_ = edit;
  QMenu menu(this);
  QMenu* existing = menu.addMenu(QStringLiteral("Processus &existant"));
  existing->addAction(QStringLiteral("&Aire J,  M ou N"), this, [this] { copyExistingArea(); });
  existing->addAction(QStringLiteral("&Courbe N: système"), this, [this] { copyExistingSystem(); });
  existing->addAction(QStringLiteral("Courbe &quelconque"), this, [this] { appendExistingCurve(); });
  TsaisieY::addPredefinedMenus(menu, edit);
  menu.exec(edit->mapToGlobal(at));
}

void TsaisPrDyn::copyExistingArea() {
  // An unset hook counts as an empty list and leads to the message.
  const std::vector<ExistingFormulas> list = existingAreas ? existingAreas() : std::vector<ExistingFormulas>{};
  if (list.empty()) {
    showMessage(QStringLiteral("Aucune aire disponible !"));
    return;
  }
  QStringList items;
  for (const auto& e : list) items << e.Caption;
  const int k = chooseItem(QStringLiteral("Choix d'une aire"), items);
  if (k < 0) return;
  // Both fields are replaced even when the second one is hidden; takeValues then drops a hidden
  // second formula.
  formula1_->setText(list[k].Formula1);
  formula2_->setText(list[k].Formula2);
}

void TsaisPrDyn::copyExistingSystem() {
  const std::vector<ExistingFormulas> list = existingSystems ? existingSystems() : std::vector<ExistingFormulas>{};
  if (list.empty()) {
    showMessage(QStringLiteral("Aucune courbe disponible !"));
    return;
  }
  QStringList items;
  for (const auto& e : list) items << e.Caption;
  const int k = chooseItem(QStringLiteral("Choix d'une courbe"), items);
  if (k < 0) return;
  formula1_->setText(list[k].Formula1);
  formula2_->setText(list[k].Formula2);
}

void TsaisPrDyn::appendExistingCurve() {
  const QStringList names = existingCurveNames ? existingCurveNames() : QStringList{};
  if (names.isEmpty()) {
    showMessage(QStringLiteral("Aucune courbe disponible !"));
    return;
  }
  const int k = chooseItem(QStringLiteral("Choix d'une courbe"), names);
  if (k < 0) return;
  // Appends at the end of the last field clicked, not at the caret; when no field has been clicked
  // yet, the first formula is used.
  QLineEdit* target = lastClicked_ ? lastClicked_ : formula1_;
  target->setText(target->text() + names[k]);
}

FamilyChoice TsaisPrDyn::family() const {
  // Manual is tested first; when neither manual nor automatic is checked, the result is None.
  if (manual_->isChecked()) return FamilyChoice::Manual;
  if (auto_->isChecked()) return FamilyChoice::Automatic;
  return FamilyChoice::None;
}

bool TsaisPrDyn::check() {
  // Every check runs even after a failure, so each bad field shows its own message; failed only
  // gates the tests that need valid numbers.
  bool failed = false;
  auto fail = [&](const QString& m) {
    showMessage(m);
    failed = true;
  };
  // isVisibleTo(this) tests visibility inside the dialog, so it also works before the dialog is
  // shown. Hidden fields, such as the second formula of a simple sequence, are not checked.
  if (formula1_->isVisibleTo(this) && !compiles(formula1_->text())) fail(QStringLiteral("Erreur de syntaxe dans le libellé n°1"));
  if (formula2_->isVisibleTo(this) && !compiles(formula2_->text())) fail(QStringLiteral("Erreur de syntaxe dans le libellé n°2"));
  double first = 0, last = 0;
  // Start and end are checked for every target, even though processes hide their group; the
  // defaults "0" and "10" pass.
  const bool startOk = iterationNumber(start_->text(), first);
  const bool endOk = iterationNumber(end_->text(), last);
  if (!startOk) fail(QStringLiteral("Erreur de syntaxe dans Début du domaine"));
  if (!endOk) fail(QStringLiteral("Erreur de syntaxe dans Fin du domaine"));
  // Both values are truncated first: a start of 2.9 and an end of 2.1 both give 2 and pass.
  if (!failed && std::trunc(first) > std::trunc(last)) fail(QStringLiteral("Attention : Début > Fin !"));
  // A sequence draws one point per iteration: the drawing's limit, so that nothing accepted here is refused there.
  if (!failed && isSequence(def_.Target) && std::trunc(last) > MaxSequenceIterations)
    fail(QString::fromStdString(TooManyIterationsMessage(
        name_->text().trimmed().isEmpty() ? def_.Nom : name_->text().trimmed().toStdString())));
  // value is reused by every evaluation below; past the iteration-cap test only pass or fail
  // matters.
  double value = 0;
  // Checked for every target, including sequences and level zones where the field is hidden; the
  // default "100" passes.
  if (!iterationNumber(iterations_->text(), value))
    fail(QStringLiteral("Erreur de syntaxe dans ") + iterationsCaption_->text());
  // The window file reader refuses more, so the dialog does too: what is accepted here is painted and reopened.
  else if ((def_.Target == DynTarget::Julia || def_.Target == DynTarget::Mandelbrot) &&
           std::trunc(value) > MaxAreaIterations)
    fail(QString::fromStdString(TooManyAreaIterationsMessage()));
  // The threshold or the number of levels: a process cannot run without it.
  if (threshold_->isVisibleTo(this) && !evaluates(threshold_->text(), value))
    fail(QStringLiteral("Erreur de syntaxe dans ") + thresholdCaption_->text());
  // Initial fields are checked only when visible.
  for (auto [edit, caption] : {std::pair{init1_, init1Caption_}, std::pair{init2_, init2Caption_}})
    if (edit->isVisibleTo(this) && !evaluates(edit->text(), value))
      fail(QStringLiteral("Erreur de syntaxe dans ") + caption->text());
  return !failed;
}

void TsaisPrDyn::done(int r) {
  // An accept that fails check leaves the dialog open; a reject always closes it.
  if (r == QDialog::Accepted && !check()) return;
  QDialog::done(r);
}

// Never writes the record's Target, so the caller's own target governs the level-zone rule below.
// Sub-type and marker fields come from the dialog's copy, where the combo handler and the point
// style dialog changed them.
void TsaisPrDyn::takeValues(DynDefinition& d) const {
  d.SousType = def_.SousType;
  d.Formule1 = ss(formula1_->text());
  // A hidden second field gives an empty formula.
  d.Formule2 = formula2_->isVisibleTo(this) ? ss(formula2_->text()) : std::string();
  if (d.Target == DynTarget::Levels) d.Formule2.assign(1, 'x'); // the level zones keep "x" there
  // Hidden fields still hold the texts configure put there, so they go back trimmed but otherwise
  // unchanged.
  d.Xo = ss(init1_->text());
  d.Yo = ss(init2_->text());
  d.Debut = ss(start_->text());
  d.Fin = ss(end_->text());
  d.Iterations = ss(iterations_->text());
  d.Seuil = ss(threshold_->text());
  d.Complexe = complex_->isChecked();
  d.Polaire = polar_->isChecked();
  // The name is written only when visible, so a sequence being created keeps the caller's name.
  if (name_->isVisibleTo(this)) d.Nom = ss(name_->text());
  d.Epaisseur = width_->value();
  d.Style = style_->currentIndex();
  d.ModePoint = pointMode_->currentIndex();
  d.Couleur = colour_;
  d.Connecte = connected_->isChecked();
  d.Baton = bars_->isChecked();
  d.MarkerShape = def_.MarkerShape;
  d.MarkerSize = def_.MarkerSize;
  d.MarkerFilled = def_.MarkerFilled;
  d.MarkerColour = def_.MarkerColour;
  d.Palette = grid_->colours();
  d.Period = period_->value();
  // With no list selection (a sequence, or a file not found in the folder), the copy's file name
  // is used; savePalette may have updated it.
  d.PaletteFile = paletteFiles_->currentItem() ? ss(paletteFiles_->currentItem()->text()) : def_.PaletteFile;
}
