/*
 * Implements a plot window that paints its frame, curves and texts into an off-screen buffer,
 * which a child surface widget shows and whose mouse input it forwards back. Mouse presses pick a
 * MouseMode from the hit code the frame reports and the checked tools, and later moves and
 * releases act on that mode, often drawing inverting rubber bands straight into the buffer.
 * invalidate() only marks the buffer dirty and schedules an update; surfaceImage() repaints lazily
 * through paintSurface(), and redrawDoubleBuffer() offers a trace-preserving redraw. The global
 * PlotState links all windows: one selection and its owning window, the last hit, the current
 * curve, the drag source and the curve clipboard. Zoom commands either rescale this frame or open
 * a new window holding clipped, renumbered copies of the curves.
 */
#include "TForm1.h"

#include "AnalysisCommands.h"
#include "AreaCommands.h"
#include "CurveDefinition.h"
#include "CurveOperations.h"
#include "RvcCommands.h"
#include "SoundCommands.h"
#include "TFormImp.h"
#include "WindowImage.h"

#include "CurveDialogFields.h"
#include "CurveState.h"
#include "GCL.h"
#include "PointData.h"
#include "NumberFormat.h"
#include "PlotDialogs.h"
#include "ParameterDialogs.h"
#include "TReperage.h"
#include "PlotCommands.h"
#include "PersonalTransformCommands.h"
#include "TextCommands.h"
#include "TEditForm.h"
#include "TVisuCach.h"
#include "TMainForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QTime>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>

using namespace relvista;

// Shared by every plot window. toggleSelection clears the selection in any other window first, so
// curve numbers in Selection always belong to SelectionWindow.
PlotWindowsState PlotState;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// Clears the global failure flag before and after evaluation, so neither an earlier failure nor
// this one leaks into other evaluations. A text that evaluates to infinity or NaN counts as a
// failure, so "1/0" returns false.
bool evaluate(const std::string& text, double& v) {
  EvalFailed = false;
  v = EvaluateConstantText(text);
  const bool ok = !EvalFailed && std::isfinite(v);
  EvalFailed = false;
  return ok;
}

// Bounds are kept as texts: written with every digit, so that zooming and
// panning never lose precision to the display format.
std::string exact(double v) {
  // to_chars without a precision writes the shortest text that reads back as the same double, for
  // example 0.1 gives "0.1". 64 chars is more than any double needs in that form.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Climbs from a widget through its parents to the first plot window. A null start, or a widget
// outside any plot window, gives nullptr.
TForm1* formOf(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (auto* f = qobject_cast<TForm1*>(w)) return f;
  return nullptr;
}

} // namespace

// The drawing surface: shows the window's buffer and passes the mouse on.
class PlotSurface : public QWidget {
public:
  // Mouse tracking makes moves arrive without a pressed button, which hover tooltips and point
  // candidates need. The paint is opaque because the image covers the whole area. NoFocus leaves
  // key events to the form.
  explicit PlotSurface(TForm1* w) : QWidget(w), w_(w) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // surfaceImage repaints the buffer first when it is dirty or no longer matches the surface
    // size and ratio.
    p.drawImage(0, 0, w_->surfaceImage());
  }
  void mousePressEvent(QMouseEvent* e) override { w_->surfacePress(e); }
  void mouseMoveEvent(QMouseEvent* e) override { w_->surfaceMove(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { w_->surfaceRelease(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { w_->surfaceDoubleClick(e); }

private:
  TForm1* w_;
};

// The transport handle: a miniature of the frame; dragging it carries the
// selected curves (left button copies, right button moves) to another window.
class TransportHandle : public QWidget {
public:
  // Child of the surface, so its position is in surface coordinates. It stays hidden until
  // toggleSelection places it. 50 × 50 matches the arithmetic in placeTransport.
  explicit TransportHandle(TForm1* w) : QWidget(w->surface()), w_(w) {
    setFixedSize(50, 50);
    hide();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    // A shared 50 × 50 frame that takes this window's settings.
    static GCRepere mini(0, 50, 50);
    // Assigning the whole frame would overwrite the miniature's own OnOrthoLost, so it is saved
    // first and restored after. Normed scaling is switched off so both ranges stretch over the
    // square.
    const auto keep = mini.OnOrthoLost;
    mini = w_->frame();
    mini.OnOrthoLost = keep;
    mini.Ortho = 0;
    // The grids keep only their axes, and those are shown only while the frame itself is selected.
    // A carried frame therefore shows as axes in the miniature.
    for (GCGrille* g : {&mini.GrH, &mini.GrV}) {
      g->Graduation = 0;
      g->Nom.Visible = 0;
      g->VecteurUnitaire = 0;
      g->Visible = 0;
      g->Lateral = 0;
      g->Axe.Visible = PlotState.FrameSelected;
      g->Axe.Epaisseur = 1;
    }
    // 48 × 48 inside a one-pixel black border: the widget is filled black and the image is drawn
    // at (1, 1).
    mini.resize(48, 48);
    QImage image(48, 48, QImage::Format_RGB32);
    {
      Canvas c(&image);
      mini.draw(c);
      // Picking is switched off for the miniature drawing and restored to its earlier value
      // afterwards.
      const bool picking = CurveState.PickingEnabled;
      CurveState.PickingEnabled = false;
      for (int n : PlotState.Selection)
        if (GCCourbe* cv = w_->Curves.lookup(n)) {
          // Each selected curve is drawn with Selected cleared so it appears in its normal style,
          // then its flag is put back.
          const std::uint8_t sel = cv->Selected;
          cv->Selected = 0;
          cv->redraw(c, mini);
          cv->Selected = sel;
        }
      CurveState.PickingEnabled = picking;
    }
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawImage(1, 1, image);
  }
  void mousePressEvent(QMouseEvent* e) override {
    // The right button means move; any other button copies. The press point is kept in surface
    // coordinates because a drop on the same window needs it to shift the origin.
    PlotState.DragSourceWindow = w_;
    PlotState.DragMoves = e->button() == Qt::RightButton;
    start_ = mapTo(w_->surface(), e->position().toPoint());
    setCursor(Qt::DragMoveCursor);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    unsetCursor();
    const QPoint global = e->globalPosition().toPoint();
    // The drop target is whichever plot window lies under the cursor on release.
    TForm1* target = formOf(QApplication::widgetAt(global));
    // A release on this window's own handle ends the drag with nothing done. A release on another
    // window's handle still drops into that window. A release elsewhere on this window reaches
    // dropTransport with itself as source.
    if (!target || target->transportHandle() == QApplication::widgetAt(global)) {
      // Released on the handle itself: nothing was carried anywhere.
      if (target == w_) return;
    }
    // Released outside every plot window: nothing is carried.
    if (!target) return;
    PlotState.DragInProgress = false;
    // The target needs the press point for a same-window drop, where it turns the drag into an
    // origin shift.
    target->dragFrom_ = start_;
    target->dropTransport(w_, target->surface()->mapFromGlobal(global), PlotState.DragMoves);
  }

private:
  TForm1* w_;
  QPoint start_;
};

TForm1::TForm1(int number, const QString& caption, TColor background, int clientWidth, int clientHeight,
               QWidget* parent)
    : FrameWindow(number, caption, background, clientWidth, clientHeight, parent), Curves(number) {
  // All ten auxiliary functions start as "0". They are then replaced as a whole by those of the
  // main window's active plot window, if there is one.
  AuxFunctions.fill(QStringLiteral("0"));
  // A new window takes the auxiliary functions of the active one.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<TMainForm*>(top))
      if (auto* active = qobject_cast<TForm1*>(m->activeWindow())) AuxFunctions = active->AuxFunctions;
  // The dialog hooks are function members, so other code can replace them. The commands here
  // always ask through them.
  showMessage = [this](const QString& m) { QMessageBox::information(this, QStringLiteral("Relvista"), m); };
  askYesNo = [this](const QString& q) {
    return QMessageBox::question(this, QStringLiteral("Relvista"), q, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  };
  askYesNoCancel = [this](const QString& q) {
    // The main window's handler answers first when it has one; otherwise a Yes/No/Cancel box does.
    if (TMainForm* m = mainForm(); m && m->askYesNoCancel) return static_cast<int>(m->askYesNoCancel(q));
    return static_cast<int>(QMessageBox::question(this, QStringLiteral("Relvista"), q,
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
  };
  // Installed only once for the whole program. It returns the chosen line's index, or -1 when the
  // dialog is cancelled.
  if (!CurveState.ChooseCandidate)
    CurveState.ChooseCandidate = [](const std::vector<std::string>& lines) {
      QStringList l;
      for (const auto& s : lines) l << qs(s);
      Tambigu dialog(l, QApplication::activeWindow());
      return dialog.exec() == QDialog::Accepted ? dialog.choiceIndex() : -1;
    };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The menu bar is drawn inside the window, not taken over by the platform's global menu bar. The
  // item indexes that buildMenus pads out then hold on every platform.
  menuBar_ = new QMenuBar(this);
  menuBar_->setNativeMenuBar(false);
  layout->setMenuBar(menuBar_);
  // The surface takes all the stretch, so every extra pixel of window height goes to drawing.
  surface_ = new PlotSurface(this);
  layout->addWidget(surface_, 1);
  // Must come after surface_ exists, because the handle's parent is surface().
  transport_ = new TransportHandle(this);
  buildMenus();
  // The client size is the drawing surface's: the menu bar comes on top of it.
  const int bar = std::max(menuBar_->heightForWidth(clientWidth), menuBar_->sizeHint().height());
  setSizeHint(QSize(clientWidth, clientHeight + bar));
  resize(sizeHint());
}

// Curve numbers of a closed window must not stay in the shared selection.
TForm1::~TForm1() {
  if (PlotState.SelectionWindow == this) {
    PlotState.Selection.clear();
    PlotState.FrameSelected = false;
  }
}

// Null when the window sits in no main window. Most menu commands then do nothing.
TMainForm* TForm1::mainForm() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* m = qobject_cast<TMainForm*>(w)) return m;
  return nullptr;
}

// Compares the full text, mnemonic '&' included, and returns the first match in findChildren
// order.
QAction* TForm1::action(const QString& caption) const {
  for (QAction* a : findChildren<QAction*>())
    if (a->text() == caption) return a;
  return nullptr;
}

QAction* TForm1::action(const QString& topMenu, const QString& caption) const {
  // A std::function is needed so the lambda can call itself on submenus. The search is depth-first
  // and stops at the first match.
  std::function<QAction*(const QMenu*)> find = [&](const QMenu* m) -> QAction* {
    for (QAction* a : m->actions()) {
      if (a->text() == caption) return a;
      if (a->menu())
        if (QAction* found = find(a->menu())) return found;
    }
    return nullptr;
  };
  // Only the first top menu whose text matches is searched.
  for (QAction* top : menuBar_->actions())
    if (top->text() == topMenu && top->menu()) return find(top->menu());
  return nullptr;
}

QList<QAction*> TForm1::menuItems() const { return menuBar_->actions(); }

void TForm1::setStatus(const QString& text) {
  // The status text goes to panel 2 of the main window. Without a main window it is dropped.
  if (TMainForm* m = mainForm()) m->statusPanel(2)->setText(text);
}

int TForm1::nextCurveNumber() {
  static int fallback = 0;
  // The main window's counter is shared by all its plot windows, so curve numbers never repeat
  // across windows. Windows without a main window share the static fallback. Both counters are
  // pre-incremented, so a counter at 0 gives 1 first.
  if (TMainForm* m = mainForm()) return ++m->CurveCounter;
  return ++fallback;
}

GCCourbe* TForm1::addCurve(std::unique_ptr<GCCourbe> curve) {
  GCCourbe* c = Curves.add(std::move(curve));
  // Curves.add may give back null; only an added curve is journalled, stamped with the time as
  // hh:mm:ss.
  if (TMainForm* m = mainForm(); m && c && m->Options.SessionRecording) {
    std::vector<std::string> lines;
    c->journal(lines, ss(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))));
    for (const std::string& l : lines) m->CurveHistory << qs(l);
  }
  // The new curve appears at the next lazy repaint.
  bufferDirty_ = true;
  surface_->update();
  return c;
}

// ---- menus ----

void TForm1::buildMenus() {
  // Item positions matter: the main window's buttons designate items by their index.
  auto pad = [](QMenu* m, int upTo) {
    // Separators are added until the menu holds upTo items, so the next item lands at index upTo.
    // Collapsible separators are hidden on screen but still count in actions(). For example, the
    // file menu holds Fermer and Ouvrir, so pad(file, 3) adds one separator and Enregistrer lands
    // at index 3.
    m->setSeparatorsCollapsible(true);
    while (m->actions().size() < upTo) m->addSeparator();
  };
  QMenu* file = menuBar_->addMenu(QStringLiteral("&Fichier"));
  file->addAction(QStringLiteral("&Fermer"), this, [this] {
    // Inside an MDI area the sub-window is closed so it leaves the area; otherwise the form itself
    // closes.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
  });
  QMenu* open = file->addMenu(QStringLiteral("&Ouvrir"));
  open->addAction(QStringLiteral("Fichier de &Courbes"), this, [this] {
    if (TMainForm* m = mainForm()) OpenCurveFiles(m);
  });
  open->addAction(QStringLiteral("Fichier son (&Wav)"), this, [this] { ImportWaveFile(this); });
  open->addAction(QStringLiteral("&Transfo. personnelles"), this, [this] { LoadPersonalTransformsCommand(this); });
  pad(file, 3);
  QMenu* save = file->addMenu(QStringLiteral("&Enregistrer"));
  save->addAction(QStringLiteral("&Fenêtres"), this, [this] {
    if (TMainForm* m = mainForm()) SaveWindows(m);
  });
  save->addAction(QStringLiteral("&Configuration"), this, [this] {
    if (TMainForm* m = mainForm()) m->writeConfiguration();
  });
  AddImageExportItems(this, save);
  save->addAction(QStringLiteral("&Transfo. perso"), this, [this] { SavePersonalTransformsCommand(this); });
  file->addAction(QStringLiteral("&Imprimer"), this, [this] { PrintWindowCommand(this); });
  // Fermer, Ouvrir, the separator, Enregistrer and Imprimer make five items, so six separators are
  // added and Nouvelle fenêtre sits at index 11.
  pad(file, 11);
  file->addAction(QStringLiteral("&Nouvelle fenêtre"), this, [this] {
    if (TMainForm* m = mainForm()) m->newWindow();
  });

  QMenu* edit = menuBar_->addMenu(QStringLiteral("&Edition"));
  edit->addAction(QStringLiteral("Co&uper"), this, [this] { copySelection(true); });
  edit->addAction(QStringLiteral("&Copier"), this, [this] { copySelection(false); });
  edit->addAction(QStringLiteral("C&oller"), this, [this] { pasteCurves(); });
  edit->addAction(QStringLiteral("&Supprimer la sélection"), this, [this] { deleteSelection(); });

  QMenu* frameMenu = menuBar_->addMenu(QStringLiteral("&Repérage"));
  frameMenu->addAction(QStringLiteral("Modifie le &repère"), this, [this] { EditWindowFrame(this, -2); });
  QAction* adjust = frameMenu->addAction(QStringLiteral("&Ajuste les ordonnées"), this, [this] { adjustOrdinates(); });
  adjust->setShortcut(QKeySequence(QStringLiteral("Ctrl+Y")));
  // The action is also added to the form, with a context limited to this window and its children.
  // Ctrl+Y then works while focus is anywhere in this window and in no other plot window.
  adjust->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(adjust);
  frameMenu->addAction(QStringLiteral("Repère &normé"), this, [this] { toggleOrtho(); });
  // Checking Distances or Coordinates only arms the tool; surfacePress reads the checked state.
  // releaseDistance unchecks Distances once the measure is taken.
  distances_ = frameMenu->addAction(QStringLiteral("&Distances"));
  distances_->setCheckable(true);
  coordinates_ = frameMenu->addAction(QStringLiteral("&Coordonnées"));
  coordinates_->setCheckable(true);
  // Both tools show the coordinate cursor until the next press.
  for (QAction* tool : {distances_, coordinates_})
    connect(tool, &QAction::toggled, this, [this](bool on) {
      if (on) surface_->setCursor(Qt::CrossCursor);
      else surface_->unsetCursor();
    });
  // The "Zoom manuel" button of the main window designates the second item.
  QMenu* zoomMenu = frameMenu->addMenu(QStringLiteral("&Zoom"));
  zoomMenu->addAction(QStringLiteral("    &Automatique"), this, [this] {
    TCoeffZoom dialog(this);
    if (dialog.exec() == QDialog::Accepted)
      automaticZoom(dialog.factor()->text(), dialog.x0()->text(), dialog.y0()->text());
  });
  // While this item is checked, every left press starts a zoom rectangle, ahead of every other
  // tool.
  manualZoom_ = zoomMenu->addAction(QStringLiteral("    &Manuel"));
  manualZoom_->setCheckable(true);
  frameMenu->addAction(QStringLiteral("Déplace l'&origine"), this, [this] { MoveWindowOrigin(this); });

  QMenu* curves = menuBar_->addMenu(QStringLiteral("&Courbes"));
  FillDefineMenu(this, curves->addMenu(QStringLiteral("&Définir")));
  QMenu* entry = curves->addMenu(QStringLiteral("Saisie &graphique"));
  freehand_ = entry->addAction(QStringLiteral("&Main levée"));
  pointByPoint_ = entry->addAction(QStringLiteral("&Point par point"));
  brokenLine_ = entry->addAction(QStringLiteral("&Ligne polygonale"));
  for (QAction* a : {freehand_, pointByPoint_, brokenLine_}) {
    a->setCheckable(true);
    // The three entry modes are checkable, and each passes its own action so chooseGraphicEntry
    // knows which one was picked.
    connect(a, &QAction::triggered, this, [this, a] { chooseGraphicEntry(a); });
  }
  curves->addAction(QStringLiteral("&Ecouter"), this, [this] { ListenToCurve(this, nullptr); });
  FillCurveCommands(this, curves);

  QMenu* infos = menuBar_->addMenu(QStringLiteral("&Infos"));
  infos->addAction(QStringLiteral("&Courbes..."), this, [this] { describeChosenCurves(); });
  infos->addAction(QStringLiteral("&Erreurs"), this, [this] {
    // Only one curve is chosen, and its error lines are shown in a single message box.
    if (GCCourbe* c = Curves.chooseByKinds(EverythingKinds)) {
      std::vector<std::string> lines;
      c->listErrors(lines);
      QStringList text;
      for (const auto& l : lines) text << qs(l);
      showMessage(text.join(QLatin1Char('\n')));
    }
  });
  infos->addAction(QStringLiteral("&Tableau de valeurs"), this, [this] { ShowValueTables(this); });
  // The three items above plus six separators put Tangentes at index 9.
  pad(infos, 9);
  TangentItem = infos->addAction(QStringLiteral("&Tangentes"), this, [this] { ToggleTangentTool(this); });
  TangentItem->setCheckable(true);

  QMenu* actions = menuBar_->addMenu(QStringLiteral("&Actions"));
  FillOperationMenus(this, actions);
  // The items FillOperationMenus added are padded so Primitives/Orbites sits at index 6, then
  // padded again so Régressions sits at index 8.
  pad(actions, 6);
  PrimitiveItem = actions->addAction(QStringLiteral("&Primitives/Orbites"), this, [this] { TogglePrimitiveTool(this); });
  PrimitiveItem->setCheckable(true);
  pad(actions, 8);
  actions->addAction(QStringLiteral("&Régressions"), this, [this] { RunRegressions(this); });
  actions->addAction(QStringLiteral("Points &particuliers"), this, [this] { RunSpecialPoints(this); });
  QMenu* areas = menuBar_->addMenu(QStringLiteral("Aire&s"));
  FillAreasMenu(this, areas);
  QMenu* texts = menuBar_->addMenu(QStringLiteral("&Textes"));
  FillTextMenu(this, texts);
  QMenu* options = menuBar_->addMenu(QStringLiteral("&Options"));
  options->addAction(QStringLiteral("Couleur du &fond..."), this, [this] { changeBackground(); });
  FillParameterMenu(this, options->addMenu(QStringLiteral("&Paramètres")));
  FillPictureCommands(this, options);
  QMenu* win = menuBar_->addMenu(QStringLiteral("Fe&nêtre"));
  win->addAction(QStringLiteral("&Nouvelle fenêtre"), this, [this] {
    if (TMainForm* m = mainForm()) m->newWindow();
  });
  QMenu* help = menuBar_->addMenu(QStringLiteral("Ai&de"));
  help->addAction(QStringLiteral("&Rubriques d'aide"), this, [this] {
    TMainForm* m = mainForm();
    // Without a main window, help is looked for in the application's folder. A non-empty answer is
    // shown as a message.
    const QString folder = m ? m->ProgramFolder : QCoreApplication::applicationDirPath();
    if (const QString missing = OpenHelpTopic(folder, 0); !missing.isEmpty()) showMessage(missing);
  });

  // Each item acts on PlotState.CurrentCurve, which a right press on a curve sets just before the
  // menu pops up.
  curvePopup_ = new QMenu(this);
  curvePopup_->addAction(QStringLiteral("&Cacher / Montrer"), this, [this] { toggleCurveVisible(); });
  curvePopup_->addAction(QStringLiteral("&Modifier"), this, [this] { EditCurve(this, Curves.find(PlotState.CurrentCurve)); });
  curvePopup_->addAction(QStringLiteral("&Dupliquer"), this, [this] { duplicateCurve(); });
  curvePopup_->addAction(QStringLiteral("Dupliquer en sens &inverse"), this, [this] {
    if (GCCourbe* c = Curves.find(PlotState.CurrentCurve)) DuplicateReversed(this, *c);
  });
  curvePopup_->addAction(QStringLiteral("&Informations sur la courbe"), this, [this] { showCurveInfo(); });
  curvePopup_->addAction(QStringLiteral("&Tableau de valeurs"), this,
                         [this] { ShowCurveValueTable(this, PlotState.CurrentCurve); });
  curvePopup_->addAction(QStringLiteral("&Ecouter"), this,
                         [this] {
                           if (GCCourbe* c = Curves.find(PlotState.CurrentCurve)) ListenToCurve(this, c);
                         });

  windowPopup_ = new QMenu(this);
  windowPopup_->addAction(QStringLiteral("Changer la &taille"), this, [this] { changeSize(); });
  windowPopup_->addAction(QStringLiteral("Changer le tit&re"), this, [this] { changeTitle(); });
  windowPopup_->addAction(QStringLiteral("Changer la couleur du &fond"), this, [this] { changeBackground(); });
  windowPopup_->addAction(QStringLiteral("&Cacher/Montrer le repère"), this, [this] { toggleFrameVisible(); });
  // Size and title stay as they are while a window covers the screen.
  connect(windowPopup_, &QMenu::aboutToShow, this, [this] {
    const auto items = windowPopup_->actions();
    for (int i = 0; i < 2 && i < items.size(); ++i) items[i]->setEnabled(!FullScreenWindow());
  });
  wireSessionLog();
}

void TForm1::describeChosenCurves() {
  // The dialog offers this window plus every other open window, listed by number and title.
  TMainForm* m = mainForm();
  QList<Tselectcrb::WindowEntry> others;
  if (m)
    for (FrameWindow* w : m->openWindows())
      if (w != this) others.append({w->number(), w->windowTitle()});
  auto windowNumbered = [m, this](int n) -> TForm1* {
    // The window's own number, or any number when there is no main window, maps to this window. An
    // unknown number gives nullptr.
    if (!m || n == number()) return this;
    for (FrameWindow* f : m->openWindows())
      if (f->number() == n) return qobject_cast<TForm1*>(f);
    return nullptr;
  };
  // Fills the dialog's list with the curves of whichever window the user picks as source.
  auto lister = [windowNumbered](int n) {
    QStringList out;
    if (TForm1* w = windowNumbered(n))
      for (const std::string& l : w->Curves.listByKinds(EverythingKinds)) out << qs(l);
    return out;
  };
  Tselectcrb dialog(QStringLiteral("Sélection des courbes"), QStringLiteral("Courbes à décrire :"), number(), others,
                    lister, nullptr, m ? m->Settings.FormColour : 0xA0C9F1, this);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  QStringList text;
  TForm1* w = windowNumbered(dialog.sourceWindow());
  if (!w) return;
  for (const QString& line : dialog.selected())
    if (GCCourbe* c = w->Curves.find(CandidateNumber(ss(line)))) {
      std::vector<std::string> lines;
      c->describe(lines);
      for (const auto& l : lines) text << qs(l);
    }
  // Descriptions of many curves run longer than the screen: the editor scrolls.
  if (!text.isEmpty()) showInEditor(text);
}

void TForm1::showInEditor(const QStringList& text) {
  // In the editor the text can be scrolled, kept or printed.
  TEditForm& editor = TEditForm::shared();
  editor.showText(text);
  editor.show();
  editor.raise();
}

// ---- painting ----

const QImage& TForm1::surfaceImage() {
  // While areas are painted the shared formulas must stay as they are: the last picture is shown.
  if (AreasPaintingNow() && !buffer_.isNull()) return buffer_;
  // Repaints only when marked dirty, or when the buffer no longer matches the surface's logical
  // size and ratio.
  if (bufferDirty_ || !fitsSurface(buffer_, surface_->size())) paintSurface();
  return buffer_;
}

qreal TForm1::surfaceRatio() const {
  // A positive ratio set through setSurfaceRatio overrides the screen's device pixel ratio.
  return surfaceRatio_ > 0 ? surfaceRatio_ : surface_->devicePixelRatioF();
}

void TForm1::setSurfaceRatio(qreal ratio) {
  surfaceRatio_ = ratio;
  // The trace picture was made at the old ratio, so it is dropped and rebuilt on the next trace.
  TraceBitmap = QImage();
  invalidate();
}

QImage TForm1::newSurfacePicture(QSize logical) const {
  const qreal ratio = surfaceRatio();
  // Physical pixels are the logical size times the ratio, rounded up. For example, 401 × 300 at
  // ratio 1.5 gives 602 × 450, since 601.5 rounds up to 602.
  QImage picture(int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio)),
                 QImage::Format_RGB32);
  picture.setDevicePixelRatio(ratio);
  return picture;
}

bool TForm1::fitsSurface(const QImage& picture, QSize logical) const {
  const qreal ratio = surfaceRatio();
  // Uses the same rounding as newSurfacePicture, so a picture made for a size always fits that
  // size. A null image has size 0 × 0 and fails for any size of at least 1.
  return picture.devicePixelRatio() == ratio &&
         picture.size() == QSize(int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio)));
}

void TForm1::invalidate() {
  bufferDirty_ = true;
  surface_->update();
}

void TForm1::paintSurface() {
  // The dirty flag is cleared first, so an invalidate() issued while painting marks the buffer for
  // another repaint.
  bufferDirty_ = false;
  TMainForm* m = mainForm();
  if (m) {
    m->clearWarnings();
    CurveState.WorkFolder = ss(m->WorkFolder);
    CurveState.Epsilon = m->Options.Epsilon;
    // A curve that fails to compute is reported as a warning to the main window.
    CurveState.OnCurveFailed = [](const std::string& name) {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* mf = qobject_cast<TMainForm*>(top)) mf->addWarning(qs(name));
    };
  }
  // Auxiliary functions; a failure is told once for the same texts, not at every paint.
  QString failures;
  // All ten auxiliary formulas are compiled again at every paint, so the curves use the current
  // texts.
  for (int i = 0; i < 10; ++i)
    if (!CompileAuxFormula(i, ss(AuxFunctions[i])))
      failures += QStringLiteral("La fonction auxiliaire f") + QString::number(i) +
                  QStringLiteral(" n'a pas pu être compilée!\n");
  YIsArgument = true;
  // A message appears only when the failure text differs from the previous paint's. A clean paint
  // stores an empty text, so a failure that comes back later is reported again.
  if (!failures.isEmpty() && failures != lastAuxFailures_) showMessage(failures.trimmed());
  lastAuxFailures_ = failures;

  // Kept at 1 × 1 or more, so the frame never gets a zero size.
  const QSize size(std::max(1, surface_->width()), std::max(1, surface_->height()));
  if (!fitsSurface(buffer_, size)) buffer_ = newSurfacePicture(size);
  GCRepere& f = frame();
  // Picking data is reset before drawing, so hit codes match what this paint shows.
  f.resetPicking();
  if (f.LargeurClient != size.width() || f.HauteurClient != size.height()) f.resize(size.width(), size.height());
  // FrameDirty tells the area layer whether the frame changed since its last rebuild. It is
  // cleared right after the rebuild.
  if (BackgroundMode == 2 && !Areas.empty()) RefreshAreaLayer(*this, FrameDirty);
  FrameDirty = false;
  if (TMainForm* mf = mainForm()) LabelOffsets = PointLabelOffsets{mf->Options.LabelOffsetH, mf->Options.LabelOffsetV};
  // With a picture, the frame is drawn over it instead of over the plain background.
  const bool areas = BackgroundMode == 2 && !AreaLayer.isNull();
  const bool picture = (BackgroundMode != 0 && !PictureBitmap.isNull()) || areas;
  if (picture) {
    buffer_.fill(toQColor(f.CouleurFond));
    if (areas) QPainter(&buffer_).drawImage(0, 0, AreaLayer);
    else drawBackground(buffer_);
  }
  // With a picture or area layer underneath, the frame must not fill its background over it. The
  // flag is set back to true because the same frame is drawn elsewhere, including the transport
  // miniature's copy.
  f.FillBackground = !picture;
  Canvas c(&buffer_);
  f.draw(c);
  f.FillBackground = true;
  // Curves and texts are drawn after the frame so they lie on top of it.
  Curves.drawAll(c, f, false);
  Texts.drawAll(c, f, WindowTextLinks());
  if (MouseMode == ToolPoint) markPointList();
  refreshMainMenus();
  // Main menus are refreshed before painted() is emitted, so listeners see items that match the
  // new picture.
  emit painted();
}

void TForm1::redrawDoubleBuffer(const std::function<bool(const relvista::GCCourbe&)>& recompute) {
  const QSize size(std::max(1, surface_->width()), std::max(1, surface_->height()));
  // Traces start from the picture on screen.
  const bool fresh = !fitsSurface(TraceBitmap, size);
  const bool onScreen = fitsSurface(buffer_, size);
  // A new trace picture starts from a copy of the screen only in trace mode and when the screen
  // buffer fits the current size; otherwise it starts blank.
  if (fresh) TraceBitmap = TraceMode != 0 && onScreen ? buffer_.copy() : newSurfacePicture(size);
  Canvas c(&TraceBitmap);
  GCRepere& f = frame();
  // The background and frame are drawn again on every call when traces are off, and on a blank new
  // picture.
  if (TraceMode == 0 || (fresh && !onScreen)) {
    TraceBitmap.fill(toQColor(f.CouleurFond));
    const bool areas = BackgroundMode == 2 && !AreaLayer.isNull();
    const bool picture = (BackgroundMode != 0 && !PictureBitmap.isNull()) || areas;
    if (areas) c.drawImage(0, 0, AreaLayer);
    else if (picture) drawBackground(TraceBitmap);
    f.resetPicking();
    f.FillBackground = !picture;
    f.draw(c);
    f.FillBackground = true;
  }
  if (!recompute) {
    Curves.drawAll(c, f, false);
  } else if (Curves.Visible) {
    // Only the curves that depend on what changed compute again; the others
    // draw the points they kept.
    for (const auto& curve : Curves.items()) {
      // A plate finds its mother by the number held in Mere1 before it is drawn, so it follows a
      // mother that changed in this same call.
      if (auto* plate = dynamic_cast<GCA*>(curve.get()); plate && !curve->Mere1.empty())
        plate->Mere = Curves.lookup(std::atoi(curve->Mere1.c_str()));
      // A curve with no kept points must compute even when the predicate says nothing changed,
      // since it has nothing to redraw.
      if (recompute(*curve) || curve->Points.empty()) DrawCurveTelling(*curve, c, f);
      else if (curve->Visible) curve->redraw(c, f);
    }
  }
  Texts.drawAll(c, f, WindowTextLinks());
  // The buffer takes the trace, and the dirty flag is cleared so surfaceImage shows it instead of
  // painting the normal picture over it.
  buffer_ = TraceBitmap.copy();
  bufferDirty_ = false;
  surface_->update();
}

void TForm1::refreshMainMenus() {
  if (TMainForm* m = mainForm()) m->refreshMenuItems();
}

void TForm1::resizeEvent(QResizeEvent*) {
  // The frame follows the surface size at once. FrameDirty makes the next paint rebuild the area
  // layer.
  frame().resize(std::max(1, surface_->width()), std::max(1, surface_->height()));
  FrameDirty = true;
  invalidate();
}

// ---- rubber bands (not-xor: drawing twice restores the picture) ----

void TForm1::xorLine(QPoint a, QPoint b, bool dotted) {
  // The buffer is made current first. A dirty buffer repainted later would wipe this band, and the
  // erasing pass would then leave a mark instead of restoring the picture.
  surfaceImage();
  QPainter p(&buffer_);
  // With a black pen the result is NOT(0 XOR d), which inverts each pixel. A pixel d becomes ~d,
  // and drawing the same line again gives d back.
  p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  QPen pen(Qt::black, 1, dotted ? Qt::DotLine : Qt::SolidLine);
  p.setPen(pen);
  p.drawLine(a, b);
  surface_->update();
}

void TForm1::xorRect(QPoint a, QPoint b) {
  surfaceImage();
  QPainter p(&buffer_);
  p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  // QRect(a, b) includes both corners, but drawRect with a one-pixel pen reaches one pixel past
  // the right and bottom edges. Trimming by one makes the outline end on the drag's corner pixels.
  p.drawRect(QRect(a, b).normalized().adjusted(0, 0, -1, -1));
  surface_->update();
}

void TForm1::xorCross(QPoint at) {
  const int w = surface_->width(), h = surface_->height();
  // The centre pixel and the segment ends are excluded so no pixel is inverted twice in one cross;
  // a double inversion would cancel out. std::max keeps the right and bottom segments valid when
  // the cross is within 15 px of the edge.
  xorLine(QPoint(0, at.y()), QPoint(at.x() - 1, at.y()), true);
  xorLine(QPoint(at.x() + 1, at.y()), QPoint(std::max(at.x() + 1, w - 15), at.y()), true);
  xorLine(QPoint(at.x(), 0), QPoint(at.x(), at.y() - 1), true);
  xorLine(QPoint(at.x(), at.y() + 1), QPoint(at.x(), std::max(at.y() + 1, h - 15)), true);
}

// ---- mouse ----

void TForm1::surfacePress(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  setFocus();
  surface_->unsetCursor();
  LastDownX = p.x();
  LastDownY = p.y();
  // After Tab has chosen a candidate, the press keeps that choice instead of hit-testing again.
  // Hit codes: -255 ambiguous, 0 empty space, positive a curve number, and negative codes for the
  // origin, axes and unit vectors, as hoverText names them.
  if (!CandidateChosen) {
    std::vector<int> candidates;
    PlotState.LastHit = frame().codeAt(p.x(), p.y(), &candidates);
    Ambiguous = PlotState.LastHit == -255;
    if (Ambiguous) {
      CandidateCodes = candidates;
      CandidateIndex = 0;
    }
  }
  const int hit = PlotState.LastHit;
  pressed_ = true;
  pressMoved_ = false;
  // A right press opens a pop-up instead of starting a drag. pressed_ is cleared so later moves
  // are not treated as a drag. A press on an ambiguous or negative code opens no menu.
  if (e->button() == Qt::RightButton) {
    pressed_ = false;
    if (PlotState.DragInProgress) return;
    if (hit > 0) {
      PlotState.CurrentCurve = hit;
      curvePopup_->popup(surface_->mapToGlobal(p + QPoint(2, 2)));
    } else if (hit == 0) {
      windowPopup_->popup(surface_->mapToGlobal(p + QPoint(2, 2)));
    }
    return;
  }
  DragStart = DragLast = p;
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  // The order of these tests sets the priority: manual zoom, then Shift with the left button (pan
  // when an axis is hit, rectangle zoom otherwise), then the point tool, Ctrl with the left
  // button, the two measuring tools, graphic entry and finally the idle hit.
  if (manualZoom_->isChecked()) {
    MouseMode = ToolZoomRect;
  } else if (shift && e->button() == Qt::LeftButton) {
    MouseMode = hit == -2 || hit == -3 ? ToolPan : ToolZoomRect;
  } else if (MouseMode == ToolPoint) {
    // In the point tool, a press with no point grabbed leaves the tool.
    if (!PlotState.PointGrabbed) {
      pressed_ = false;
      leavePointTool();
      return;
    }
    if (!PointCandidates.isEmpty()) {
      const QString line = PointCandidates[SeveralPoints ? PointCandidateIndex % PointCandidates.size() : 0];
      // The moved point's line is the number before the first backslash of the chosen candidate
      // text. With several candidates, the Tab index chooses among them, modulo their count.
      movingLine_ = line.section(QLatin1Char('\\'), 0, 0).toInt();
    }
  } else if (ctrl && e->button() == Qt::LeftButton) {
    // A point list: its points can be moved; other curves leave the tool idle.
    if (!(hit > 0 && startPointTool(hit))) MouseMode = ToolIdle;
  } else if (distances_->isChecked()) {
    MouseMode = ToolDistance;
  } else if (coordinates_->isChecked()) {
    MouseMode = ToolCrosshair;
    crossAt_ = p;
    xorCross(p);
    crossShown_ = true;
  } else if (entryPress(e, p)) {
  } else if (MouseMode == ToolIdle) {
    if (hit == -4)
      MouseMode = ToolRescaleX;
    else if (hit == -5)
      MouseMode = ToolRescaleY;
    else if (hit > 0)
      PlotState.CurrentCurve = hit;
  }
  // The band starts as a single point, so the first move's erasing pass has something to remove.
  if (MouseMode == ToolZoomRect) xorRect(DragStart, DragLast);
}

void TForm1::surfaceMove(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  double x, y;
  frame().pixelToWorld(p.x(), p.y(), x, y);
  // Pixel and world coordinates are signalled on every move, whether a button is pressed or not.
  emit mouseAt(p.x(), p.y(), x, y);
  if (pressed_ && (p - DragStart).manhattanLength() > 0) pressMoved_ = true;
  GCRepere& f = frame();
  // Graphic entry consumes the move before any tool sees it.
  if (entryMove(e, p)) return;
  switch (MouseMode) {
  case ToolPoint:
    if (pressed_ && movingLine_ >= 0)
      movePoint(p);
    else if (!pressed_)
      searchPointCandidates(p);
    break;
  case ToolIdle:
    // Hover also records an ambiguity, so Tab can cycle candidates before any press.
    if (!pressed_ && !f.pixelOutside(p.x(), p.y())) {
      std::vector<int> candidates;
      const int code = f.codeAt(p.x(), p.y(), &candidates);
      if (code == -255) {
        CandidateCodes = candidates;
        CandidateIndex = 0;
        Ambiguous = true;
      }
      surface_->setToolTip(hoverText(code, p.x(), p.y()));
    }
    break;
  case ToolDistance: {
    // The old band is erased before the new one is drawn, so each pixel is inverted exactly twice.
    xorLine(DragStart, DragLast);
    xorLine(DragStart, p);
    DragLast = p;
    double x0, y0;
    f.pixelToWorld(DragStart.x(), DragStart.y(), x0, y0);
    // Distances are measured in world units from the press point. From (0, 0) to (3, 4), for
    // example, gives dx= 3, dy= 4 and d= 5.
    const double dx = std::fabs(x - x0), dy = std::fabs(y - y0);
    setStatus(QStringLiteral("dx= ") + qs(FormatReal(dx)) + QStringLiteral(" ; dy= ") + qs(FormatReal(dy)) +
              QStringLiteral(" ; d= ") + qs(FormatReal(std::sqrt(dx * dx + dy * dy))));
    break;
  }
  case ToolRescaleX:
  case ToolRescaleY: {
    double px0, py0;
    f.pixelToWorld(DragLast.x(), DragLast.y(), px0, py0);
    const bool onX = MouseMode == ToolRescaleX;
    const double cur = onX ? x : y, prev = onX ? px0 : py0;
    // Both bounds are scaled by prev/cur, so the value grabbed follows the cursor. For example,
    // with bounds [0, 10], dragging from 4 to 5 gives k = 0.8 and bounds [0, 8]; the cursor's spot
    // now reads 4. A zero or negative value would collapse or flip the axis, so the step is
    // skipped.
    if (cur > 0 && prev > 0) {
      GCGrille& g = onX ? f.GrH : f.GrV;
      const double k = prev / cur;
      g.setBounds(exact(g.Xinf * k), exact(g.Xsup * k));
      f.resize(f.LargeurClient, f.HauteurClient);
      FrameDirty = true;
      invalidate();
      FrameDirty = false;
    }
    DragLast = p;
    break;
  }
  case ToolPan: {
    double px0, py0;
    f.pixelToWorld(DragLast.x(), DragLast.y(), px0, py0);
    // Both ranges shift by the world distance moved since the last event. For example, with [0,
    // 10], moving from 2 to 3 gives [-1, 9], which puts 2 back under the cursor.
    f.setRanges(exact(f.GrH.Xinf - x + px0), exact(f.GrH.Xsup - x + px0), exact(f.GrV.Xinf - y + py0),
                exact(f.GrV.Xsup - y + py0));
    DragLast = p;
    FrameDirty = true;
    invalidate();
    break;
  }
  case ToolCrosshair:
    // The previous cross is inverted back before the new one is drawn.
    if (crossShown_) xorCross(crossAt_);
    crossAt_ = p;
    xorCross(p);
    crossShown_ = true;
    break;
  case ToolZoomRect:
    xorRect(DragStart, DragLast);
    xorRect(DragStart, p);
    DragLast = p;
    break;
  default: break;
  }
}

void TForm1::surfaceRelease(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  const bool wasPressed = pressed_;
  pressed_ = false;
  // Graphic entry consumes the release. The Tab choice is still dropped so the next press
  // hit-tests again.
  if (entryRelease(e, p)) {
    CandidateChosen = false;
    return;
  }
  switch (MouseMode) {
  case ToolPoint:
    movingLine_ = -1;
    // Unless TraceMode is 1, the trace picture is dropped, so the next trace starts from the
    // picture on screen.
    if (TraceMode != 1) TraceBitmap = QImage();
    invalidate();
    break;
  case ToolDistance: releaseDistance(p); break;
  case ToolRescaleX:
  case ToolRescaleY:
  case ToolPan:
    // These drags end by going back to idle and repainting at the final bounds.
    MouseMode = ToolIdle;
    invalidate();
    break;
  case ToolCrosshair:
    if (crossShown_) xorCross(crossAt_);
    crossShown_ = false;
    MouseMode = ToolIdle;
    break;
  case ToolZoomRect: releaseZoomRect(p); break;
  case ToolWriteText:
    if (e->button() == Qt::LeftButton) WriteTextAt(this, p);
    break;
  case ToolPrimitive:
    if (e->button() == Qt::LeftButton) PrimitiveClick(this, p);
    break;
  case ToolTangent:
    if (e->button() == Qt::LeftButton) TangentClick(this, p);
    break;
  case ToolIdle:
    // Only a plain left click whose press happened in this window selects. A click on a curve or
    // an axis toggles it; a click on empty space clears the selection while the handle is shown.
    if (wasPressed && e->button() == Qt::LeftButton && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
      const int hit = PlotState.LastHit;
      if (hit > 0 || hit == -2 || hit == -3)
        toggleSelection(hit, p);
      else if (hit == 0 && transport_->isVisible())
        clearSelection();
    }
    break;
  default: break;
  }
  // Every release drops the Tab choice, so the next press hit-tests afresh.
  CandidateChosen = false;
}

void TForm1::releaseDistance(QPoint p) {
  // The rubber band is erased, and the measured segment is drawn plainly. It stays until the
  // repaint that follows the dialog.
  xorLine(DragStart, DragLast);
  {
    QPainter painter(&buffer_);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(DragStart, p);
  }
  surface_->update();
  distances_->setChecked(false);
  MouseMode = ToolIdle;
  double x1, y1, x2, y2;
  frame().pixelToWorld(DragStart.x(), DragStart.y(), x1, y1);
  frame().pixelToWorld(p.x(), p.y(), x2, y2);
  Tinfodist dialog(x1, y1, x2, y2, this);
  lastDistanceLines = dialog.lines();
  // When a handler is set, it receives the lines instead of a modal dialog. The lines are also
  // kept in lastDistanceLines either way.
  if (onDistance)
    onDistance(dialog.lines());
  else
    dialog.exec();
  invalidate();
}

void TForm1::releaseZoomRect(QPoint p) {
  xorRect(DragStart, DragLast);
  MouseMode = ToolIdle;
  // A rectangle with no width or height opens no window.
  if (p.x() == DragStart.x() || p.y() == DragStart.y()) return;
  double x1, y1, x2, y2;
  frame().pixelToWorld(DragStart.x(), DragStart.y(), x1, y1);
  frame().pixelToWorld(p.x(), p.y(), x2, y2);
  // The corners are sorted because the drag may go in any direction, and pixel y grows downward
  // while world y grows upward.
  zoomIntoNewWindow(std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2));
  invalidate();
}

void TForm1::surfaceDoubleClick(QMouseEvent*) {
  // The click before the double click selected what it hit: a double click
  // edits and never leaves a selection behind, whatever the dialog answers.
  if (PlotState.SelectionWindow == this) clearSelection();
  transport_->hide();
  PlotState.FrameSelected = false;
  // The frame dialog opened from here comes with the frame settings.
  if (PlotState.LastHit > 0) EditCurve(this, Curves.lookup(PlotState.LastHit));
  int hit = PlotState.LastHit;
  // An ambiguous hit is resolved with the candidate that Tab currently points at, modulo the
  // candidate count.
  if (hit == -255 && !CandidateCodes.empty()) hit = CandidateCodes[static_cast<std::size_t>(CandidateIndex) % CandidateCodes.size()];
  if (hit == -2 || hit == -3) EditWindowFrame(this, hit);
}

// ---- hints and candidates ----

QString TForm1::hoverText(int code, int px, int py) const {
  switch (code) {
  case 0: return {};
  case -255: return QStringLiteral("ambiguïté (touche TAB pour choisir)");
  case -4:
  case -5: return QStringLiteral("vecteur unitaire");
  case -3: return QStringLiteral("axe Oy");
  case -2: return QStringLiteral("axe Ox");
  case -1: return QStringLiteral("origine");
  default: break;
  }
  const GCCourbe* c = Curves.lookup(code);
  if (!c) return {};
  // The hint reads number:name\type: first description ; second description.
  QString text = QString::number(c->Numero) + QLatin1Char(':') + qs(c->Nom) + QLatin1Char('\\') + QChar(c->Type) +
                 QStringLiteral(": ") + qs(c->description1()) + QStringLiteral(" ; ") + qs(c->description2());
  if (c->Type == 'P' || c->Type == 'T') {
    double t;
    // For curve types P and T, the parameter value is appended when a point of the curve lies
    // within 6 pixels. frame() is not const, hence the cast.
    if (c->parameterNear(const_cast<TForm1*>(this)->frame(), px, py, 6, t)) text += QStringLiteral("//t=") + qs(FormatReal(t));
  }
  return text + qs(ProblemMark(c->Problem));
}

void TForm1::cycleCandidates() {
  if (CandidateCodes.empty()) return;
  const int n = static_cast<int>(CandidateCodes.size());
  // The code at the current index is taken and the index advanced. For example, with candidates
  // {5, -2, 7}, successive Tabs give 5, -2, 7 and then 5 again.
  const int code = CandidateCodes[static_cast<std::size_t>(CandidateIndex % n)];
  CandidateIndex = (CandidateIndex + 1) % n;
  PlotState.LastHit = code;
  // The next press uses this code instead of hit-testing again.
  CandidateChosen = true;
  switch (code) {
  case -3: setStatus(QStringLiteral("Axe Y")); break;
  case -2: setStatus(QStringLiteral("Axe X")); break;
  case -1: setStatus(QStringLiteral("Origine")); break;
  case -4:
  case -5: setStatus(QString()); break;
  default:
    setStatus(QString::number(code) + QStringLiteral(": ") + qs(Curves.nameOf(code)));
    break;
  }
}

// ---- keyboard ----

void TForm1::keyPressEvent(QKeyEvent* e) {
  // Tab reaches this handler only because focusNextPrevChild refuses to move focus.
  if (e->key() == Qt::Key_Tab) {
    if (MouseMode == ToolPoint && SeveralPoints)
      cyclePointCandidates();
    else
      cycleCandidates();
    return;
  }
  if (e->key() == Qt::Key_Delete) {
    deleteSelection();
    return;
  }
  if (HandlePlotKey(this, e)) return;
  const QString t = e->text();
  if (t == QLatin1String("+") || t == QLatin1String(">") || t == QLatin1String("-") || t == QLatin1String("<")) {
    const bool in = t == QLatin1String("+") || t == QLatin1String(">");
    // Inside a main window the zoom is signalled to it; a window standing alone zooms itself by
    // 1.2.
    if (mainForm())
      emit wheelZoom(in);
    else
      zoom(in ? 1.2 : 1 / 1.2);
    return;
  }
  if (HandleParameterKey(this, e)) return;
  FrameWindow::keyPressEvent(e);
}

bool TForm1::focusNextPrevChild(bool) { return false; }

void TForm1::zoom(double factor) {
  // Zero, negative and non-finite factors are ignored. A factor above 1 narrows the ranges, which
  // zooms in.
  if (!(factor > 0) || !std::isfinite(factor)) return;
  auto one = [&](GCGrille& g) {
    double a, b;
    // On a logarithmic axis the zoom keeps the geometric centre. For example, with [1, 100] and
    // factor 2, c = 10 and f = √50 ≈ 7.07, so the range becomes about [1.41, 70.7].
    if (g.Echelle == ScaleLog) {
      const double c = std::sqrt(g.Xinf * g.Xsup), f = std::sqrt(g.Xsup / g.Xinf / factor);
      a = c / f;
      b = c * f;
    } else if (g.Echelle == ScaleArith || g.Echelle == ScaleProj) {
      // Arithmetic and projective axes zoom about the middle. For example, [0, 10] with factor 2
      // becomes [2.5, 7.5]. Axes on any other scale are left unchanged.
      const double m = (g.Xinf + g.Xsup) / 2, h = (g.Xsup - m) / factor;
      a = m - h;
      b = m + h;
    } else {
      return;
    }
    g.setBounds(exact(a), exact(b));
  };
  GCRepere& fr = frame();
  one(fr.GrH);
  one(fr.GrV);
  fr.resize(fr.LargeurClient, fr.HauteurClient);
  FrameDirty = true;
  invalidate();
}

void TForm1::toggleOrtho() {
  GCRepere& f = frame();
  // A polar frame is always normed, and a projective vertical axis gains nothing from it. Both are
  // refused, but the signal still carries the unchanged state so a check item can follow it.
  if (f.Polaire) {
    showMessage(QStringLiteral("Repère obligatoirement normé!"));
    emit orthoChanged(f.Ortho != 0);
    return;
  }
  if (f.GrV.Echelle == ScaleProj) {
    showMessage(QStringLiteral("Repère projectif : normalisation inutile."));
    emit orthoChanged(f.Ortho != 0);
    return;
  }
  f.Ortho = f.Ortho ? 0 : 1;
  f.resize(f.LargeurClient, f.HauteurClient);
  emit orthoChanged(f.Ortho != 0);
  FrameDirty = true;
  invalidate();
}

void TForm1::adjustOrdinates() {
  double ymin, ymax;
  // Before extremeOrdinates is asked, the buffer is brought up to date so the curves' stored
  // points are current.
  surfaceImage(); // the points of the curves are those of the last paint
  if (!Curves.extremeOrdinates(ymin, ymax)) return;
  GCRepere& f = frame();
  double g;
  // The margin is one major step when Pas1 evaluates to a positive number, otherwise zero.
  if (!evaluate(f.GrV.Pas1, g) || !(g > 0)) g = 0;
  f.GrV.setBounds(exact(ymin - g), exact(ymax + g));
  if (g > 0) {
    // The first graduation on the multiple of g at or below the new lower bound,
    // so that every graduation of the new range is drawn.
    const double k = std::floor((ymin - g) / g);
    if (std::fabs(k) < 1e9) f.GrV.Debut = exact(k * g);
  }
  f.resize(f.LargeurClient, f.HauteurClient);
  FrameDirty = true;
  invalidate();
}

void TForm1::frameAbscissae(double xmin, double xmax) {
  // Empty, reversed or overflowing spans are ignored, and only arithmetic axes are reframed.
  if (!(xmin < xmax) || !std::isfinite(xmax - xmin)) return;
  GCRepere& f = frame();
  if (f.GrH.Echelle != ScaleArith) return;
  // The step is the power of ten at or below half the span. For example, [0, 30] gives half-span
  // 15, so step 10 and first graduation 0. [-0.7, 0.9] gives half-span 0.8, so step 0.1 and first
  // graduation -0.7.
  const double step = std::pow(10.0, std::floor(std::log10((xmax - xmin) / 2)));
  f.GrH.setBounds(exact(xmin), exact(xmax));
  f.GrH.Pas1 = exact(step);
  f.GrH.Pas2 = "0";
  f.GrH.Debut = exact(std::ceil(xmin / step) * step);
  f.resize(f.LargeurClient, f.HauteurClient);
  FrameDirty = true;
  invalidate();
  // The ordinates are then fitted to the curves inside the new abscissa range.
  adjustOrdinates();
}

// ---- zoom windows ----

void TForm1::copyFrameSettings(const TForm1& from) {
  GCRepere& f = frame();
  // Everything is copied except the callback, the window number and the background colour, which
  // remain this window's own. The frame is then sized to this window's surface.
  const auto keep = f.OnOrthoLost;
  const int window = f.Fenetre;
  const TColor background = f.CouleurFond;
  f = from.frame();
  f.OnOrthoLost = keep;
  f.Fenetre = window;
  f.CouleurFond = background;
  f.resize(std::max(1, surface_->width()), std::max(1, surface_->height()));
}

TForm1* TForm1::zoomIntoNewWindow(double xmin, double xmax, double ymin, double ymax) {
  TMainForm* m = mainForm();
  if (!m) return nullptr;
  auto* w = qobject_cast<TForm1*>(m->newWindow());
  if (!w) return nullptr;
  w->BackgroundMode = BackgroundMode;
  w->CommentFile = CommentFile;
  w->AuxFunctions = AuxFunctions;
  // The rectangle's pixel corners are taken from this window's frame before the new window's frame
  // replaces its settings.
  const int left = frame().XToPixel(xmin, ymax), top = frame().YToPixel(xmin, ymax);
  const int right = frame().XToPixel(xmax, ymin), bottom = frame().YToPixel(xmax, ymin);
  w->copyFrameSettings(*this);
  w->frame().setRanges(exact(xmin), exact(xmax), exact(ymin), exact(ymax));
  // In picture mode 1, the part of the picture under the rectangle is saved to the temporary
  // folder as a BMP named after the main window's window counter. The new window then shows it
  // stretched.
  if (BackgroundMode == 1 && !PictureBitmap.isNull()) {
    // The part of the picture under the rectangle, as this window shows it, at the new window's size.
    QImage shown(surface_->size(), QImage::Format_RGB32);
    shown.fill(toQColor(frame().CouleurFond));
    drawBackground(shown);
    const QRect part = QRect(QPoint(left, top), QPoint(right, bottom)).normalized();
    const QSize target(std::max(1, w->surface()->width()), std::max(1, w->surface()->height()));
    const QImage piece = shown.copy(part).scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QString path = m->TempFolder + QStringLiteral("/zoom") + QString::number(m->WindowCounter) +
                         QStringLiteral(".bmp");
    piece.save(path, "BMP");
    w->PictureBitmap = piece;
    w->PictureFile = path;
    w->StretchPicture = 1;
    w->invalidate();
  }
  CopyAreasInto(*this, *w);
  // Derived curves name their mothers by stamp, plates by number: each copy
  // takes the place of its original under both.
  struct Renamed {
    std::string fromNumber, toNumber, fromStamp, toStamp;
  };
  std::vector<Renamed> mapping;
  for (const auto& c : Curves.items()) {
    // Only curves of the listed types are copied into the zoom window.
    if (std::string("BCDEGHIJLNOPQRSTUWXYA").find(c->Type) == std::string::npos) continue;
    const int n = w->nextCurveNumber();
    auto copy = c->clone(n, w->number());
    mapping.push_back({std::to_string(c->Numero), std::to_string(n), c->Tampon, copy->Tampon});
    auto* y = dynamic_cast<GCY*>(copy.get());
    const bool alongX = std::string("DEGHJRSY").find(c->Type) != std::string::npos;
    const bool alongY = c->Type == 'I' && c->SousType == 0;
    if (y && (alongX || alongY)) {
      const double lo = alongX ? xmin : ymin, hi = alongX ? xmax : ymax;
      double start, end, step;
      // When any of start, end or step fails to evaluate, the copy keeps its range unchanged.
      if (evaluate(y->Debut, start) && evaluate(y->Fin, end) && evaluate(y->Pas, step)) {
        const double ns = std::max(start, lo), ne = std::min(end, hi);
        if (hi - lo < end - start && end > start) y->Pas = exact(step * (hi - lo) / (end - start));
        y->Debut = exact(ns);
        y->Fin = exact(ne);
      }
    }
    copy->Selected = 0;
    w->Curves.add(std::move(copy));
  }
  // Each entry is checked against the stamp before the number; a reference that matches no copied
  // curve is left as it was.
  auto renumber = [&](std::string& ref) {
    if (ref.empty()) return;
    for (const Renamed& r : mapping) {
      if (ref == r.fromStamp) {
        ref = r.toStamp;
        return;
      }
      if (ref == r.fromNumber) {
        ref = r.toNumber;
        return;
      }
    }
  };
  for (const auto& c : w->Curves.items()) {
    // References are rewritten only after all copies exist, so a mother listed after its child is
    // still found.
    if (std::string("AGQU").find(c->Type) != std::string::npos) renumber(c->Mere1);
    if (c->Type == 'O') {
      renumber(c->Mere1);
      renumber(c->Mere2);
    }
  }
  w->FrameDirty = true;
  w->invalidate();
  return w;
}

bool TForm1::automaticZoom(const QString& factorText, const QString& x0Text, const QString& y0Text) {
  double k, cx, cy;
  // A factor of 2 halves both ranges around the centre.
  if (!evaluate(ss(factorText), k) || k <= 0) {
    showMessage(QStringLiteral("facteur nul ou négatif interdit !"));
    return false;
  }
  if (!evaluate(ss(x0Text), cx) || !evaluate(ss(y0Text), cy)) {
    showMessage(QStringLiteral("Centre du zoom non calculable !"));
    return false;
  }
  const GCRepere& f = frame();
  auto bounds = [&](const GCGrille& g, double c, double& lo, double& hi) {
    if (g.Echelle == ScaleLog) {
      // Non-positive centres fall back to the geometric middle. For example, [1, 100] with centre
      // 10 and k = 2 gives e = √10, so about [3.16, 31.6].
      if (c <= 0) c = std::sqrt(g.Xinf * g.Xsup); // a logarithmic axis has no non-positive centre
      const double e = std::pow(g.Xsup / c, 1 / k);
      lo = c / e;
      hi = c * e;
    } else {
      // Every scale other than logarithmic, projective included, is zoomed arithmetically. For
      // example, [0, 10] around 5 with k = 2 gives [2.5, 7.5].
      const double h = (g.Xsup - g.Xinf) / (2 * k);
      lo = c - h;
      hi = c + h;
    }
  };
  double x1, x2, y1, y2;
  bounds(f.GrH, cx, x1, x2);
  bounds(f.GrV, cy, y1, y2);
  return zoomIntoNewWindow(x1, x2, y1, y2) != nullptr;
}

// ---- selection and transport ----

void TForm1::toggleSelection(int code, QPoint at) {
  // Only one window holds a selection at a time, so any other window's selection is cleared first.
  if (PlotState.SelectionWindow && PlotState.SelectionWindow != this) PlotState.SelectionWindow->clearSelection();
  PlotState.SelectionWindow = this;
  // A curve click toggles that curve; any other code toggles the frame's selection.
  if (code > 0) {
    GCCourbe* c = Curves.lookup(code);
    if (!c) return;
    if (PlotState.Selection.contains(code)) {
      PlotState.Selection.removeAll(code);
      c->Selected = 0;
    } else {
      PlotState.Selection.append(code);
      c->Selected = 1;
    }
  } else {
    PlotState.FrameSelected = !PlotState.FrameSelected;
  }
  // The handle appears next to the click while anything is selected, and hides when nothing is.
  if (PlotState.Selection.isEmpty() && !PlotState.FrameSelected)
    transport_->hide();
  else
    placeTransport(at);
  invalidate();
}

void TForm1::placeTransport(QPoint at) {
  const int w = surface_->width(), h = surface_->height();
  int x = at.x() + 1, y = at.y() + 1;
  // The handle is kept inside the surface. For example, with a width of 300 and a click at x =
  // 280, x becomes 281, which would overflow, so it is set to 249. std::max stops negative
  // positions on tiny surfaces.
  if (x + 50 > w) x = w - 51;
  if (y + 50 > h) y = h - 51;
  transport_->move(std::max(0, x), std::max(0, y));
  transport_->show();
  transport_->raise();
  transport_->update();
}

void TForm1::clearSelection() {
  for (int n : PlotState.Selection)
    if (GCCourbe* c = Curves.lookup(n)) c->Selected = 0;
  PlotState.Selection.clear();
  PlotState.FrameSelected = false;
  transport_->hide();
  invalidate();
}

void TForm1::dropTransport(TForm1* source, QPoint at, bool moves) {
  if (!source) return;
  // Within one window only the frame can be carried: after confirmation, the ranges shift by the
  // world distance between press and drop.
  if (source == this) {
    if (PlotState.FrameSelected &&
        askYesNo(QStringLiteral("Etes-vous sûr(e) de vouloir déplacer l'origine du repère ?"))) {
      GCRepere& f = frame();
      double x0, y0, x1, y1;
      f.pixelToWorld(dragFrom_.x(), dragFrom_.y(), x0, y0);
      f.pixelToWorld(at.x(), at.y(), x1, y1);
      f.setRanges(exact(f.GrH.Xinf - (x1 - x0)), exact(f.GrH.Xsup - (x1 - x0)), exact(f.GrV.Xinf - (y1 - y0)),
                  exact(f.GrV.Xsup - (y1 - y0)));
      FrameDirty = true;
      invalidate();
    }
    return;
  }
  std::vector<std::unique_ptr<GCCourbe>> carried;
  for (int n : PlotState.Selection) {
    GCCourbe* c = source->Curves.lookup(n);
    if (!c) continue;
    c->Selected = 0;
    // A move takes each curve out of its source. A copy is a clone that keeps the source's number,
    // and a number clash is handled below.
    if (moves) {
      carried.push_back(source->Curves.take(n));
    } else {
      auto copy = c->clone(n, number());
      copy->Numero = static_cast<std::int16_t>(n);
      carried.push_back(std::move(copy));
    }
  }
  // A selected frame brings the source's frame settings along with the curves.
  if (PlotState.FrameSelected) copyFrameSettings(*source);
  for (auto& c : carried) {
    if (Curves.lookup(c->Numero)) {
      // On a number clash, Yes adds a clone under a fresh number, and the carried object is
      // dropped. No with a copy discards it.
      if (askYesNo(QStringLiteral("Cette courbe existe déjà! Voulez-vous l'ajouter avec un nouveau n° ?"))) {
        auto renumbered = c->clone(nextCurveNumber(), number());
        Curves.add(std::move(renumbered));
      } else if (moves) {
        source->Curves.add(std::move(c)); // a move that is refused leaves the curve where it was
      }
      continue;
    }
    Curves.add(std::move(c));
  }
  // The selection is emptied after any drop, and both windows repaint.
  PlotState.Selection.clear();
  PlotState.FrameSelected = false;
  source->transport_->hide();
  source->invalidate();
  FrameDirty = true;
  invalidate();
}

void TForm1::copySelection(bool cut) {
  // Curves count only when the selection belongs to this window. A copy without them still puts
  // the picture on the clipboard.
  const bool haveCurves = PlotState.SelectionWindow == this && !PlotState.Selection.isEmpty();
  if (cut && !haveCurves) {
    showMessage(QStringLiteral("Aucune courbe sélectionnée : cliquez sur une courbe pour la sélectionner."));
    return;
  }
  if (haveCurves) {
    PlotState.CurveClipboard.clear();
    for (int n : PlotState.Selection) {
      GCCourbe* c = Curves.lookup(n);
      if (!c) continue;
      c->Selected = 0;
      // Kinds drawn from their points file carry their points with them: the
      // file may be gone (a cut curve) by the time they are pasted.
      if (c->Points.empty()) ReadPointsFile(c->FichierPoints, c->Points);
      // Clones are stored with their names released, and each original name is kept beside its
      // clone for the paste.
      std::unique_ptr<GCCourbe> kept = c->clone(n, number());
      kept->releaseName();
      PlotState.CurveClipboard.push_back({std::move(kept), c->Nom});
      if (cut) Curves.remove(n);
    }
    PlotState.Selection.clear();
    PlotState.FrameSelected = false;
    transport_->hide();
    invalidate();
  }
  // The window's image goes to the system clipboard in every case except a refused cut.
  QApplication::clipboard()->setImage(surfaceImage());
}

void TForm1::pasteCurves() {
  if (PlotState.CurveClipboard.empty()) {
    showMessage(QStringLiteral("Le presse-papiers ne contient aucune courbe : utilisez d'abord Couper ou Copier."));
    return;
  }
  for (const auto& k : PlotState.CurveClipboard) {
    // Every paste gives fresh numbers, so pasting twice makes two separate sets of curves.
    std::unique_ptr<GCCourbe> c = k.curve->clone(nextCurveNumber(), number());
    // A cut curve comes back under its name; a copy whose original is still
    // there keeps the new name it was given.
    if (CurveNameProblem(qs(k.name), *c).isEmpty()) c->setName(k.name);
    addCurve(std::move(c));
  }
  FrameDirty = true;
  invalidate();
}

void TForm1::deleteSelection() {
  // Deletion is allowed only in the window that holds the selection, and only after confirmation.
  if (PlotState.SelectionWindow != this || PlotState.Selection.isEmpty()) return;
  if (!askYesNo(QStringLiteral("Etes-vous sûr de vouloir supprimer ce(s) tracé(s) ?"))) return;
  for (int n : PlotState.Selection) Curves.remove(n);
  PlotState.Selection.clear();
  transport_->hide();
  invalidate();
}

// ---- pop-up commands ----

void TForm1::toggleCurveVisible() {
  if (GCCourbe* c = Curves.find(PlotState.CurrentCurve)) {
    c->Visible = c->Visible ? 0 : 1;
    invalidate();
  }
}

void TForm1::duplicateCurve() {
  if (GCCourbe* c = Curves.find(PlotState.CurrentCurve)) DuplicateCurve(this, c);
}

void TForm1::showCurveInfo() {
  if (GCCourbe* c = Curves.find(PlotState.CurrentCurve)) {
    std::vector<std::string> lines;
    c->describe(lines);
    QStringList text;
    for (const auto& l : lines) text << qs(l);
    showInEditor(text);
  }
}

void TForm1::changeTitle() { ChangeWindowTitle(this); }

void TForm1::changeBackground() {
  const QColor c = QColorDialog::getColor(toQColor(frame().CouleurFond), this);
  // Cancelling the colour dialog gives an invalid colour, and the background stays as it was.
  if (!c.isValid()) return;
  frame().CouleurFond = fromQColor(c);
  invalidate();
}

void TForm1::toggleFrameVisible() {
  frame().RepereVisible = !frame().RepereVisible;
  FrameDirty = false;
  invalidate();
}

void TForm1::closeEvent(QCloseEvent* e) {
  FrameWindow::closeEvent(e);
  // When the base class refuses the close, the shared selection is kept.
  if (!e->isAccepted()) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->showNormal();
  if (PlotState.SelectionWindow == this) {
    PlotState.Selection.clear();
    PlotState.FrameSelected = false;
  }
}
