/*
 * Runs the one-curve operations of a plot window, from the menu item to the added curves. A menu
 * item passes its operation code to RunOneCurveOperation, which works in a fixed order. It asks
 * about the frame when the code needs an orthonormal one, lets the user designate curves and areas
 * in a selection dialog, and refuses kinds the code cannot take. It then gets the parameters from
 * TParamOperation or from a request without a dialog. ApplyUnaryOperation and applyToAreas build
 * the result curves and areas from that request and add them to the window. EditOperationCurve
 * reopens the parameter dialog of an existing unary or binary operation curve, writes the values
 * back and clears the computed points of that curve and its derived curves.
 */
#include "CurveOperations.h"

#include "AnalysisCommands.h"
#include "AreaCommands.h"
#include "GCAire.h"

#include "CurveDefinition.h"
#include "CurveState.h"
#include "Formula.h"
#include "NumberFormat.h"
#include "PersonalTransformCommands.h"
#include "GCDessin.h"
#include "ModelMessages.h"
#include "PlotDialogs.h"
#include "TDefopbin.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TParamOperation.h"
#include "ToolBarDesignation.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

using namespace relvista;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
// The explicit check on c keeps the null character out, since strchr would otherwise find it as
// the set's terminator.
bool oneOf(char c, const char* set) { return c && std::strchr(set, c) != nullptr; }

// Operations that change the frame's shape when the frame is not orthonormal.
bool needsOrthonormalFrame(int code) { return code == 21 || code == 26 || code == 28; }

// Returns the window numbered n among the main form's open windows. It returns w itself when n is
// w's own number or when there is no main form. It returns nullptr when no open window carries n
// or when that window is not a TForm1.
TForm1* windowNumbered(TForm1* w, int n) {
  TMainForm* m = w->mainForm();
  if (!m || n == w->number()) return w;
  for (FrameWindow* f : m->openWindows())
    if (f->number() == n) return qobject_cast<TForm1*>(f);
  return nullptr;
}

// Areas a one-curve operation may be asked for.
constexpr const char* DesignatedAreaKinds = "AJMNT";

// The lines of a window's areas in the selection dialog, after its curves.
QStringList areaLines(const TForm1& w) {
  // Each line reads "window;number\kind : name (région)" followed by the problem mark. For
  // example, area 5 of type 'A' named "zone" in window 2 gives "2;5\A : zone (région)".
  // designateCurves tells areas from curves by matching these exact strings.
  QStringList out;
  for (const auto& a : w.Areas.Aires)
    if (oneOf(a->Type, DesignatedAreaKinds))
      out << QStringLiteral("%1;%2\\%3 : ").arg(w.number()).arg(a->Numero).arg(QChar(a->Type)) + qs(a->Nom) +
                 QStringLiteral(" (région)") + qs(ProblemMark(a->Problem));
  return out;
}

// What the selection dialog designated: curves and areas of one window.
struct Designation {
  QList<GCCourbe*> curves;
  QList<GCAire*> areas;
  // True only when neither a curve nor an area was designated.
  bool empty() const { return curves.isEmpty() && areas.isEmpty(); }
};

// The curves and areas designated in the selection dialog; empty when nothing
// was chosen or the dialog was cancelled.
Designation designateCurves(TForm1* w) {
  TMainForm* m = w->mainForm();
  // The other open windows are offered as sources for the selection; the current window is passed
  // separately as the default.
  QList<Tselectcrb::WindowEntry> others;
  if (m)
    for (FrameWindow* f : m->openWindows())
      if (f != w) others.append({f->number(), f->windowTitle()});
  // The dialog calls this for whichever source window the user picks. It lists every kind of curve
  // of window n, then its designatable areas.
  auto lister = [w](int n) {
    QStringList out;
    if (TForm1* src = windowNumbered(w, n)) {
      for (const std::string& l : src->Curves.listByKinds(EverythingKinds)) out << qs(l);
      out << areaLines(*src);
    }
    return out;
  };
  Tselectcrb dialog(QStringLiteral("Sélection des courbes"), QStringLiteral("Désigner les courbes et/ou les régions"),
                    w->number(), others, lister, nullptr, m ? m->Settings.FormColour : 0xA0C9F1, w);
  dialog.targetCombo()->hide(); // the results go to the current window
  Designation out;
  if (RunCurveDialog(dialog) != QDialog::Accepted) return out;
  // The source may be another window than w. If no window carries the chosen number, the
  // designation stays empty.
  TForm1* src = windowNumbered(w, dialog.sourceWindow());
  if (!src) return out;
  // A selected line matching an area line is looked up as an area, and any other line as a curve.
  // A number that matches nothing in the source window is skipped.
  const QStringList areas = areaLines(*src);
  for (const QString& line : dialog.selected()) {
    const int n = CandidateNumber(line.toStdString());
    if (areas.contains(line)) {
      if (GCAire* a = src->Areas.find(n)) out.areas.append(a);
    } else if (GCCourbe* c = src->Curves.find(n)) {
      out.curves.append(c);
    }
  }
  return out;
}

// Areas take the geometric transforms only, and only from a system of
// inequalities or an escape-time set (or their transforms): the refusal, or "".
QString areaRefusal(int code, const QList<GCAire*>& areas) {
  // With no areas there is nothing to refuse.
  if (areas.isEmpty()) return {};
  // The transforms of the areas are the geometric ones, 19 to 32.
  if (code < 19 || code >= 33) return QStringLiteral("Opération non définie sur les régions");
  // For example, code 25 on an area of type 'A' passes, while code 25 on type 'N' is refused. Code
  // 16 is refused before any type is looked at.
  for (const GCAire* a : areas)
    if (a->Type == 'N' || a->Type == 'P') return QStringLiteral("Opération impossible !");
  return {};
}

// The transformed areas of the chosen ones, added to the window and painted at once.
bool applyToAreas(TForm1* w, const QList<GCAire*>& areas, const UnaryOperationRequest& rq) {
  // No areas counts as success, so the curve result alone decides in applyToDesignation.
  if (areas.isEmpty()) return true;
  std::vector<std::unique_ptr<GCAire>> made;
  for (GCAire* mother : areas) {
    // Each result area takes the window's next curve number and is named from it, e.g. number 12
    // gives "a12".
    const int n = w->nextCurveNumber();
    // Mothers of type 'A' or 'T' give a transform of type 'T'; every other type gives 'P'.
    auto t = std::make_unique<GCTrAire>(mother->Type == 'A' || mother->Type == 'T' ? 'T' : 'P', n, w->number());
    t->CodeTransformation = static_cast<std::uint8_t>(rq.code);
    // Copies only as many coefficients as both sides hold. Extra request parameters are dropped,
    // and missing ones leave the coefficients as constructed.
    for (std::size_t i = 0; i < t->Coefficients.size() && i < rq.params.size(); ++i) t->Coefficients[i] = rq.params[i];
    // Mere1 keeps the mother's stamp, the key FindCurveByStamp looks mothers up by elsewhere in
    // this code; Mere keeps the direct pointer.
    t->Mere1 = mother->Tampon;
    t->Mere = mother;
    t->Nom = "a" + std::to_string(n);
    t->Couleur = mother->Couleur;
    t->StyleBrosse = mother->StyleBrosse;
    t->Superposition = mother->Superposition;
    t->Params = mother->Params;
    made.push_back(std::move(t));
  }
  // All result areas go to AddNewAreas together, and its answer is returned as this function's
  // result.
  return AddNewAreas(w, std::move(made));
}

// The results of the request on what was designated: refusals first, then the
// curves, then the areas.
bool applyToDesignation(TForm1* w, const Designation& d, const UnaryOperationRequest& rq) {
  // Curves go first: a refusal from ApplyUnaryOperation returns before any area is made.
  if (!d.curves.isEmpty() && !ApplyUnaryOperation(w, d.curves, rq).isEmpty()) return false;
  // Areas are applied even when only curves were designated. An empty designation gives false.
  return applyToAreas(w, d.areas, rq) && !d.empty();
}

// False when the user cancels the warning about a frame that is not orthonormal.
bool frameAccepted(TForm1* w) {
  // An orthonormal frame needs no question.
  if (w->Frame().Ortho) return true;
  TRepAvert warning(w);
  // The dialog's result code is ignored and choice() decides. Closing the dialog without pressing
  // a button leaves the initial Cancel.
  RunCurveDialog(warning);
  switch (warning.choice()) {
  case TRepAvert::Cancel: return false;
  case TRepAvert::MakeOrthonormal:
    // The frame was not orthonormal, so toggling makes it orthonormal. The window is marked for
    // redraw before the operation goes on.
    w->toggleOrtho();
    w->invalidate();
    return true;
  case TRepAvert::SameFrame: return true;
  }
  return false;
}

QAction* item(QMenu* menu, const QString& caption, TForm1* w, int code) {
  // Each item runs the whole command with its code. Using w as the context object removes the
  // connection when w is destroyed.
  return menu->addAction(caption, w, [w, code] { RunOneCurveOperation(w, code); });
}

// The fields of an operation's dialog as its parameters hold them.
QStringList fieldsOf(const GCOperUnaire& c) {
  // Some dialogs have fewer fields than the stored parameters. Code 29 shows only P[4], code 30
  // only P[0], code 44 P[1] and P[2], and code 38 the start, end and step. Every other code shows
  // all parameters in order.
  QStringList f;
  for (const std::string& p : c.P) f << qs(p);
  switch (c.Operation) {
  case 29: return {f[4]};
  case 30: return {f[0]};
  case 38: return {qs(c.Debut), qs(c.Fin), qs(c.Pas)};
  case 44: return {f[1], f[2]};
  default: return f;
  }
}

} // namespace

// Builds three buttons, each calling choose with its Choice. The first one is the default, so
// Enter keeps the same frame.
TRepAvert::TRepAvert(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Avertissement"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("ATTENTION !"), this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  layout->addWidget(new QLabel(QStringLiteral("Le repère actuel n'est pas orthonormé !"), this));
  layout->addWidget(new QLabel(QStringLiteral("Voulez- vous ..."), this));
  // Adds one button to the layout and connects its click to choose with the given Choice.
  auto button = [this, layout](const QString& caption, Choice c) {
    auto* b = new QPushButton(caption, this);
    connect(b, &QPushButton::clicked, this, [this, c] { choose(c); });
    layout->addWidget(b);
    return b;
  };
  button(QStringLiteral("     continuer avec le &même repère ?     "), SameFrame)->setDefault(true);
  button(QStringLiteral("continuer avec un repère &orthonormé ?"), MakeOrthonormal);
  button(QStringLiteral("  &annuler ?"), Cancel);
}

// Cancel rejects the dialog and the two other choices accept it. choice_ keeps the answer for
// frameAccepted.
void TRepAvert::choose(Choice c) {
  choice_ = c;
  if (c == Cancel) reject();
  else accept();
}

// Every entry except the Fourier transform, the reverse transform and the two-curve entry goes
// through item(), so it runs RunOneCurveOperation with the code written beside it.
void FillOperationMenus(TForm1* w, QMenu* actions) {
  // Item positions matter: the main window's buttons designate items by their index.
  QMenu* one = actions->addMenu(QStringLiteral("&Opérations sur 1 courbe"));
  item(one, QStringLiteral("&Décimation"), w, 9);
  item(one, QStringLiteral("&Ecrêtement"), w, 6);
  item(one, QStringLiteral("&Inverse : 1/f"), w, 1);
  item(one, QStringLiteral("&Multiplication par un réel"), w, 7);
  item(one, QStringLiteral("N-ième &composée"), w, 39);
  item(one, QStringLiteral("&Opposée : - f  "), w, 0);
  item(one, QStringLiteral("Partie &Négative"), w, 5);
  item(one, QStringLiteral("Partie &Positive"), w, 4);
  item(one, QStringLiteral("Pé&riodisation"), w, 8);
  item(one, QStringLiteral("P&uissance : f^n"), w, 2);
  item(one, QStringLiteral("&Valeur absolue : |f|"), w, 3);
  item(one, QStringLiteral("&Norme"), w, 57);
  QMenu* envelopes = one->addMenu(QStringLiteral("&Enveloppes"));
  item(envelopes, QStringLiteral("Enveloppe &Inférieure"), w, 47);
  item(envelopes, QStringLiteral("Enveloppe &Supérieure"), w, 48);
  QMenu* parts = one->addMenu(QStringLiteral("Com&posantes"));
  item(parts, QStringLiteral("Composante en &X"), w, 49);
  item(parts, QStringLiteral("Composante en &Y"), w, 50);
  QMenu* holds = one->addMenu(QStringLiteral("&Blocages"));
  item(holds, QStringLiteral("Blocage &Retard"), w, 51);
  item(holds, QStringLiteral("Blocage &Avance"), w, 52);
  item(holds, QStringLiteral("Blocage &Mini"), w, 58);
  item(holds, QStringLiteral("Blocage M&oyenne"), w, 59);
  item(holds, QStringLiteral("Blocage Ma&xi"), w, 60);
  item(holds, QStringLiteral("Blocage Mé&dian"), w, 61);
  item(holds, QStringLiteral("Blocage &Quelconque"), w, 62);

  QMenu* tr = actions->addMenu(QStringLiteral("&Transformées"));
  QMenu* affinities = tr->addMenu(QStringLiteral("&Affinités"));
  item(affinities, QStringLiteral("Affinité d'axe O&x"), w, 29);
  item(affinities, QStringLiteral("Affinité d'axe O&y"), w, 30);
  item(tr, QStringLiteral("Homo&graphie"), w, 32);
  item(tr, QStringLiteral("&Homothétie"), w, 27);
  QMenu* inversions = tr->addMenu(QStringLiteral("&Inversions"));
  item(inversions, QStringLiteral("&Complexe"), w, 23);
  item(inversions, QStringLiteral("&Géométrique"), w, 24);
  QMenu* projections = tr->addMenu(QStringLiteral("&Projections"));
  item(projections, QStringLiteral("Proj. sur un axe &horizontal"), w, 35);
  item(projections, QStringLiteral("Proj. sur un axe &oblique"), w, 36);
  item(projections, QStringLiteral("Proj sur un axe &vertical"), w, 37);
  item(tr, QStringLiteral("&Rotation"), w, 26);
  item(tr, QStringLiteral("&Similitude"), w, 28);
  QMenu* symmetries = tr->addMenu(QStringLiteral("Symé&tries"));
  item(symmetries, QStringLiteral("Orthogonale d'axe &horizontal"), w, 19);
  item(symmetries, QStringLiteral("Orthogonale d'axe &oblique"), w, 21);
  item(symmetries, QStringLiteral("Orthogonale d'axe &vertical"), w, 20);
  item(symmetries, QStringLiteral("&Centrale"), w, 22);
  item(tr, QStringLiteral("&Translation"), w, 25);
  item(tr, QStringLiteral("Transfo. a&ffine quelconque"), w, 31);
  item(tr, QStringLiteral("Transfo. de &Joukowski"), w, 33);
  // The direct transform has its own command. The reverse transform and the last entry both use
  // the two-curve command, which the flag tells apart.
  tr->addAction(QStringLiteral("Transfo. de &Fourier (TFD)"), w, [w] { RunFourierTransform(w); });
  tr->addAction(QStringLiteral("T&FD réciproque"), w, [w] { RunTwoCurveOperation(w, true); });
  item(tr, QStringLiteral("Transformation &quelconque"), w, 16);
  item(tr, QStringLiteral("Transfo. de &Laplace"), w, 38);
  item(tr, QStringLiteral("Transformation &complexe"), w, 40);
  item(tr, QStringLiteral("Proj. &horizontale sur x=f(y)"), w, 45);
  item(tr, QStringLiteral("Proj. &verticale sur y=f(x)"), w, 46);

  QMenu* smoothing = actions->addMenu(QStringLiteral("&Lissages"));
  item(smoothing, QStringLiteral("&Médianes mobiles centrées"), w, 11);
  item(smoothing, QStringLiteral("Moyennes mobiles &centrées"), w, 12);
  item(smoothing, QStringLiteral("&Regression affine glissante"), w, 13);
  item(smoothing, QStringLiteral("&Lissage à noyau gaussien"), w, 44);
  item(actions, QStringLiteral("&Développées"), w, 14);
  item(actions, QStringLiteral("&Podaires"), w, 15);
  actions->addAction(QStringLiteral("&Opérations sur 2 courbes"), w, [w] { RunTwoCurveOperation(w, false); });
}

QAction* OperationButtonItem(const QList<QAction*>& topMenus, const QString& barMenu, const QString& text, int tag) {
  // Buttons of the "&Fichier" bar and "Homographie" get no item.
  if (barMenu == QStringLiteral("&Fichier") || text == QStringLiteral("Homographie")) return nullptr;
  if (text == QStringLiteral("||f||")) {
    // Its tag designates the first item of the bar's menu; it acts on "&Norme".
    std::function<QAction*(const QList<QAction*>&, bool)> find = [&](const QList<QAction*>& items, bool inside) {
      // Depth-first search of the menu tree. `inside` turns true once the search descends under a
      // menu whose text is barMenu, so only a "&Norme" below that menu, at any depth, is returned.
      for (QAction* a : items) {
        if (inside && a->text() == QStringLiteral("&Norme")) return a;
        if (QMenu* m = a->menu())
          if (QAction* hit = find(m->actions(), inside || a->text() == barMenu)) return hit;
      }
      // nullptr when the tree holds no such item.
      return static_cast<QAction*>(nullptr);
    };
    return find(topMenus, false);
  }
  // Every other button finds its item by its tag under barMenu.
  return designatedItem(topMenus, barMenu, 0, tag);
}

bool RunOneCurveOperation(TForm1* w, int code) {
  if (!w) return false;
  // The frame question comes before the designation, so cancelling it asks nothing more.
  if (needsOrthonormalFrame(code) && !frameAccepted(w)) return false;
  const Designation chosen = designateCurves(w);
  // Nothing designated, or the selection was cancelled: the command stops without a message.
  if (chosen.empty()) return false;
  // Refused kinds are told before any dialog: nothing is asked for nothing.
  for (GCCourbe* c : chosen.curves)
    if (const std::string refusal = UnaryOperationRefusal(code, c->Type); !refusal.empty()) {
      w->showMessage(qs(refusal));
      return false;
    }
  if (const QString refusal = areaRefusal(code, chosen.areas); !refusal.isEmpty()) {
    w->showMessage(refusal);
    return false;
  }
  UnaryOperationRequest rq;
  // Operations whose dialog has no title take their request without asking the user.
  if (OperationDialogFor(code).title.isEmpty()) {
    rq = RequestWithoutDialog(code);
  } else {
    TParamOperation dialog(code, w);
    // The keeper lets the dialog store the request as a personal transformation of the main form.
    // It holds the dialog by reference, which is valid while this block runs.
    dialog.setKeeper([w, &dialog](const UnaryOperationRequest& kept) {
      return KeepPersonalTransform(w->mainForm(), &dialog, kept);
    });
    // Cancelling the parameters is reported and adds nothing.
    if (RunCurveDialog(dialog) != QDialog::Accepted) {
      w->showMessage(QStringLiteral("Opération annulée !"));
      return false;
    }
    rq = dialog.request();
  }
  return applyToDesignation(w, chosen, rq);
}

// Unlike RunOneCurveOperation, this does not check curve kinds itself. ApplyUnaryOperation refuses
// them once applyToDesignation reaches it.
bool RunOneCurveRequest(TForm1* w, const UnaryOperationRequest& rq) {
  if (!w) return false;
  if (needsOrthonormalFrame(rq.code) && !frameAccepted(w)) return false;
  const Designation chosen = designateCurves(w);
  if (chosen.empty()) return false;
  if (const QString refusal = areaRefusal(rq.code, chosen.areas); !refusal.isEmpty()) {
    w->showMessage(refusal);
    return false;
  }
  return applyToDesignation(w, chosen, rq);
}

QString ApplyUnaryOperation(TForm1* w, const QList<GCCourbe*>& mothers, const UnaryOperationRequest& rq) {
  // One refused mother stops everything before any curve is added, so the result is all or
  // nothing.
  for (GCCourbe* c : mothers)
    if (const std::string refusal = UnaryOperationRefusal(rq.code, c->Type); !refusal.empty()) {
      w->showMessage(qs(refusal));
      return qs(refusal);
    }
  // EvalFailed is shared. It is cleared before and after, so this check neither sees an earlier
  // failure nor leaves one behind. A text that fails to evaluate does not count as negative.
  auto negative = [](const std::string& text) {
    EvalFailed = false;
    const double v = EvaluateConstantText(text);
    const bool failed = EvalFailed;
    EvalFailed = false;
    return !failed && v < 0;
  };
  // For code 9, a request with parameters "-3" and "2" is refused here. A text that cannot be
  // evaluated passes this check.
  if (rq.code == 9 && (negative(rq.params[0]) || negative(rq.params[1]))) {
    const QString m = QStringLiteral("Nombre de valeurs négatif! Opération impossible.");
    w->showMessage(m);
    return m;
  }
  for (GCCourbe* mother : mothers) {
    // Each mother gives its own result curve, numbered in turn as it is added.
    auto c = MakeUnaryOperation(*mother, rq, w->nextCurveNumber(), w->number());
    GCCourbe* added = w->addCurve(std::move(c));
    // A plate mother also gives a plate, but only when the result curve was actually added.
    if (oneOf(mother->Type, PlateKinds) && added) {
      // A plate gives a plate: filled over the points its operation computes.
      auto plate = std::make_unique<GCtrA>('K', w->nextCurveNumber(), w->number());
      plate->Operation = static_cast<std::uint8_t>(rq.code);
      plate->Coefficients = rq.params;
      // The plate's mother is the result curve, found by stamp, and its points come from that
      // curve's points file.
      plate->Mere1 = added->Tampon;
      plate->FichierPoints = PointsFilePath(added->Fenetre, added->Numero);
      plate->Couleur = mother->Couleur;
      plate->Params = mother->Params;
      plate->Nom = added->Nom;
      plate->Libelle1 = added->Libelle1;
      plate->Libelle2 = added->Libelle2;
      // Brush style and closure are copied only from a GCA mother; other plate kinds leave the new
      // plate's own values.
      if (auto* source = dynamic_cast<GCA*>(mother)) {
        plate->StyleBrosse = source->StyleBrosse;
        plate->Fermeture = source->Fermeture; // measured as its mother plate is closed
      }
      GCCourbe* k = w->addCurve(std::move(plate));
      // Links the plate under the result curve among its derived curves.
      added->Derivees.push_back(k);
    }
  }
  w->invalidate();
  return {};
}

// Builds a code-18 request holding only a prefix and passes it straight to MakeUnaryOperation,
// without designation, refusal checks or dialog.
GCCourbe* DuplicateReversed(TForm1* w, GCCourbe& mother) {
  UnaryOperationRequest rq;
  rq.code = 18;
  rq.prefix = "Inv. sens de ";
  GCCourbe* c = w->addCurve(MakeUnaryOperation(mother, rq, w->nextCurveNumber(), w->number()));
  w->invalidate();
  return c;
}

bool EditOperationCurve(TForm1* w, GCCourbe* curve) {
  if (auto* o = dynamic_cast<GCOperBinaire*>(curve); o && w) {
    // Binary operations 12 to 14 use the interval dialog: start, end, and a normalised flag kept
    // in P[0].
    if (o->Operation >= 12 && o->Operation <= 14) {
      TDist2 d(w);
      d.start()->setText(qs(o->Debut));
      d.end()->setText(qs(o->Fin));
      // "0" or an empty P[0] shows as index 0; any other text shows as index 1.
      d.normalised()->setCurrentIndex(o->P[0] == "0" || o->P[0].empty() ? 0 : 1);
      if (RunCurveDialog(d) != QDialog::Accepted) return false;
      o->Debut = d.start()->text().trimmed().toStdString();
      o->Fin = d.end()->text().trimmed().toStdString();
      // P[0] becomes exactly one character, '1' or '0'.
      o->P[0].assign(1, d.normalised()->currentIndex() == 1 ? '1' : '0');
      EvalFailed = false;
      // The step stores the interval's length, e.g. start "1" and end "4" give FormatReal(3). If
      // either text fails to evaluate, the step becomes "0".
      const double a = EvaluateConstantText(o->Debut), b = EvaluateConstantText(o->Fin);
      o->Pas = EvalFailed ? std::string("0") : FormatReal(b - a);
      EvalFailed = false;
    } else if (TParamBinaire::hasSettings(o->Operation)) {
      TParamBinaire settings(o->Operation, o->P, w);
      settings.showMessage = [w](const QString& m) { w->showMessage(m); };
      if (RunCurveDialog(settings) != QDialog::Accepted) return false;
      o->P = settings.values();
    } else {
      w->showMessage(QStringLiteral("Cette opération n'a pas de paramètre à modifier."));
      return false;
    }
    // Only this curve's points and those of its derived curves are cleared.
    o->Points.clear();
    for (GCCourbe* d : DerivedCurvesOf(*o)) d->Points.clear();
    w->invalidate();
    return true;
  }
  auto* c = dynamic_cast<GCOperUnaire*>(curve);
  if (!w || !c) return false;
  // Unary operations without a dialog title have nothing to edit.
  if (OperationDialogFor(c->Operation).title.isEmpty()) {
    w->showMessage(QStringLiteral("Cette opération n'a pas de paramètre à modifier."));
    return false;
  }
  TParamOperation dialog(c->Operation, w);
  const QStringList fields = fieldsOf(*c);
  // Fills only as many fields as both sides have, in the order fieldsOf gives.
  for (int i = 0; i < dialog.fieldCount() && i < fields.size(); ++i) dialog.field(i)->setText(fields[i]);
  // The period type reads P[4] as an integer clamped to 0..2; non-numeric text reads as atoi's 0.
  if (dialog.periodType()) dialog.periodType()->setCurrentIndex(std::clamp(std::atoi(c->P[4].c_str()), 0, 2));
  if (RunCurveDialog(dialog) != QDialog::Accepted) return false;
  const UnaryOperationRequest& rq = dialog.request();
  c->P = rq.params;
  // Only code 38 keeps its start, end and step outside P.
  if (rq.code == 38) c->Debut = rq.start, c->Fin = rq.end, c->Pas = rq.step;
  // The name and first label are rebuilt from the new prefix only when the mother is still found
  // by its stamp; otherwise both stay as they were.
  if (GCCourbe* mother = FindCurveByStamp(c->Mere1)) {
    c->setName(rq.prefix + mother->Nom);
    c->Libelle1 = rq.prefix + mother->Nom;
  }
  c->Libelle2 = rq.comment;
  c->Points.clear();
  for (GCCourbe* d : DerivedCurvesOf(*c)) d->Points.clear();
  w->invalidate();
  return true;
}
