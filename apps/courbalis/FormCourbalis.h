#pragma once
// The plotter's main window: the document plot, the list of plotted objects
// as a tree and a check list, the side panel with the axes settings, the
// menus and tool bars, the settings file and the recent documents.
#include "Colors.h"
#include "MyPage.h"
#include "RecentFiles.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolBox;
class QTreeWidget;
class QTreeWidgetItem;
class TCommentBox;
class TDroiteEditeurForm;
class TFonctionEditeurForm;
class TFonctionsPage;
class TFormulaPanel;
class TMyComboColor;
class TStepSpinBox;
class TPrintForm;
class TTraceurfx;
class TGraphe;
class TAnalysisCommands;
class TTableauValeursPage;
class TTraceMode;

class TFormCourbalis : public QMainWindow {
  Q_OBJECT
public:
  // `settingsPath` empty: the program's own settings file. `arguments` are
  // the command-line arguments after the program name.
  explicit TFormCourbalis(const QString& settingsPath = {}, const QStringList& arguments = {},
                          QWidget* parent = nullptr);
  ~TFormCourbalis() override;

  TTraceurfx* MyTraceurfx = nullptr;
  TMyPage& MyPage() { return MyPage_; }
  TRecentFiles& RecentFiles() { return Recent_; }
  const QString& SettingsPath() const { return SettingsPath_; }
  bool Upgrade() const { return Upgrade_; }
  void SetUpgrade(bool v) { Upgrade_ = v; }

  // Document commands.
  void Nouveau1Click();
  // False when the document was not opened: a file that is missing, is not
  // a document or cannot be read is said in French (plotdoc::loadErrorText)
  // and the window's document and the recent list stay as they were.
  // Every command that opens a document comes here.
  bool Open(const QString& path);
  void Ouvrire1Click();          // the open dialog with its preview
  void Exemples1Click();         // the same, in the folder "Exemples" next to the program
  bool Enregistrer1Click();      // Save; false when nothing was saved
  bool Enregistrersous1Click();  // Save as; false when cancelled or failed
  // The folder "Exemples" next to the program.
  static QString ExamplesFolder();

  // The file dialogs; tests install their own. Given the folder to start
  // in, they return the chosen path or an empty text when cancelled.
  std::function<QString(const QString& folder)> OpenDialogHook;
  std::function<QString(const QString& folder)> SaveDialogHook;
  void Quitter1Click();
  void WriteSettings();

  // Export and print (in FormCourbalisExport.cpp).
  void Enregistrercommeimage1Click();
  void PDF1Click();
  void Imprimer1Click();
  void Copiercommeimage1Click();
  TPrintForm* PrintForm1 = nullptr; // kept with its choices for the program's lifetime
  // Shows the print dialog; true when confirmed. A modal dialog when unset.
  static std::function<bool(TPrintForm&)> PrintDialogHook;

  // Objects.
  int SelectedIndex() const;
  void SelectIndex(int i);
  void RebuildObjectList();
  void ToolButton17Click(); // insert a function
  void ToolButton16Click(); // insert a line
  void MenuEditerClick();
  void MenuVisibleClick();
  void MenuSupprimerClick();
  void ToolButton13Click(); // show or hide all objects
  // Adds an object made by a command (a tangent, a derivative) as the
  // editors' objects are added: listed, selected, drawn, the document
  // modified. Returns it, or nullptr for a kind the list does not hold.
  TGraphe* AddObject(std::unique_ptr<TGraphe> g);

  // The object editors, created on first use and kept. The window installs
  // them as the editors of every function and line while it lives.
  TFonctionEditeurForm& FonctionEditeurForm();
  TDroiteEditeurForm& DroiteEditeurForm();
  void Edition1Click();   // enables the "Edition" items for the selection
  void PopupMenu2Popup(); // the same for the tree's context menu

  // Help: the section of Aide/index.htm that F1 opens for the widget that
  // has the key, and every section the program can open.
  QString HelpTopicFor(const QObject* target) const;
  static const QStringList& HelpTopics();

  // Floating formula panel over the plot.
  bool FormulaPanelVisible() const;
  QString FormulaPanelText() const;
  TFormulaPanel* FormulaPanel() const { return FormulaPanel_; }

  // Widgets, named as the program names them.
  QTabWidget* PageControl = nullptr;
  TFonctionsPage* FonctionsPage = nullptr;
  TTableauValeursPage* TableauValeurs = nullptr; // "Tableau de valeurs"
  TTraceMode* TraceMode = nullptr;
  TAnalysisCommands* Analysis = nullptr; // points of interest, tangents, derivative
  QToolBox* SidePanel = nullptr;
  QTreeWidget* TreeView = nullptr;
  QListWidget* CheckList = nullptr;
  QPushButton* ToolButton13 = nullptr;
  QCheckBox* CheckGrad = nullptr;
  QCheckBox* CheckAxes = nullptr;
  QCheckBox* CheckGrille = nullptr;
  QCheckBox* CheckGradSec = nullptr;
  TMyComboColor* PanelAxesColor = nullptr;
  TMyComboColor* PanelPlanColor = nullptr;
  TStepSpinBox* GradOx = nullptr;
  TStepSpinBox* GradOy = nullptr;
  QLineEdit* EditXmin = nullptr;
  QLineEdit* EditXmax = nullptr;
  QLineEdit* EditYmin = nullptr;
  QLineEdit* EditYmax = nullptr;
  QLabel* Panelxy = nullptr;
  QToolBar* ToolbarMain = nullptr;
  QToolBar* ToolbarView = nullptr;
  TCommentBox* CommentBox = nullptr; // the commentary view and its context menu

  // Commands.
  QAction* Nouveau1 = nullptr;
  QAction* Ouvrire1 = nullptr;
  QAction* Enregistrer1 = nullptr;
  QAction* Enregistrersous1 = nullptr;
  QAction* Exemples1 = nullptr;
  QAction* Enregistrercommeimage1 = nullptr;
  QAction* PDF1 = nullptr;
  QAction* Imprimer1 = nullptr;
  QAction* Oldfile[TRecentFiles::Count] = {};
  QAction* Quitter1 = nullptr;
  QAction* MenuEditer = nullptr;
  QAction* MenuVisible = nullptr;
  QAction* MenuSupprimer = nullptr;
  QAction* InsertFonction1 = nullptr;
  QAction* InsertDroite1 = nullptr;
  QAction* Copiercommeimage1 = nullptr;
  QAction* Axes1 = nullptr;
  QAction* Aide2 = nullptr;
  QAction* AideFormules = nullptr; // "Formules et fonctions": that section of the help
  QAction* AideClavier = nullptr;  // "Raccourcis clavier"
  QAction* SitedeCourbalis1 = nullptr;
  QAction* Misejour1 = nullptr;
  QAction* Apropos1 = nullptr;
  QAction* Options1 = nullptr;
  QAction* TBItem9 = nullptr;  // reset the view
  QAction* ToolZoom = nullptr; // zoom box
  QAction* TBItem11 = nullptr; // zoom in
  QAction* TBItem12 = nullptr; // zoom out
  QAction* TBItem13 = nullptr; // previous zoom
  QAction* TBItem14 = nullptr; // orthonormal frame
  QAction* ToolDeplaceXY = nullptr;
  QAction* ToolDeplaceX = nullptr;
  QAction* ToolDeplaceY = nullptr;
  QAction* TBItem17 = nullptr; // elastic units, both axes
  QAction* TBItem18 = nullptr; // elastic unit x
  QAction* TBItem19 = nullptr; // elastic unit y
  QAction* CurrentTool() const { return CurrentTool_; }
  QAction* Infoderive = nullptr;
  QMenu* MenuEdition = nullptr;
  QMenu* MenuAffichage = nullptr;
  QMenu* PopupMenu2 = nullptr;

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildActions();
  void buildMenus();
  void buildToolBars();
  void buildPages();
  QWidget* buildAxesBox();
  QWidget* buildObjectsBox();
  void connectPlot();

  void readSettings();
  void refreshCaption();
  void refreshRecentMenu();
  // Asks "Enregistrer les changement ?" when modified; false when the user
  // cancelled. Yes saves first.
  bool querySave();
  QMessageBox::StandardButton askSaveChanges();
  bool Save();
  bool saveTo(const QString& path);
  void openWithDialog(const QString& folder);

  void toolClick(QAction* item, void (TTraceurfx::*setter)(bool));
  void refreshAxesBox();
  void refreshSteps();
  void refreshBounds();
  void boundEntered(QLineEdit* edit);
  void stepChanged(TStepSpinBox* box, double units);
  void TreeViewChange();
  void checkListChanged(QListWidgetItem* item);
  void appendNode(const TGraphe& g, bool visible);
  void objectInserted(const TGraphe& g);
  void refreshObjectHint();
  void refreshCommandStates();
  void setFormulaPanelBackground(TColor c);
  void hideFormulaPanel();
  void installEditors();
  void axesColourPicked();
  void backgroundColourPicked();

  TMyPage MyPage_;
  TRecentFiles Recent_;
  QString SettingsPath_;
  bool Upgrade_ = false;
  QAction* CurrentTool_ = nullptr;
  TFormulaPanel* FormulaPanel_ = nullptr;
  TFonctionEditeurForm* FonctionEditeur_ = nullptr;
  TDroiteEditeurForm* DroiteEditeur_ = nullptr;
  bool Syncing_ = false;      // while the window writes its own controls
  QStringList CommentHolder_; // the commentary's text, returns kept
  QString DamagedFile_;       // a document opened in part: not overwritten unasked
};
