// The curve tool: a multiple-document window of plot windows.
#include "IniFile.h"
#include "TMainForm.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Relvista 4.29"));
  const QString folder = QCoreApplication::applicationDirPath();
  // Settings live next to the program when that folder is writable.
  const QString settings = QFileInfo(folder).isWritable() ? folder + QStringLiteral("/relvista.ini")
                                                          : settingsFilePath(QStringLiteral("relvista.ini"));
  TMainForm form(folder, settings);
  form.show();
  form.processArguments(app.arguments().mid(1));
  return app.exec();
}
