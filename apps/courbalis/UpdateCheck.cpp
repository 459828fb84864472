/*
 * Links the main window to the web update checker. The constructor creates the checker, the
 * progress window, a waiting message and a tray icon with its menu, then fills the checker's
 * callbacks. check records whether the run is quiet in Quiet_ and sets the info address before
 * starting; the callbacks read Quiet_ later to decide whether to show the waiting message, the "no
 * update" notice and any errors. Accepting an update hides the main window and shows the progress
 * window, which can be hidden to the tray. restoreMain, called on error, on cancel and on
 * Finished, brings the main window back.
 */
#include "UpdateCheck.h"

#include "FormCourbalis.h"
#include "FormOptions.h"
#include "FormMessage.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "UpdateFrm.h"
#include "WebUpdate.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>

namespace {
const QString DefaultServer = QStringLiteral("https://www.courbalis.com");
const QString InfoPath = QStringLiteral("/courbalis/update.upd");
const QString Caption = QStringLiteral("Courbalis");
} // namespace

// Reads UpdateServer in the Options section of the settings file, trimmed; when it is missing or
// blank, the built-in server is used.
QString TUpdateCheck::ServerAddress(const QString& settingsPath) {
  const QString s =
      IniFile(settingsPath).readString(QStringLiteral("Options"), QStringLiteral("UpdateServer")).trimmed();
  return s.isEmpty() ? DefaultServer : s;
}

QString TUpdateCheck::InfoUrl(const QString& settingsPath) {
  QString server = ServerAddress(settingsPath);
  // Every trailing slash is removed because the info path starts with one: a server written with
  // two trailing slashes still joins with a single slash.
  while (server.endsWith(QLatin1Char('/')))
    server.chop(1);
  return server + InfoPath;
}

// Turns the checker's error codes into French messages; any other code gets the generic message.
QString TUpdateCheck::ErrorMessage(const QString& error) {
  if (error == QStringLiteral("Connect")) return QStringLiteral("Erreur de connexion !");
  if (error == QStringLiteral("InfosInvalide")) return QStringLiteral("infos de mise à jour indisponible !");
  if (error == QStringLiteral("OverwriteFile")) return QStringLiteral("Ecrase de fichier existe impossible !");
  if (error == QStringLiteral("HttpsOnly"))
    return QStringLiteral("Adresse de mise à jour refusée : seules les adresses sécurisées "
                          "(https://) sont acceptées !");
  if (error == QStringLiteral("Certificat"))
    return QStringLiteral("Le certificat du serveur de mise à jour n'est pas valide !");
  if (error == QStringLiteral("Timeout"))
    return QStringLiteral("Le serveur de mise à jour ne répond plus !");
  if (error == QStringLiteral("TooLarge"))
    return QStringLiteral("Le fichier reçu dépasse la taille annoncée : il a été supprimé sans "
                          "être lancé !");
  if (error == QStringLiteral("Checksum"))
    return QStringLiteral("Le fichier reçu est altéré (somme de contrôle SHA-256 incorrecte) : il "
                          "a été supprimé sans être lancé !");
  return QStringLiteral("Erreur inconu !");
}

TUpdateCheck::TUpdateCheck(TFormCourbalis* main) : QObject(main), Main_(main) {
  setObjectName(QStringLiteral("UpdateCheck"));
  WebUpdate = new TWebUpdate(this);
  UpdateFrm = new TUpdateFrm(main);
  form_Message = new Tform_Message(main);

  TrayMenu = new QMenu(main);
  Afficher1 = TrayMenu->addAction(QStringLiteral("Afficher"));
  Annulerletelechargement1 = TrayMenu->addAction(QStringLiteral("Annuler le téléchargement"));
  // The window's icon, or the style's down arrow when the window has none, so the tray icon is
  // never created without a picture.
  const QIcon icon = main->windowIcon().isNull()
                        ? main->style()->standardIcon(QStyle::SP_ArrowDown)
                        : main->windowIcon();
  TrayIcon = new QSystemTrayIcon(icon, this);
  TrayIcon->setToolTip(QStringLiteral("Téléchargement de mise à jour"));
  TrayIcon->setContextMenu(TrayMenu);
  connect(Afficher1, &QAction::triggered, this, [this] { Afficher1Click(); });
  connect(Annulerletelechargement1, &QAction::triggered, this,
          [this] { Annulerletelechargement1Click(); });
  connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    if (r == QSystemTrayIcon::DoubleClick) Afficher1Click();
  });
  UpdateFrm->OnAnnuler = [this] { AnnulerClick(); };
  // "Masquer" swaps the progress window for the tray icon; Afficher1Click swaps them back.
  UpdateFrm->OnMasquer = [this] {
    UpdateFrm->hide();
    TrayIcon->show();
  };

  WebUpdate->OnBeforeGetInfo = [this] {
    if (!Quiet_) form_Message->ShowOver(Main_);
  };
  WebUpdate->OnAfterGetInfo = [this] { form_Message->hide(); };
  WebUpdate->OnNoUpdateFound = [this] {
    if (Quiet_) return;
    showMessage(Main_, {QMessageBox::Information, Caption, QStringLiteral("Vous avez la dernière version"),
                        QMessageBox::Ok, QMessageBox::Ok});
  };
  // `may` tells the checker whether to download and `newer` is the offered version. The main
  // window stays hidden until restoreMain shows it again.
  WebUpdate->OnUpdateAvailable = [this](const QString&, bool& may, const QString& newer) {
    may = showMessage(Main_, {QMessageBox::Information, QStringLiteral("Mise à jour"),
                              QStringLiteral("Un nouvelle version (%1) est disponible\r\nvouler "
                                             "vous faire une mise à jour maintenent?")
                                  .arg(newer),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes}) ==
          QMessageBox::Yes;
    if (!may) return;
    Main_->hide();
    UpdateFrm->Reset();
    UpdateFrm->show();
    UpdateFrm->raise();
  };
  WebUpdate->OnDownloadProgress = [this](qint64 total, qint64 downloaded) {
    UpdateFrm->Progress(total, downloaded);
  };
  WebUpdate->OnDownloadError = [this](const QString& e) { downloadError(e); };
  connect(WebUpdate, &TWebUpdate::Finished, this, [this] {
    form_Message->hide();
    // Whatever ended the download, the plotter comes back; a successful
    // update ends the program right after.
    restoreMain();
  });
}

TUpdateCheck::~TUpdateCheck() = default;

void TUpdateCheck::Misejour1Click() {
  check(false);
}

// True whenever the setting allows a check, even when check returns at once because a run is
// already busy.
bool TUpdateCheck::StartupCheck() {
  if (!Main_->Upgrade()) return false;
  check(true);
  return true;
}

void TUpdateCheck::check(bool quiet) {
  // A request made while a check or download is running is ignored, so that run keeps its own
  // Quiet_ and address.
  if (WebUpdate->Busy()) return;
  Quiet_ = quiet;
  // Computed on every check, so a changed UpdateServer setting takes effect from the next check.
  WebUpdate->InfoUrl = InfoUrl(Main_->SettingsPath());
  WebUpdate->CheckForUpdate();
}

void TUpdateCheck::downloadError(const QString& error) {
  form_Message->hide();
  restoreMain();
  // A quiet check still restores the window but shows no error.
  if (Quiet_) return;
  showMessage(Main_, {QMessageBox::Critical, Caption, ErrorMessage(error), QMessageBox::Ok,
                      QMessageBox::Ok});
}

void TUpdateCheck::restoreMain() {
  UpdateFrm->hide();
  TrayIcon->hide();
  // Shows the main window only when it is hidden, so a visible window is left as it is.
  if (!Main_->isVisible()) Main_->show();
}

void TUpdateCheck::AnnulerClick() {
  WebUpdate->Cancel();
  restoreMain();
}

void TUpdateCheck::Afficher1Click() {
  UpdateFrm->show();
  UpdateFrm->raise();
  TrayIcon->hide();
}

void TUpdateCheck::Annulerletelechargement1Click() {
  // "No" is the default button, so a stray Enter keeps the download running.
  if (showMessage(Main_, {QMessageBox::Warning, QStringLiteral("confirmation "),
                          QStringLiteral("Voulez vous vraiment annuler le téléchargement ?"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) != QMessageBox::Yes)
    return;
  UpdateFrm->show();
  TrayIcon->hide();
  AnnulerClick();
}

void TUpdateCheck::Options1Click() {
  TFormOptions dialog(Main_->Upgrade(), Main_);
  bool upgrade = Main_->Upgrade();
  // A hook replaces the modal dialog: it returns false to drop the change, and otherwise the box's
  // tick is taken.
  if (OptionsDialogHook) {
    if (!OptionsDialogHook(*dialog.ChecUpdate)) return;
    upgrade = dialog.ChecUpdate->isChecked();
  } else {
    dialog.Execute(upgrade);
  }
  // The setting is stored and the settings file written only when the value actually changed.
  if (upgrade == Main_->Upgrade()) return;
  Main_->SetUpgrade(upgrade);
  Main_->WriteSettings();
}
