// The uninstaller's program entry. "uninstall" removes the installation it
// lies in after a confirmation; "uninstall --unattended [FOLDER]" does the
// same without any window or question and prints what it did.
#include "CommandLine.h"
#include "InstallerMessages.h"
#include "Translations.h"
#include "Uninstaller.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>

namespace {
// Name, version and help text used by handleStandardOptions. The exit codes the help describes are
// 0, 1 and 2; main itself returns only 0 or 1.
const ProgramCommandLine CommandLine{
    "uninstall", "1.0",
    "Utilisation : uninstall [--unattended] [DOSSIER]\n"
    "Désinstalle le logiciel installé dans DOSSIER (par défaut, le dossier de ce programme) ;\n"
    "sans option, demande confirmation dans une fenêtre.\n"
    "\n"
    "  --unattended         désinstalle sans fenêtre ni question et écrit ce qui a été\n"
    "                       supprimé et ce qui a été conservé\n"
    "  -h, --help           affiche cette aide\n"
    "  --version            affiche la version\n"
    "\n"
    "Code de retour : 0 désinstallé, 1 désinstallation impossible, 2 arguments incorrects.\n",
    {{"--unattended", 0}}};
} // namespace

int main(int argc, char* argv[]) {
  // Answered before any window: without a display, Qt would abort.
  if (const auto status = handleStandardOptions(CommandLine, argc, argv)) return *status;
  // Arguments are decoded with the local 8-bit encoding.
  QStringList args;
  for (int i = 1; i < argc; ++i)
    args << QString::fromLocal8Bit(argv[i]);
  // The option is recognised only as the first argument; after it, the first remaining argument is
  // the folder and main ignores any further ones.
  const bool unattended = !args.isEmpty() && args.front() == QStringLiteral("--unattended");
  if (unattended) args.removeFirst();

  if (unattended) {
    // QCoreApplication needs no display, so this path also works without a graphical session.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QString folder = args.isEmpty() ? QCoreApplication::applicationDirPath() : args.front();
    TUninstaller u(folder);
    if (!u.ReadInfo()) {
      // The error text uses CR LF line breaks, as for a message box; on the terminal they become
      // plain LF.
      err << u.Error().replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << "\n";
      return 1;
    }
    // Run removes the installation and lists what it deleted. Kept, read afterwards, lists what
    // was left; entries also found in Changed were modified since installation, and the others
    // belong to the user.
    for (const QString& p : u.Run())
      out << "Supprimé : " << p << "\n";
    for (const QString& p : u.Kept())
      out << (u.Changed().contains(p) ? "Conservé (modifié depuis l'installation) : "
                                      : "Conservé (fichier de l'utilisateur) : ")
          << p << "\n";
    out << u.Product() << " a été désinstallé.\n";
    return 0;
  }

  // Interactive path: a translated window asks for confirmation before anything is removed.
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Désinstallation"));
  installFrenchTranslations(app);
  const QString folder = args.isEmpty() ? QCoreApplication::applicationDirPath() : args.front();
  TUninstaller u(folder);
  if (!u.ReadInfo()) {
    showInstallerMessage(nullptr, {QMessageBox::Critical, QStringLiteral("Désinstallation"),
                                   u.Error(), QMessageBox::Ok, QMessageBox::Ok});
    return 1;
  }
  // The default button is No, and any answer other than Yes, closing the box included, exits with
  // 0 and removes nothing.
  if (showInstallerMessage(nullptr, {QMessageBox::Question, QStringLiteral("Désinstallation"),
                                     QStringLiteral("Voulez-vous vraiment supprimer %1 et tous "
                                                    "ses composants ?")
                                         .arg(u.Product()),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) !=
      QMessageBox::Yes)
    return 0;
  // Here the list of removed paths is not shown; only the kept files are reported to the user.
  u.Run();
  QString text = QStringLiteral("%1 a été supprimé de votre ordinateur.").arg(u.Product());
  if (!u.Kept().isEmpty())
    text += QStringLiteral("\r\n\r\nLes fichiers que vous avez créés ou modifiés ont été conservés :\r\n%1")
                .arg(pathsForMessage(u.Kept()));
  showInstallerMessage(nullptr, {QMessageBox::Information, QStringLiteral("Désinstallation"), text,
                                 QMessageBox::Ok, QMessageBox::Ok});
  return 0;
}
