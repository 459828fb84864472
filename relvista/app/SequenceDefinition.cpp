/*
 * Converts between a sequence curve and the process dialog's record, and runs that dialog to
 * create or change sequences. SequenceDefinition copies a curve's fields into a DynDefinition, and
 * ApplySequenceDefinition writes them back, clamping the sub-type to 1–6 and evaluating the start
 * values and iteration counts. DefineSequence fills a template curve with default formulas for its
 * sub-type, runs the dialog, then adds one clone per parameter set of the chosen family.
 * EditSequence applies the dialog to an existing curve and clears its points and those of its
 * derived curves. Each constant evaluation clears EvalFailed before and after.
 */
#include "SequenceDefinition.h"

#include "CurveDefinition.h"
#include "CurveState.h"
#include "GCComputedKinds.h"
#include "GCCourbe.h"
#include "TForm1.h"
#include "TMainForm.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QSpinBox>
#include <QTableWidget>
#include <cmath>
#include <cstring>

using namespace relvista;

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }

// Clearing EvalFailed before and after keeps a bad count text from leaving a failure flag behind.
// A non-finite value gives 0; otherwise the value is truncated and clamped to [0, 2147483647], so
// "12.7" gives 12 and "-3" gives 0.
int iterationValue(const std::string& text) {
  EvalFailed = false;
  const double v = EvaluateConstantText(text);
  EvalFailed = false;
  return std::isfinite(v) ? static_cast<int>(std::clamp(std::trunc(v), 0.0, 2147483647.0)) : 0;
}

// Falls back to the executable's folder when the window is null or has no main form.
QString programFolder(TForm1* w) {
  if (TMainForm* m = w ? w->mainForm() : nullptr) return m->ProgramFolder;
  return QCoreApplication::applicationDirPath();
}
} // namespace

DynDefinition SequenceDefinition(const GCN& c) {
  DynDefinition d;
  d.Target = DynTarget::Sequence;
  // The clamp lets an out-of-range stored sub-type still map to one of the dialog's six layouts.
  d.SousType = std::clamp<int>(c.SousType, 1, 6);
  d.Nom = c.Nom;
  // Sub-types 1 and 2 keep "n" as their first label and the formula as the second.
  d.Formule1 = d.SousType <= 2 ? c.Libelle2 : c.Libelle1;
  // Only sub-types 4 to 6 carry a second formula; the others get an empty one.
  d.Formule2 = d.SousType >= 4 ? c.Libelle2 : std::string();
  d.Xo = c.XoTexte;
  d.Yo = c.YoTexte;
  // Debut and Fin are the stored numbers as text, and Iterations repeats Fin.
  d.Debut = std::to_string(c.PremiereIteration);
  d.Fin = std::to_string(c.NbIterations);
  d.Iterations = d.Fin;
  d.Params = c.Params;
  d.Epaisseur = c.Epaisseur;
  d.Style = c.Style;
  d.ModePoint = c.ModePoint;
  d.Couleur = c.Couleur;
  d.Connecte = c.Connecte;
  d.Baton = c.Baton;
  d.MarkerShape = c.Point.Forme;
  d.MarkerSize = c.Point.Epaisseur;
  d.MarkerFilled = c.Point.Rempli;
  d.MarkerColour = c.Point.Couleur;
  return d;
}

void ApplySequenceDefinition(const DynDefinition& d, GCN& c) {
  // Clamped again because the record may hold any int after the dialog.
  c.SousType = static_cast<std::uint8_t>(std::clamp(d.SousType, 1, 6));
  // An empty name keeps the old one, and the same name skips setName.
  if (!d.Nom.empty() && d.Nom != c.Nom) c.setName(d.Nom);
  const int sub = c.SousType;
  c.XoTexte = d.Xo;
  // Only sub-types 2 and 4 to 6 keep their Yo text; sub-types 1 and 3 get "0".
  c.YoTexte = sub == 2 || sub >= 4 ? d.Yo : std::string("0");
  EvalFailed = false;
  c.Xo = EvaluateConstantText(c.XoTexte);
  c.Yo = EvaluateConstantText(c.YoTexte);
  EvalFailed = false;
  c.PremiereIteration = iterationValue(d.Debut);
  c.NbIterations = iterationValue(d.Fin);
  c.Epaisseur = d.Epaisseur;
  c.Style = static_cast<std::uint8_t>(d.Style);
  c.ModePoint = static_cast<std::uint8_t>(d.ModePoint);
  c.Couleur = d.Couleur;
  c.Connecte = d.Connecte;
  c.Baton = d.Baton;
  c.Point.Forme = static_cast<std::uint8_t>(d.MarkerShape);
  c.Point.Epaisseur = d.MarkerSize;
  c.Point.Rempli = static_cast<std::uint8_t>(d.MarkerFilled);
  c.Point.Couleur = d.MarkerColour;
  // Mirrors the reading in SequenceDefinition: sub-types 1 and 2 get "n" and the formula, sub-type
  // 3 gets the formula twice, sub-types 4 to 6 get both formulas.
  if (sub <= 2) c.setLabels("n", d.Formule1);
  else if (sub == 3) c.setLabels(d.Formule1, d.Formule1);
  else c.setLabels(d.Formule1, d.Formule2);
}

void WireExistingProcesses(TsaisPrDyn& dialog) {
  // Lists each curve of kind N with sub-type 4 or more as "name : first ; second", with both
  // formulas for the dialog to take over.
  dialog.existingSystems = [] {
    std::vector<ExistingFormulas> out;
    for (GCCourbe* c : CurveState.AllCurves)
      if (c->Type == 'N' && c->SousType >= 4)
        out.push_back({qs(c->Nom) + QStringLiteral(" : ") + qs(c->Libelle1) + QStringLiteral(" ; ") + qs(c->Libelle2),
                       qs(c->Libelle1), qs(c->Libelle2)});
    return out;
  };
  dialog.existingCurveNames = [] {
    QStringList out;
    for (GCCourbe* c : CurveState.AllCurves)
      if (std::strchr("DEHIJNPRSTXY", c->Type)) out << qs(c->Nom);
    return out;
  };
  dialog.existingAreas = ExistingProcessAreas;
}

bool EditOwnParameters(QWidget* parent, std::array<std::string, 10>& params) {
  // The family tables stay as they were: these values belong to one curve.
  const FamilyTables saved = Families;
  Tparamanu d(parent);
  // A single column, locked, since only one set of values belongs to the curve.
  d.count()->setValue(1);
  d.count()->setEnabled(false);
  d.grid()->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Valeurs des paramètres")));
  // Rows 0 to 9 of the first column take the ten values.
  for (int i = 0; i < 10; ++i) d.grid()->item(i, 0)->setText(qs(params[i]));
  const bool ok = RunCurveDialog(d) == QDialog::Accepted;
  if (ok) {
    const auto cols = d.columns();
    for (int i = 0; i < 10; ++i) params[i] = cols[0][i].toStdString();
  }
  Families = saved;
  return ok;
}

bool DefineSequence(TForm1* w, int subType) {
  // Only sub-types 1 to 4 can be created here; any other value, or a null window, adds nothing.
  if (!w || subType < 1 || subType > 4) return false;
  TMainForm* m = w->mainForm();
  // A new sequence starts its manual parameter table from zeros.
  for (auto& column : Families.Manual) column.fill(QStringLiteral("0"));
  const int number = w->nextCurveNumber();
  auto tmpl = std::make_unique<GCN>('N', number, w->number());
  tmpl->SousType = static_cast<std::uint8_t>(subType);
  DynDefinition def = SequenceDefinition(*tmpl);
  // Defaults per sub-type: 1 gives "1/n" with Xo "1", 2 gives "x/2+1" with Xo "0", 3 gives
  // "cos(x)" with Xo "1", 4 gives "y" and "-x" with Xo "0" and Yo "1".
  def.Formule1 = subType == 1 ? "1/n" : subType == 2 ? "x/2+1" : subType == 3 ? "cos(x)" : "y";
  def.Formule2 = subType >= 4 ? "-x" : "";
  def.Xo = subType == 3 ? "1" : subType == 1 ? "1" : "0";
  def.Yo = subType >= 4 ? "1" : "0";
  TsaisPrDyn dialog(def, true, programFolder(w), w);
  dialog.showMessage = [w](const QString& t) { w->showMessage(t); };
  WireExistingProcesses(dialog);
  if (RunCurveDialog(dialog) != QDialog::Accepted) {
    tmpl.reset();
    // Decrementing CurveCounter gives back the number taken at the start for the template.
    if (m) --m->CurveCounter;
    return false;
  }
  dialog.takeValues(def);
  ApplySequenceDefinition(def, *tmpl);
  std::vector<std::array<std::string, 10>> sets;
  // FamilyParameterSets yields one parameter set per family member; a failure or an empty result
  // drops the template like a cancel.
  if (!FamilyParameterSets(w, static_cast<int>(dialog.family()), tmpl->Params, sets) || sets.empty()) {
    tmpl.reset();
    if (m) --m->CurveCounter;
    return false;
  }
  // Each member is a new curve copied from the definition, which then goes.
  for (const auto& s : sets) {
    auto member = tmpl->clone(w->nextCurveNumber(), w->number());
    member->Params = s;
    w->addCurve(std::move(member));
  }
  // The template only serves as a pattern and is never added to the window.
  tmpl.reset();
  w->invalidate();
  return true;
}

bool EditSequence(TForm1* w, GCN* c) {
  if (!w || !c) return false;
  DynDefinition def = SequenceDefinition(*c);
  TsaisPrDyn dialog(def, false, programFolder(w), w);
  dialog.showMessage = [w](const QString& t) { w->showMessage(t); };
  WireExistingProcesses(dialog);
  if (RunCurveDialog(dialog) != QDialog::Accepted) return false;
  dialog.takeValues(def);
  // For a manual family the curve's own ten parameters are edited next, and cancelling them drops
  // the first dialog's changes too.
  if (dialog.family() == FamilyChoice::Manual && !EditOwnParameters(w, def.Params)) return false;
  ApplySequenceDefinition(def, *c);
  c->Params = def.Params;
  // Selected is reset and all points are dropped, the curve's and those of its derived curves, so
  // that no point of the old definition remains.
  c->Selected = 0;
  c->Points.clear();
  for (GCCourbe* d : c->Derivees) d->Points.clear();
  w->invalidate();
  return true;
}
