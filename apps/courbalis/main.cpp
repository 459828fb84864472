// The plotter's program entry.
#include "CommandLine.h"
#include "CourbalisDialogs.h"
#include "ExportCommandLine.h"
#include "FormCourbalis.h"
#include "PointsCommandLine.h"
#include "ShippedFiles.h"
#include "Translations.h"
#include "UpdateCheck.h"

#include <QApplication>
#include <QLocale>

namespace {
// The count beside each option equals the words the usage text gives it: SORTIE and DOCUMENT for
// --export, one each for --size and --points.
const ProgramCommandLine CommandLine{
    "courbalis", "1.0",
    "Utilisation : courbalis [DOCUMENT.cbl]\n"
    "              courbalis --export SORTIE DOCUMENT.cbl [--size LxH]\n"
    "              courbalis --points DOCUMENT.cbl\n"
    "Traceur de fonctions et de droites ; ouvre le document nommé.\n"
    "\n"
    "  --export SORTIE DOCUMENT.cbl  écrit le graphe du document dans SORTIE sans ouvrir de\n"
    "                                fenêtre ; le format suit l'extension : png, jpg, jpeg,\n"
    "                                bmp, gif, psd ou pdf\n"
    "  --size LxH                    taille de l'image exportée en pixels (800x600 par défaut)\n"
    "  --points DOCUMENT.cbl         écrit, pour chaque fonction et droite visible du document,\n"
    "                                ses racines, extremums locaux, ordonnée à l'origine et\n"
    "                                intersections dans la vue enregistrée, sans ouvrir de fenêtre\n"
    "  -h, --help                    affiche cette aide\n"
    "  --version                     affiche la version\n"
    "\n"
    "Code de retour : 0 réussite, 1 échec de l'export ou document illisible, 2 arguments\n"
    "incorrects.\n",
    {{"--export", 2}, {"--size", 1}, {"--points", 1}}};
} // namespace

int main(int argc, char* argv[]) {
  // When a status comes back, the program exits with it before any application object exists.
  if (const auto status = handleStandardOptions(CommandLine, argc, argv)) return *status;
  setShippedProgramName(QString::fromStdString(CommandLine.Program));
  // The export mode runs before any window system is asked for.
  if (argc > 1 && QByteArray(argv[1]) == "--export") return exportCommandMain(argc, argv);
  // So does the report of the points of interest, which draws nothing.
  if (argc > 1 && (QByteArray(argv[1]) == "--points" || QByteArray(argv[1]).startsWith("--points=")))
    return pointsCommandMain(argc, argv);
  // Reached only when neither window-less mode applied: --export counts only as the first
  // argument, while --points there may also be written "--points=DOCUMENT".
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Courbalis"));
  QApplication::setApplicationVersion(QString::fromStdString(CommandLine.Version));
  // Numbers are written and read with "." whatever the user's locale.
  QLocale::setDefault(QLocale::c());
  installFrenchTranslations(app);
  InstallCourbalisDialogs();
  // arguments() is read after QApplication has taken out the options Qt handles itself, and mid(1)
  // drops the program name, leaving any document to open.
  TFormCourbalis form({}, QApplication::arguments().mid(1));
  form.show();
  // The update check is looked up among the form's descendants and started after the window is
  // shown; without such a child nothing is checked, and whether it began is not used.
  if (auto* updates = form.findChild<TUpdateCheck*>()) updates->StartupCheck();
  // The event loop runs until the application quits, for instance through the update component's
  // default OnEndProgram.
  return app.exec();
}
