/*
 * The program's main window: an MDI area of plot windows above a red warnings pane, with menus,
 * four tool bars and a three-panel status bar. Each tool bar button carries a group, a tag and a
 * bar-menu caption that locate an item in the active plot window's menus. Pressing the button
 * triggers that item, and refreshToolButtons copies the item's visible, enabled and checked state
 * back onto the button. A few standard buttons are rewired to commands of the main window itself.
 * Construction sets up folders, settings, widgets and a first window; quitting asks about saving,
 * appends the journals under a lock and deletes the temporary point files and the process work
 * folder.
 */
#include "TMainForm.h"
#include "ProcessWorkFolder.h"

#include "Formula.h"
#include "IniFile.h"
#include "ModelMessages.h"
#include "MenuConfig.h"
#include "TBarOutils.h"
#include "TForm1.h"
#include "CurveDefinition.h"
#include "RvcCommands.h"
#include "ShippedFiles.h"
#include "ToolBarDesignation.h"
#include "CurveOperations.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

namespace {

// One tool bar button. A non-zero group makes designatedItem find the plot window's item by group
// and tag under the bar's menu. Group 0 hands the button text and tag to OperationButtonItem
// instead.
struct ButtonSpec {
  const char* text;  // what the button shows
  const char* hint;  // short hint (tool tip)
  const char* longHint; // shown in the status bar
  int group;         // with the tag, the menu item of the plot window it stands for
  int tag;
};

// Standard bar, in the order of the bar.
const ButtonSpec kStandard[] = {
    {"Nouvelle fenêtre", "Nouvelle fenêtre", "", 1, 110},
    {"Ouvrir", "Ouvrir", "Ouvrir un ou plusieurs fichiers de courbes", 1, 11},
    {"Enregistrer", "Enregistrer", "Enregistrer les fenêtres de tracé", 1, 31},
    {"Couper", "Couper", "", 2, 0},
    {"Copier", "Copier", "", 2, 10},
    {"Coller", "Coller", "", 2, 20},
    {"Unités −", "Réduire les unités", "", 0, 0},
    {"Unités +", "Augmenter les unités", "", 0, 0},
    {"Zoom", "Zoom manuel", "Zoom manuel", 3, 52},
    {"Normé", "Repère normé", "Changer la normalité du repère", 0, 0},
    {"y=f(x)", "Courbe y=f(x)", "Représente une courbe d'équation y=f(x)", 0, 0},
    {"Régressions", "Régressions", "", 6, 80},
    {"Primitives", "Primitives/Orbites", "", 6, 60},
    {"Tangentes", "Tangentes", "", 5, 90},
    {"Main levée", "Main levée", "Tracer une courbe à \"main levée\"", 4, 11},
    {"Point par point", "Point par point", "Définir une courbe point par point à la souris", 4, 12},
    {"Ligne brisée", "Ligne brisée", "Définir une ligne brisée à la souris", 4, 13},
    {"?", "Questions/Commentaires", "", 1, 0},
};

// Every entry is group 0, so each button is resolved through OperationButtonItem under
// "&Transformées" from its text and tag.
const ButtonSpec kGeometric[] = {
    {"Aff. Ox", "Affinité d'axe Ox", "", 0, 1},
    {"Aff. Oy", "Affinité d'axe Oy", "", 0, 2},
    {"Homographie", "Homographie", "", 0, 10},
    {"Homothétie", "Homothétie", "", 0, 20},
    {"Inv. cplx", "Inversion complexe", "", 0, 31},
    {"Inv. géom.", "Inversion géométrique", "", 0, 32},
    {"Proj. H", "Projection sur un axe horizontal", "", 0, 41},
    {"Proj. O", "Projection sur un axe oblique", "", 0, 42},
    {"Proj. V", "Projection sur un axe vertical", "", 0, 43},
    {"Rotation", "Rotation", "", 0, 50},
    {"Similitude", "Similitude", "", 0, 60},
    {"Sym. H", "Symétrie d'axe horizontal", "", 0, 71},
    {"Sym. O", "Symétrie d'axe oblique", "", 0, 72},
    {"Sym. V", "Symétrie d'axe vertical", "", 0, 73},
    {"Sym. C", "Symétrie centrale", "", 0, 74},
    {"Translation", "Translation", "", 0, 80},
    {"Affine", "Affine", "", 0, 90},
};

// "Déci" and "||f||" both have tag 0; only the text passed alongside the tag differs between them.
const ButtonSpec kOneCurve[] = {
    {"Déci", "Déci", "", 0, 0},
    {"Ecrêtement", "Ecrêtement", "", 0, 10},
    {"1/ f", "1/ f", "", 0, 20},
    {"r.f", "r.f", "", 0, 30},
    {"f°n", "f°n", "", 0, 40},
    {"- f", "- f", "", 0, 50},
    {"< 0", "< 0", "", 0, 60},
    {"> 0", "> 0", "", 0, 70},
    {"Pér", "Pér", "", 0, 80},
    {"f^n", "f^n", "", 0, 90},
    {"| f |", "| f |", "", 0, 100},
    {"||f||", "||f||", "", 0, 0},
};

// These buttons look up the same "&Transformées" menu as the geometric bar (see createToolBars).
const ButtonSpec kFurther[] = {
    {"Jouk", "Jouk", "", 0, 100},
    {"TFD", "TFD", "", 0, 110},
    {"TFr", "TFr", "", 0, 120},
    {"Qcq", "Qcq", "", 0, 130},
};

// Decodes the tables' UTF-8 literals, whose captions carry accented letters.
QString u(const char* s) { return QString::fromUtf8(s); }

} // namespace

// Settings are read before any widget is built because applyFormColour, applyBars and newWindow
// read them, and newWindow runs last because it needs the MDI area, the status panels and the
// bars. The trailing-slash loop keeps at least one character: "/opt/rv//" becomes "/opt/rv", while
// "/" stays "/".
TMainForm::TMainForm(const QString& programFolder, const QString& settingsPath, QWidget* parent)
    : QMainWindow(parent), ProgramFolder(programFolder), SettingsPath(settingsPath) {
  // Every prompt of this window goes through these three members, so replacing them changes how
  // all questions are asked.
  showMessage = [this](const QString& text) { QMessageBox::information(this, QStringLiteral("Relvista"), text); };
  askYesNoCancel = [this](const QString& text) {
    return QMessageBox::question(this, QStringLiteral("Relvista"), text,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  };
  askYesNo = [this](const QString& text) {
    return QMessageBox::question(this, QStringLiteral("Relvista"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No);
  };
  // Model messages can arise inside a paint or a resize: they are shown once that is over.
  relvista::ShowModelMessage = [self = QPointer<TMainForm>(this)](const std::string& text) {
    const QString t = QString::fromStdString(text);
    QTimer::singleShot(0, [self, t] {
      if (self) self->showMessage(t);
    });
  };

  setWindowTitle(QStringLiteral("Relvista v. ") + QLatin1String(Version));
  while (ProgramFolder.endsWith(QLatin1Char('/')) && ProgramFolder.size() > 1) ProgramFolder.chop(1);
  // An installed program's folder is no place for the user's files.
  LastFolder = (programFolderTakesFiles(ProgramFolder) ? ProgramFolder : QDir::homePath()) + QLatin1Char('/');
  TempFolder = writableFolder() + QStringLiteral("/temp");
  QDir().mkpath(TempFolder);
  // An empty result means the folder could not be created, which triggers the fallback below. The
  // folder is shared with the curve model through CurveState.
  WorkFolder = CreateProcessWorkFolder(TempFolder);
  // A program folder that cannot be written (a system-wide installation): the system's temp folder.
  if (WorkFolder.isEmpty()) WorkFolder = CreateProcessWorkFolder(QDir::tempPath());
  relvista::CurveState.WorkFolder = WorkFolder.toStdString();

  IniFile ini(SettingsPath);
  Settings.read(ini);
  // Options are derived from the settings just read, and the display width and decimals are
  // mirrored into the model's globals used when formatting numbers.
  Options.TempFolder = TempFolder;
  Options.FormColour = Settings.FormColour;
  relvista::DisplayWidth = Options.DisplayWidth;
  relvista::DisplayDecimals = Options.DisplayDecimals;

  // Both journals open with a date line. They are only written to disk at quit, by writeHistories.
  SessionLog << QStringLiteral("Date : ") + now();
  CurveHistory << QStringLiteral("Date : ") + now();

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mdi_ = new QMdiArea(central);
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Lets eventFilter intercept wheel events over the empty MDI background.
  mdi_->viewport()->installEventFilter(this);
  layout->addWidget(mdi_, 1);
  warnings_ = new QPlainTextEdit(central);
  warnings_->setReadOnly(true);
  // The pane is capped at 52 pixels and shown only when its setting is on and it holds text (see
  // refreshMenuItems).
  warnings_->setMaximumHeight(52);
  warnings_->setStyleSheet(QStringLiteral("QPlainTextEdit { color: red; background-color: silver; }"));
  layout->addWidget(warnings_);
  setCentralWidget(central);

  createMenus();
  createToolBars();
  createStatusBar();
  // Each change of active window re-syncs the buttons, the question button and the normalisation
  // check.
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { onActivated(); });
  applyFormColour();
  applyBars(Settings.Bars);

  newWindow();
  refreshMenuItems();
  resize(1100, 760);
}

// Clears the model hook first so a late model message cannot schedule a box on a dying window.
TMainForm::~TMainForm() {
  relvista::ShowModelMessage = nullptr;
  // The windows go down with the MDI area after this object's members: their
  // last signals must not reach it.
  disconnect(mdi_, nullptr, this, nullptr);
  for (const auto& w : WindowRegistry)
    if (w) disconnect(w.data(), nullptr, this, nullptr);
}

// Day/month/year and 24-hour time, the format used for the journal lines.
QString TMainForm::now() const {
  return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// Matches the full text including the '&' mnemonic. findChildren is recursive, so actions of the
// plot windows inside the MDI area are candidates too; the first match wins, and null comes back
// when there is none.
QAction* TMainForm::actionNamed(const QString& caption) const {
  for (QAction* a : findChildren<QAction*>())
    if (a->text() == caption) return a;
  return nullptr;
}

// Matches on the current tool tip. Normé's tip switches between "Repère normé" and "Repère
// quelconque", so looking it up depends on its present state.
QToolButton* TMainForm::toolButton(const QString& hint) const {
  for (QToolBar* bar : {standardBar_, geometricBar_, oneCurveBar_, furtherBar_})
    for (QAction* a : bar->actions())
      if (a->toolTip() == hint) return qobject_cast<QToolButton*>(bar->widgetForAction(a));
  return nullptr;
}

void TMainForm::createMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Fichier"));
  file->addAction(QStringLiteral("&Nouveau"), this, [this] { newWindow(); });
  file->addAction(QStringLiteral("&Ouvrir"), this, [this] { OpenCurveFiles(this); });
  QAction* close = file->addAction(QStringLiteral("&Fermer"), this, [this] { closeWindows(); });
  QAction* save = file->addAction(QStringLiteral("&Enregistrer"), this, [this] { SaveWindows(this); });
  QAction* saveAs = file->addAction(QStringLiteral("En&registrer sous..."));
  saveAs->setEnabled(false); // never acts
  file->addSeparator();
  file->addAction(QStringLiteral("&Quitter"), this, &QWidget::close);
  // refreshMenuItems enables these only while at least one plot window is open.
  fileOnlyWithWindows_ = {close, save};

  QMenu* perso = menuBar()->addMenu(QStringLiteral("Transfo. perso."));
  perso->menuAction()->setVisible(false); // until a personal transformation exists
  // Kept so other code can fill the menu and show it.
  PersonalMenu = perso;

  QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
  options->addAction(QStringLiteral("&Barres d'outils"), this, [this] { showBarOutils(); });
  options->addAction(QStringLiteral("&Paramètres"), this, [this] { showOptions(); });
  configuration_ = options->addAction(QStringLiteral("&Configuration"), this, [this] { writeConfiguration(); });

  QMenu* window = menuBar()->addMenu(QStringLiteral("Fe&nêtre"));
  window->addAction(QStringLiteral("&Nouvelle fenêtre"), this, [this] { newWindow(); });
  window->addAction(QStringLiteral("&Informations"), this, [this] { showInformations(); });
  window->addSeparator();
  window->addAction(QStringLiteral("&Cascade"), mdi_, &QMdiArea::cascadeSubWindows);
  // With 3 windows and a 601-pixel viewport, h = 200, so windows sit at y = 0, 200 and 400 and the
  // spare pixel is left empty. showNormal comes first so the geometry applies to a restored, not
  // minimised or maximised, window.
  window->addAction(QStringLiteral("Mosaïque &horizontale"), this, [this] {
    // One window per row, across the whole width.
    const auto subs = mdi_->subWindowList();
    if (subs.isEmpty()) return;
    const int h = mdi_->viewport()->height() / static_cast<int>(subs.size());
    int y = 0;
    for (QMdiSubWindow* s : subs) {
      s->showNormal();
      s->setGeometry(0, y, mdi_->viewport()->width(), h);
      y += h;
    }
  });
  // Same split along the width: 4 windows across 1000 pixels get 250 pixels each at x = 0, 250,
  // 500 and 750.
  window->addAction(QStringLiteral("Mosaïque &verticale"), this, [this] {
    const auto subs = mdi_->subWindowList();
    if (subs.isEmpty()) return;
    const int w = mdi_->viewport()->width() / static_cast<int>(subs.size());
    int x = 0;
    for (QMdiSubWindow* s : subs) {
      s->showNormal();
      s->setGeometry(x, 0, w, mdi_->viewport()->height());
      x += w;
    }
  });
  window->addAction(QStringLiteral("&Tout réduire"), this, [this] {
    for (QMdiSubWindow* s : mdi_->subWindowList()) s->showMinimized();
  });

  QMenu* help = menuBar()->addMenu(QStringLiteral("Ai&de"));
  const QString index = shippedFile(QStringLiteral("Aide/index.htm"));
  // Checked once here, so the help entries stay disabled for the session if the index is missing
  // at start-up.
  const bool hasHelp = QFileInfo::exists(index);
  // A fragment "2" opens the local index.htm with "#2" appended; an empty fragment opens the page
  // itself.
  auto openHelp = [index](const QString& fragment) {
    QUrl url = QUrl::fromLocalFile(index);
    if (!fragment.isEmpty()) url.setFragment(fragment);
    QDesktopServices::openUrl(url);
  };
  help->addAction(QStringLiteral("&Rubriques d'aide"), this, [openHelp] { openHelp({}); })->setEnabled(hasHelp);
  help->addAction(QStringLiteral("&Fonctions prédéfinies (1 var)"), this, [openHelp] { openHelp("2"); })
      ->setEnabled(hasHelp);
  help->addAction(QStringLiteral("Fonctions &prédéfinies (2 var)"), this, [openHelp] { openHelp("22"); })
      ->setEnabled(hasHelp);
  help->addAction(QStringLiteral("&Exemples"), this, [this] {
    // Sets a dynamic property on the main window before the usual open call; this property is the
    // only difference from "&Ouvrir" here.
    setProperty("openExamples", true);
    OpenCurveFiles(this);
  });
  help->addAction(QStringLiteral("&Site Relvista"))->setEnabled(false); // no product page to point at yet
  help->addSeparator();
  help->addAction(QStringLiteral("&A propos"), this, [this] {
    QMessageBox::about(this, QStringLiteral("A propos"),
                       QStringLiteral("<b>Relvista</b> version %1<br>Relations entre nombres réels : courbes, "
                                      "suites, aires et transformations.")
                           .arg(QLatin1String(Version)));
  });
}

void TMainForm::createToolBars() {
  // Builds one bar from a spec table. Every button starts disabled and is only enabled later by
  // refreshToolButtons, refreshMenuItems or an explicit call.
  auto makeBar = [this](const QString& title, Qt::ToolBarArea area, const ButtonSpec* specs, int count,
                        const QString& barMenu) {
    auto* bar = new QToolBar(title, this);
    bar->setObjectName(title);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setMovable(false);
    addToolBar(area, bar);
    for (int i = 0; i < count; ++i) {
      QAction* a = bar->addAction(u(specs[i].text));
      a->setToolTip(u(specs[i].hint));
      // An empty long hint (first character '\0') falls back to the short hint.
      a->setStatusTip(*specs[i].longHint ? u(specs[i].longHint) : u(specs[i].hint));
      a->setProperty("group", specs[i].group);
      a->setProperty("tag", specs[i].tag);
      a->setProperty("barMenu", barMenu);
      // The commands behind these buttons are those of the plot windows.
      a->setEnabled(false);
      // Group 0 resolves by text through OperationButtonItem, and any other group through
      // designatedItem. The const_cast is there because designatedItem returns a const pointer.
      connect(a, &QAction::triggered, this, [this, a, barMenu] {
        FrameWindow* w = activeWindow();
        if (!w) return;
        QAction* item = a->property("group").toInt() == 0
                            ? OperationButtonItem(w->menuItems(), barMenu, a->text(), a->property("tag").toInt())
                            : const_cast<QAction*>(designatedItem(w->menuItems(), barMenu,
                                                                  a->property("group").toInt(),
                                                                  a->property("tag").toInt()));
        // The item is fired only while enabled. The buttons are then re-synced, because the
        // command may have changed the items' states.
        if (item && item->isEnabled()) item->trigger();
        refreshToolButtons(w->menuItems());
      });
    }
    return bar;
  };
  standardBar_ = makeBar(QStringLiteral("Standard"), Qt::TopToolBarArea, kStandard, std::size(kStandard),
                         QStringLiteral("&Fichier"));
  // The break puts the geometric bar on a second row under the standard bar.
  addToolBarBreak(Qt::TopToolBarArea);
  geometricBar_ = makeBar(QStringLiteral("Transformations géométriques"), Qt::TopToolBarArea, kGeometric,
                          std::size(kGeometric), QStringLiteral("&Transformées"));
  oneCurveBar_ = makeBar(QStringLiteral("Opérations sur 1 courbe"), Qt::RightToolBarArea, kOneCurve,
                         std::size(kOneCurve), QStringLiteral("&Opérations sur 1 courbe"));
  furtherBar_ = makeBar(QStringLiteral("Transformations supplémentaires"), Qt::RightToolBarArea, kFurther,
                        std::size(kFurther), QStringLiteral("&Transformées"));
  // The indexes below follow kStandard's order: 1 Ouvrir, 2 Enregistrer, 6 and 7 the units
  // buttons, 9 Normé, 10 y=f(x), last "?". Reordering the table breaks them.
  const auto actions = standardBar_->actions();
  actions[0]->setVisible(false); // "Nouvelle fenêtre" stays hidden
  // A button with a command of its own runs that command only: left with the
  // designated item's handler as well, "Ouvrir" and "Enregistrer" opened
  // their dialog twice.
  auto own = [this](QAction* a, std::function<void()> command) {
    // Removes every triggered connection from this button to this window, including the menu-item
    // handler added in makeBar. The command then runs alone and is followed by a button refresh.
    disconnect(a, &QAction::triggered, this, nullptr);
    connect(a, &QAction::triggered, this, [this, command = std::move(command)] {
      command();
      if (FrameWindow* w = activeWindow()) refreshToolButtons(w->menuItems());
    });
  };
  // Its visibility follows the active window's CommentFile and is set in onActivated.
  question_ = actions.last();
  question_->setVisible(false); // no window has a comment file yet
  // The question button shows the comments: the item it would designate
  // ("&Fichier", item 0) closes the window.
  own(question_, [this] { ShowWindowComments(qobject_cast<TForm1*>(activeWindow())); });
  unitsDown_ = actions[6];
  unitsUp_ = actions[7];
  normalise_ = actions[9];
  // Checkable so the button shows whether the active window's frame is normed (Ortho non-zero).
  normalise_->setCheckable(true);
  own(unitsDown_, [this] { unitsZoom(false); });
  own(unitsUp_, [this] { unitsZoom(true); });
  own(normalise_, [this] { toggleNormalisation(); });
  QAction* yfx = actions[10];
  own(yfx, [this] {
    if (auto* w = qobject_cast<TForm1*>(activeWindow())) DefineCurve(w, 'Y');
  });
  // Enregistrer and y=f(x) join the actions that need an open window.
  fileOnlyWithWindows_ << actions[2] << yfx;
  actions[1]->setEnabled(true); // opening files needs no window
  own(actions[1], [this] { OpenCurveFiles(this); });
  own(actions[2], [this] { SaveWindows(this); });
}

void TMainForm::createStatusBar() {
  for (int i = 0; i < 3; ++i) {
    // Panel 0 shows pixel coordinates and panel 1 frame coordinates from mouseAt. Panel 2 shows
    // status tips and the wheel message; only this panel stretches.
    panels_[i] = new QLabel(this);
    panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }
  panels_[0]->setFixedWidth(100);
  panels_[0]->setAlignment(Qt::AlignCenter);
  panels_[1]->setFixedWidth(200);
  panels_[2]->setMinimumWidth(50);
  statusBar()->addWidget(panels_[0]);
  statusBar()->addWidget(panels_[1]);
  statusBar()->addWidget(panels_[2], 1);
}

void TMainForm::applyFormColour() {
  mdi_->setBackground(QBrush(toQColor(Settings.FormColour)));
}

// Stores the choice in Settings so writeConfiguration saves it. The warnings pane has no bar and
// is handled by refreshMenuItems.
void TMainForm::applyBars(const ToolBarVisibility& bars) {
  Settings.Bars = bars;
  standardBar_->setVisible(bars.standard);
  oneCurveBar_->setVisible(bars.oneCurve);
  geometricBar_->setVisible(bars.geometric);
  furtherBar_->setVisible(bars.further);
  statusBar()->setVisible(bars.statusBar);
  refreshMenuItems();
}

FrameWindow* TMainForm::newWindow() {
  // WindowRegistry never shrinks: a closed window leaves a null entry, so numbers are not reused.
  // After windows 1 and 2 were closed, the next one is still "Fenêtre 3".
  const int number = static_cast<int>(WindowRegistry.size()) + 1;
  const QString caption = number == 1 ? Settings.WindowTitle : QStringLiteral("Fenêtre %1").arg(number);
  auto* w = new TForm1(number, caption, Settings.WindowColour, Settings.WindowWidth, Settings.WindowHeight);
  IniFile ini(SettingsPath);
  // Frame defaults come from the settings file only when it exists, and the frame is then sized to
  // the window.
  if (QFileInfo::exists(SettingsPath)) {
    w->frame().loadDefaults(ini);
    w->frame().resize(w->width(), w->height());
  }
  QMdiSubWindow* sub = mdi_->addSubWindow(w);
  // Closing destroys the plot window, which nulls its registry entry and fires the destroyed
  // connection below.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowIcon(QIcon(QPixmap(1, 1)));
  sub->resize(sub->sizeHint());
  WindowRegistry.emplace_back(w);
  // informationsText reads WindowCounter - 1 as the number of windows created: a second window
  // sets it to 3, giving 2.
  if (number > 1) WindowCounter = number + 1;
  // In polar mode of the active window the point is shown as radius and angle in degrees; x = 1, y
  // = 1 gives about 1.414 and 45°.
  connect(w, &FrameWindow::mouseAt, this, [this](int px, int py, double x, double y) {
    panels_[0]->setText(QStringLiteral("(%1;%2)").arg(px).arg(py));
    const int width = Options.DisplayWidth, digits = Options.DisplayDecimals;
    // Width pads the field and digits sets significant digits: width 10 and 4 digits turn 3.14159
    // into "     3.142".
    auto g = [&](double v) { return QString::asprintf("%*.*g", width, digits, v); };
    FrameWindow* f = activeWindow();
    if (f && f->frame().Polaire)
      panels_[1]->setText(QStringLiteral("(%1 ; %2°)").arg(g(std::hypot(x, y)), g(std::atan2(y, x) * 180 / M_PI)));
    else
      panels_[1]->setText(QStringLiteral("(%1 ; %2)").arg(g(x), g(y)));
  });
  connect(w, &FrameWindow::orthoChanged, this, [this](bool on) {
    normalise_->setChecked(on);
    normalise_->setToolTip(on ? QStringLiteral("Repère quelconque") : QStringLiteral("Repère normé"));
  });
  connect(w, &FrameWindow::wheelZoom, this, [this](bool in) { unitsZoom(in); });
  // Deferred so the refresh runs after the destruction has finished and the window no longer
  // counts as open.
  connect(w, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { refreshMenuItems(); }); });
  w->show();
  // The menu configuration is applied before activation, so onActivated's button refresh already
  // sees the configured items.
  loadMenuConfiguration(w->menuItems());
  mdi_->setActiveSubWindow(sub);
  refreshMenuItems();
  return w;
}

// When the MDI area has no active sub-window (for instance while another top-level window has
// focus), the most recently activated one is used. Null when there are no windows or the widget is
// not a FrameWindow.
FrameWindow* TMainForm::activeWindow() const {
  QMdiSubWindow* sub = mdi_->activeSubWindow();
  if (!sub) {
    const auto list = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
    sub = list.isEmpty() ? nullptr : list.last();
  }
  return sub ? qobject_cast<FrameWindow*>(sub->widget()) : nullptr;
}

// Creation order, skipping entries whose window was destroyed.
QList<FrameWindow*> TMainForm::openWindows() const {
  QList<FrameWindow*> out;
  for (const auto& w : WindowRegistry)
    if (w) out << w.data();
  return out;
}

void TMainForm::refreshMenuItems() {
  const bool any = !openWindows().isEmpty();
  for (QAction* a : fileOnlyWithWindows_) a->setEnabled(any);
  if (configuration_) configuration_->setEnabled(any);
  if (unitsDown_) unitsDown_->setEnabled(any);
  if (unitsUp_) unitsUp_->setEnabled(any);
  if (normalise_) {
    normalise_->setVisible(any);
    normalise_->setEnabled(any);
  }
  warnings_->setVisible(Settings.Bars.warnings && !warnings_->toPlainText().isEmpty());
  // The edit buttons follow the curve counter and the clipboard, which change
  // without any change of active window.
  if (FrameWindow* w = activeWindow()) {
    const QList<QAction*> items = w->menuItems();
    for (QAction* a : standardBar_->actions())
      if (a->property("group").toInt() == 2) {
        const QAction* item = designatedItem(items, a->property("barMenu").toString(), 2, a->property("tag").toInt());
        a->setEnabled(item && item->isEnabled() && editBufferAllows(a));
      }
  }
}

// Couper and Copier need at least one curve, and Coller needs a non-empty curve clipboard; any
// other button passes.
bool TMainForm::editBufferAllows(const QAction* button) const {
  const QString t = button->text();
  if (t == QLatin1String("Couper") || t == QLatin1String("Copier")) return CurveCounter > 0;
  if (t == QLatin1String("Coller")) return !PlotState.CurveClipboard.empty();
  return true;
}

// Buttons whose item is missing or disabled are hidden, not greyed. On the other bars, enabled
// simply mirrors the item.
void TMainForm::refreshToolButtons(const QList<QAction*>& windowMenus) {
  // Without the menus of a plot window there is nothing to follow: buttons keep their state.
  if (windowMenus.isEmpty()) return;
  for (QToolBar* bar : {standardBar_, geometricBar_, oneCurveBar_, furtherBar_})
    for (QAction* a : bar->actions()) {
      if (a == standardBar_->actions().first()) continue; // "Nouvelle fenêtre" stays hidden
      if (a == question_) continue;                       // follows the comment file
      const QAction* item = designatedItem(windowMenus, a->property("barMenu").toString(),
                                           a->property("group").toInt(), a->property("tag").toInt());
      a->setVisible(item && item->isEnabled());
      // A button acts when the window's item it designates does; the standard
      // bar's own buttons (group 0) keep the state the main window gives them.
      if (bar != standardBar_) a->setEnabled(item && item->isEnabled());
      else if (item && a->property("group").toInt() != 0) a->setEnabled(item->isEnabled() && editBufferAllows(a));
      // Buttons of check items show the item's state.
      if (item && item->isCheckable() && a->property("group").toInt() != 0) {
        a->setCheckable(true);
        a->setChecked(item->isChecked());
        a->setEnabled(item->isEnabled());
      }
    }
}

void TMainForm::onActivated() {
  FrameWindow* w = activeWindow();
  if (!w) {
    question_->setVisible(false);
    normalise_->setChecked(false);
  } else {
    // The tool tip names the state that pressing the button would switch to.
    const bool on = w->frame().Ortho != 0;
    normalise_->setChecked(on);
    normalise_->setToolTip(on ? QStringLiteral("Repère quelconque") : QStringLiteral("Repère normé"));
    refreshToolButtons(w->menuItems());
    // The question button follows the window's comment file, not a menu item.
    const auto* plot = qobject_cast<TForm1*>(w);
    question_->setVisible(plot && !plot->CommentFile.isEmpty());
    question_->setEnabled(question_->isVisible());
  }
  refreshMenuItems();
}

QString TMainForm::informationsText() const {
  // With WindowCounter at 4 and 2 windows open, this reports 3 created and 1 closed.
  QString text = QStringLiteral("Nombre de fenêtres créées =") + QString::number(WindowCounter - 1) + QLatin1Char('\n');
  const QList<FrameWindow*> open = openWindows();
  if (!open.isEmpty()) {
    text += QStringLiteral("Titres des fenêtres ouvertes :\n");
    for (FrameWindow* w : open)
      text += QStringLiteral("Fenêtre n°%1 : %2\n").arg(w->number()).arg(w->windowTitle());
  }
  const int closed = WindowCounter - 1 - static_cast<int>(open.size());
  if (closed > 0) text += QString::number(closed) + QStringLiteral(" fenêtre(s) fermée(s)");
  return text;
}

void TMainForm::showInformations() { showMessage(informationsText()); }

void TMainForm::showBarOutils() {
  TBarOutils dialog(Settings.Bars, this);
  if (dialog.exec() == QDialog::Accepted) applyBars(dialog.result());
}

void TMainForm::showOptions() {
  // The dialog is given the default temp path, and the chosen folder replaces TempFolder, which
  // the journals and cleanup use later.
  TDefOptions dialog(Options, writableFolder() + QStringLiteral("/temp"), this);
  if (dialog.exec() != QDialog::Accepted) return;
  Options = dialog.result();
  TempFolder = Options.TempFolder;
  relvista::DisplayWidth = Options.DisplayWidth;
  relvista::DisplayDecimals = Options.DisplayDecimals;
  Settings.FormColour = Options.FormColour;
  applyFormColour();
  // A repaint lets the open windows pick up the new number format.
  for (FrameWindow* w : openWindows()) w->update();
}

void TMainForm::unitsZoom(bool zoomIn) {
  // With a ZoomFactor of 2, zooming in passes 2 and zooming out passes 0.5; wheelZoom from the
  // plot windows also ends here.
  if (FrameWindow* w = activeWindow()) w->zoom(zoomIn ? Options.ZoomFactor : 1 / Options.ZoomFactor);
}

// Polar frames and projective scales refuse the change. The check mark was already flipped by the
// click, so it is reset from Ortho.
void TMainForm::toggleNormalisation() {
  FrameWindow* w = activeWindow();
  if (!w) return;
  if (w->frame().Polaire) {
    normalise_->setChecked(w->frame().Ortho != 0);
    showMessage(QStringLiteral("Repère obligatoirement normé!"));
    return;
  }
  if (w->frame().GrV.Echelle == relvista::ScaleProj) {
    normalise_->setChecked(w->frame().Ortho != 0);
    showMessage(QStringLiteral("Repère projectif : normalisation inutile."));
    return;
  }
  w->toggleOrtho();
}

void TMainForm::closeWindows() {
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Selection des fenêtres"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* list = new QListWidget(&dialog);
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  const QList<FrameWindow*> open = openWindows();
  // Rows follow the order of open, so row i is closed through open[i]. Every row starts selected,
  // so OK alone closes all windows.
  for (FrameWindow* w : open) {
    auto* item = new QListWidgetItem(QStringLiteral("#%1: %2").arg(w->number()).arg(w->windowTitle()), list);
    item->setSelected(true);
  }
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected() && open[i])
      if (auto* sub = qobject_cast<QMdiSubWindow*>(open[i]->parentWidget())) sub->close();
}

QString TMainForm::shippedFile(const QString& relative) const { return shippedPath(relative, ProgramFolder); }

QString TMainForm::writableFolder() const { return writableProgramFolder(ProgramFolder); }

void TMainForm::loadMenuConfiguration(const QList<QAction*>& menus) {
  // A menu file given on the command line takes precedence over the settings. If neither it nor
  // the shipped defaut.txt can be read, the menus and buttons are left unchanged.
  const QString path = MenuArgument.isEmpty() ? Settings.menuPath(ProgramFolder) : MenuArgument;
  QStringList lines;
  if (!readMenuConfigFile(path, lines)) {
    showMessage(QStringLiteral("Fichier ") + QDir::toNativeSeparators(path) +
                QStringLiteral(" introuvable, remplacé par defaut.txt"));
    if (!readMenuConfigFile(shippedFile(QStringLiteral("Menus/defaut.txt")), lines)) return;
  }
  applyMenuConfigLines(lines, menus);
  refreshToolButtons(menus);
}

void TMainForm::processArguments(const QStringList& args) {
  // The arguments are joined with spaces, so a path split by the shell comes back whole: "Mes",
  // "menus.txt" becomes "Mes menus.txt". Extensions match case-insensitively, and any other
  // extension is ignored.
  const QString arg = args.join(QLatin1Char(' ')).trimmed();
  if (arg.isEmpty()) return;
  if (arg.toLower().endsWith(QLatin1String(".txt"))) {
    // The windows already shown take it too.
    MenuArgument = arg;
    for (FrameWindow* w : openWindows()) loadMenuConfiguration(w->menuItems());
    return;
  }
  const QString lower = arg.toLower();
  if (lower.endsWith(QLatin1String(".rvc")) || lower.endsWith(QLatin1String(".rvl"))) {
    OpenFromCommandLine(this, arg);
  }
}

bool TMainForm::writeConfiguration() {
  if (QFileInfo::exists(SettingsPath) &&
      askYesNo(QStringLiteral("Ecraser le fichier relvista.ini existant?")) != QMessageBox::Yes)
    return false;
  IniFile ini(SettingsPath);
  // Parsing an empty string starts from empty content, so the file holds only what is written
  // below.
  ini.parse(QString());
  RelvistaSettings s = Settings;
  FrameWindow* w = activeWindow();
  // The active window's title, colour and size become the defaults for new windows. Without a
  // window, a default frame of the stored size writes the frame section.
  if (w) {
    s.WindowTitle = w->windowTitle();
    s.WindowColour = w->frame().CouleurFond;
    s.WindowWidth = w->width();
    s.WindowHeight = w->height();
  }
  s.write(ini);
  if (w)
    w->frame().saveSettings(ini);
  else
    relvista::GCRepere(0, s.WindowWidth, s.WindowHeight).saveSettings(ini);
  if (!ini.save()) {
    showMessage(QStringLiteral("Impossible d'écrire le fichier ") + SettingsPath + QStringLiteral(" !"));
    return false;
  }
  return true;
}

void TMainForm::addWarning(const QString& curveName) {
  warnings_->appendPlainText(QStringLiteral("-> Problème de calcul ! Consultez le fichier \"erreurs\" de la courbe ") +
                             curveName + QStringLiteral(" à l'aide du menu : Infos | Erreurs."));
  // Returns to the start so the pane shows the first line; the refresh makes the pane visible if
  // its setting allows.
  warnings_->moveCursor(QTextCursor::Start);
  refreshMenuItems();
}

void TMainForm::clearWarnings() {
  warnings_->clear();
  refreshMenuItems();
}

void TMainForm::writeHistories() {
  // Every program running at once shares the temp folder: each appends its
  // journal under a lock, so that the one that quits last does not write
  // over the other's.
  auto append = [](const QString& path, const QStringList& lines) {
    // The wait is up to 10 s, and a lock older than 30 s is treated as abandoned. If locking or
    // opening fails, that journal is dropped without a message.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(10000)) return;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    QByteArray bytes;
    // Lines end with CRLF and are encoded as UTF-8.
    for (const QString& l : lines) bytes += (l + QStringLiteral("\r\n")).toUtf8();
    f.write(bytes);
  };
  QDir().mkpath(TempFolder);
  append(TempFolder + QStringLiteral("/Courbes.txt"), CurveHistory);
  // The session journal gets its end line just before it is written.
  SessionLog << QStringLiteral("Fin : ") + now();
  append(TempFolder + QStringLiteral("/Session.txt"), SessionLog);
}

void TMainForm::deleteTempPointFiles() {
  QDir dir(TempFolder);
  // Only files with these three extensions are removed from TempFolder; the process work folder is
  // removed as a whole afterwards.
  for (const QString& name :
       dir.entryList({QStringLiteral("*.pts"), QStringLiteral("*.err"), QStringLiteral("*.lgd")}, QDir::Files))
    dir.remove(name);
  RemoveProcessWorkFolder(WorkFolder);
}

bool TMainForm::quitRequested() {
  const auto answer = askYesNoCancel(QStringLiteral("Voulez-vous sauvegarder avant de quitter ?"));
  if (answer == QMessageBox::Cancel) return false;
  // Answering Yes with no window open skips saving and quits.
  if (answer == QMessageBox::Yes && !openWindows().isEmpty()) {
    // Nothing saved (dialog cancelled or writing failed): the program stays.
    if (!SaveWindows(this)) return false;
  }
  writeHistories();
  for (FrameWindow* w : openWindows()) {
    // Clearing confirmClose keeps each window from asking again as it closes.
    w->confirmClose = nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
      sub->setAttribute(Qt::WA_DeleteOnClose);
      sub->close();
    }
  }
  return true;
}

void TMainForm::closeEvent(QCloseEvent* e) {
  // Once quitting is confirmed, later close events skip the questions and only clean up.
  if (!closing_) {
    if (!quitRequested()) {
      e->ignore();
      return;
    }
    closing_ = true;
  }
  deleteTempPointFiles();
  e->accept();
}

bool TMainForm::event(QEvent* e) {
  if (e->type() == QEvent::StatusTip) {
    // Returning true stops the default handling, so tips go to panel 2 instead of the status bar's
    // own message.
    panels_[2]->setText(static_cast<QStatusTipEvent*>(e)->tip());
    return true;
  }
  return QMainWindow::event(e);
}

bool TMainForm::eventFilter(QObject* o, QEvent* e) {
  // Wheel events reaching the empty MDI background are consumed and show this text in panel 2.
  if (o == mdi_->viewport() && e->type() == QEvent::Wheel) {
    panels_[2]->setText(QStringLiteral("On s'amuse !!!"));
    return true;
  }
  return QMainWindow::eventFilter(o, e);
}
