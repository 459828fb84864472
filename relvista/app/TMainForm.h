#pragma once
// The curve tool's main window: a multiple-document frame that owns what all
// plot windows share (registry and counters, temp folder, settings, tool bars,
// status bar, warning panel, session and curve histories).
#include "FrameWindow.h"
#include "RelvistaSettings.h"
#include "TDefOptions.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <vector>

class QLabel;
class QMdiArea;
class QMenu;
class QPlainTextEdit;
class QToolBar;
class QToolButton;

class TMainForm : public QMainWindow {
  Q_OBJECT
public:
  static constexpr const char* Version = "4.29";

  TMainForm(const QString& programFolder, const QString& settingsPath, QWidget* parent = nullptr);
  ~TMainForm() override;

  // The shipped file or folder `relative` ("Exemples", "Menus/defaut.txt"):
  // beside the program first, then in the package's data folder.
  QString shippedFile(const QString& relative) const;
  // Where the program writes its own files: ProgramFolder, or the user's
  // data folder for an installed program.
  QString writableFolder() const;

  // Program-wide state.
  QString ProgramFolder;
  QString LastFolder;
  QString TempFolder;
  // This process's own folder inside the temp folder, where curves keep their
  // points, error, legend and data files; made at start, removed at the end.
  QString WorkFolder;
  QString SettingsPath;
  std::vector<QPointer<FrameWindow>> WindowRegistry; // by window number - 1; closed windows leave nullptr
  int WindowCounter = 2;
  int CurveCounter = 0;
  int TextCounter = 0;
  RelvistaSettings Settings;
  ProgramOptions Options;
  QStringList SessionLog;
  // Eight lines per personal transformation, listed in `PersonalMenu` ("Transfo. perso.").
  QStringList PersonalTransforms;
  QMenu* PersonalMenu = nullptr;
  QStringList CurveHistory;

  // User interaction hooks (message boxes); tests replace them.
  std::function<void(const QString&)> showMessage;
  std::function<QMessageBox::StandardButton(const QString&)> askYesNoCancel;
  std::function<QMessageBox::StandardButton(const QString&)> askYesNo;

  FrameWindow* newWindow();
  FrameWindow* activeWindow() const;
  QList<FrameWindow*> openWindows() const;
  QString informationsText() const;
  void processArguments(const QStringList& args);
  // Reads the menu configuration into a window's menus: the ".txt" file named
  // first on the command line, else the configured one, else "Menus/defaut.txt".
  void loadMenuConfiguration(const QList<QAction*>& menus);
  QString MenuArgument; // a first command-line argument ending in ".txt"
  // "&Configuration": writes relvista.ini from the current state and the active window.
  bool writeConfiguration();
  // The quit sequence; false when the user cancelled.
  bool quitRequested();
  void addWarning(const QString& curveName);
  void clearWarnings();
  void applyBars(const ToolBarVisibility& bars);
  void refreshMenuItems();
  // Shows each button only while the item it designates is enabled in these menus.
  void refreshToolButtons(const QList<QAction*>& windowMenus);
  // Cut and copy buttons also need a curve created, paste a filled curve clipboard.
  bool editBufferAllows(const QAction* button) const;

  QAction* actionNamed(const QString& caption) const;
  QToolButton* toolButton(const QString& hintShort) const;
  QLabel* statusPanel(int i) const { return panels_[i]; }
  QPlainTextEdit* warningMemo() const { return warnings_; }
  QMdiArea* mdiArea() const { return mdi_; }

  // Appends the curve history and the session log to "Courbes.txt" and
  // "Session.txt" of the temp folder, as the program ends.
  void writeHistories();

protected:
  void closeEvent(QCloseEvent*) override;
  bool event(QEvent*) override;
  bool eventFilter(QObject*, QEvent*) override;

private:
  void createMenus();
  void createToolBars();
  void createStatusBar();
  void applyFormColour();
  void onActivated();
  void showInformations();
  void showBarOutils();
  void showOptions();
  void unitsZoom(bool zoomIn);
  void toggleNormalisation();
  void closeWindows();
  void deleteTempPointFiles();
  QString now() const;

  QMdiArea* mdi_ = nullptr;
  QPlainTextEdit* warnings_ = nullptr;
  QLabel* panels_[3] = {nullptr, nullptr, nullptr};
  QToolBar* standardBar_ = nullptr;
  QToolBar* geometricBar_ = nullptr;
  QToolBar* oneCurveBar_ = nullptr;
  QToolBar* furtherBar_ = nullptr;
  QList<QAction*> fileOnlyWithWindows_;
  QAction* normalise_ = nullptr;
  QAction* unitsDown_ = nullptr;
  QAction* unitsUp_ = nullptr;
  QAction* configuration_ = nullptr;
  QAction* question_ = nullptr;
  bool closing_ = false;
};
