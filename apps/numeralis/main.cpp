// The calculator: the window, or with --eval a value on the standard output.
#include "EvalCommand.h"
#include "Form1.h"
#include "Translations.h"

#include <QApplication>
#include <QLocale>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  if (isEvalCommand(args)) return runEvalCommand(args, std::cout, std::cerr);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Numeralis"));
  QLocale::setDefault(QLocale::c());
  installFrenchTranslations(app);
  TForm1 form;
  form.show();
  return QApplication::exec();
}
