// The plotter's program entry.
#include "CourbalisDialogs.h"
#include "ExportCommandLine.h"
#include "FormCourbalis.h"
#include "Translations.h"
#include "UpdateCheck.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
  // The export mode runs before any window system is asked for.
  if (argc > 1 && QByteArray(argv[1]) == "--export") return exportCommandMain(argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Courbalis"));
  QApplication::setApplicationVersion(QStringLiteral("1.0"));
  // Numbers are written and read with "." whatever the user's locale.
  QLocale::setDefault(QLocale::c());
  installFrenchTranslations(app);
  InstallCourbalisDialogs();
  TFormCourbalis form({}, QApplication::arguments().mid(1));
  form.show();
  if (auto* updates = form.findChild<TUpdateCheck*>()) updates->StartupCheck();
  return app.exec();
}
