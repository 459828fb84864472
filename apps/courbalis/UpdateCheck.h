#pragma once
// The plotter's side of the update check: "Mise à jour" and the Options
// dialog, the handlers of the update component's events, the update window,
// the message window and the tray icon with its menu.
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QCheckBox;
class QMenu;
class QSystemTrayIcon;
class TFormCourbalis;
class TUpdateFrm;
class TWebUpdate;
class Tform_Message;

class TUpdateCheck : public QObject {
  Q_OBJECT
public:
  explicit TUpdateCheck(TFormCourbalis* main);
  ~TUpdateCheck() override;

  // The server's address, "Options" key "UpdateServer" of the settings
  // file; the information file is "/courbalis/update.upd" on it.
  static QString ServerAddress(const QString& settingsPath);
  static QString InfoUrl(const QString& settingsPath);

  TWebUpdate* WebUpdate = nullptr;
  TUpdateFrm* UpdateFrm = nullptr;
  Tform_Message* form_Message = nullptr;
  QSystemTrayIcon* TrayIcon = nullptr;
  QMenu* TrayMenu = nullptr;
  QAction* Afficher1 = nullptr;
  QAction* Annulerletelechargement1 = nullptr;

  // "Mise à jour".
  void Misejour1Click();
  // The start-up check, only when the user turned it on in "Options"
  // (nothing goes on the network otherwise): quiet unless an update exists.
  // Says whether it began.
  bool StartupCheck();
  // "Options": the dialog with "Détecter s'il y a une mise à jour au démarrage".
  void Options1Click();

  // Tray menu.
  void Afficher1Click();
  void Annulerletelechargement1Click();
  // "Annuler" of the update window.
  void AnnulerClick();

  // Tests answer the Options dialog: they set the box and say whether it
  // was confirmed.
  std::function<bool(QCheckBox& box)> OptionsDialogHook;

  // The French text shown for an error text of the component.
  static QString ErrorMessage(const QString& error);

private:
  void check(bool quiet);
  void downloadError(const QString& error);
  void restoreMain();

  TFormCourbalis* Main_;
  bool Quiet_ = false;
};
