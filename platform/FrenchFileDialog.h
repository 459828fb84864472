#pragma once
// Qt's own file dialog takes its Size, Type and date columns from the
// system's locale and its MIME database, which the programs' C locale leaves
// in English ("Folder", "bytes", "PNG image"). Dialogs set up here show
// them in French.
class QFileDialog;
class QFileInfo;
class QString;

// Makes `dialog` Qt's own (the columns can only be reworded there) and
// words its columns in French. Call before showing it.
void frenchFileDialog(QFileDialog& dialog);

// The column texts, exposed for tests: "Dossier", "Fichier CBL"; "512 octets",
// "1.5 Ko", "2.3 Mo".
QString frenchFileType(const QFileInfo& info);
QString frenchFileSize(long long bytes);
