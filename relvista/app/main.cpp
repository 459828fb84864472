// The curve tool: a multiple-document window of plot windows; with
// "--export OUT FILE.rvc [--size WxH]" it writes a window file's plot as a
// picture and ends, without any window or display.
#include "GCOperUnaire.h"
#include "IniFile.h"
#include "RvcCommands.h"
#include "TMainForm.h"
#include "Translations.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
  QStringList raw;
  for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
  QString out, in, error;
  QSize size;
  if (ParseExportArguments(raw, out, in, size, error)) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFrenchTranslations(app);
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
  relvista::GCOperUnaire::SpectrumFolder = folder.toStdString();
  // Settings live next to the program when that folder is writable.
  const QString settings = QFileInfo(folder).isWritable() ? folder + QStringLiteral("/relvista.ini")
                                                          : settingsFilePath(QStringLiteral("relvista.ini"));
  TMainForm form(folder, settings);
  form.show();
  form.processArguments(app.arguments().mid(1));
  return app.exec();
}
