#pragma once
// Qt's own file dialog takes its Size, Type and date columns from the
// system's locale and its MIME database, which the programs' C locale leaves
// in English ("Folder", "bytes", "PNG image"). Dialogs set up here show
// them in French.
#include <QStringList>

class QFileDialog;
class QFileInfo;
class QString;
class QWidget;

// Makes `dialog` Qt's own (the columns can only be reworded there) and
// words its columns in French. Call before showing it.
void frenchFileDialog(QFileDialog& dialog);

// The column texts, exposed for tests: "Dossier", "Fichier CBL"; "512 octets",
// "1.5 Ko", "2.3 Mo".
QString frenchFileType(const QFileInfo& info);
QString frenchFileSize(long long bytes);

// QFileDialog's static helpers, each dialog set up by frenchFileDialog. An
// empty text (or list) when the user cancels. `defaultSuffix` is added to a
// name typed without one.
QString frenchOpenFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
QStringList frenchOpenFileNames(QWidget* parent, const QString& caption, const QString& folder,
                                const QString& filter);
QString frenchSaveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                           const QString& defaultSuffix = QString());
QString frenchExistingDirectory(QWidget* parent, const QString& caption, const QString& folder);
