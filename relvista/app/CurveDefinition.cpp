/*
 * Creates curves of a kind letter for a plot window. DefineCurve reserves a number and runs the
 * kind's definition dialog (point lists, implicit curves, or functions, chosen by the curve's
 * dynamic type). It then asks for a family of parameter sets, either from the manual table, the
 * automatic start/step/max table, or the curve's own parameters. Each set becomes a curve added to
 * the window and, when the session is recorded, to the curve history. The global Families tables
 * preset both family dialogs and change only when one is confirmed. EditCurve and DuplicateCurve
 * reuse the same dialog; a cancelled creation or copy gives back the reserved counter.
 */
#include "CurveDefinition.h"
#include "SteppedDomain.h"
#include "CurveOperations.h"

#include "CurveFamily.h"
#include "Formula.h"
#include "GCCourbe.h"
#include "NumberFormat.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TSaisieI.h"
#include "TSaisieL.h"
#include "TsaisieY.h"
#include "AreaCommands.h"
#include "GCComputedKinds.h"
#include "SequenceDefinition.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstring>

using namespace relvista;

// Kept for the whole run, so each family dialog opens with the values last confirmed.
FamilyTables Families;

// Every one of the 20 manual columns and the 30 automatic cells starts as "0", so each grid cell
// has text that evaluates.
FamilyTables::FamilyTables() {
  std::array<QString, 10> zero;
  zero.fill(QStringLiteral("0"));
  Manual.assign(20, zero);
  Start.fill(QStringLiteral("0"));
  Step.fill(QStringLiteral("0"));
  Max.fill(QStringLiteral("0"));
}

// Tests replace this to answer a dialog without showing it; by default it runs modally.
std::function<int(QDialog&)> RunCurveDialog = [](QDialog& d) { return d.exec(); };

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// A parameter row header, e.g. i=3 gives "a3=" followed by ParamLetter(3).
QString rowName(int i) { return QStringLiteral("a%1=%2").arg(i).arg(QLatin1Char(ParamLetter(i))); }

// Only the validity of the text matters. EvalFailed is cleared before evaluating so an earlier
// failure cannot count, and cleared again so this one does not leak into later evaluations.
bool evaluates(const QString& text) {
  EvalFailed = false;
  EvaluateConstantText(ss(text));
  const bool ok = !EvalFailed;
  EvalFailed = false;
  return ok;
}

QDialogButtonBox* okCancel(QDialog* d) {
  auto* box = new QDialogButtonBox(d);
  box->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
  box->addButton(QStringLiteral("&Confirmer"), QDialogButtonBox::AcceptRole)->setDefault(true);
  QObject::connect(box, &QDialogButtonBox::accepted, d, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
  return box;
}

void warn(QWidget* parent, const QString& m) { QMessageBox::warning(parent, QStringLiteral("Relvista"), m); }

} // namespace

// ---- Tparamanu ----

Tparamanu::Tparamanu(QWidget* parent) : QDialog(parent) {
  // Replaceable so tests can catch the warning instead of a message box.
  showMessage = [this](const QString& m) { warn(this, m); };
  setWindowTitle(QStringLiteral("Saisie manuelle des paramètres"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Nombre de courbes :"), this));
  count_ = new QSpinBox(this);
  // The upper bound matches the 20 columns of the grid and of Families.Manual.
  count_->setRange(1, 20);
  row->addWidget(count_);
  row->addStretch();
  layout->addLayout(row);
  grid_ = new QTableWidget(10, 20, this);
  QStringList rows;
  for (int i = 0; i < 10; ++i) rows << rowName(i);
  grid_->setVerticalHeaderLabels(rows);
  for (int c = 0; c < 20; ++c) {
    grid_->setHorizontalHeaderItem(c, new QTableWidgetItem(QStringLiteral("Courbe n°%1").arg(c + 1)));
    // Families.Manual always has 20 columns of 10, so every cell here gets a preset value.
    for (int i = 0; i < 10; ++i) grid_->setItem(i, c, new QTableWidgetItem(Families.Manual[c][i]));
  }
  grid_->setMinimumSize(560, 340);
  layout->addWidget(grid_);
  layout->addWidget(okCancel(this));
  // Columns at or beyond the chosen count are hidden but keep their text.
  auto showColumns = [this](int n) {
    for (int c = 0; c < 20; ++c) grid_->setColumnHidden(c, c >= n);
  };
  connect(count_, &QSpinBox::valueChanged, this, showColumns);
  count_->setValue(std::clamp(Families.ManualCount, 1, 20));
  // Called directly because setValue emits nothing when the value equals the spin box's initial 1,
  // which would leave columns 2 to 20 visible.
  showColumns(count_->value());
}

// Only the first count columns, trimmed, in column order.
std::vector<std::array<QString, 10>> Tparamanu::columns() const {
  std::vector<std::array<QString, 10>> out;
  for (int c = 0; c < count_->value(); ++c) {
    std::array<QString, 10> col;
    for (int i = 0; i < 10; ++i) col[i] = grid_->item(i, c)->text().trimmed();
    out.push_back(col);
  }
  return out;
}

// On acceptance, each visible cell must evaluate. The first bad one is reported and selected, and
// the dialog stays open.
void Tparamanu::done(int r) {
  if (r == QDialog::Accepted) {
    for (int c = 0; c < count_->value(); ++c)
      for (int i = 0; i < 10; ++i) {
        const QString t = grid_->item(i, c)->text().trimmed();
        if (!evaluates(t)) {
          showMessage(QStringLiteral("Valeur a%1=%2 incorrecte !").arg(i).arg(t));
          grid_->setCurrentCell(i, c);
          return;
        }
      }
    Families.ManualCount = count_->value();
    // All 20 columns are saved, hidden ones included, so they reappear when the count is raised
    // next time.
    for (int c = 0; c < 20; ++c)
      for (int i = 0; i < 10; ++i) Families.Manual[c][i] = grid_->item(i, c)->text().trimmed();
  }
  QDialog::done(r);
}

// ---- Tparaauto ----

Tparaauto::Tparaauto(QWidget* parent) : QDialog(parent) {
  showMessage = [this](const QString& m) { warn(this, m); };
  setWindowTitle(QStringLiteral("Saisie automatique des paramètres"));
  auto* layout = new QVBoxLayout(this);
  grid_ = new QTableWidget(10, 3, this);
  grid_->setHorizontalHeaderLabels(
      {QStringLiteral("Valeur initiale"), QStringLiteral("Incrément"), QStringLiteral("Valeur maximale")});
  QStringList rows;
  for (int i = 0; i < 10; ++i) {
    rows << rowName(i);
    grid_->setItem(i, 0, new QTableWidgetItem(Families.Start[i]));
    grid_->setItem(i, 1, new QTableWidgetItem(Families.Step[i]));
    grid_->setItem(i, 2, new QTableWidgetItem(Families.Max[i]));
  }
  grid_->setVerticalHeaderLabels(rows);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid_->setMinimumSize(460, 340);
  layout->addWidget(grid_);
  layout->addWidget(okCancel(this));
}

void Tparaauto::done(int r) {
  if (r == QDialog::Accepted) {
    // Message pieces per column, e.g. a bad increment in row 3 gives "Valeur de l'incrément de a3
    // = … incorrecte !".
    static const char* const what[] = {"a", "de l'incrément de a", "maximale de a"};
    for (int i = 0; i < 10; ++i)
      for (int c = 0; c < 3; ++c) {
        const QString t = grid_->item(i, c)->text().trimmed();
        if (!evaluates(t)) {
          showMessage(QStringLiteral("Valeur ") + QString::fromUtf8(what[c]) + QString::number(i) +
                      QStringLiteral(" = ") + t + QStringLiteral(" incorrecte !"));
          grid_->setCurrentCell(i, c);
          return;
        }
      }
    // Stored only after all 30 cells were checked, so Families never holds text that fails to
    // evaluate.
    for (int i = 0; i < 10; ++i) {
      Families.Start[i] = grid_->item(i, 0)->text().trimmed();
      Families.Step[i] = grid_->item(i, 1)->text().trimmed();
      Families.Max[i] = grid_->item(i, 2)->text().trimmed();
    }
  }
  QDialog::done(r);
}

// ---- commands ----

namespace {

// Does nothing without a main form or when session recording is off.
void appendHistory(TForm1* w, const GCCourbe& c) {
  TMainForm* m = w->mainForm();
  if (!m || !m->Options.SessionRecording) return;
  std::vector<std::string> lines;
  c.describe(lines);
  for (const auto& l : lines) m->CurveHistory << qs(l);
}

// The parameter sets of the family the dialog asked for; empty when cancelled.
bool familySets(TForm1* w, FamilyChoice choice, const std::array<std::string, 10>& own,
                std::vector<std::array<std::string, 10>>& sets) {
  // Without a family, the single set is the curve's own parameters.
  sets.clear();
  if (choice == FamilyChoice::None) {
    sets.push_back(own);
    return true;
  }
  if (choice == FamilyChoice::Manual) {
    Tparamanu d(w);
    if (RunCurveDialog(d) != QDialog::Accepted) return false;
    for (const auto& col : d.columns()) {
      std::array<std::string, 10> s;
      for (int i = 0; i < 10; ++i) s[i] = ss(col[i]);
      sets.push_back(s);
    }
    return true;
  }
  // Every choice other than None and Manual takes the automatic table.
  Tparaauto d(w);
  if (RunCurveDialog(d) != QDialog::Accepted) return false;
  AutoFamily f;
  for (int i = 0; i < 10; ++i) {
    // Reads the texts Tparaauto::done just stored and validated, not the grid.
    f.Start[i] = EvaluateConstantText(ss(Families.Start[i]));
    f.Step[i] = EvaluateConstantText(ss(Families.Step[i]));
    f.Max[i] = EvaluateConstantText(ss(Families.Max[i]));
  }
  // Clears the flag the evaluations above may have left before computing the family.
  EvalFailed = false;
  f.compute();
  // A negative size means the family would exceed MaxFamilyMembers; nothing is added.
  if (f.Size < 0) {
    w->showMessage(QStringLiteral("Famille trop nombreuse : plus de %1 courbes. Réduisez les écarts ou augmentez les "
                                  "incréments.")
                       .arg(MaxFamilyMembers));
    return false;
  }
  for (long long k = 0; k < f.Size; ++k) {
    const auto v = f.member(k);
    std::array<std::string, 10> s;
    // Parameters are kept as text, so each member's values are formatted back with FormatGeneral.
    for (int i = 0; i < 10; ++i) s[i] = FormatRealAs(FormatGeneral, v[i]);
    sets.push_back(s);
  }
  return true;
}

} // namespace

// Entry for callers outside this file, who pass the choice as an int.
bool FamilyParameterSets(TForm1* w, int choice, const std::array<std::string, 10>& own,
                         std::vector<std::array<std::string, 10>>& sets) {
  return familySets(w, static_cast<FamilyChoice>(choice), own, sets);
}

namespace {

// Kinds whose family members are copies of the filled curve, which is then discarded.
bool templateKind(char kind) { return kind == 'B' || kind == 'C' || kind == 'W' || kind == 'L'; }

// The definition dialog of the kind, run on the curve. False when cancelled;
// otherwise the curve holds the fields and `family` the family asked for.
bool runDialog(TForm1* w, GCCourbe& c, bool creation, FamilyChoice& family) {
  // Empty without a main form; only the function dialog uses it.
  const QString work = w->mainForm() ? w->mainForm()->TempFolder : QString();
  auto tell = [w](const QString& t) { w->showMessage(t); };
  if (templateKind(c.Type)) {
    // Typed point lists are working data files: this process's own folder (the window file carries them).
    TSaisieL dialog(c, creation, w->mainForm() ? w->mainForm()->WorkFolder : QString(), w);
    dialog.showMessage = tell;
    if (RunCurveDialog(dialog) != QDialog::Accepted) return false;
    dialog.takeValues(c);
    family = dialog.family();
    return true;
  }
  // Implicit curves get their own dialog, told whether the argument axis is logarithmic in this
  // frame.
  if (auto* i = dynamic_cast<GCI*>(&c)) {
    TSaisieI dialog(*i, creation, w);
    dialog.showMessage = tell;
    dialog.LogArgumentAxis = ArgumentAxisIsLog(c.Type, w->Frame());
    if (RunCurveDialog(dialog) != QDialog::Accepted) return false;
    dialog.takeValues(*i);
    family = dialog.family();
    return true;
  }
  auto* y = dynamic_cast<GCY*>(&c);
  // A curve that is none of the three dialog types is treated as cancelled.
  if (!y) return false;
  TsaisieY dialog(*y, creation, w);
  dialog.showMessage = tell;
  dialog.WorkFolder = work;
  dialog.LogArgumentAxis = ArgumentAxisIsLog(c.Type, w->Frame());
  if (RunCurveDialog(dialog) != QDialog::Accepted) return false;
  dialog.takeValues(*y);
  family = dialog.family();
  return true;
}

// The window takes ownership; the returned pointer is the curve as stored there.
GCCourbe* addMember(TForm1* w, std::unique_ptr<GCCourbe> c) {
  GCCourbe* added = w->addCurve(std::move(c));
  appendHistory(w, *added);
  return added;
}

} // namespace

const char* const DefinableKinds = "BCDEHIJLPRSTWXY";

bool DefineCurve(TForm1* w, char kind, int subType) {
  // The kind 0 test is needed because strchr also finds the string's terminating zero.
  if (!w || !kind || !std::strchr(DefinableKinds, kind)) return false;
  TMainForm* m = w->mainForm();
  // Reserves a number; takeBack lowers the main form's CurveCounter again when nothing gets
  // created.
  const int number = w->nextCurveNumber();
  auto takeBack = [m] {
    if (m) --m->CurveCounter;
  };
  std::unique_ptr<GCCourbe> curve = CreateCurve(kind, number, w->number());
  // Only implicit curves keep the menu's subtype (1 line, 2 conic, 0 others).
  curve->SousType = static_cast<std::uint8_t>(kind == 'I' ? subType : 0);
  const GCRepere& f = w->Frame();
  if (auto* y = dynamic_cast<GCY*>(curve.get())) {
    // Functions of x start over the visible x range, x=f(y) and implicit curves over y.
    if (kind == 'X' || kind == 'I') y->Debut = f.GrV.XinfTexte, y->Fin = f.GrV.XsupTexte;
    else if (kind != 'T' && kind != 'P') y->Debut = f.GrH.XinfTexte, y->Fin = f.GrH.XsupTexte;
  }
  if (auto* g = dynamic_cast<GCC*>(curve.get())) g->Reglage1 = "0", g->Reglage2 = "0.1";
  FamilyChoice choice = FamilyChoice::None;
  std::vector<std::array<std::string, 10>> sets;
  // Order matters: the family dialog opens only after the definition dialog is confirmed, and an
  // empty set list also counts as cancelled.
  if (!runDialog(w, *curve, true, choice) || !familySets(w, choice, curve->Params, sets) || sets.empty()) {
    // The curve goes, and with it the name it had reserved.
    curve.reset();
    takeBack();
    return false;
  }
  // Member k=0 keeps the name, k=2 becomes name + "_2".
  const std::string base = curve->Nom;
  auto memberName = [&base](std::size_t k) { return k == 0 ? base : base + "_" + std::to_string(k); };
  // The filled curve serves only as a template. Its name is cleared so the first clone can take
  // it, and it is destroyed when the function returns.
  if (templateKind(kind)) {
    // Every member is a copy of the filled curve, under a number of its own.
    curve->setName(std::string()); // the template gives its name to the first member
    for (std::size_t k = 0; k < sets.size(); ++k) {
      auto member = curve->clone(w->nextCurveNumber(), w->number());
      member->Params = sets[k];
      member->setName(memberName(k));
      addMember(w, std::move(member));
    }
  } else if (kind == 'H') {
    // A phase portrait per member: 33 orbits spread over the frame's bounds.
    const double xmin = f.GrH.Xinf, xmax = f.GrH.Xsup, ymin = f.GrV.Xinf, ymax = f.GrV.Xsup;
    // Counts orbits across all members, so names stay distinct: set 0 gives name, name_1 …
    // name_32, and set 1 continues at name_33.
    std::size_t index = 0;
    GCCourbe* firstOrbit = nullptr;
    for (std::size_t k = 0; k < sets.size(); ++k)
      for (int i = 1; i <= 11; ++i)
        for (int j = -1; j <= 1; ++j) {
          // The first orbit is the filled curve itself. Later ones are clones of that orbit as
          // added to the window, because `curve` is empty after the move.
          std::unique_ptr<GCCourbe> orbit =
              firstOrbit ? firstOrbit->clone(w->nextCurveNumber(), w->number()) : std::move(curve);
          auto* h = dynamic_cast<GCRS*>(orbit.get());
          h->Params = sets[k];
          // Yo steps over i/11 of the vertical range, reaching ymax at i=11. Xo is the midpoint
          // for j=0. For j=±1 it is (11∓(11−2i))/22 of the width: i=1 gives 2/22 and 20/22, and
          // i=11 gives xmax and xmin.
          h->Yo = ymin + (ymax - ymin) * i / 11.0;
          h->Xo = xmin + (xmax - xmin) * ((11.0 - 2.0 * i) * j + 11.0) / 22.0;
          h->setName(memberName(index++));
          GCCourbe* added = addMember(w, std::move(orbit));
          if (!firstOrbit) firstOrbit = added;
        }
  } else {
    // The curve itself is the first member; the others clone it after it is added.
    curve->Params = sets[0];
    GCCourbe* firstMember = addMember(w, std::move(curve));
    for (std::size_t k = 1; k < sets.size(); ++k) {
      auto member = firstMember->clone(w->nextCurveNumber(), w->number());
      member->Params = sets[k];
      member->setName(memberName(k));
      addMember(w, std::move(member));
    }
  }
  w->invalidate();
  return true;
}

bool EditCurve(TForm1* w, GCCourbe* c) {
  // Sequences and operation curves (U, Q, O) have their own editors and are checked before the
  // null test; the dynamic_cast yields null for a null curve.
  if (auto* n = dynamic_cast<GCN*>(c)) return EditSequence(w, n);
  if (c && (c->Type == 'U' || c->Type == 'Q' || c->Type == 'O')) return EditOperationCurve(w, c);
  if (!w || !c) return false;
  // Also allows G, which cannot be defined here, but only for curves computed here.
  const bool editable = std::strchr("BCDEGHIJLPRSTWXY", c->Type) != nullptr && c->computesHere();
  if (!editable) return false;
  FamilyChoice ignored;
  if (!runDialog(w, *c, false, ignored)) return false;
  // Clearing the points of the curve and of its derived curves makes them recompute with the new
  // fields.
  c->Selected = 0;
  c->Points.clear();
  for (GCCourbe* d : c->Derivees) d->Points.clear();
  w->invalidate();
  return true;
}

GCCourbe* DuplicateCurve(TForm1* w, GCCourbe* c) {
  if (!w || !c) return nullptr;
  TMainForm* m = w->mainForm();
  // The clone takes the next number at once, which is why a cancellation must give it back.
  std::unique_ptr<GCCourbe> copy = c->clone(w->nextCurveNumber(), w->number());
  // The copy is added only once its own dialog is confirmed; kinds without a
  // dialog here are copied as they are.
  if (std::strchr("BCDEGHIJLPRSTWXY", c->Type) && copy->computesHere()) {
    FamilyChoice ignored;
    if (!runDialog(w, *copy, false, ignored)) {
      copy.reset();
      if (m) --m->CurveCounter;
      return nullptr;
    }
  }
  GCCourbe* added = addMember(w, std::move(copy));
  w->invalidate();
  return added;
}

void FillDefineMenu(TForm1* w, QMenu* menu) {
  // The connected lambda copies w, kind and subType because it outlives this function.
  auto add = [&](QMenu* into, const QString& caption, char kind, int subType = 0) {
    QAction* a = into->addAction(caption);
    QObject::connect(a, &QAction::triggered, w, [w, kind, subType] { DefineCurve(w, kind, subType); });
    return a;
  };
  add(menu, QStringLiteral("&B : Courbe de Bézier"), 'B');
  add(menu, QStringLiteral("&C : Chronique"), 'C');
  add(menu, QStringLiteral("&D : Dérivée"), 'D');
  add(menu, QStringLiteral("&E : Equation diff. d'ordre n"), 'E');
  add(menu, QStringLiteral("&H : Système d'équa. diff. du 1er ordre"), 'H');
  QMenu* implicit = menu->addMenu(QStringLiteral("&I : Implicite f(x,y)=0"));
  add(implicit, QStringLiteral("&Droite  Ax+By+C=0"), 'I', 1);
  add(implicit, QStringLiteral("&Conique"), 'I', 2);
  add(implicit, QStringLiteral("&Autres"), 'I', 0);
  add(menu, QStringLiteral("&J : Intégrale"), 'J');
  add(menu, QStringLiteral("&L : Liste (nuage) de points"), 'L');
  QMenu* seq = menu->addMenu(QStringLiteral("&N : Suites et récurrence"));
  // Sequence entries go to DefineSequence with their subtype, 1 to 4.
  auto sequence = [&](QMenu* into, const QString& caption, int sub) {
    QObject::connect(into->addAction(caption), &QAction::triggered, w, [w, sub] { DefineSequence(w, sub); });
  };
  sequence(seq, QStringLiteral("&Suites Un=f(n)"), 1);
  sequence(seq, QStringLiteral("&Récurrence Un+1=f(n,Un)"), 2);
  sequence(seq, QStringLiteral("\"&Escargot\" Un+1=f(Un)"), 3);
  QMenu* sys = seq->addMenu(QStringLiteral("S&ystème (Xn+1,Yn+1)=F(Xn,Yn)"));
  sequence(sys, QStringLiteral("&Suites de points"), 4);
  // The Julia and Mandelbrot entries join the point-sequence system submenu.
  FillProcessItems(w, sys);
  add(menu, QStringLiteral("&P : Polaire [rho=f(t) ; theta=g(t)]"), 'P');
  add(menu, QStringLiteral("&R : Périodique"), 'R');
  add(menu, QStringLiteral("&S : Série de fonctions"), 'S');
  add(menu, QStringLiteral("&T : Forme paramétrique [x=f(t) ; y=g(t)]"), 'T');
  add(menu, QStringLiteral("&W : Courbe B-Spline"), 'W');
  add(menu, QStringLiteral("&X : Cartésienne x=f(y)"), 'X');
  add(menu, QStringLiteral("&Y : Cartésienne y=f(x)"), 'Y');
}
