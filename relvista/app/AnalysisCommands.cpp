/*
 * Runs a plot window's analysis commands. Each command shows its dialogs through
 * RunAnalysisDialog, then adds computed curves to the window or, for the Fourier transform, to new
 * windows. DesignateCurves drives the curve selection dialog: it can list the curves of any open
 * window through windowNumbered, and it maps each chosen line back to a curve by its number. The
 * regression, special points and value table commands call surfaceImage before they read a curve's
 * points, because recordsOf takes the points kept from the last computation and reads the points
 * file only when none are kept.
 */
#include "AnalysisCommands.h"

#include "FrenchFileDialog.h"
#include "AnalysisDialogs.h"
#include "AnalysisSetup.h"
#include "CurveState.h"
#include "Formula.h"
#include "Fourier.h"
#include "GCDessin.h"
#include "ModelMessages.h"
#include "NumberFormat.h"
#include "PlotDialogs.h"
#include "TEchant.h"
#include "TForm1.h"
#include "TMainForm.h"

#include <QFileInfo>
#include <QLineEdit>

using namespace relvista;

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}
std::string ss(const QString& s) {
  return s.toStdString();
}

// Without a main form, or when n is the current window's own number, the current window is
// returned. Otherwise the open windows are searched. The result is null when no open window has
// that number or the one found is not a TForm1.
TForm1* windowNumbered(TForm1* current, int n) {
  TMainForm* m = current->mainForm();
  if (!m || n == current->number()) return current;
  for (FrameWindow* f : m->openWindows())
    if (f->number() == n) return qobject_cast<TForm1*>(f);
  return nullptr;
}

// The records a curve drew: those kept from its last computation, else its
// points file. False when neither exists.
bool recordsOf(const GCCourbe& c, std::vector<PointRecord>& out) {
  // The points file is read only when the copied points are empty, so kept points always win over
  // the file.
  out = c.Points;
  if (!out.empty()) return true;
  return ReadPointsFile(c.FichierPoints, out);
}

} // namespace

// Closing the dialog any way other than accepting counts as a cancel.
std::function<bool(QDialog&)> RunAnalysisDialog = [](QDialog& d) {
  return d.exec() == QDialog::Accepted;
};

std::function<QString(QWidget*, const QString&)> AskSaveFileName = [](QWidget* parent,
                                                                      const QString& filter) {
  return frenchSaveFileName(parent, QStringLiteral("Enregistrer"), QString(), filter);
};

std::vector<GCCourbe*> DesignateCurves(TForm1* w, const QString& title, const QString& prompt) {
  std::vector<GCCourbe*> out;
  TMainForm* m = w->mainForm();
  // Every open window except w is offered as a source, by its number and title.
  QList<Tselectcrb::WindowEntry> others;
  if (m)
    for (FrameWindow* f : m->openWindows())
      if (f != w) others.append({f->number(), f->windowTitle()});
  // The dialog calls this with a window number to fill its list of curves. A number that matches
  // no window gives an empty list.
  auto lister = [w](int n) {
    QStringList lines;
    if (TForm1* f = windowNumbered(w, n))
      for (const std::string& l : f->Curves.listByKinds(AllCurveKinds))
        lines << qs(l);
    return lines;
  };
  Tselectcrb dialog(title, prompt, w->number(), others, lister, nullptr,
                    m ? m->Settings.FormColour : 0xA0C9F1, w);
  if (!RunAnalysisDialog(dialog)) return out;
  TForm1* source = windowNumbered(w, dialog.sourceWindow());
  if (!source) return out;
  for (const QString& line : dialog.selected())
    if (GCCourbe* c = source->Curves.find(CandidateNumber(ss(line)))) out.push_back(c);
  return out;
}

void RunRegressions(TForm1* w) {
  TRegPoly dialog(w);
  if (!RunAnalysisDialog(dialog)) return;
  const std::vector<int> models = dialog.chosenModels();
  const RegressionSettings settings = dialog.settings();
  // This check runs only after the dialog was confirmed, so confirming with no model ticked ends
  // the command before the curves are asked for.
  if (models.empty()) return;
  const auto mothers = DesignateCurves(w, QStringLiteral("Sélection des courbes"),
                                       QStringLiteral("Désigner les courbes"));
  if (mothers.empty()) return;
  w->surfaceImage(); // the mothers' points are those of the last paint
  std::vector<GCCourbe*> added;
  // Each mother gives one new curve per chosen model: two mothers with models {1, 6} add four
  // curves. A mother without records stops the loop with a message, and the curves already added
  // for earlier mothers stay.
  for (GCCourbe* mother : mothers) {
    std::vector<PointRecord> records;
    if (!recordsOf(*mother, records)) {
      w->showMessage(qs(mother->FichierPoints) + QStringLiteral(" : Fichier introuvable!"));
      break;
    }
    for (int model : models)
      added.push_back(w->addCurve(MakeRegressionCurve(*mother, records, model, settings,
                                                      w->nextCurveNumber(), w->number())));
  }
  // This repaint computes the new curves, so their regression results can be read below. Only a
  // fit ending in RegressionOk gets its formula as a label.
  w->surfaceImage();
  // Each regression curve shows its fitted formula once it is computed.
  for (GCCourbe* c : added)
    if (auto* op = dynamic_cast<GCOperUnaire*>(c); op && op->regression().error == RegressionOk)
      op->Libelle2 = op->regression().formula;
  w->invalidate();
}

void RunFourierTransform(TForm1* w) {
  GCCourbe* mother = w->Curves.chooseByKinds(AllCurveKinds);
  if (!mother) return;
  TMainForm* m = w->mainForm();
  // The auxiliary functions are copied once, so every spectrum window gets the same set.
  const auto aux = w->AuxFunctions;
  mother->evaluateParams();
  TcoefEchn dialog(w);
  if (!RunAnalysisDialog(dialog)) return;
  const FourierChoice choice = dialog.choice();
  const std::vector<int> parts = dialog.chosenParts();
  // The counter goes up once per confirmed transform, however many parts are drawn.
  ++FourierTransformCounter;
  if (m) GCOperUnaire::SpectrumFolder = ss(m->writableFolder());
  double df = 0, f0 = 0;
  // SpectrumFrequencies fills df and f0 from the choice. The horizontal axis then runs from f0 to
  // −f0, starting at f0 with a first step of −f0 and a second step of df.
  SpectrumFrequencies(choice, df, f0);
  // Each chosen part opens its own window. The loop stops without a main form, or when the new
  // window is not a TForm1; windows already made are kept.
  for (int part : parts) {
    if (!m) return;
    auto* target = qobject_cast<TForm1*>(m->newWindow());
    if (!target) return;
    const SpectrumPartLook& look = SpectrumPartLookOf(part);
    target->setWindowTitle(QString::number(target->number()) + QStringLiteral(" : TFD - ") +
                           QString::fromUtf8(look.description));
    target->AuxFunctions = aux;
    target->addCurve(
        MakeSpectrumCurve(*mother, choice, part, target->nextCurveNumber(), target->number()));
    GCRepere& f = target->Frame();
    f.GrH.setBounds(FormatReal(f0), FormatReal(-f0));
    f.GrH.Debut = FormatReal(f0);
    f.GrH.Pas1 = FormatReal(-f0);
    f.GrH.Pas2 = FormatReal(df);
    f.GrV.setBounds(look.lower, look.upper);
    f.GrV.Debut = look.lower;
    f.GrV.Pas1 = look.step;
    f.GrV.Pas2 = "0";
    f.resize(f.LargeurClient, f.HauteurClient);
    target->invalidate();
    target->adjustOrdinates();
  }
}

void RunSpecialPoints(TForm1* w) {
  const auto mothers = DesignateCurves(w, QStringLiteral("Sélection des courbes"),
                                       QStringLiteral("Désigner les courbes"));
  if (mothers.empty()) return;
  TPPtip dialog(w);
  if (!RunAnalysisDialog(dialog)) return;
  const int type = dialog.chosenType();
  // The rank is read as trimmed text whatever type was chosen, and it is passed to every new
  // curve.
  const std::string n = ss(dialog.rank()->text().trimmed());
  w->surfaceImage();
  for (GCCourbe* mother : mothers)
    w->addCurve(MakeSpecialPointsCurve(*mother, type, n, w->nextCurveNumber(), w->number()));
}

// Returns false without a message for an empty list. When one curve's records cannot be read, it
// shows a message and returns false before any table opens. Otherwise it returns true, whether the
// table is confirmed or not.
bool ShowValueTableOf(TForm1* w, const std::vector<GCCourbe*>& curves) {
  if (curves.empty()) return false;
  w->surfaceImage();
  std::vector<std::vector<PointRecord>> records(curves.size());
  for (std::size_t i = 0; i < curves.size(); ++i)
    if (!recordsOf(*curves[i], records[i])) {
      w->showMessage(qs(curves[i]->FichierPoints) + QStringLiteral(" : Fichier introuvable!"));
      return false;
    }
  TEchant table(w, curves, records, w->Frame().Polaire != 0, w);
  RunAnalysisDialog(table);
  return true;
}

void ShowValueTables(TForm1* w) {
  ShowValueTableOf(w, DesignateCurves(w, QStringLiteral("Tableau de valeurs"),
                                      QStringLiteral("Désigner les courbes à afficher")));
}

void ShowCurveValueTable(TForm1* w, int curveNumber) {
  // Numbers of zero or below are not looked up, and a number matching no curve does nothing.
  if (curveNumber <= 0) return;
  if (GCCourbe* c = w->Curves.find(curveNumber)) ShowValueTableOf(w, {c});
}
