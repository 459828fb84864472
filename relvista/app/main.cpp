// The curve tool: a multiple-document window of plot windows; with
// "--export OUT FILE.rvc [--size WxH]" it writes a window file's plot as a
// picture and ends, without any window or display.
#include "CommandLine.h"
#include "GCOperUnaire.h"
#include "IniFile.h"
#include "RvcCommands.h"
#include "ShippedFiles.h"
#include "TMainForm.h"
#include "TPaletteGrid.h"
#include "Translations.h"

#include <QApplication>
#include <cstdio>

namespace {
const ProgramCommandLine CommandLine{
    "relvista", "4.29",
    "Utilisation : relvista [FENETRE.rvc | LISTE.rvl | MENUS.txt]\n"
    "              relvista --export SORTIE FENETRE.rvc [--size LxH]\n"
    "Courbes, suites et régions dans plusieurs fenêtres ; ouvre les fichiers nommés.\n"
    "\n"
    "  --export SORTIE FENETRE.rvc  écrit le tracé de la fenêtre dans SORTIE sans ouvrir de\n"
    "                               fenêtre ; le format suit l'extension : .png, .jpg, .jpeg,\n"
    "                               .bmp, .svg, .pdf ou .tex\n"
    "  --size LxH                   taille de l'image exportée en pixels (800x600 par défaut)\n"
    "  -h, --help                   affiche cette aide\n"
    "  --version                    affiche la version\n"
    "\n"
    "Code de retour : 0 réussite, 1 échec de l'export, 2 arguments incorrects.\n",
    {{"--export", 2}, {"--size", 1}}};
} // namespace

int main(int argc, char** argv) {
  if (const auto status = handleStandardOptions(CommandLine, argc, argv)) return *status;
  setShippedProgramName(QString::fromStdString(CommandLine.Program));
  QStringList raw;
  for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
  QString out, in, error;
  QSize size;
  if (ParseExportArguments(raw, out, in, size, error)) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFrenchTranslations(app);
    // Palettes come from the program's folders, whatever the current folder.
    UsePaletteFolders(QCoreApplication::applicationDirPath());
    QStringList warnings;
    const int status = ExportWindowFile(out, in, size, error, &warnings);
    // Each message the window would have shown, on standard error.
    for (const QString& w : warnings) std::fprintf(stderr, "relvista : %s\n", w.toLocal8Bit().constData());
    if (status != 0) std::fprintf(stderr, "relvista : %s\n", error.toLocal8Bit().constData());
    return status;
  }
  QApplication app(argc, argv);
  // Qt's own dialogs and buttons (colour, files, printing, Yes/No) speak French too.
  installFrenchTranslations(app);
  QApplication::setApplicationName(QStringLiteral("Relvista 4.29"));
  const QString folder = QCoreApplication::applicationDirPath();
  relvista::GCOperUnaire::SpectrumFolder = writableProgramFolder(folder).toStdString();
  UsePaletteFolders(folder);
  TMainForm form(folder, settingsFilePath(QStringLiteral("relvista.ini")));
  form.show();
  form.processArguments(app.arguments().mid(1));
  return app.exec();
}
