// The calculator: the window, or with --eval a value on the standard output.
#include "CommandLine.h"
#include "EvalCommand.h"
#include "Form1.h"
#include "ShippedFiles.h"
#include "Translations.h"

#include <QApplication>
#include <QLocale>

#include <iostream>
#include <string>
#include <vector>

namespace {
// Describes the command line: the program's name, its version, the usage text, and "--eval" and
// "--angle", each listed with 1, one value each in the usage text.
const ProgramCommandLine CommandLine{
    "numeralis", "1.1",
    "Utilisation : numeralis\n"
    "              numeralis --eval EXPRESSION [--angle rad|deg|grad]\n"
    "Calculatrice scientifique ; sans option, ouvre sa fenêtre.\n"
    "\n"
    "  --eval EXPRESSION    écrit la valeur de l'expression sur la sortie standard, sans\n"
    "                       fenêtre (15 chiffres significatifs)\n"
    "  --angle rad|deg|grad unité des angles : radians (par défaut), degrés ou grades\n"
    "  -h, --help           affiche cette aide\n"
    "  --version            affiche la version\n"
    "\n"
    "Code de retour : 0 valeur calculée, 1 expression incorrecte ou calcul impossible,\n"
    "2 arguments incorrects.\n",
    {{"--eval", 1}, {"--angle", 1}}};
} // namespace

int main(int argc, char** argv) {
  // When this returns a status, main exits with it at once, and no window is ever built.
  if (const auto status = handleStandardOptions(CommandLine, argc, argv)) return *status;
  setShippedProgramName(QString::fromStdString(CommandLine.Program));
  const std::vector<std::string> args(argv, argv + argc);
  // --eval is handled before QApplication exists, so an evaluation needs no display; by the usage
  // text it returns 0, 1 or 2.
  if (isEvalCommand(args)) return runEvalCommand(args, std::cout, std::cerr);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Numeralis"));
  // Numbers formatted through a default-constructed QLocale use the C conventions, whatever the
  // system's locale.
  QLocale::setDefault(QLocale::c());
  // The translations are installed after the application exists and before TForm1 is built.
  installFrenchTranslations(app);
  TForm1 form;
  form.show();
  return QApplication::exec();
}
