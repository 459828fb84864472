/*
 * Edits the ten standard parameters and the personal parameters of plot windows, through dialogs,
 * keyboard keys and a floating variation bar. The dialogs change the shared globals StandardParams
 * and PersonalParams first. PushParameters then copies the standard values as text into each
 * reached curve's Params and works out which curves must compute again: the ones that read a
 * changed parameter, plus their derived curves. It then redraws the reached windows. TvarparH
 * works the same way for the curves the user chose, one parameter at a time, and also writes back
 * into StandardParams. That keeps the table, the keys and the bar showing one value per parameter.
 */
#include "ParameterDialogs.h"

#include "FrenchFileDialog.h"
#include "CurveDefinition.h"
#include "GCDessin.h"
#include "NumberFormat.h"
#include "PlotCommands.h"
#include "PlotDialogs.h"
#include "TEditForm.h"
#include "TForm1.h"
#include "TMainForm.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cctype>
#include <cmath>
#include <deque>

using namespace relvista;

// Being variables rather than direct calls, these hooks can be replaced, for example by a caller
// that must not block on a modal box. Messages and dialog runs in this file go through them.
std::function<void(const QString&)> ParamMessage = [](const QString& m) {
  QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Relvista"), m);
};
std::function<bool(const QString&)> ParamQuestion = [](const QString& q) {
  return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Relvista"), q,
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
};
// Returns the dialog's result code, which callers compare with QDialog::Accepted.
std::function<int(QDialog&)> RunParamDialog = [](QDialog& d) { return d.exec(); };

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// Clears the global EvalFailed flag before the call and again after it, so one failed text never
// makes the next evaluation look failed. A text is accepted only when the evaluator did not fail,
// the result is finite and the trimmed text is not empty. For example, "   " is refused even if
// the evaluator returns 0 for it.
bool evaluate(const QString& text, double& v) {
  EvalFailed = false;
  v = EvaluateConstantText(ss(text.trimmed()));
  const bool ok = !EvalFailed && std::isfinite(v) && !text.trimmed().isEmpty();
  EvalFailed = false;
  return ok;
}

// Every number shown in this file goes through FormatReal, so the text written to a curve's Params
// compares equal to the text shown in a field.
QString number(double v) { return qs(FormatReal(v)); }

// The Name cells are made read-only this way, so a row can only be matched to its parameter by a
// name that nobody edited.
QTableWidgetItem* cell(const QString& text, bool editable = true) {
  auto* it = new QTableWidgetItem(text);
  if (!editable) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
  return it;
}

// The plot windows that parameter changes reach: every open one, or only the
// full-screen one when there is one.
std::vector<TForm1*> reachedWindows(TForm1* from) {
  std::vector<TForm1*> out;
  // With a main form, every open TForm1 is a candidate, and non-plot frame windows are skipped by
  // the cast. Without one, only the calling window is reached.
  if (TMainForm* m = from ? from->mainForm() : nullptr) {
    for (FrameWindow* f : m->openWindows())
      if (auto* w = qobject_cast<TForm1*>(f)) out.push_back(w);
  } else if (from) {
    out.push_back(from);
  }
  std::vector<TForm1*> full;
  for (TForm1* w : out)
    if (w->isFullScreen()) full.push_back(w);
  // A full-screen window narrows the set: if two windows are open and one is full screen, only
  // that one is updated.
  return full.empty() ? out : full;
}

std::vector<GCCourbe*> curvesOf(const std::vector<TForm1*>& windows) {
  std::vector<GCCourbe*> out;
  for (TForm1* w : windows)
    for (const auto& c : w->Curves.items()) out.push_back(c.get());
  return out;
}

// The accepted signal calls the virtual accept(), so subclasses that override accept to validate
// (TdefPar, TParminmax, TFnauxi) close only when their check passes.
QDialogButtonBox* okCancel(QDialog* d, const QString& ok = QStringLiteral("&OK")) {
  auto* box = new QDialogButtonBox(d);
  box->addButton(ok, QDialogButtonBox::AcceptRole);
  box->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
  QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
  return box;
}

} // namespace

// ---- recomputation ----

std::set<const GCCourbe*> CurvesToRecompute(const std::vector<GCCourbe*>& curves, int standard,
                                           const std::vector<int>& personal) {
  // The set both collects the result and stops repeats: a curve reached twice, or through a cycle
  // of Derivees links, is queued only once.
  std::set<const GCCourbe*> out;
  std::deque<const GCCourbe*> queue;
  for (const GCCourbe* c : curves) {
    // A negative standard index means "no standard parameter", and only the personal indices are
    // then tested.
    bool uses = standard >= 0 && c->usesParameter(standard);
    for (int p : personal) uses = uses || c->usesPersonalParameter(p);
    if (uses && out.insert(c).second) queue.push_back(c);
  }
  // Derived curves follow their mothers.
  while (!queue.empty()) {
    // Breadth-first walk: if curve 1 reads a0, curve 2 derives from 1 and curve 3 from 2, then a
    // change of a0 yields {1, 2, 3}.
    const GCCourbe* c = queue.front();
    queue.pop_front();
    for (const GCCourbe* d : c->Derivees)
      if (d && out.insert(d).second) queue.push_back(d);
  }
  return out;
}

void PushParameters(TForm1* from, int standard, const std::vector<int>& personal, bool all) {
  // Curves are collected from the same windows that are redrawn later, so a curve outside those
  // windows is neither updated nor recomputed.
  const std::vector<TForm1*> windows = reachedWindows(from);
  const std::vector<GCCourbe*> curves = curvesOf(windows);
  std::set<const GCCourbe*> redo = CurvesToRecompute(curves, standard, personal);
  std::vector<GCCourbe*> changed;
  for (GCCourbe* c : curves) {
    bool moved = false;
    // With all false, only the slot equal to standard is written. A standard of -1 with all false
    // therefore writes nothing here and relies on the personal indices alone.
    for (int i = 0; i < 10; ++i) {
      if (!all && i != standard) continue;
      const std::string text = FormatReal(StandardParams[i].Value);
      // A curve that does not read the parameter keeps its points.
      if (c->Params[i] != text && !redo.count(c) && c->usesParameter(i)) moved = true;
      c->Params[i] = text;
    }
    if (moved) changed.push_back(c);
  }
  // Derived curves follow the curves that compute again.
  std::deque<const GCCourbe*> queue(changed.begin(), changed.end());
  // The moved curves join redo before the walk, so their derived curves are added by the insert
  // below and a curve met twice is queued once.
  for (const GCCourbe* c : changed) redo.insert(c);
  while (!queue.empty()) {
    const GCCourbe* c = queue.front();
    queue.pop_front();
    for (const GCCourbe* d : c->Derivees)
      if (d && redo.insert(d).second) queue.push_back(d);
  }
  // The predicate is handed to each window's double-buffer redraw. It answers true only for curves
  // whose points must be computed again; the others can be drawn from their existing points.
  for (TForm1* w : windows) w->redrawDoubleBuffer([&redo](const GCCourbe& c) { return redo.count(&c) != 0; });
  // One value per parameter: the open variation bars show what the keys and
  // F12 set.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* bar = qobject_cast<TvarparH*>(top))
      for (int i = 0; i < 10; ++i)
        if (all || i == standard) bar->showValue(i, StandardParams[i].Value);
}

// ---- keys ----

bool HandleParameterKey(TForm1* window, QKeyEvent* e) {
  // The order of the tests matters. F12 is caught with any modifiers. Ctrl+Shift+letter opens that
  // letter's table. Any other Ctrl, Alt or Meta combination is left to the window, so its
  // shortcuts keep working.
  const Qt::KeyboardModifiers mods = e->modifiers();
  if (e->key() == Qt::Key_F12) {
    RunParameterTable(window);
    return true;
  }
  if ((mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) {
    // Qt's letter key codes are consecutive, so Ctrl+Shift+C gives 'A' + 2 = 'C'.
    RunKeyParameterTable(window, static_cast<char>('A' + (e->key() - Qt::Key_A)));
    return true;
  }
  if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString t = e->text();
  if (t == QLatin1String("&")) {
    // The "&" key switches TraceMode between 0 and 1. The kept trace image is dropped so that old
    // traces do not remain.
    window->TraceMode = window->TraceMode ? 0 : 1;
    window->TraceBitmap = QImage();
    return true;
  }
  if (t.size() != 1) return false;
  const QChar ch = t[0];
  // Only ASCII letters go on, which makes the narrowing cast to char below exact.
  if (ch.unicode() >= 0x80 || !ch.isLetter()) return false;
  const KeyStep step = StepByKey(static_cast<char>(ch.unicode()));
  // A letter bound to no standard or personal parameter is not consumed, so the window can still
  // use it.
  if (!step.any()) return false;
  PushParameters(window, step.standard, step.personal);
  return true;
}

// ---- TdefPar ----

TdefPar::TdefPar(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Ajouter un paramètre"));
  auto* form = new QFormLayout(this);
  name_ = new QLineEdit(this);
  value_ = new QLineEdit(QStringLiteral("0"), this);
  min_ = new QLineEdit(QStringLiteral("-5"), this);
  step_ = new QLineEdit(QStringLiteral("0.1"), this);
  max_ = new QLineEdit(QStringLiteral("5"), this);
  form->addRow(QStringLiteral("Nom : "), name_);
  form->addRow(QStringLiteral("Valeur : "), value_);
  form->addRow(QStringLiteral("Valeur minimale :"), min_);
  form->addRow(QStringLiteral("Incrément :"), step_);
  form->addRow(QStringLiteral("Valeur maximale :"), max_);
  form->addRow(okCancel(this));
}

// The value is checked by evaluation, but the stored fields keep the text as typed. Min, step and
// max are stored without any check here.
bool TdefPar::addParameter() {
  double v;
  if (value_->text().trimmed().isEmpty() || !evaluate(value_->text(), v)) {
    ParamMessage(QStringLiteral("Valeur du paramètre incorrecte!"));
    return false;
  }
  const std::string name = ss(name_->text().trimmed());
  const NameCheck check = CheckPersonalName(name);
  if (check != NameCheck::Allowed) {
    ParamMessage(qs(NameCheckMessage(check)));
    return false;
  }
  GCParamPerso p;
  p.Name = name;
  p.Value = ss(value_->text().trimmed());
  p.Min = ss(min_->text().trimmed());
  p.Step = ss(step_->text().trimmed());
  p.Max = ss(max_->text().trimmed());
  PersonalParams.push_back(p);
  // The new parameter's index is remembered so that the list can select it after refresh.
  added_ = static_cast<int>(PersonalParams.size()) - 1;
  return true;
}

void TdefPar::accept() {
  if (addParameter()) QDialog::accept();
}

// ---- TAssoPar ----

TAssoPar::TAssoPar(const QString& name, char key, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Associer un paramètre à une touche"));
  auto* v = new QVBoxLayout(this);
  v->addWidget(new QLabel(QStringLiteral("Paramètre : ") + name, this));
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Touche :"), this));
  // A key of 0 means "no key", and the field then starts empty.
  key_ = new QLineEdit(key ? QString(QLatin1Char(key)) : QString(), this);
  key_->setMaxLength(1);
  key_->setFixedWidth(40);
  row->addWidget(key_);
  auto* none = new QPushButton(QStringLiteral("Aucune"), this);
  row->addWidget(none);
  row->addStretch();
  v->addLayout(row);
  connect(none, &QPushButton::clicked, key_, &QLineEdit::clear);
  auto* keys = new QGridLayout;
  // Letter buttons follow an AZERTY keyboard's three letter rows. Each one only fills the field,
  // so the choice still needs OK.
  const char* rows[] = {"AZERTYUIOP", "QSDFGHJKLM", "WXCVBN"};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; rows[r][c]; ++c) {
      const QChar letter = QLatin1Char(rows[r][c]);
      auto* b = new QPushButton(letter, this);
      b->setFixedSize(30, 28);
      keys->addWidget(b, r, c);
      connect(b, &QPushButton::clicked, key_, [this, letter] { key_->setText(letter); });
    }
  v->addLayout(keys);
  v->addWidget(okCancel(this));
}

// Lower case is folded, so "e" gives 'E'. An empty field, or anything that is not a single A to Z
// letter, gives 0, which callers pass on as "no key".
char TAssoPar::chosenKey() const {
  const QString t = key_->text().trimmed().toUpper();
  if (t.size() == 1 && t[0] >= QLatin1Char('A') && t[0] <= QLatin1Char('Z')) return static_cast<char>(t[0].unicode());
  return 0;
}

// ---- Tparperso ----

Tparperso::Tparperso(const QString& title, QWidget* parent) : QDialog(parent) {
  setWindowTitle(title);
  auto* h = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Liste des paramètres définis"), this));
  list_ = new QListWidget(this);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setMinimumSize(240, 220);
  left->addWidget(list_);
  h->addLayout(left);
  auto* buttons = new QVBoxLayout;
  // Table of buttons, each with its caption, tooltip and the member function its click calls.
  struct B {
    const char* caption;
    const char* hint;
    void (Tparperso::*slot)();
  } defs[] = {{" &Ajouter      ", "Définir un nouveau paramètre", &Tparperso::addOne},
              {"  &Modifier   ", "Modifier un paramètre existant", &Tparperso::modifySelected},
              {"  A&ssocier ", "Associer un paramètre à une touche du clavier", &Tparperso::associateSelected},
              {"S&upprimer", "Supprimer un paramètre existant", &Tparperso::removeSelected}};
  for (const B& b : defs) {
    auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
    button->setToolTip(QString::fromUtf8(b.hint));
    buttons->addWidget(button);
    connect(button, &QPushButton::clicked, this, b.slot);
  }
  buttons->addStretch();
  auto* done = new QPushButton(QStringLiteral("&Terminer"), this);
  buttons->addWidget(done);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  h->addLayout(buttons);
  // A double click edits the selection; with ExtendedSelection this may be more than the clicked
  // row.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { modifySelected(); });
  refresh();
}

// The selection is read before the list is cleared and then put back by parameter index, so the
// chosen items stay selected across a rebuild.
void Tparperso::refresh() {
  const std::vector<int> keep = selectedIndices();
  list_->clear();
  // rows_ maps each list row to its index in PersonalParams. Here row r holds parameter r.
  rows_.clear();
  for (std::size_t i = 0; i < PersonalParams.size(); ++i) {
    const QString line = qs(PersonalLine(static_cast<int>(i)));
    auto* it = new QListWidgetItem(line, list_);
    it->setToolTip(line);
    rows_.push_back(static_cast<int>(i));
    if (std::find(keep.begin(), keep.end(), static_cast<int>(i)) != keep.end()) it->setSelected(true);
  }
}

std::vector<int> Tparperso::selectedIndices() const {
  std::vector<int> out;
  for (int r = 0; r < list_->count(); ++r)
    if (list_->item(r)->isSelected() && static_cast<std::size_t>(r) < rows_.size()) out.push_back(rows_[r]);
  return out;
}

void Tparperso::addOne() {
  TdefPar d(this);
  if (RunParamDialog(d) != QDialog::Accepted || d.addedIndex() < 0) return;
  list_->clearSelection();
  refresh();
  // The index is checked against the list size before its item is selected.
  if (d.addedIndex() < list_->count()) list_->item(d.addedIndex())->setSelected(true);
}

void Tparperso::modifySelected() {
  const std::vector<int> chosen = selectedIndices();
  if (chosen.empty()) {
    ParamMessage(QStringLiteral("Impossible! Aucun paramètre personnel sélectionné."));
    return;
  }
  for (int i : chosen) {
    // Each selected parameter opens its own one-column table. Entry {-1, i} means "personal
    // parameter i, not a standard one".
    TParminmax d(QStringLiteral("Modifier"), {{-1, i}}, this);
    RunParamDialog(d);
  }
  refresh();
}

void Tparperso::associateSelected() {
  const std::vector<int> chosen = selectedIndices();
  if (chosen.empty()) {
    ParamMessage(QStringLiteral("Impossible! Aucun paramètre personnel sélectionné."));
    return;
  }
  for (int i : chosen) {
    TAssoPar d(qs(PersonalParams[static_cast<std::size_t>(i)].Name), KeyOfPersonal(i), this);
    // A cancelled dialog keeps the old key. An accepted one with a cleared field binds 0.
    if (RunParamDialog(d) == QDialog::Accepted) BindPersonalKey(i, d.chosenKey());
  }
  refresh();
}

void Tparperso::removeSelected() {
  const std::vector<int> chosen = selectedIndices();
  if (chosen.empty()) {
    ParamMessage(QStringLiteral("Impossible! Aucun paramètre personnel sélectionné."));
    return;
  }
  if (!ParamQuestion(QStringLiteral("Etes-vous sûr de vouloir supprimer ce(s) paramètre(s) ?"))) return;
  // Selection is cleared before refresh, since the removed indices no longer name the same
  // parameters.
  RemovePersonalParams(chosen);
  list_->clearSelection();
  refresh();
}

void RunPersonalParameters(QWidget* parent, const QString& title) {
  // The count is taken before the dialog so that a removal can be detected afterwards by a smaller
  // size.
  const std::size_t before = PersonalParams.size();
  Tparperso d(title, parent);
  RunParamDialog(d);
  auto* w = qobject_cast<TForm1*>(parent);
  // Only a plot-window parent gets updates; any other parent just runs the dialog.
  if (w && PersonalParams.size() < before) {
    // Removed parameters renumber the others: every curve compiles again.
    for (TForm1* win : reachedWindows(w)) win->invalidate();
  } else if (w) {
    // The curves that read personal parameters show their new values.
    std::vector<int> all(PersonalParams.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    // Every personal index is passed with standard -1; the default for the last argument is not
    // shown in this file.
    PushParameters(w, -1, all);
  }
}

// ---- TParminmax ----

namespace {
const QStringList ColumnNames = {QStringLiteral("Nom"), QStringLiteral("Valeur actuelle"), QStringLiteral("Minimum"),
                                 QStringLiteral("Incrément"), QStringLiteral("Maximum")};

// Builds a table row from the live globals. An entry with neither index, or with a personal index
// out of range, gives an empty row.
ParamRow entryRow(const TParminmax::Entry& e) {
  if (e.standard >= 0) {
    const StandardParam& p = StandardParams[static_cast<std::size_t>(e.standard)];
    return {ParamRowName(e.standard), FormatReal(p.Value), FormatReal(p.Min), FormatReal(p.Step), FormatReal(p.Max)};
  }
  if (e.personal >= 0 && static_cast<std::size_t>(e.personal) < PersonalParams.size()) {
    const GCParamPerso& p = PersonalParams[static_cast<std::size_t>(e.personal)];
    return {p.Name, p.Value, p.Min, p.Step, p.Max};
  }
  return {};
}
} // namespace

TParminmax::TParminmax(QWidget* parent) : QDialog(parent) {
  // The full table lists the ten standard parameters first, then the personal ones in the order
  // SortedPersonalIndices gives.
  for (int i = 0; i < 10; ++i) entries_.push_back({i, -1});
  for (int p : SortedPersonalIndices()) entries_.push_back({-1, p});
  build(QStringLiteral("Voir / Modifier les paramètres"));
  resize(580, 560);
}

TParminmax::TParminmax(const QString& title, const std::vector<Entry>& entries, QWidget* parent)
    : QDialog(parent), entries_(entries), columns_(true) {
  build(title);
}

void TParminmax::build(const QString& title) {
  setWindowTitle(title);
  auto* v = new QVBoxLayout(this);
  const int n = static_cast<int>(entries_.size());
  // The two layouts swap rows and columns. rowCount, row and setRow hide this, so the rest of the
  // class counts "rows" as entries in either layout.
  grid_ = columns_ ? new QTableWidget(5, n, this) : new QTableWidget(n, 5, this);
  if (columns_) {
    grid_->setVerticalHeaderLabels(ColumnNames);
    grid_->horizontalHeader()->hide();
  } else {
    grid_->setHorizontalHeaderLabels(ColumnNames);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // At most 19 rows at a time.
    grid_->setMinimumHeight(grid_->horizontalHeader()->sizeHint().height() + 19 * grid_->verticalHeader()->defaultSectionSize() + 4);
  }
  for (int i = 0; i < n; ++i) setRow(i, entryRow(entries_[static_cast<std::size_t>(i)]));
  v->addWidget(grid_);
  auto* row = new QHBoxLayout;
  auto* save = new QPushButton(QStringLiteral("&Sauver"), this);
  auto* restore = new QPushButton(QStringLiteral("&Restaurer"), this);
  row->addWidget(save);
  row->addWidget(restore);
  row->addStretch();
  row->addWidget(okCancel(this));
  v->addLayout(row);
  const QString filter = QStringLiteral("Fichier paramètres (*.dta);;tous(*.*)");
  // Looks up the parent chain for a plot window with a main form and uses its temporary folder;
  // otherwise the system temporary folder is used.
  auto tempFolder = [this] {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
      if (auto* f = qobject_cast<TForm1*>(w))
        if (TMainForm* m = f->mainForm()) return m->TempFolder;
    return QDir::tempPath();
  };
  connect(save, &QPushButton::clicked, this, [this, filter, tempFolder] {
    const QString path = frenchSaveFileName(this, QStringLiteral("Sauver"), tempFolder(), filter);
    if (!path.isEmpty()) saveTo(path);
  });
  connect(restore, &QPushButton::clicked, this, [this, filter, tempFolder] {
    const QString path = frenchOpenFileName(this, QStringLiteral("Restaurer"), tempFolder(), filter);
    if (!path.isEmpty()) restoreFrom(path);
  });
}

// The number of entries, whichever way the table is laid out.
int TParminmax::rowCount() const { return columns_ ? grid_->columnCount() : grid_->rowCount(); }

ParamRow TParminmax::row(int i) const {
  auto text = [this, i](int f) {
    const QTableWidgetItem* it = columns_ ? grid_->item(f, i) : grid_->item(i, f);
    // A missing cell reads as an empty field, which apply then refuses as a bad value.
    return it ? ss(it->text().trimmed()) : std::string();
  };
  return {text(0), text(1), text(2), text(3), text(4)};
}

void TParminmax::setRow(int i, const ParamRow& r) {
  const std::string* fields[5] = {&r.Name, &r.Value, &r.Min, &r.Step, &r.Max};
  for (int f = 0; f < 5; ++f) {
    QTableWidgetItem* it = cell(qs(*fields[f]), f != 0);
    if (columns_) grid_->setItem(f, i, it);
    else grid_->setItem(i, f, it);
  }
}

bool TParminmax::saveTo(const QString& path) {
  std::vector<ParamRow> rows;
  // Saves what the table shows, edits included, without applying them to the parameters.
  for (int i = 0; i < rowCount(); ++i) rows.push_back(row(i));
  std::string error;
  if (!WriteDtaFile(ss(path), rows, error)) {
    ParamMessage(qs(error));
    return false;
  }
  return true;
}

bool TParminmax::restoreFrom(const QString& path) {
  std::vector<ParamRow> rows;
  std::string error;
  if (!ReadDtaFile(ss(path), rows, error)) {
    ParamMessage(qs(error));
    return false;
  }
  // Each record finds its parameter by name; an unknown name becomes a new
  // personal parameter when confirmed.
  std::vector<Entry> entries;
  for (const ParamRow& r : rows) {
    Entry e;
    // Matching is by name: standard names exactly, personal names ignoring case. If two names
    // match, the last one wins. A record that matches neither gets {-1, -1}, and apply treats it
    // as a new personal parameter.
    for (int i = 0; i < 10; ++i)
      if (r.Name == ParamRowName(i)) e.standard = i;
    if (e.standard < 0)
      for (std::size_t k = 0; k < PersonalParams.size(); ++k)
        if (QString::fromStdString(PersonalParams[k].Name).compare(qs(r.Name), Qt::CaseInsensitive) == 0)
          e.personal = static_cast<int>(k);
    entries.push_back(e);
  }
  // The restored records replace the entries and the table size, so the table can now differ from
  // the parameters it opened with until OK applies it.
  entries_ = entries;
  if (columns_) grid_->setColumnCount(static_cast<int>(rows.size()));
  else grid_->setRowCount(static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) setRow(static_cast<int>(i), rows[i]);
  return true;
}

bool TParminmax::apply() {
  const int n = rowCount();
  // Every value is checked before any is taken.
  for (int i = 0; i < n; ++i) {
    const ParamRow r = row(i);
    const Entry& e = entries_[static_cast<std::size_t>(i)];
    const std::string* fields[4] = {&r.Value, &r.Min, &r.Step, &r.Max};
    for (const std::string* f : fields) {
      double v;
      if (!evaluate(qs(*f), v)) {
        ParamMessage(QStringLiteral("Valeur ") + qs(*f) + QStringLiteral(" incorrecte pour ") + qs(r.Name) +
                     QStringLiteral(" !"));
        return false;
      }
    }
    // Only rows with no parameter of their own need a name check, since they will create a
    // personal parameter.
    if (e.standard < 0 && e.personal < 0) {
      const NameCheck check = CheckPersonalName(r.Name);
      if (check != NameCheck::Allowed) {
        ParamMessage(qs(r.Name) + QStringLiteral(" : ") + qs(NameCheckMessage(check)));
        return false;
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    const ParamRow r = row(i);
    Entry& e = entries_[static_cast<std::size_t>(i)];
    // Standard parameters store the evaluated numbers, while personal ones below keep the text as
    // typed. The second pass can ignore evaluate's result, because the first pass already accepted
    // each text.
    if (e.standard >= 0) {
      StandardParam& p = StandardParams[static_cast<std::size_t>(e.standard)];
      evaluate(qs(r.Value), p.Value);
      evaluate(qs(r.Min), p.Min);
      evaluate(qs(r.Step), p.Step);
      evaluate(qs(r.Max), p.Max);
      continue;
    }
    if (e.personal < 0) {
      // A new name is appended and its entry updated, so a second apply writes to the same
      // parameter instead of adding another.
      PersonalParams.push_back(GCParamPerso{r.Name});
      e.personal = static_cast<int>(PersonalParams.size()) - 1;
    }
    GCParamPerso& p = PersonalParams[static_cast<std::size_t>(e.personal)];
    p.Value = r.Value;
    p.Min = r.Min;
    p.Step = r.Step;
    p.Max = r.Max;
  }
  return true;
}

void TParminmax::accept() {
  if (apply()) QDialog::accept();
}

namespace {
// The personal parameters whose value differs from a snapshot (new ones included).
std::vector<int> personalChanged(const std::vector<GCParamPerso>& before) {
  std::vector<int> out;
  for (std::size_t i = 0; i < PersonalParams.size(); ++i)
    if (i >= before.size() || before[i].Value != PersonalParams[i].Value) out.push_back(static_cast<int>(i));
  return out;
}
} // namespace

void RunParameterTable(TForm1* window) {
  const std::vector<GCParamPerso> before = PersonalParams;
  TParminmax d(window);
  // Pushes all ten standard values, together with the personal ones whose text changed during the
  // dialog.
  if (RunParamDialog(d) == QDialog::Accepted) PushParameters(window, -1, personalChanged(before), true);
}

void RunKeyParameterTable(TForm1* window, char letter) {
  std::vector<TParminmax::Entry> entries;
  // The letter can name one standard parameter and also the personal parameters bound to it. For
  // example, 'c' reads KeyLists[toupper('c') - 'A'] = KeyLists[2].
  const int standard = ParamIndexOfLetter(letter);
  if (standard >= 0) entries.push_back({standard, -1});
  for (int p : KeyLists[static_cast<std::size_t>(std::toupper(static_cast<unsigned char>(letter)) - 'A')])
    entries.push_back({-1, p});
  // A letter with nothing bound gets a message instead of an empty table.
  if (entries.empty()) {
    ParamMessage(QStringLiteral("Aucun paramètre associé à la touche ") + QLatin1Char(letter) + QLatin1Char('.'));
    return;
  }
  const std::vector<GCParamPerso> before = PersonalParams;
  TParminmax d(QStringLiteral("Modifier le paramétrage"), entries, window);
  if (RunParamDialog(d) == QDialog::Accepted) PushParameters(window, -1, personalChanged(before), true);
}

// ---- key list ----

QStringList ShowKeyList() {
  // Nothing is shown and an empty list is returned when no parameter is in use.
  if (UsedParamNames.empty()) {
    ParamMessage(QStringLiteral("Pas de paramètres utilisés"));
    return {};
  }
  QStringList lines;
  for (const std::string& l : KeyListLines()) lines << qs(l);
  // The shared text viewer is reused, so a second call replaces the text shown before.
  TEditForm& editor = TEditForm::shared();
  editor.setWindowTitle(QStringLiteral("Touches : Paramètres"));
  editor.showText(lines);
  editor.show();
  editor.raise();
  return lines;
}

// ---- TFnauxi ----

TFnauxi::TFnauxi(const std::array<QString, 10>& texts, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Fonctions auxiliaires"));
  auto* v = new QVBoxLayout(this);
  grid_ = new QTableWidget(10, 1, this);
  grid_->setHorizontalHeaderLabels({QStringLiteral("Expression algébrique")});
  QStringList rows;
  for (int i = 0; i < 10; ++i) {
    rows << QStringLiteral(" F%1(x)=").arg(i);
    // Empty formulas show as "0"; texts() reads an emptied cell back the same way.
    grid_->setItem(i, 0, cell(texts[i].isEmpty() ? QStringLiteral("0") : texts[i]));
  }
  grid_->setVerticalHeaderLabels(rows);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid_->setMinimumSize(420, 330);
  v->addWidget(grid_);
  auto* row = new QHBoxLayout;
  auto* load = new QPushButton(QStringLiteral("&Charger"), this);
  auto* save = new QPushButton(QStringLiteral("&Sauver"), this);
  row->addWidget(load);
  row->addWidget(save);
  row->addStretch();
  row->addWidget(okCancel(this, QStringLiteral("&Confirmer")));
  v->addLayout(row);
  connect(load, &QPushButton::clicked, this, [this] {
    const QString path = frenchOpenFileName(this, QStringLiteral("Charger"), QString(), QStringLiteral("*.aux (*.aux)"));
    if (!path.isEmpty()) this->load(path);
  });
  connect(save, &QPushButton::clicked, this, [this] {
    QString path = frenchSaveFileName(this, QStringLiteral("Sauver"), QString(), QStringLiteral("*.aux (*.aux)"));
    if (path.isEmpty()) return;
    // The extension is added only when it is missing, in any case: "courbes" becomes
    // "courbes.aux", while "x.AUX" stays as it is.
    if (!path.endsWith(QLatin1String(".aux"), Qt::CaseInsensitive)) path += QStringLiteral(".aux");
    this->save(path);
  });
}

std::array<QString, 10> TFnauxi::texts() const {
  std::array<QString, 10> out;
  for (int i = 0; i < 10; ++i) {
    const QTableWidgetItem* it = grid_->item(i, 0);
    // Each formula is trimmed, and a blank one becomes "0", so the ten slots are never empty.
    out[i] = it ? it->text().trimmed() : QString();
    if (out[i].isEmpty()) out[i] = QStringLiteral("0");
  }
  return out;
}

bool TFnauxi::confirm() {
  const std::array<QString, 10> t = texts();
  for (int i = 0; i < 10; ++i)
    if (!CompileAuxFormula(i, ss(t[i]))) {
      ParamMessage(QStringLiteral("Expression F%1 = ").arg(i) + t[i] + QStringLiteral(" incorrecte !"));
      grid_->setCurrentCell(i, 0);
      return false;
    }
  return true;
}

bool TFnauxi::load(const QString& path) {
  std::array<std::string, 10> t;
  std::string error;
  if (!ReadAuxFile(ss(path), t, error)) {
    ParamMessage(qs(error));
    return false;
  }
  // Loading only fills the table; nothing is compiled until the dialog is confirmed.
  for (int i = 0; i < 10; ++i) grid_->setItem(i, 0, cell(qs(t[i])));
  return true;
}

bool TFnauxi::save(const QString& path) {
  std::array<std::string, 10> t;
  const std::array<QString, 10> q = texts();
  for (int i = 0; i < 10; ++i) t[i] = ss(q[i]);
  std::string error;
  if (!WriteAuxFile(ss(path), t, error)) {
    ParamMessage(qs(error));
    return false;
  }
  return true;
}

void TFnauxi::accept() {
  if (confirm()) QDialog::accept();
}

void RunAuxiliaryFunctions(TForm1* window) {
  TFnauxi d(window->AuxFunctions, window);
  if (RunParamDialog(d) != QDialog::Accepted) return;
  // The texts are stored only after confirm() accepted them all. The frame is marked dirty and the
  // window repainted.
  window->AuxFunctions = d.texts();
  window->FrameDirty = true;
  window->invalidate();
}

// ---- TvarparH ----

TvarparH::TvarparH(const std::vector<Target>& targets, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), targets_(targets) {
  // The bar deletes itself on close, so callers must not keep the returned pointer beyond that.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Variations des paramètres"));
  // The first chosen curve gives the values shown.
  std::array<double, 10> values{};
  const std::vector<GCCourbe*> cs = curves();
  for (int i = 0; i < 10; ++i) {
    double v = 0;
    // Values come from the first chosen curve. A text that does not evaluate, or no curve at all,
    // gives 0.
    if (!cs.empty() && evaluate(qs(cs.front()->Params[i]), v)) values[i] = v;
    StandardParam& b = bounds[i];
    b.Value = values[i];
    b.Step = StandardParams[i].Step;
    // The range is five times the size of the value on each side: a value of 2 gives -10 to 10,
    // and a value of 0 gives -5 to 5.
    b.Min = values[i] != 0 ? -5 * std::abs(values[i]) : -5;
    b.Max = values[i] != 0 ? 5 * std::abs(values[i]) : 5;
    // The starting values also become the start row of the automatic variation table.
    Families.Start[i] = number(values[i]);
  }
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 2, 4, 2);
  outer->setSpacing(2);
  auto* row = new QHBoxLayout;
  row->setSpacing(1);
  for (int i = 0; i < 10; ++i) {
    auto* e = new QLineEdit(number(values[i]), this);
    e->setFixedWidth(44);
    edits_[i] = e;
    auto* spins = new QVBoxLayout;
    spins->setSpacing(0);
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    up->setFixedSize(14, 11);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    down->setFixedSize(14, 11);
    spins->addWidget(up);
    spins->addWidget(down);
    const QString caption = QStringLiteral("a%1=%2").arg(i).arg(QLatin1Char(ParamLetter(i)));
    auto* minmax = new QPushButton(caption, this);
    minmax->setToolTip(QStringLiteral("Modifie Min Max et l'incrément."));
    minmax->setStatusTip(QStringLiteral("Modifie MinMax"));
    minmax->setFixedWidth(40);
    row->addWidget(minmax);
    row->addWidget(e);
    row->addLayout(spins);
    row->addSpacing(3);
    connect(up, &QToolButton::clicked, this, [this, i] { spin(i, true); });
    connect(down, &QToolButton::clicked, this, [this, i] { spin(i, false); });
    connect(e, &QLineEdit::returnPressed, this, [this, i] { enter(i); });
    // The caption button opens a small dialog for this parameter's range. The values are kept only
    // if they evaluate, min is not above max and the step is positive.
    connect(minmax, &QPushButton::clicked, this, [this, i] {
      QDialog d(this);
      d.setWindowTitle(QStringLiteral("Variations du paramètre a%1").arg(i));
      auto* form = new QFormLayout(&d);
      auto* lo = new QLineEdit(number(bounds[i].Min), &d);
      auto* hi = new QLineEdit(number(bounds[i].Max), &d);
      auto* st = new QLineEdit(number(bounds[i].Step), &d);
      form->addRow(QStringLiteral("Minimum :"), lo);
      form->addRow(QStringLiteral("Maximum :"), hi);
      form->addRow(QStringLiteral("Incrément :"), st);
      form->addRow(okCancel(&d));
      if (RunParamDialog(d) != QDialog::Accepted) return;
      double a, b, s;
      if (!evaluate(lo->text(), a) || !evaluate(hi->text(), b) || !evaluate(st->text(), s) || a > b || s <= 0) {
        ParamMessage(QStringLiteral("Valeurs incorrectes pour le paramètre a%1.").arg(i));
        return;
      }
      bounds[i].Min = a, bounds[i].Max = b, bounds[i].Step = s;
    });
  }
  outer->addLayout(row);
  auto* tools = new QHBoxLayout;
  tools->addWidget(new QLabel(QStringLiteral("Traces :"), this));
  traces_ = new QComboBox(this);
  traces_->addItems({QStringLiteral("Aucune"), QStringLiteral("Ephémères"), QStringLiteral("Définitives")});
  tools->addWidget(traces_);
  struct B {
    const char* caption;
    const char* hint;
  } defs[] = {{"Redessine", "Redessine toutes les courbes"},
              {"Auto", "Variation automatique des paramètres"},
              {"Presse-papier", "Copie les courbes dans le presse-papier"},
              {"Aide", "Aide sur Variations des paramètres"}};
  QPushButton* made[4];
  for (int k = 0; k < 4; ++k) {
    made[k] = new QPushButton(QString::fromUtf8(defs[k].caption), this);
    made[k]->setToolTip(QString::fromUtf8(defs[k].hint));
    tools->addWidget(made[k]);
  }
  // The caption from the table is replaced here.
  made[1]->setText(QStringLiteral("Var. auto"));
  connect(made[3], &QPushButton::clicked, this, [this] {
    TMainForm* m = nullptr;
    // Help uses the program folder of the first target window that has a main form, or the
    // executable's folder otherwise.
    for (const Target& t : targets_)
      if (t.window && (m = t.window->mainForm())) break;
    const QString folder = m ? m->ProgramFolder : QCoreApplication::applicationDirPath();
    if (const QString missing = OpenHelpTopic(folder, VariationBarHelpTopic); !missing.isEmpty())
      QMessageBox::information(this, QStringLiteral("Aide"), missing);
  });
  tools->addStretch();
  outer->addLayout(tools);
  connect(made[0], &QPushButton::clicked, this, [this] { redrawAll(); });
  connect(made[1], &QPushButton::clicked, this, [this] { runAutomatic(); });
  // Copies the surface of the first target window only.
  connect(made[2], &QPushButton::clicked, this, [this] {
    for (const Target& t : targets_)
      if (t.window) {
        QApplication::clipboard()->setImage(t.window->surfaceImage());
        break;
      }
  });
  // The windows' pen modes and frames come back when the bar closes.
  for (const Target& t : targets_) {
    bool seen = false;
    for (const auto& s : savedModes_) seen = seen || s.first == t.window;
    // One entry per window: bit 0 holds TraceMode and bit 1 the frame's RepereVisible flag.
    // TraceMode 1 with the frame shown gives 3; closeEvent unpacks these bits.
    if (!seen && t.window) savedModes_.push_back({t.window, t.window->TraceMode | (t.window->Frame().RepereVisible ? 2 : 0)});
  }
}

TvarparH::~TvarparH() = default;

std::vector<GCCourbe*> TvarparH::curves() const {
  std::vector<GCCourbe*> out;
  for (const Target& t : targets_)
    if (t.window)
      if (GCCourbe* c = t.window->Curves.lookup(t.number)) out.push_back(c);
  return out;
}

void TvarparH::spin(int i, bool up) {
  double v;
  // Unreadable text in the field falls back to the last value the bar applied, so one step always
  // starts from a number.
  if (!evaluate(edits_[i]->text(), v)) v = bounds[i].Value;
  // A copy of this parameter's bounds with the current value is passed to StepStandard, which
  // gives the stepped value.
  StandardParam p = bounds[i];
  p.Value = v;
  apply(i, StepStandard(p, up));
}

bool TvarparH::enter(int i) {
  double v;
  if (!evaluate(edits_[i]->text(), v)) {
    ParamMessage(QStringLiteral("Attention! Erreur de syntaxe dans a%1").arg(i));
    return false;
  }
  apply(i, v);
  return true;
}

// Used in the "definitive" trace mode before each change, so every step leaves the old curves
// drawn beside the new ones.
void TvarparH::duplicateTargets() {
  // Each chosen curve leaves a copy with its present values; derived copies
  // follow the copies of their mothers.
  std::vector<std::pair<GCCourbe*, GCCourbe*>> made;
  for (const Target& t : targets_) {
    if (!t.window) continue;
    GCCourbe* c = t.window->Curves.lookup(t.number);
    if (!c) continue;
    // Copying the points keeps the copy's picture without computing it again.
    std::unique_ptr<GCCourbe> copy = c->clone(t.window->nextCurveNumber(), t.window->number());
    if (!copy) continue;
    copy->Points = c->Points;
    made.push_back({c, t.window->addCurve(std::move(copy))});
  }
  for (auto& [original, copy] : made) {
    if (!copy || original->Mere1.empty()) continue;
    bool found = false;
    for (auto& [other, otherCopy] : made) {
      if (!otherCopy) continue;
      // A mother can be named by its number or by its Tampon text. If curve 7 has Mere1 "5" and
      // curve 5 was copied as 12, then the copy of 7 gets Mere1 "12".
      if (original->Mere1 == std::to_string(other->Numero)) {
        copy->Mere1 = std::to_string(otherCopy->Numero);
        found = true;
      } else if (original->Mere1 == other->Tampon) {
        copy->Mere1 = otherCopy->Tampon;
        found = true;
      }
    }
    // A derived curve whose mother was not among the chosen curves keeps the original link, and a
    // message is shown.
    if (!found) ParamMessage(QStringLiteral("Pb de mère !"));
  }
}

// Only shows the value and keeps it as the stepping base; nothing is recomputed or written to the
// globals. PushParameters uses it.
void TvarparH::showValue(int i, double value) {
  edits_[i]->setText(number(value));
  bounds[i].Value = value;
}

void TvarparH::apply(int i, double value) {
  edits_[i]->setText(number(value));
  bounds[i].Value = value;
  // The parameter table (F12) and the keys read this value: one value per parameter.
  StandardParams[i].Value = value;
  // The combo's index picks the trace mode: 0 none, 1 temporary traces (TraceMode 1), 2 lasting
  // copies (duplicateTargets, then TraceMode 0).
  const int mode = traces_->currentIndex();
  if (mode == 2) duplicateTargets();
  const std::string text = FormatReal(value);
  const std::vector<GCCourbe*> cs = curves();
  // Only the chosen curves take the new text. Other curves keep their own values until
  // PushParameters reaches them.
  for (GCCourbe* c : cs) c->Params[i] = text;
  for (const Target& t : targets_)
    if (t.window) t.window->TraceMode = mode == 1 ? 1 : 0;
  const std::set<const GCCourbe*> redo = CurvesToRecompute(cs, i, {});
  redrawWindows([&redo](const GCCourbe& c) { return redo.count(&c) != 0; });
}

void TvarparH::redrawWindows(const std::function<bool(const GCCourbe&)>& recompute) {
  std::vector<TForm1*> done;
  for (const Target& t : targets_) {
    // Several targets may share a window; each window is redrawn only once per change.
    if (!t.window || std::find(done.begin(), done.end(), t.window.data()) != done.end()) continue;
    done.push_back(t.window);
    t.window->redrawDoubleBuffer(recompute);
  }
  // The optional stepped callback runs after every redraw, including each step of an automatic
  // run.
  if (stepped) stepped();
}

void TvarparH::redrawAll() {
  // Clears the kept traces of every window the bar has touched and repaints them fully.
  for (const auto& [w, mode] : savedModes_)
    if (w) {
      w->TraceBitmap = QImage();
      w->invalidate();
    }
}

bool TvarparH::runAutomatic() {
  Tparaauto table(this);
  if (RunParamDialog(table) != QDialog::Accepted) return false;
  std::array<double, 10> start{}, step{};
  std::array<long long, 10> count{};
  long long total = 1;
  for (int i = 0; i < 10; ++i) {
    double m = 0;
    evaluate(Families.Start[i], start[i]);
    evaluate(Families.Step[i], step[i]);
    evaluate(Families.Max[i], m);
    // count is the number of steps after the start value: start 0, step 0.5 and max 2 give floor(4
    // + 1e-9) = 4, so five values. The small margin keeps a quotient such as 3.9999999 from losing
    // its last step. A non-positive step, or a max not above the start, gives a single value.
    count[i] = step[i] > 0 && m > start[i] ? static_cast<long long>(std::floor((m - start[i]) / step[i] + 1e-9)) : 0;
    total *= count[i] + 1;
    // Stopping the product as soon as it passes the limit keeps it far from overflowing long long.
    if (total > 100000) break;
  }
  // A run that would not end in reasonable time is refused outright.
  if (total > 100000) {
    ParamMessage(QStringLiteral("Trop de combinaisons : réduisez le tableau automatique."));
    return false;
  }
  std::array<long long, 10> k{};
  const std::vector<GCCourbe*> cs = curves();
  for (long long n = 0; n < total; ++n) {
    std::vector<int> changed;
    for (int i = 0; i < 10; ++i) {
      const double v = start[i] + static_cast<double>(k[i]) * step[i];
      edits_[i]->setText(number(v));
      bounds[i].Value = v;
      // Each combination is written to the field, the bounds and StandardParams, just as a manual
      // step would be.
      StandardParams[i].Value = v;
      const std::string text = FormatReal(v);
      for (GCCourbe* c : cs)
        if (c->Params[i] != text) {
          c->Params[i] = text;
          changed.push_back(i);
        }
    }
    std::set<const GCCourbe*> redo;
    // The set merges the curves each changed parameter needs, so a curve is computed once per
    // combination.
    for (int i : changed)
      for (const GCCourbe* c : CurvesToRecompute(cs, i, {})) redo.insert(c);
    redrawWindows([&redo](const GCCourbe& c) { return redo.count(&c) != 0; });
    // Lets the windows paint and the bar stay responsive between combinations.
    QCoreApplication::processEvents();
    // a9 varies fastest, a0 slowest.
    for (int i = 9; i >= 0; --i) {
      // Odometer step: the last index with steps left moves on, and the ones after it go back to
      // zero.
      if (++k[i] <= count[i]) break;
      k[i] = 0;
    }
  }
  return true;
}

void TvarparH::closeEvent(QCloseEvent* e) {
  for (const auto& [w, saved] : savedModes_)
    if (w) {
      // Puts back the pen mode and frame state saved when the bar opened, and clears the traces
      // the bar left.
      w->TraceMode = saved & 1;
      w->Frame().RepereVisible = (saved & 2) != 0;
      w->TraceBitmap = QImage();
      w->invalidate();
    }
  QWidget::closeEvent(e);
}

TvarparH* RunVariationBar(TForm1* window) {
  TMainForm* m = window->mainForm();
  QList<Tselectcrb::WindowEntry> others;
  // Maps a window number to its window. The calling window's own number, or the absence of a main
  // form, gives the calling window; an unknown number gives null.
  auto windowNumbered = [m, window](int n) -> TForm1* {
    if (!m || n == window->number()) return window;
    for (FrameWindow* f : m->openWindows())
      if (f->number() == n) return qobject_cast<TForm1*>(f);
    return nullptr;
  };
  if (m)
    for (FrameWindow* f : m->openWindows())
      if (f != window) others.push_back({f->number(), f->windowTitle()});
  auto lister = [windowNumbered](int n) {
    QStringList out;
    if (TForm1* w = windowNumbered(n))
      for (const std::string& l : w->Curves.listByKinds(EverythingKinds)) out << qs(l);
    return out;
  };
  Tselectcrb dialog(QStringLiteral("Variations des paramètres"), QStringLiteral("Désigner les courbes et/ou les régions"),
                    window->number(), others, lister, nullptr, m ? m->Settings.FormColour : 0xA0C9F1, window);
  // Nothing is created when the selection is cancelled, its source window is gone, or nothing was
  // selected.
  if (RunParamDialog(dialog) != QDialog::Accepted) return nullptr;
  TForm1* source = windowNumbered(dialog.sourceWindow());
  if (!source) return nullptr;
  std::vector<TvarparH::Target> targets;
  // Every target refers to the chosen source window and holds the curve number read from each
  // selected line.
  for (const QString& line : dialog.selected()) targets.push_back({source, CandidateNumber(ss(line))});
  if (targets.empty()) return nullptr;
  // The bar is a child of the calling window but a separate tool window.
  auto* bar = new TvarparH(targets, window);
  bar->show();
  return bar;
}

// ---- menu ----

void FillParameterMenu(TForm1* window, QMenu* menu) {
  menu->addAction(QStringLiteral("&Paramètres personnels"), window, [window] { RunPersonalParameters(window); });
  QAction* vary = menu->addAction(QStringLiteral("&Variation des paramètres"), window, [window] { RunVariationBar(window); });
  vary->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
  vary->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // Adding the action to the window as well makes Ctrl+P work while the window or its children
  // have focus, even with the menu closed.
  window->addAction(vary);
  QAction* table = menu->addAction(QStringLiteral("Voir / &Modifier les paramètres"), window, [window] { RunParameterTable(window); });
  table->setShortcut(QKeySequence(Qt::Key_F12));
  table->setShortcutContext(Qt::WidgetShortcut); // F12 itself is read by the window's keys
  menu->addAction(QStringLiteral("&Paramètres/Touches"), window, [] { ShowKeyList(); });
  menu->addAction(QStringLiteral("Fonctions au&xiliaires"), window, [window] { RunAuxiliaryFunctions(window); });
}
