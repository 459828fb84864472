/*
 * Builds and runs the main window: a plot widget in a tabbed central area beside a side panel of
 * boxes, with the menus, tool bars and commands that act on them. The constructor fixes the
 * process-wide number format, sets up the plot, then builds actions, menus, tool bars and pages in
 * that order, since each step uses what the one before created, and only then reads the settings
 * and opens a command-line file. Documents come in through Open, which reads into a fresh document
 * before asking to save the current one, and go out through saveTo, which reports failures and
 * asks before overwriting a partly read file. MyPage_ holds the file name and modified flag behind
 * the caption, the save prompts and closeEvent. F1 help is found by walking a widget's parents to
 * a topic name.
 */
#include "FormCourbalis.h"

#include "PlotDocument.h"

#include "ShippedFiles.h"
#include "AnalysisCommands.h"
#include "BranchesInfinisPage.h"
#include "CalculatriceBox.h"
#include "DroiteEditeurForm.h"
#include "FonctionEditeurForm.h"
#include "CommentBox.h"
#include "FonctionsPage.h"
#include "FrenchFileDialog.h"
#include "FormComentaire.h"
#include "FormOptions.h"
#include "FormulaPanel.h"
#include "HelpPages.h"
#include "InfosFonction.h"
#include "PlanEditeurForm.h"
#include "UpdateFrm.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "PrintForm.h"
#include "FonctionsPage.h"
#include "OpenPreviewDialog.h"
#include "StepSpinBox.h"
#include "TableauValeursPage.h"
#include "ToolIcons.h"
#include "TraceMode.h"
#include "Traceurfx.h"
#include "UpdateCheck.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolBox>
#include <QTreeWidget>
#include <QUrl>

#include <QVBoxLayout>
#include <clocale>

namespace {

// Used as the application name and as the title of every message box this window shows.
const QString AppTitle = QStringLiteral("Courbalis");
const QString SiteUrl = QStringLiteral("https://www.courbalis.com/");
// Settings key read and written beside "Upgrade" in the "Options" section; readSettings needs both
// keys true before it enables the start-up check.
const QString UpgradeConsentKey = QStringLiteral("UpgradeConsenti");

// Creates an action owned by `owner`, so Qt deletes it with the window. A non-empty hint becomes
// the tool tip, the status bar tip and the icon text together. An empty hint or an empty shortcut
// leaves Qt's defaults in place.
QAction* makeAction(QObject* owner, const QString& text, const QString& hint,
                    const QKeySequence& shortcut = {}) {
  auto* a = new QAction(text, owner);
  if (!hint.isEmpty()) {
    a->setToolTip(hint);
    a->setStatusTip(hint);
    a->setIconText(hint);
  }
  if (!shortcut.isEmpty()) a->setShortcut(shortcut);
  return a;
}

// The sections of Aide/index.htm, by what the user is looking at.
const QString TopicSommaire = QStringLiteral("sommaire");
// Topic names returned by HelpTopicFor and listed by HelpTopics; an empty topic is passed to
// openHelpTopic for the contents.
const QString TopicFonction = QStringLiteral("fonction");
const QString TopicDroite = QStringLiteral("droite");
const QString TopicRepere = QStringLiteral("repere");
const QString TopicCommentaire = QStringLiteral("commentaire");
const QString TopicMiseAJour = QStringLiteral("mise-a-jour");
const QString TopicImprimer = QStringLiteral("imprimer");
const QString TopicDocuments = QStringLiteral("documents");
const QString TopicExporter = QStringLiteral("exporter");
const QString TopicDerivee = QStringLiteral("derivee");
const QString TopicTrace = QStringLiteral("trace");
const QString TopicPages = QStringLiteral("pages");
const QString TopicFormules = QStringLiteral("formules");
const QString TopicClavier = QStringLiteral("clavier");
const QString TopicTableau = QStringLiteral("tableau");
const QString TopicPoints = QStringLiteral("points-remarquables");
const QString TopicTangente = QStringLiteral("tangente");
const QString TopicAires = QStringLiteral("aires");
// The side panel's boxes, in their order.
const QString SidePanelTopics[] = {QStringLiteral("panneau-axes"), QStringLiteral("courbes"),
                                   QStringLiteral("calculatrice"), TopicCommentaire};

} // namespace

// An empty `settingsPath` falls back to an ini file named after the executable, and only the first
// entry of `arguments` is used, as a document to open.
TFormCourbalis::TFormCourbalis(const QString& settingsPath, const QStringList& arguments,
                               QWidget* parent)
    : QMainWindow(parent), SettingsPath_(settingsPath) {
  QApplication::setApplicationName(AppTitle);
  // Numbers are read and written with "." in the whole process, whatever the
  // user's locale says.
  std::setlocale(LC_NUMERIC, "C");
  // Sets the default QLocale as well as the C library's, so Qt number conversions and C-level
  // parsing agree on the decimal point.
  QLocale::setDefault(QLocale::c());
  // For an executable whose base name is "courbalis", the file name handed to settingsFilePath is
  // "courbalis.ini".
  if (SettingsPath_.isEmpty())
    SettingsPath_ =
        settingsFilePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                         QStringLiteral(".ini"));

  // Any change to the page's state re-runs refreshCaption, so the title follows the file name and
  // the modified flag with no separate calls.
  MyPage_.OnChange = [this](const TMyPage&) { refreshCaption(); };

  // The plot is created before the pages are built, because buildPages puts it into the first tab
  // and hangs the comment box, the value table and the formula panel off it.
  MyTraceurfx = new TTraceurfx;
  // The property calls that follow are made between SetSuspended(true) and SetSuspended(false);
  // the starting view runs from -10 to 10 in x and from -5 to 5 in y, with automatic graduation.
  MyTraceurfx->SetSuspended(true);
  MyTraceurfx->SetCrayonAxes(::Pen{clBlack, 2, PenStyle::Solid});
  MyTraceurfx->SetPixelFormat(pf24bit);
  MyTraceurfx->SetCouleurFond(15724527);
  MyTraceurfx->SetXmin(-10);
  MyTraceurfx->SetXmax(10);
  MyTraceurfx->SetYmin(-5);
  MyTraceurfx->SetYmax(5);
  MyTraceurfx->SetAutoGrad(true);
  MyTraceurfx->SetSuspended(false);
  // A click, or Tab, gives the plot the keys: F1 there opens the plot's help,
  // and the arrows, + and - move and zoom the view without a mouse.
  MyTraceurfx->setFocusPolicy(Qt::StrongFocus);
  MyTraceurfx->setAccessibleName(QStringLiteral("Graphique"));

  // The editor hooks are set first, so a plotted object can open its editor as soon as it exists.
  installEditors();
  // The order below matters: menus and tool bars add actions made by buildActions, and connectPlot
  // and refreshAxesBox use widgets made by buildPages.
  buildActions();
  buildMenus();
  buildToolBars();
  buildPages();
  connectPlot();
  refreshAxesBox();
  refreshCommandStates();

  // These helpers take the finished window, so they are created only after all of its widgets
  // exist.
  PrintForm1 = new TPrintForm(this);
  TraceMode = new TTraceMode(*this);
  Analysis = new TAnalysisCommands(*this);

  // Settings are read before the recent menu is refreshed, since that menu is filled from the list
  // read here.
  readSettings();
  refreshRecentMenu();
  refreshCaption();
  // Opening happens before the window is shown: a missing file is reported
  // first and leaves an untitled document.
  if (!arguments.isEmpty() && !arguments.first().isEmpty()) Open(arguments.first());
  // Without a window manager the maximised state is only a wish: the
  // screen's free area is taken as the normal size too.
  if (QScreen* sc = screen()) setGeometry(sc->availableGeometry());
  // The geometry is set to the screen's free area first, so the window has that size even where
  // the maximised state is not applied.
  setWindowState(windowState() | Qt::WindowMaximized);
}

namespace {
// The window whose editors the plotted objects open; one at a time.
TFormCourbalis* EditorsOwner = nullptr;
} // namespace

// The editor hooks are static and capture `this`. They are cleared only when this window was the
// last one to install them, so destroying an older window leaves a newer window's hooks in place.
TFormCourbalis::~TFormCourbalis() {
  if (EditorsOwner == this) {
    TFonction::EditorHook = nullptr;
    TDroite::EditorHook = nullptr;
    EditorsOwner = nullptr;
  }
}

// Installs process-wide hooks through which a TFonction or TDroite opens this window's editor; a
// later call, from any window, replaces them.
void TFormCourbalis::installEditors() {
  EditorsOwner = this;
  TFonction::EditorHook = [this](TFonction& f) { return FonctionEditeurForm().EditFonction(f); };
  TDroite::EditorHook = [this](TDroite& d) { return DroiteEditeurForm().EditDroite(d); };
}

// The editor is made on first use and reused afterwards; its parent is this window, so Qt deletes
// it with the window.
TFonctionEditeurForm& TFormCourbalis::FonctionEditeurForm() {
  if (!FonctionEditeur_) FonctionEditeur_ = new TFonctionEditeurForm(this);
  return *FonctionEditeur_;
}

TDroiteEditeurForm& TFormCourbalis::DroiteEditeurForm() {
  if (!DroiteEditeur_) DroiteEditeur_ = new TDroiteEditeurForm(this);
  return *DroiteEditeur_;
}

// ---------------------------------------------------------------------------
// Commands, menus and tool bars
// ---------------------------------------------------------------------------

void TFormCourbalis::buildActions() {
  // Creates every action and connects each to its handler. The help items are enabled only when
  // the help index file exists, and the view tools are made checkable and put into two
  // optional-exclusive groups.
  QStyle* st = style();
  Nouveau1 = makeAction(this, QStringLiteral("&Nouveau"), QStringLiteral("Nouvelle Graphe"),
                        QKeySequence(Qt::CTRL | Qt::Key_N));
  Nouveau1->setIcon(toolIcon(ToolIcon::New));
  Ouvrire1 = makeAction(this, QStringLiteral("&Ouvrire..."), QStringLiteral("Ouvrire une Graphe"),
                        QKeySequence(Qt::CTRL | Qt::Key_O));
  Ouvrire1->setIcon(toolIcon(ToolIcon::Open));
  Enregistrer1 = makeAction(this, QStringLiteral("Enregistrer"),
                            QStringLiteral("Enregistrer la graphe active"),
                            QKeySequence(Qt::CTRL | Qt::Key_S));
  Enregistrer1->setIcon(toolIcon(ToolIcon::Save));
  Enregistrersous1 = makeAction(this, QStringLiteral("Enregistrer sous..."),
                                QStringLiteral("Enregistrer sous ..."));
  Enregistrersous1->setIcon(toolIcon(ToolIcon::SaveAs));
  Exemples1 = makeAction(this, QStringLiteral("Exemples"), QString());
  Enregistrercommeimage1 = makeAction(this, QStringLiteral("Image(jpeg,png,bmp,psd)"),
                                      QStringLiteral("Exporter comme image..."));
  Enregistrercommeimage1->setIcon(toolIcon(ToolIcon::ExportImage));
  PDF1 = makeAction(this, QStringLiteral("portable document(PDF)"),
                    QStringLiteral("Exporter comme document PDF"));
  PDF1->setIcon(toolIcon(ToolIcon::ExportPdf));
  Imprimer1 =
      makeAction(this, QStringLiteral("Imprimer"), QStringLiteral("Imprimer le(s) graphe(s)"),
                 QKeySequence(Qt::CTRL | Qt::Key_P));
  Imprimer1->setIcon(toolIcon(ToolIcon::Print));
  // The recent-file actions start hidden; the lambda reads Recent_.Entry(k) at click time, so an
  // entry always opens the path currently shown in slot k.
  for (int k = 0; k < TRecentFiles::Count; ++k) {
    Oldfile[k] = new QAction(this);
    Oldfile[k]->setVisible(false);
    connect(Oldfile[k], &QAction::triggered, this, [this, k] { Open(Recent_.Entry(k)); });
  }
  Quitter1 =
      makeAction(this, QStringLiteral("Quitter"), QString(), QKeySequence(Qt::CTRL | Qt::Key_F4));

  MenuEditer = makeAction(this, QStringLiteral("Editer"), QString());
  MenuVisible = makeAction(this, QStringLiteral("Visible"), QString());
  MenuVisible->setCheckable(true);
  MenuSupprimer = makeAction(this, QStringLiteral("Supprimer"), QString());
  InsertFonction1 = makeAction(this, QStringLiteral("Insérer une fonction"), QString(),
                               QKeySequence(Qt::CTRL | Qt::Key_F));
  InsertFonction1->setIcon(toolIcon(ToolIcon::InsertFonction));
  InsertDroite1 = makeAction(this, QStringLiteral("Insérer une droite"), QString(),
                             QKeySequence(Qt::CTRL | Qt::Key_D));
  InsertDroite1->setIcon(toolIcon(ToolIcon::InsertDroite));
  Copiercommeimage1 = makeAction(this, QStringLiteral("Copier comme image"),
                                 QStringLiteral("Copier comme image dans le presse papier"),
                                 QKeySequence(Qt::CTRL | Qt::Key_C));
  Copiercommeimage1->setIcon(toolIcon(ToolIcon::CopyImage));
  Axes1 = makeAction(this, QStringLiteral("Axes"), QString());

  Aide2 = makeAction(this, QStringLiteral("Contenu"), QString());
  Aide2->setIcon(st->standardIcon(QStyle::SP_DialogHelpButton));
  AideFormules = makeAction(this, QStringLiteral("Formules et fonctions"), QString());
  AideClavier = makeAction(this, QStringLiteral("Raccourcis clavier"), QString());
  SitedeCourbalis1 = makeAction(this, QStringLiteral("Site de Courbalis"), QString());
  Misejour1 = makeAction(this, QStringLiteral("Mise à jour"), QString());
  Apropos1 = makeAction(this, QStringLiteral("A propos..."), QString());
  Options1 = makeAction(this, QStringLiteral("Options"), QString());

  TBItem9 = makeAction(this, QStringLiteral("Initialiser le repère"), QString());
  TBItem9->setIcon(toolIcon(ToolIcon::ResetView));
  ToolZoom = makeAction(this, QStringLiteral("Zoom Box"), QString());
  ToolZoom->setIcon(toolIcon(ToolIcon::ZoomBox));
  TBItem11 = makeAction(this, QStringLiteral("Zoom plus"), QString());
  TBItem11->setIcon(toolIcon(ToolIcon::ZoomIn));
  TBItem12 = makeAction(this, QStringLiteral("Zoom moins"), QString());
  TBItem12->setIcon(toolIcon(ToolIcon::ZoomOut));
  TBItem13 = makeAction(this, QStringLiteral("Zoom précédent"), QString());
  TBItem13->setIcon(toolIcon(ToolIcon::PreviousZoom));
  TBItem14 = makeAction(this, QStringLiteral("Repère orthonormé"), QString());
  TBItem14->setIcon(toolIcon(ToolIcon::Orthonormal));
  ToolDeplaceXY = makeAction(this, QStringLiteral("deplacer librement"), QString());
  ToolDeplaceXY->setIcon(toolIcon(ToolIcon::MoveXY));
  ToolDeplaceX = makeAction(this, QStringLiteral("deplacer horizontalement"), QString());
  ToolDeplaceX->setIcon(toolIcon(ToolIcon::MoveX));
  ToolDeplaceY = makeAction(this, QStringLiteral("deplacer verticalement"), QString());
  ToolDeplaceY->setIcon(toolIcon(ToolIcon::MoveY));
  TBItem17 = makeAction(this, QStringLiteral("UnitXY +/-"), QString());
  TBItem17->setIcon(toolIcon(ToolIcon::UnitXY));
  TBItem18 = makeAction(this, QStringLiteral("UnitX +/-"), QString());
  TBItem18->setIcon(toolIcon(ToolIcon::UnitX));
  TBItem19 = makeAction(this, QStringLiteral("UnitY +/-"), QString());
  TBItem19->setIcon(toolIcon(ToolIcon::UnitY));

  // The checkable items are the modes that stay on across clicks; the other view items act once.
  for (QAction* a :
       {ToolZoom, ToolDeplaceXY, ToolDeplaceX, ToolDeplaceY, TBItem17, TBItem18, TBItem19})
    a->setCheckable(true);
  // Each group allows no checked item at all; the current-tool rule below
  // also keeps items of different groups from being checked together.
  auto* moveGroup = new QActionGroup(this);
  // ExclusiveOptional lets a second click on the checked item uncheck it, leaving no move mode on,
  // which plain Exclusive would not allow.
  moveGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (QAction* a : {ToolDeplaceXY, ToolDeplaceX, ToolDeplaceY})
    moveGroup->addAction(a);
  auto* unitGroup = new QActionGroup(this);
  unitGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (QAction* a : {TBItem17, TBItem18, TBItem19})
    unitGroup->addAction(a);

  connect(Nouveau1, &QAction::triggered, this, [this] { Nouveau1Click(); });
  connect(Quitter1, &QAction::triggered, this, [this] { Quitter1Click(); });
  connect(MenuEditer, &QAction::triggered, this, [this] { MenuEditerClick(); });
  connect(MenuVisible, &QAction::triggered, this, [this] { MenuVisibleClick(); });
  connect(MenuSupprimer, &QAction::triggered, this, [this] { MenuSupprimerClick(); });
  connect(InsertFonction1, &QAction::triggered, this, [this] { ToolButton17Click(); });
  connect(InsertDroite1, &QAction::triggered, this, [this] { ToolButton16Click(); });
  // The help items point at nothing without the pages: they are offered only
  // when the pages are there.
  const bool hasHelp = QFileInfo(helpIndexPath()).isFile();
  // Aide2 is paired with an empty topic, which is what openHelpTopic receives for the contents.
  const std::pair<QAction*, QString> helpItems[] = {
      {Aide2, QString()}, {AideFormules, TopicFormules}, {AideClavier, TopicClavier}};
  for (const auto& entry : helpItems) {
    entry.first->setEnabled(hasHelp);
    const QString topic = entry.second;
    connect(entry.first, &QAction::triggered, this, [topic] { openHelpTopic(topic); });
  }
  // F1 resolves its topic through HelpTopicFor. When the pages are missing, the warning is
  // parented to the active modal dialog, if any, so it appears above the dialog where F1 was
  // pressed and not behind it.
  installHelpKey(
      this, [this](QObject* target) { return HelpTopicFor(target); },
      [this](QObject*) {
        showMessage(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this,
                    {QMessageBox::Warning, AppTitle,
                     QStringLiteral("Les pages d'aide sont introuvables :\n%1").arg(QDir::toNativeSeparators(helpIndexPath())),
                     QMessageBox::Ok, QMessageBox::Ok});
      });
  connect(SitedeCourbalis1, &QAction::triggered, this,
          [] { QDesktopServices::openUrl(QUrl(SiteUrl)); });
  connect(Apropos1, &QAction::triggered, this, [this] {
    showMessage(this, {QMessageBox::Information, QStringLiteral("A propos..."),
                       AppTitle + QStringLiteral(" ") + QCoreApplication::applicationVersion() +
                           QStringLiteral("\n") + SiteUrl +
                           QStringLiteral("\nTraceur de courbes pour l'enseignement"),
                       QMessageBox::Ok, QMessageBox::Ok});
  });

  connect(TBItem9, &QAction::triggered, this, [this] { MyTraceurfx->ResetView(); });
  connect(TBItem11, &QAction::triggered, this, [this] { MyTraceurfx->ZoomIn(); });
  connect(TBItem12, &QAction::triggered, this, [this] { MyTraceurfx->ZoomOut(); });
  connect(TBItem13, &QAction::triggered, this, [this] { MyTraceurfx->PreviousZoom(); });
  // The orthonormal command also turns automatic graduation back on and checks CheckGrad, so the
  // side panel's box shows what the plot now uses.
  connect(TBItem14, &QAction::triggered, this, [this] {
    MyTraceurfx->SetRepere(RepereOrthoCentre);
    MyTraceurfx->MakeOrthonormal();
    MyTraceurfx->SetAutoGrad(true);
    CheckGrad->setChecked(true);
    MyTraceurfx->Redraw();
  });
  // Pairs each mode item with the plot setter it drives; toolClick calls the setter through the
  // member pointer with the item's new checked state.
  const std::pair<QAction*, void (TTraceurfx::*)(bool)> tools[] = {
      {ToolZoom, &TTraceurfx::SetBoxZoom},   {ToolDeplaceXY, &TTraceurfx::SetMoveXY},
      {ToolDeplaceX, &TTraceurfx::SetMoveX}, {ToolDeplaceY, &TTraceurfx::SetMoveY},
      {TBItem17, &TTraceurfx::SetZoomAxeXY}, {TBItem18, &TTraceurfx::SetZoomAxeX},
      {TBItem19, &TTraceurfx::SetZoomAxeY},
  };
  for (const auto& tool : tools)
    connect(tool.first, &QAction::triggered, this,
            [this, item = tool.first, setter = tool.second] { toolClick(item, setter); });

  // EditAxes returning false means nothing changed: the document is then neither marked modified
  // nor redrawn.
  connect(Axes1, &QAction::triggered, this, [this] {
    if (!MyTraceurfx->EditAxes()) return;
    refreshAxesBox();
    MyPage_.SetModified(true);
    MyTraceurfx->Redraw();
  });

  // The update checker is parented to this window, which owns it; the update and options items
  // call it directly.
  auto* updates = new TUpdateCheck(this);
  connect(Misejour1, &QAction::triggered, updates, &TUpdateCheck::Misejour1Click);
  connect(Options1, &QAction::triggered, updates, &TUpdateCheck::Options1Click);

  // Export and printing work from the plot's off-screen drawing.
  connect(Enregistrercommeimage1, &QAction::triggered, this, [this] { Enregistrercommeimage1Click(); });
  connect(PDF1, &QAction::triggered, this, [this] { PDF1Click(); });
  connect(Imprimer1, &QAction::triggered, this, [this] { Imprimer1Click(); });
  connect(Copiercommeimage1, &QAction::triggered, this, [this] { Copiercommeimage1Click(); });
  connect(Ouvrire1, &QAction::triggered, this, [this] { Ouvrire1Click(); });
  connect(Exemples1, &QAction::triggered, this, [this] { Exemples1Click(); });
  connect(Enregistrer1, &QAction::triggered, this, [this] { Enregistrer1Click(); });
  connect(Enregistrersous1, &QAction::triggered, this, [this] { Enregistrersous1Click(); });
}

// Keeps one mode across both groups: clicking a new tool removes the previous tool's check mark,
// then passes the clicked item's own state to its setter. Clicking the current tool again
// therefore passes false, which turns the mode off.
void TFormCourbalis::toolClick(QAction* item, void (TTraceurfx::*setter)(bool)) {
  if (CurrentTool_ && CurrentTool_ != item) CurrentTool_->setChecked(false);
  CurrentTool_ = item;
  (MyTraceurfx->*setter)(item->isChecked());
}

// Builds the menu bar and the context menu from the actions already made. The same action objects
// appear in several places, so their enabled and checked states are shared everywhere they are
// shown.
void TFormCourbalis::buildMenus() {
  QMenu* fichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
  fichier->addAction(Nouveau1);
  fichier->addAction(Ouvrire1);
  fichier->addAction(Enregistrer1);
  fichier->addAction(Enregistrersous1);
  fichier->addSeparator();
  fichier->addAction(Exemples1);
  fichier->addSeparator();
  QMenu* exporter = fichier->addMenu(QStringLiteral("Exporter"));
  exporter->addAction(Enregistrercommeimage1);
  exporter->addAction(PDF1);
  // This is decided once, when the menu is built, from the two actions' enabled state at that
  // time.
  exporter->menuAction()->setEnabled(Enregistrercommeimage1->isEnabled() || PDF1->isEnabled());
  fichier->addAction(Imprimer1);
  fichier->addSeparator();
  fichier->addAction(Quitter1);
  fichier->addSeparator();
  // The recent-file slots come after Quitter; hidden slots take no room, so the menu ends at the
  // separator until a file is recorded.
  for (QAction* a : Oldfile)
    fichier->addAction(a);

  MenuEdition = menuBar()->addMenu(QStringLiteral("&Edition"));
  MenuEdition->addAction(MenuEditer);
  MenuEdition->addAction(MenuVisible);
  MenuEdition->addAction(MenuSupprimer);
  MenuEdition->addSeparator();
  MenuEdition->addAction(InsertFonction1);
  MenuEdition->addAction(InsertDroite1);
  MenuEdition->addSeparator();
  MenuEdition->addAction(Copiercommeimage1);
  // The Edition menu's items are refreshed through Edition1Click each time the menu is about to
  // open, not when the selection changes.
  connect(MenuEdition, &QMenu::aboutToShow, this, [this] { Edition1Click(); });

  MenuAffichage = menuBar()->addMenu(QStringLiteral("&Affichage"));
  QMenu* affichage = MenuAffichage;
  affichage->addAction(Axes1);
  affichage->addSeparator();
  for (QAction* a : {TBItem9, ToolZoom, TBItem11, TBItem12, TBItem13, TBItem14})
    affichage->addAction(a);
  affichage->addSeparator();
  for (QAction* a : {ToolDeplaceXY, ToolDeplaceX, ToolDeplaceY})
    affichage->addAction(a);
  affichage->addSeparator();
  for (QAction* a : {TBItem17, TBItem18, TBItem19})
    affichage->addAction(a);

  QMenu* aide = menuBar()->addMenu(QStringLiteral("&Aide"));
  aide->addAction(Aide2);
  aide->addAction(AideFormules);
  aide->addAction(AideClavier);
  aide->addSeparator();
  aide->addAction(SitedeCourbalis1);
  aide->addAction(Misejour1);
  aide->addAction(Options1);
  aide->addSeparator();
  aide->addAction(Apropos1);

  PopupMenu2 = new QMenu(this);
  PopupMenu2->addAction(MenuEditer);
  PopupMenu2->addAction(MenuVisible);
  PopupMenu2->addAction(MenuSupprimer);
  PopupMenu2->addSeparator();
  Infoderive = PopupMenu2->addAction(QStringLiteral("Infos(deriveé...)"));
  // Only a selected function has derivative information: with no selection (index below 0), or
  // with a selected line, the item does nothing.
  connect(Infoderive, &QAction::triggered, this, [this] {
    const int i = SelectedIndex();
    TGraphe* g = i >= 0 ? MyTraceurfx->Graphes().Graph(i) : nullptr;
    if (g && g->Kind == GraphKindFonction) static_cast<TFonction*>(g)->ShowInfo();
  });
}

// Object names let QMainWindow::saveState and restoreState tell the two tool bars apart.
void TFormCourbalis::buildToolBars() {
  ToolbarMain = addToolBar(QStringLiteral("Fichier"));
  ToolbarMain->setObjectName(QStringLiteral("ToolbarMain"));
  ToolbarMain->setIconSize(QSize(24, 24));
  for (QAction* a : {Nouveau1, Ouvrire1, Enregistrer1, Enregistrersous1})
    ToolbarMain->addAction(a);
  ToolbarMain->addSeparator();
  for (QAction* a : {Enregistrercommeimage1, PDF1, Imprimer1, Copiercommeimage1})
    ToolbarMain->addAction(a);
  ToolbarMain->addSeparator();
  ToolbarMain->addAction(InsertFonction1);
  ToolbarMain->addAction(InsertDroite1);

  ToolbarView = addToolBar(QStringLiteral("Repère"));
  ToolbarView->setObjectName(QStringLiteral("ToolbarView"));
  ToolbarView->setIconSize(QSize(24, 24));
  for (QAction* a : {TBItem9, TBItem14})
    ToolbarView->addAction(a);
  ToolbarView->addSeparator();
  for (QAction* a : {ToolZoom, TBItem11, TBItem12, TBItem13})
    ToolbarView->addAction(a);
  ToolbarView->addSeparator();
  for (QAction* a : {ToolDeplaceXY, ToolDeplaceX, ToolDeplaceY})
    ToolbarView->addAction(a);
  ToolbarView->addSeparator();
  for (QAction* a : {TBItem17, TBItem18, TBItem19})
    ToolbarView->addAction(a);
  ToolbarView->addSeparator();
  Panelxy = new QLabel;
  Panelxy->setObjectName(QStringLiteral("Panelxy"));
  Panelxy->setFrameShape(QFrame::StyledPanel);
  Panelxy->setFrameShadow(QFrame::Sunken);
  // The coordinate label's width is measured from a worst-case reading plus 12 pixels of padding,
  // so the tool bar does not shift as the numbers grow or shrink.
  Panelxy->setMinimumWidth(
      Panelxy->fontMetrics().horizontalAdvance(QStringLiteral("x=-000000.00 | y=-000000.00")) + 12);
  Panelxy->setAlignment(Qt::AlignCenter);
  ToolbarView->addWidget(Panelxy);
}

// ---------------------------------------------------------------------------
// Pages
// ---------------------------------------------------------------------------

void TFormCourbalis::buildPages() {
  // The side panel's boxes are added in the order of SidePanelTopics, and the plot is tab 0 of
  // PageControl; HelpTopicFor relies on both orders.
  auto* central = new QWidget;
  auto* layout = new QHBoxLayout(central);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(4);

  SidePanel = new QToolBox;
  SidePanel->setObjectName(QStringLiteral("SidePanel"));
  SidePanel->addItem(buildAxesBox(), QStringLiteral(" Axes"));
  SidePanel->addItem(buildObjectsBox(), QStringLiteral(" Courbes..."));
  SidePanel->addItem(new TCalculatriceBox, QStringLiteral(" Calculatrice"));
  CommentBox = new TCommentBox(MyTraceurfx);
  // Each edit of the comment is kept in CommentHolder_ and marks the document modified, so leaving
  // or closing then asks to save.
  CommentBox->OnChanged = [this](const QStringList& text) {
    CommentHolder_ = text;
    MyPage_.SetModified(true);
  };
  SidePanel->addItem(CommentBox, QStringLiteral(" Commentaire"));
  SidePanel->setCurrentIndex(0);
  SidePanel->setFixedWidth(250);
  layout->addWidget(SidePanel);

  PageControl = new QTabWidget;
  PageControl->setObjectName(QStringLiteral("PageControl"));
  auto* graphes = new QWidget;
  auto* gl = new QVBoxLayout(graphes);
  gl->setContentsMargins(0, 0, 0, 0);
  gl->addWidget(MyTraceurfx);
  PageControl->addTab(graphes, QStringLiteral("Graphes"));
  // The reference pages (infinite branches, the gallery of the usual
  // functions) are offered beside the plot.
  PageControl->addTab(new TBranchesInfinisPage, QStringLiteral("Branches infinis"));
  FonctionsPage = new TFonctionsPage;
  PageControl->addTab(FonctionsPage, QStringLiteral("Fonctions"));
  // The value table is given the plot itself, not a copy of its data.
  TableauValeurs = new TTableauValeursPage(*MyTraceurfx);
  PageControl->addTab(TableauValeurs, QStringLiteral("Tableau de valeurs"));
  PageControl->setDocumentMode(true);
  PageControl->setCurrentIndex(0);
  layout->addWidget(PageControl, 1);
  setCentralWidget(central);

  // The floating formula panel shows the selected object's formula over the
  // plot and can be dragged out of the way.
  FormulaPanel_ = new TFormulaPanel(MyTraceurfx);
  // The panel is a child of the plot, so (8, 8) is measured from the plot's top-left corner; it
  // starts hidden until something sets a formula.
  FormulaPanel_->move(8, 8);
  FormulaPanel_->hide();
}

// isVisibleTo asks whether the panel would show if the plot were shown, so the answer does not
// depend on the main window being on screen yet.
bool TFormCourbalis::FormulaPanelVisible() const {
  return FormulaPanel_->isVisibleTo(MyTraceurfx);
}
QString TFormCourbalis::FormulaPanelText() const {
  return FormulaPanel_->Formula();
}

void TFormCourbalis::setFormulaPanelBackground(TColor c) {
  FormulaPanel_->SetBackground(c);
}

// Resets the text to "?" as well as hiding the panel, so a later show before any new formula does
// not display the old one.
void TFormCourbalis::hideFormulaPanel() {
  FormulaPanel_->hide();
  FormulaPanel_->SetFormula(QStringLiteral("?"));
}

// ---------------------------------------------------------------------------
// Settings and caption
// ---------------------------------------------------------------------------

void TFormCourbalis::readSettings() {
  // A missing or unreadable file leaves the defaults.
  IniFile ini(SettingsPath_);
  // "Upgrade=1" alone is what settings files have always held by default,
  // never the user's choice: the start-up check, which goes on the network,
  // needs the consent that only the Options dialog records beside it.
  Upgrade_ = ini.readBool(QStringLiteral("Options"), QStringLiteral("Upgrade"), false) &&
             ini.readBool(QStringLiteral("Options"), UpgradeConsentKey, false);
  // The recent list is read from the same file the upgrade options come from.
  Recent_.Read(ini);
}

// Writes the same value to "Upgrade" and to the consent key, so a file written here holds both
// flags true or both false.
void TFormCourbalis::WriteSettings() {
  IniFile ini(SettingsPath_);
  ini.writeBool(QStringLiteral("Options"), QStringLiteral("Upgrade"), Upgrade_);
  ini.writeBool(QStringLiteral("Options"), UpgradeConsentKey, Upgrade_);
  Recent_.Write(ini);
  ini.save(); // a settings file that cannot be written is not worth a message
}

void TFormCourbalis::refreshCaption() {
  setWindowTitle(MyPage_.Caption());
}

// Rebuilds every recent-file slot: a slot with an empty path is hidden, and the others are
// numbered from 1.
void TFormCourbalis::refreshRecentMenu() {
  for (int k = 0; k < TRecentFiles::Count; ++k) {
    const QString& path = Recent_.Entry(k);
    // A "&" in a folder name would otherwise be taken for a mnemonic.
    QString shown = QDir::toNativeSeparators(path);
    // For example, a path "C:/R&D/a.cbl" on Windows becomes "&1 C:\R&&D\a.cbl": the digit is the
    // mnemonic and the menu shows "1 C:\R&D\a.cbl".
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    Oldfile[k]->setText(QStringLiteral("&%1 %2").arg(k + 1).arg(shown));
    Oldfile[k]->setVisible(!path.isEmpty());
  }
}

// ---------------------------------------------------------------------------
// Documents
// ---------------------------------------------------------------------------

QMessageBox::StandardButton TFormCourbalis::askSaveChanges() {
  // Yes is the default button, so Enter saves.
  return showMessage(
      this, {QMessageBox::Warning, AppTitle, QStringLiteral("Enregistrer les changement ?"),
             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes});
}

// Returns true when the caller may go on discarding the current document: it is unmodified, the
// user said No, or the save succeeded. Cancel, and a box closed without choosing (NoButton), both
// stop the caller.
bool TFormCourbalis::querySave() {
  if (!MyPage_.Modified()) return true;
  const auto answer = askSaveChanges();
  if (answer == QMessageBox::Cancel || answer == QMessageBox::NoButton) return false;
  if (answer == QMessageBox::Yes) {
    // Going on after a save that did not happen would throw the changes away.
    return Save();
  }
  return true;
}

bool TFormCourbalis::Save() { return Enregistrer1Click(); }

bool TFormCourbalis::Enregistrer1Click() {
  // Saves in place only when the document has a name and that file still exists; an untitled
  // document, or one whose file was removed since, goes through Save As.
  if (!MyPage_.FileName.isEmpty() && QFileInfo::exists(MyPage_.FileName)) return saveTo(MyPage_.FileName);
  return Enregistrersous1Click();
}

bool TFormCourbalis::Enregistrersous1Click() {
  // The dialog opens in the document's folder, or in the home folder for an untitled document.
  const QString start = MyPage_.FileName.isEmpty() ? QDir::homePath() : QFileInfo(MyPage_.FileName).absolutePath();
  QString path;
  // When SaveDialogHook is set, it supplies the path in place of the file dialog and receives the
  // same start folder.
  if (SaveDialogHook) {
    path = SaveDialogHook(start);
  } else {
    QFileDialog dialog(this, QStringLiteral("Enregistrer sous ..."), start);
    frenchFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("cbl"));
    dialog.setNameFilters({QStringLiteral("Courbalis(*.cbl)")});
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) path = dialog.selectedFiles().first();
  }
  // An empty path means the choice was cancelled; false is returned so callers such as querySave
  // stop.
  if (path.isEmpty()) return false;
  // A name without an extension gets ".cbl" ("graphe" becomes "graphe.cbl"), while a name with any
  // extension, such as "graphe.txt", is kept as typed.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".cbl");
  return saveTo(path);
}

// Saving goes through a temporary file, so a failure leaves the previous
// document whole and is said, not taken for a success.
bool TFormCourbalis::saveTo(const QString& path) {
  // Saving over a damaged document replaces what could not be read with
  // nothing: only on the user's word.
  const bool overDamaged = !DamagedFile_.isEmpty() && QFileInfo(path).absoluteFilePath() == DamagedFile_;
  // Overwriting the partly read file needs an explicit Yes; No is the default, so Enter keeps the
  // damaged file as it is.
  if (overDamaged &&
      showMessage(this, {QMessageBox::Warning, AppTitle,
                         QStringLiteral("Ce document n'a été lu qu'en partie : l'enregistrer sous le même nom "
                                        "remplacera le fichier \"%1\" par la partie lue.\nEnregistrer quand même ?")
                             .arg(QDir::toNativeSeparators(path)),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) != QMessageBox::Yes)
    return false;
  QString reason;
  // On failure the document keeps its old name and modified flag; the reason from the plot, when
  // it gives one, is added in parentheses.
  if (!MyTraceurfx->SaveToFile(path, reason)) {
    QString text = QStringLiteral("Impossible d'enregistrer le fichier :\n%1").arg(QDir::toNativeSeparators(path));
    if (!reason.isEmpty()) text += QStringLiteral("\n(") + reason + QLatin1Char(')');
    showMessage(this, {QMessageBox::Warning, AppTitle, text, QMessageBox::Ok, QMessageBox::Ok});
    return false;
  }
  MyPage_.FileName = path;
  MyPage_.SetModified(false);
  // Once the file has been replaced by the part that was read, it is no longer the damaged
  // original, so the warning is not repeated.
  if (overDamaged) DamagedFile_.clear();
  return true;
}

QString TFormCourbalis::ExamplesFolder() {
  return shippedPath(QStringLiteral("Exemples"));
}

void TFormCourbalis::Ouvrire1Click() {
  // An untitled document starts the dialog in the process's current folder, not the home folder
  // used by Save As.
  openWithDialog(MyPage_.FileName.isEmpty() ? QDir::currentPath() : QFileInfo(MyPage_.FileName).absolutePath());
}

void TFormCourbalis::Exemples1Click() { openWithDialog(ExamplesFolder()); }

// OpenDialogHook, when set, replaces the preview dialog and receives the folder. An empty result
// opens nothing.
void TFormCourbalis::openWithDialog(const QString& folder) {
  QString path;
  if (OpenDialogHook) {
    path = OpenDialogHook(folder);
  } else {
    TOpenPreviewDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Ouvrire une Graphe"));
    dialog.setDirectory(folder);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) path = dialog.selectedFiles().first();
  }
  if (!path.isEmpty()) Open(path);
}

void TFormCourbalis::Nouveau1Click() {
  // Cancelling the save question leaves the current document untouched.
  if (!querySave()) return;
  // Syncing_ is held true only while the tree and the check list are cleared, and is lowered
  // before the plot's own graphs are cleared.
  Syncing_ = true;
  TreeView->clear();
  CheckList->clear();
  Syncing_ = false;
  MyTraceurfx->Graphes().Clear();
  MyTraceurfx->ResetView();
  CommentBox->Clear();
  CommentHolder_.clear();
  MyTraceurfx->Redraw();
  MyPage_.FileName.clear();
  // The comment box, the comment holder, the file name and the formula panel are all reset, so
  // nothing of the old document is left for the next save.
  MyPage_.SetModified(false);
  hideFormulaPanel();
  refreshObjectHint();
}

// Every way of opening a document comes here (the open dialog, "Exemples",
// the recent files, the command line). The file is read into a new
// document first: one that cannot be opened is said in French and leaves
// the window's document, its name and the recent list as they were.
bool TFormCourbalis::Open(const QString& path) {
  // The file is read into `doc` before the user is asked to save: a file that cannot be read never
  // triggers the save question.
  plotdoc::Document doc;
  plotdoc::LoadResult read = plotdoc::loadFile(path, doc);
  if (read) {
    const bool wasModified = MyPage_.Modified();
    if (!querySave()) return false;
    // The changes may have been saved over the very file being opened:
    // what is opened is what the file now holds.
    if (wasModified && !MyPage_.Modified()) {
      doc = plotdoc::Document();
      read = plotdoc::loadFile(path, doc);
    }
  }
  if (!read) {
    showMessage(this, {QMessageBox::Warning, AppTitle, plotdoc::loadErrorText(read, QDir::toNativeSeparators(path)),
                       QMessageBox::Ok, QMessageBox::Ok});
    return false;
  }
  // The path enters the recent list only after a successful read, so a broken file never takes a
  // slot.
  Recent_.Add(path);
  refreshRecentMenu();
  // The document is moved into the plot; the comment is then taken from the plot, and the object
  // list and axes box are rebuilt from what it now holds.
  plotdoc::applyDocument(*MyTraceurfx, std::move(doc));
  CommentHolder_ = MyTraceurfx->Commentaire;
  RebuildObjectList();
  MyPage_.FileName = path;
  MyPage_.SetModified(false);
  refreshAxesBox();
  DamagedFile_.clear();
  // A partly read file is remembered by its absolute path, so saveTo can ask before writing the
  // partial content over it.
  if (MyTraceurfx->LoadedPartly) {
    DamagedFile_ = QFileInfo(path).absoluteFilePath();
    showMessage(this, {QMessageBox::Warning, AppTitle, plotdoc::partlyReadText(QDir::toNativeSeparators(path)),
                       QMessageBox::Ok, QMessageBox::Ok});
  }
  // Functions the plot refused are reported after loading, in a separate message; an empty text
  // means there were none.
  const QString refused = plotdoc::refusedFunctionsText(MyTraceurfx->Graphes());
  if (!refused.isEmpty())
    showMessage(this, {QMessageBox::Warning, AppTitle, refused, QMessageBox::Ok, QMessageBox::Ok});
  return true;
}

void TFormCourbalis::Quitter1Click() {
  close();
}

// The same Yes/No/Cancel question as querySave, but Yes also requires the document to be clean
// after Save. The settings are written whether or not the window then closes.
void TFormCourbalis::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  if (MyPage_.Modified()) {
    const auto answer = askSaveChanges();
    if (answer == QMessageBox::Yes)
      canClose = Save() && !MyPage_.Modified();
    else if (answer != QMessageBox::No)
      canClose = false;
  }
  WriteSettings();
  if (canClose)
    event->accept();
  else
    event->ignore();
}

// ---------------------------------------------------------------------------
// Help
// ---------------------------------------------------------------------------

const QStringList& TFormCourbalis::HelpTopics() {
  // Built once on first call: the fixed topics, then the side panel's topics not already listed,
  // 21 names in all with the current lists.
  static const QStringList topics = [] {
    QStringList t{TopicSommaire,  TopicFonction, TopicDroite,    TopicRepere,
                  TopicMiseAJour, TopicImprimer, TopicDocuments, TopicExporter,
                  TopicDerivee,   TopicTrace,    TopicPages,     TopicFormules,
                  TopicClavier,   TopicTableau,  TopicPoints,    TopicTangente,
                  TopicAires};
    for (const QString& s : SidePanelTopics)
      if (!t.contains(s)) t << s;
    return t;
  }();
  return topics;
}

// Walks from `target` up its parents, and the first match wins: dialogs and editors first, then
// the plot, the side panel and the pages. A null target, or reaching this window without a match,
// gives the contents topic.
QString TFormCourbalis::HelpTopicFor(const QObject* target) const {
  for (const QObject* o = target; o; o = o->parent()) {
    if (dynamic_cast<const TFonctionEditeurForm*>(o)) return TopicFonction;
    if (dynamic_cast<const TDroiteEditeurForm*>(o)) return TopicDroite;
    if (dynamic_cast<const TPlanEditeurForm*>(o)) return TopicRepere;
    if (dynamic_cast<const TFormComentaire*>(o)) return TopicCommentaire;
    if (dynamic_cast<const TFormOptions*>(o) || dynamic_cast<const TUpdateFrm*>(o)) return TopicMiseAJour;
    if (dynamic_cast<const TPrintForm*>(o)) return TopicImprimer;
    if (dynamic_cast<const TInfosFonctionForm*>(o)) return TopicDerivee;
    if (dynamic_cast<const TOpenPreviewDialog*>(o)) return TopicDocuments;
    // File dialogs share one class, so the title tells export from open: a title starting with
    // "Exporter" leads to the export topic.
    if (const auto* files = dynamic_cast<const QFileDialog*>(o))
      return files->windowTitle().startsWith(QStringLiteral("Exporter")) ? TopicExporter : TopicDocuments;
    if (o == MyTraceurfx) return TopicTrace;
    // Matches one of the four boxes by its position in the panel, capped by the array size so an
    // extra box is never looked up.
    for (int i = 0; i < SidePanel->count() && i < int(std::size(SidePanelTopics)); ++i)
      if (o == SidePanel->widget(i)) return SidePanelTopics[i];
    // The box titles themselves.
    if (o == SidePanel) return SidePanelTopics[std::clamp(SidePanel->currentIndex(), 0, 3)];
    if (o == TableauValeurs) return TopicTableau;
    if (dynamic_cast<const TPointsRemarquablesDialog*>(o)) return TopicPoints;
    if (dynamic_cast<const TAireDialog*>(o)) return TopicAires;
    if (dynamic_cast<const TPrimitiveDialog*>(o)) return TopicTangente;
    // Starts at 1 because tab 0 holds the plot, already matched as the trace topic.
    for (int i = 1; i < PageControl->count(); ++i)
      if (o == PageControl->widget(i)) return TopicPages;
    if (o == this) break;
  }
  return TopicSommaire;
}
