/*
 * Implements the plot window's commands: curve duplication, renaming, hide/show and deletion
 * through dialogs, the primitive and tangent click tools, the title and background picture
 * commands, full-screen display, help lookup and the window's own keys. The click tools work in
 * two steps: toggleClickTool chooses a curve, stores its number in PlotState.CurrentCurve and sets
 * MouseMode, and the later PrimitiveClick or TangentClick reads that number back to build new
 * curves. Full-screen state lives in one function-local static shared by EnterFullScreen and
 * LeaveFullScreen, so one window at a time can be full screen. A number taken from nextCurveNumber
 * for a curve that is then dropped goes back through giveBackNumber.
 */
#include "PlotCommands.h"

#include "FrenchFileDialog.h"
#include "ShippedFiles.h"
#include "CurveDefinition.h"
#include "CurveDialogFields.h"
#include "CurveState.h"
#include "Formula.h"
#include "GCComputedKinds.h"
#include "GCCourbe.h"
#include "GCDessin.h"
#include "GCOperUnaire.h"
#include "NumberFormat.h"
#include "OperationSetup.h"
#include "PlotDialogs.h"
#include "TAttachCrb.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TVisuCach.h"
#include "Tdialogtitre.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

using namespace relvista;

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// The given window is tried first, then the main form's open windows. The result is null when no
// window has that number or when the match is not a TForm1.
TForm1* windowNumbered(TForm1* w, int n) {
  if (n == w->number()) return w;
  if (TMainForm* m = w->mainForm())
    for (FrameWindow* f : m->openWindows())
      if (f->number() == n) return qobject_cast<TForm1*>(f);
  return nullptr;
}

// Gives a curve number back when nothing took a later one.
void giveBackNumber(TForm1* w, int n) {
  // Only the last number issued can be returned: with CurveCounter at 7 and n = 7 the counter
  // drops to 6, but if a curve has since taken 8, n stays used.
  if (TMainForm* m = w->mainForm(); m && m->CurveCounter == n) --m->CurveCounter;
}

// The window in full-screen display, with what is needed to put it back.
struct FullScreenState {
  QPointer<TForm1> window;
  QPointer<QMdiSubWindow> sub;
  QRect bounds;
  QList<QAction*> hiddenMenus;
};
// One shared instance. Its QPointer fields turn null by themselves if the window or subwindow is
// destroyed while it is full screen.
FullScreenState& fullScreen() {
  static FullScreenState state;
  return state;
}

void refreshButtons(TForm1* w) {
  if (TMainForm* m = w->mainForm()) m->refreshToolButtons(w->menuItems());
}

// A curve of kind Y in any window (the tangent tool needs one).
bool programHasCurves(TForm1* w) {
  // With a main form, every open window's curves count. Without one, only this window's curves
  // count.
  if (TMainForm* m = w->mainForm()) {
    for (FrameWindow* f : m->openWindows())
      if (auto* t = qobject_cast<TForm1*>(f); t && t->Curves.size() > 0) return true;
    return false;
  }
  return w->Curves.size() > 0;
}

// Ends a click tool: unchecks its item and returns to idle.
void endClickTool(TForm1* w, QAction* item) {
  if (item) item->setChecked(false);
  // Only the two click-tool modes fall back to idle; any other mouse mode is left as it is.
  if (w->MouseMode == ToolPrimitive || w->MouseMode == ToolTangent) w->MouseMode = ToolIdle;
  w->setStatus(QString());
  refreshButtons(w);
}

void toggleClickTool(TForm1* w, QAction* item, QAction* other, std::uint8_t tool, const char* kinds,
                     const QString& status) {
  // The state is read before the other tool is ended, because endClickTool resets either click
  // mode to idle and would hide that this tool was on.
  const bool wasOn = w->MouseMode == tool;
  if (other && other->isChecked()) endClickTool(w, other);
  if (wasOn) {
    endClickTool(w, item);
    return;
  }
  if (!programHasCurves(w)) {
    if (item) item->setChecked(false);
    w->showMessage(QStringLiteral("Non disponible : aucune courbe tracée!"));
    return;
  }
  // The user picks a curve of the given kinds. Cancelling gives null, and the tool then ends
  // unchecked.
  GCCourbe* c = w->Curves.chooseByKinds(kinds);
  if (!c) {
    endClickTool(w, item);
    return;
  }
  // The chosen number is what the later click handler reads to find its mother curve.
  PlotState.CurrentCurve = c->Numero;
  w->MouseMode = tool;
  if (item) item->setChecked(true);
  w->setStatus(status);
  refreshButtons(w);
}
} // namespace

void DuplicateChosenCurve(TForm1* w) {
  if (GCCourbe* c = w->Curves.chooseByKinds(PlotCurveKinds)) DuplicateCurve(w, c);
}

bool RenameCurve(TForm1* w, GCCourbe* c) {
  if (!c) return false;
  Tdialogtitre d(QStringLiteral("Changer le nom de la courbe"), QStringLiteral("Remplacer le nom de la courbe par :"),
                 qs(c->Nom), w);
  // The definition dialogs' checks: a second curve of that name, or a
  // function's name, would stop the window file's reading at this curve.
  d.check = [c](const QString& name) { return CurveNameProblem(name, *c); };
  d.showMessage = [w](const QString& m) { w->showMessage(m); };
  // A cancelled dialog leaves the curve's name unchanged.
  if (RunDialog(d) != QDialog::Accepted) return false;
  const QString name = d.text().trimmed();
  // The accepted text is checked again after trimming, so the name actually set is the one that
  // passed the check.
  if (const QString problem = CurveNameProblem(name, *c); !problem.isEmpty()) {
    w->showMessage(problem);
    return false;
  }
  c->setName(ss(name));
  w->invalidate();
  return true;
}

void HideShowCurves(TForm1* w, int which) {
  // Only which = 0 and 1 fill the list. Any other value leaves it empty and shows the message
  // picked by clamping: 2 or 5 gives the third message, -1 the first.
  static const char* const kinds[3] = {PlotCurveKinds, "AK", ""};
  static const char* const none[3] = {
      "Non disponible : aucune courbe tracée dans cette fenêtre!",
      "Non disponible : aucune plaque polygonale tracée dans cette fenêtre!",
      "Non disponible : aucune aire non polgonale définie dans cette fenêtre!"};
  QStringList lines;
  QList<int> numbers;
  QList<bool> visible;
  if (which >= 0 && which < 2)
    for (const std::string& l : w->Curves.listByKinds(kinds[which]))
      if (const GCCourbe* c = w->Curves.lookup(CandidateNumber(l))) {
        lines << qs(l);
        numbers << c->Numero;
        visible << (c->Visible != 0);
      }
  if (lines.isEmpty()) {
    w->showMessage(QString::fromUtf8(none[std::clamp(which, 0, 2)]));
    return;
  }
  TVisuCach d(QStringLiteral("Cacher / Visualiser des courbes"), QStringLiteral("Fenêtre courante"), lines, visible,
              [w, numbers](int i, bool on) {
                if (i < 0 || i >= numbers.size()) return;
                if (GCCourbe* c = w->Curves.lookup(numbers[i])) {
                  c->Visible = on ? 1 : 0;
                  w->invalidate();
                }
              },
              w);
  RunDialog(d);
}

void DeleteCurves(TForm1* w) {
  TMainForm* m = w->mainForm();
  // Every open window except this one is offered as a source, under its number and title.
  QList<Tselectcrb::WindowEntry> others;
  if (m)
    for (FrameWindow* f : m->openWindows())
      if (f != w) others.append({f->number(), f->windowTitle()});
  auto lister = [w](int n) {
    QStringList out;
    if (TForm1* t = windowNumbered(w, n))
      for (const std::string& l : t->Curves.listByKinds(PlotCurveKinds)) out << qs(l);
    return out;
  };
  Tselectcrb d(QStringLiteral("Supprimer"), QStringLiteral("Désigner les courbes à supprimer"), w->number(), others,
               lister, nullptr, m ? m->Settings.FormColour : 0xA0C9F1, w);
  if (RunDialog(d) != QDialog::Accepted || d.selected().isEmpty()) return;
  if (!w->askYesNo(QStringLiteral("Etes-vous sûr de vouloir supprimer ce(s) tracé(s) ?"))) return;
  QList<TForm1*> touched;
  for (const QString& line : d.selected()) {
    // Each line names its own window before the first ";".
    const int window = line.section(QLatin1Char(';'), 0, 0).toInt();
    TForm1* t = windowNumbered(w, window);
    if (!t) continue;
    const int n = CandidateNumber(ss(line));
    // The number leaves the shared selection only when that selection belongs to the window the
    // curve is removed from.
    if (PlotState.SelectionWindow == t) PlotState.Selection.removeAll(n);
    // Each touched window is recorded once, so it repaints once after all removals rather than
    // once per curve.
    if (t->Curves.remove(n) && !touched.contains(t)) touched << t;
  }
  for (TForm1* t : touched) t->invalidate();
}

void TogglePrimitiveTool(TForm1* w) {
  // The tangent item is passed as the other tool, so turning the primitive tool on first turns the
  // tangent tool off.
  toggleClickTool(w, w->PrimitiveItem, w->TangentItem, ToolPrimitive, PlotCurveKinds,
                  QStringLiteral("Désigner un point."));
}

void ToggleTangentTool(TForm1* w) {
  // Only curves of kind Y can be chosen for tangents.
  toggleClickTool(w, w->TangentItem, w->PrimitiveItem, ToolTangent, "Y",
                  QStringLiteral("Désigner le point de tangence."));
}

bool PrimitiveClick(TForm1* w, QPoint p) {
  GCCourbe* mother = w->Curves.lookup(PlotState.CurrentCurve);
  if (!mother) return false;
  double x, y;
  w->Frame().pixelToWorld(p.x(), p.y(), x, y);
  const std::string xs = FormatReal(x), ys = FormatReal(y);
  // A curve of type 'H' is cloned under a new number, stamp and name (n = 12 gives "fn12"). The
  // clicked point becomes its start only when the clone is a GCRS.
  if (mother->Type == 'H') {
    // An orbit: the same system from the clicked initial condition.
    const int n = w->nextCurveNumber();
    std::unique_ptr<GCCourbe> orbit = mother->clone(n, w->number());
    orbit->Tampon = GCCourbe::MakeStamp(n);
    orbit->setName("fn" + std::to_string(n));
    if (auto* h = dynamic_cast<GCRS*>(orbit.get())) {
      h->Xo = x;
      h->Yo = y;
    }
    w->addCurve(std::move(orbit));
    w->invalidate();
    return true;
  }
  // For any other mother curve, operation 53 is built with the clicked point as its first two
  // parameters and four zeros after them.
  UnaryOperationRequest rq;
  rq.code = 53;
  rq.params = {xs, ys, "0", "0", "0", "0"};
  rq.prefix = "Primitive de ";
  rq.comment = "CI = (" + xs + "," + ys + ")";
  auto c = MakeUnaryOperation(*mother, rq, w->nextCurveNumber(), w->number());
  w->addCurve(std::move(c));
  w->invalidate();
  return true;
}

bool TangentClick(TForm1* w, QPoint p) {
  GCCourbe* mother = w->Curves.lookup(PlotState.CurrentCurve);
  if (!mother) return false;
  // Both the object's class and its Type letter must say Y.
  auto* y = dynamic_cast<GCY*>(mother);
  if (!y || mother->Type != 'Y') {
    w->showMessage(QStringLiteral("IMPOSSIBLE! Type incompatible"));
    return false;
  }
  // For y = f(x) the parameter nearest the released point is its abscissa.
  double x, yw;
  w->Frame().pixelToWorld(p.x(), p.y(), x, yw);
  TAttachCrb d(w);
  // The dialog's boxes 1 to 4 select the entries 0 to 3 of made; a cancel adds nothing.
  if (RunDialog(d) != QDialog::Accepted) return false;
  struct Made {
    int code;
    const char* prefix;
  };
  static const Made made[4] = {{43, "Tangente \xC3\xA0 "},
                               {54, "Normale \xC3\xA0 "},
                               {55, "Cercle de courbure relatif \xC3\xA0 "},
                               {56, "Centre de courbure relatif \xC3\xA0 "}};
  const GCGrille& gx = w->Frame().GrH;
  // EvalFailed is a shared flag, cleared before and after the two evaluations. If either
  // evaluation fails, middle keeps the start text; otherwise it is the midpoint, e.g. Debut "0"
  // and Fin "4" give "2".
  EvalFailed = false;
  const double start = EvaluateConstantText(y->Debut), end = EvaluateConstantText(y->Fin);
  const std::string middle = EvalFailed ? y->Debut : FormatReal((start + end) / 2);
  EvalFailed = false;
  bool added = false;
  for (int i = 0; i < 4; ++i) {
    if (!d.box(i + 1)->isChecked()) continue;
    const int n = w->nextCurveNumber();
    UnaryOperationRequest rq;
    rq.code = made[i].code;
    // The parameters are the clicked abscissa and the grid's horizontal width, e.g. Xinf -5 and
    // Xsup 5 give 10.
    rq.params = {FormatReal(x), FormatReal(gx.Xsup - gx.Xinf), "0", "0", "0", "0"};
    rq.prefix = made[i].prefix;
    auto c = MakeUnaryOperation(*mother, rq, n, w->number());
    // After construction, each made curve gets middle in Params[9], spans the grid's horizontal
    // range and uses the mother's step.
    c->Params[9] = middle;
    c->Debut = FormatReal(gx.Xinf);
    c->Fin = FormatReal(gx.Xsup);
    c->Pas = y->Pas;
    if (made[i].code == 56) {
      c->Point.Visible = 1;
      c->Point.Forme = MarkerTriangle;
      c->Point.Epaisseur = 1;
    }
    // Computed once off screen: what the model cannot compute is not added.
    QImage scratch(std::max(1, w->surface()->width()), std::max(1, w->surface()->height()), QImage::Format_RGB32);
    bool computed;
    {
      const bool picking = CurveState.PickingEnabled;
      CurveState.PickingEnabled = false;
      Canvas canvas(&scratch);
      computed = c->draw(canvas, w->Frame()) && !c->Points.empty();
      CurveState.PickingEnabled = picking;
    }
    if (!computed) {
      giveBackNumber(w, n);
      w->showMessage(QStringLiteral("Calcul et tracé impossibles!"));
      continue;
    }
    w->addCurve(std::move(c));
    added = true;
  }
  // The window repaints even when no curve was added.
  w->invalidate();
  return added;
}

void ChangeWindowTitle(TForm1* w) {
  Tdialogtitre d(QStringLiteral("Changement de titre"), QStringLiteral("Remplacer le titre de la fenêtre par :"),
                 w->windowTitle(), w);
  if (RunDialog(d) == QDialog::Accepted) w->setWindowTitle(d.text());
}

void LoadPictureCommand(TForm1* w) {
  const QString path = frenchOpenFileName(
      w, QStringLiteral("Charger image"), QString(),
      QStringLiteral("Tous (*.bmp *.wmf *.jpg *.ico *.png);;Images Bitmap (*.bmp);;Métafichier (*.wmf);;"
                     "Icônes (*.ico);;Jpeg (*.jpg)"));
  // The current stretch setting decides how the new picture is placed.
  if (!path.isEmpty()) w->loadBackgroundPicture(path, w->StretchPicture != 0);
}

void AdjustPictureCommand(TForm1* w) {
  if (w->PictureBitmap.isNull()) {
    w->showMessage(QStringLiteral("Aucune image chargée dans cette fenêtre!"));
    return;
  }
  QDialog d(w);
  d.setWindowTitle(QStringLiteral("Collage de l'image"));
  auto* layout = new QVBoxLayout(&d);
  auto* stretch = new QRadioButton(QStringLiteral("Ajuster l'image à la fenêtre"), &d);
  auto* fit = new QRadioButton(QStringLiteral("Ajuster la fenêtre à l'image"), &d);
  stretch->setChecked(true);
  layout->addWidget(stretch);
  layout->addWidget(fit);
  auto* ok = new QPushButton(QStringLiteral("&Confirmer"), &d);
  layout->addWidget(ok);
  QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
  if (RunDialog(d) != QDialog::Accepted) return;
  // Stretch only sets the flag. Fit clears the flag and resizes the drawing surface to the
  // picture's pixel size. Either way the frame is then marked dirty.
  if (stretch->isChecked()) {
    w->StretchPicture = 1;
  } else {
    w->StretchPicture = 0;
    w->setSurfaceSize(w->PictureBitmap.width(), w->PictureBitmap.height());
  }
  w->FrameDirty = true;
  w->invalidate();
}

void RemovePictureCommand(TForm1* w) { w->clearBackgroundPicture(); }

TForm1* FullScreenWindow() { return fullScreen().window.data(); }

void EnterFullScreen(TForm1* w) {
  FullScreenState& s = fullScreen();
  // A second window cannot enter while one is already full screen.
  if (s.window) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  TMainForm* m = w->mainForm();
  s.window = w;
  s.sub = sub;
  // A docked window saves its subwindow's geometry; otherwise the window's own geometry is saved.
  s.bounds = sub ? sub->geometry() : w->geometry();
  s.hiddenMenus.clear();
  // The menus that open other windows or leave the window have no place on a
  // full screen: "&Fichier", "&Edition", "&Options", "Fe&nêtre" and "Ai&de",
  // taken by position since menu files may change their captions.
  const QList<QAction*> tops = w->windowMenuBar()->actions();
  for (int i : {0, 1, 8, 9, 10})
    if (i < tops.size() && tops[i]->isVisible()) {
      tops[i]->setVisible(false);
      s.hiddenMenus << tops[i];
    }
  // The screen comes from the window, then the primary screen, then a fixed 1024×768 rectangle.
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  if (sub) {
    // The widget is taken out of its subwindow before reparenting. The subwindow is hidden but
    // kept, so LeaveFullScreen can put the widget back in it.
    sub->setWidget(nullptr);
    sub->hide();
  }
  // The window becomes a frameless, stay-on-top top-level window owned by the main form and
  // covering the whole screen.
  w->setParent(m, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  w->setGeometry(area);
  w->show();
  w->raise();
  w->activateWindow();
  w->setFocus();
}

void LeaveFullScreen(TForm1* w) {
  FullScreenState& s = fullScreen();
  // Only the window that entered full screen can leave it.
  if (s.window != w) return;
  for (QAction* a : s.hiddenMenus) a->setVisible(true);
  s.hiddenMenus.clear();
  w->hide();
  // A window that was docked returns to its subwindow with the saved geometry and becomes the
  // active subwindow. Otherwise it becomes a normal window again at its saved bounds.
  if (s.sub) {
    w->setParent(nullptr);
    s.sub->setWidget(w);
    s.sub->setGeometry(s.bounds);
    w->show();
    s.sub->show();
    if (auto* area = s.sub->mdiArea()) area->setActiveSubWindow(s.sub);
  } else {
    w->setParent(w->parentWidget(), Qt::Window);
    w->setGeometry(s.bounds);
    w->show();
  }
  // Clearing the state lets another window enter full screen later.
  s.window = nullptr;
  s.sub = nullptr;
  w->setFocus();
  w->invalidate();
}

QString OpenHelpTopic(const QString& folder, int topic) {
  const QString index = shippedPath(QStringLiteral("Aide/index.htm"), folder);
  // A missing index returns a message for the caller to show; nothing is opened.
  if (!QFileInfo::exists(index)) return index + QStringLiteral(" : Fichier introuvable!");
  QUrl url = QUrl::fromLocalFile(index);
  // A nonzero topic becomes the URL fragment, e.g. 7 opens the index at "#7".
  if (topic) url.setFragment(QString::number(topic));
  QDesktopServices::openUrl(url);
  return {};
}

int HelpTopicForStatus(const QString& status) {
  // The axes show "axe Ox"/"axe Oy" when hovered and "Axe X"/"Axe Y" when
  // chosen with TAB: neither begins like the table's "axe X" and "axe Y".
  for (const char* x : {"axe Ox", "Axe X"})
    if (status == QLatin1String(x)) return 5;
  for (const char* y : {"axe Oy", "Axe Y"})
    if (status == QLatin1String(y)) return 6;
  // Only the first five characters are compared, e.g. "Réduire ..." gives "Rédui" and topic 7.
  // Texts matching no entry give 0.
  const QString head = status.left(5);
  struct {
    const char* head;
    int topic;
  } topics[] = {{"Primi", 12}, {"Régre", 11}, {"Trace", 10}, {"Défin", 9}, {"Chang", 8},
                {"Rédui", 7},  {"Augme", 7},  {"axe Y", 6},  {"axe X", 5}};
  for (const auto& t : topics)
    if (head == QString::fromUtf8(t.head)) return t.topic;
  return 0;
}

bool HandlePlotKey(TForm1* w, QKeyEvent* e) {
  switch (e->key()) {
  case Qt::Key_F1: {
    TMainForm* m = w->mainForm();
    // The help topic comes from the text in the main form's third status panel.
    const int topic = HelpTopicForStatus(m ? m->statusPanel(2)->text() : QString());
    // In full screen, F1 with no topic shows how to leave instead of opening the index.
    if (topic == 0 && FullScreenWindow() == w) {
      w->showMessage(QStringLiteral("Appuyer sur Echap pour sortir du mode plein écran."));
      return true;
    }
    const QString folder = m ? m->ProgramFolder : QCoreApplication::applicationDirPath();
    if (const QString missing = OpenHelpTopic(folder, topic); !missing.isEmpty()) w->showMessage(missing);
    return true;
  }
  case Qt::Key_F2: EnterFullScreen(w); return true;
  case Qt::Key_Escape:
    // Outside full screen, Escape is not consumed and stays available to other handlers.
    if (FullScreenWindow() != w) return false;
    LeaveFullScreen(w);
    return true;
  // The arrow keys move the mouse cursor by one pixel.
  case Qt::Key_Left: QCursor::setPos(QCursor::pos() + QPoint(-1, 0)); return true;
  case Qt::Key_Right: QCursor::setPos(QCursor::pos() + QPoint(1, 0)); return true;
  case Qt::Key_Up: QCursor::setPos(QCursor::pos() + QPoint(0, -1)); return true;
  case Qt::Key_Down: QCursor::setPos(QCursor::pos() + QPoint(0, 1)); return true;
  default: return false;
  }
}

void FillCurveCommands(TForm1* w, QMenu* curves) {
  // Each action uses the window as its context, so the action's lambda is disconnected when the
  // window is destroyed.
  curves->addAction(QStringLiteral("D&upliquer"), w, [w] { DuplicateChosenCurve(w); });
  curves->addAction(QStringLiteral("Changer le &nom"), w, [w] {
    if (GCCourbe* c = w->Curves.chooseByKinds(PlotCurveKinds)) RenameCurve(w, c);
  });
  QMenu* hide = curves->addMenu(QStringLiteral("&Cacher / Montrer"));
  hide->addAction(QStringLiteral("&Courbes"), w, [w] { HideShowCurves(w, 0); });
  hide->addAction(QStringLiteral("&Plaques polygonales"), w, [w] { HideShowCurves(w, 1); });
  hide->addAction(QStringLiteral("&Aires"), w, [w] { HideShowCurves(w, 2); });
  curves->addAction(QStringLiteral("&Supprimer"), w, [w] { DeleteCurves(w); });
}

void FillPictureCommands(TForm1* w, QMenu* options) {
  options->addAction(QStringLiteral("&Charger image"), w, [w] { LoadPictureCommand(w); });
  options->addAction(QStringLiteral("&Ajuster image"), w, [w] { AdjustPictureCommand(w); });
  options->addAction(QStringLiteral("&Supprimer image"), w, [w] { RemovePictureCommand(w); });
}
