// The installer's program entry, compiled once per build with the build's
// product strings. "--unattended FOLDER" installs into FOLDER without any
// window or question and prints what it did.
#include "CommandLine.h"
#include "InstallerMessages.h"
#include "Translations.h"
#include "Installation.h"
#include "UnPas2.h"
#include "formmain.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#ifndef INSTALLER_PRODUCT
#error "INSTALLER_PRODUCT names the build"
#endif

// Q_INIT_RESOURCE pastes its argument: one more level lets the build's
// resource name expand first.
#define INIT_PAYLOAD(name) Q_INIT_RESOURCE(name)

namespace {
// Every product string comes from a compile-time macro. QStringLiteral only accepts literals, so
// each macro must expand to a string literal.
ProductInfo buildProduct() {
  ProductInfo p;
  p.Product = QStringLiteral(INSTALLER_PRODUCT);
  p.Version = QStringLiteral(INSTALLER_VERSION);
  p.Program = QStringLiteral(INSTALLER_PROGRAM);
  p.WelcomeNote = QStringLiteral(INSTALLER_WELCOME);
  p.Comment = QStringLiteral(INSTALLER_COMMENT);
  p.GenericName = QStringLiteral(INSTALLER_GENERIC_NAME);
  p.Icon = QStringLiteral(INSTALLER_ICON);
  p.RegistersDocuments = INSTALLER_DOCUMENTS;
  return p;
}
} // namespace

int main(int argc, char* argv[]) {
  // Answered before any window: without a display, Qt would abort.
  const std::string program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString();
  // The usage text is assembled from the program's file name and the version macro. The last entry
  // pairs "--unattended" with 1, for the one DOSSIER it takes.
  const ProgramCommandLine commandLine{
      program, INSTALLER_VERSION,
      "Utilisation : " + program + "\n"
      "              " + program + " --unattended DOSSIER\n"
      "Programme d'installation de " INSTALLER_VERSION " ; sans option, ouvre l'assistant.\n"
      "\n"
      "  --unattended DOSSIER installe dans DOSSIER sans fenêtre ni question et écrit ce qui a\n"
      "                       été fait ; des fichiers existants qu'elle n'a pas installés\n"
      "                       arrêtent l'installation, qui les nomme\n"
      "  -h, --help           affiche cette aide\n"
      "  --version            affiche la version\n"
      "\n"
      "Code de retour : 0 installé, 1 installation impossible, 2 arguments incorrects.\n",
      {{"--unattended", 1}}};
  // A status means the option was answered (help, version or a wrong argument) and the program
  // ends with it.
  if (const auto status = handleStandardOptions(commandLine, argc, argv)) return *status;
  // Registers the build's compiled resources, so ":/BIN/TESTZIP" below can be opened.
  INIT_PAYLOAD(INSTALLER_RESOURCE);
  QStringList args;
  for (int i = 1; i < argc; ++i)
    args << QString::fromLocal8Bit(argv[i]);
  const ProductInfo product = buildProduct();
  const QString exeName = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();

  // The payload is read whole into memory. bytes only points into payload, which lives until main
  // returns, so it outlives the installation and the window.
  QFile resource(QStringLiteral(":/BIN/TESTZIP"));
  resource.open(QIODevice::ReadOnly);
  const QByteArray payload = resource.readAll();
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(payload.constData()),
                                       size_t(payload.size()));

  // Unattended mode is chosen only when the option is the first argument.
  if (!args.isEmpty() && args.front() == QStringLiteral("--unattended")) {
    // A QCoreApplication, so no display is needed.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    // A missing or empty folder prints the usage and returns 2.
    if (args.size() < 2 || args[1].isEmpty()) {
      err << QString::fromStdString(commandLine.Usage);
      return 2;
    }
    // The guard is keyed on the executable's name; a second installer exits with code 1 here but
    // with 0 in the wizard.
    TUnPas2 guard(exeName);
    if (guard.AlreadyRunning()) {
      err << "une installation déja lancé !\n";
      return 1;
    }
    TInstallation installation(product, bytes);
    // The desktop launcher is made too: its place is checked with the others.
    installation.DesktopPlanned = true;
    QStringList notes;
    try {
      installation.Install(args[1]);
      notes = installation.Finish(true, false, false, {});
    } catch (const InstallFailure& f) {
      err << QString(f.Message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << "\n";
      return 1;
    }
    // What was done goes to standard output; notes on launchers not made go to standard error and
    // do not change the exit code 0.
    for (const QString& line : installation.Log())
      out << line << "\n";
    for (const QString& note : notes)
      err << note << "\n";
    out << product.Version << " a été installé.\n";
    return 0;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Installation de .."));
  installFrenchTranslations(app);
  TUnPas2 guard(exeName);
  if (guard.AlreadyRunning()) {
    showInstallerMessage(nullptr, {QMessageBox::Information, QStringLiteral("Installation de .."),
                                   QStringLiteral("une installation déja lancé !"),
                                   QMessageBox::Ok, QMessageBox::Ok});
    return 0;
  }
  // The window lives on main's stack until the event loop returns.
  Tformmain form(product, bytes);
  form.show();
  form.raise();
  return app.exec();
}
