/*
 * Gives Qt's own file dialog French wording by placing a proxy between the dialog and its
 * QFileSystemModel that rewrites the size, type and date cells and the column headers.
 * runFrenchDialog builds a dialog, applies that setup, runs it modally and returns its selection.
 * The four public helpers choose the file mode and accept mode, and all except the multi-file one
 * keep only the first name.
 */
#include "FrenchFileDialog.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>

namespace {

// The dialog's model seen through a proxy that rewords the columns Qt fills
// from the locale; names, icons, sorting and everything else pass through.
class FrenchFileModel : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Any other role, column or source model passes through, so icons, sorting and the name column
    // stay Qt's.
    if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    switch (index.column()) {
    case 1:
      // Folders show an empty size.
      return info.isDir() ? QString() : frenchFileSize(files->size(source));
    case 2:
      return frenchFileType(info);
    default:
      return files->lastModified(source).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // Only horizontal display headers are reworded; everything else is Qt's.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
      switch (section) {
      case 0: return QStringLiteral("Nom");
      case 1: return QStringLiteral("Taille");
      case 2: return QStringLiteral("Type");
      case 3: return QStringLiteral("Modifié le");
      default: break;
      }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
  }
};

} // namespace

QString frenchFileType(const QFileInfo& info) {
  // The root test comes first because a root is also a directory.
  if (info.isRoot()) return QStringLiteral("Lecteur");
  if (info.isDir()) return QStringLiteral("Dossier");
  // A link whose target is gone.
  if (info.isSymLink() && !info.exists()) return QStringLiteral("Raccourci");
  const QString suffix = info.suffix();
  return suffix.isEmpty() ? QStringLiteral("Fichier") : QStringLiteral("Fichier ") + suffix.toUpper();
}

QString frenchFileSize(long long bytes) {
  if (bytes < 0) return QString();
  // 0 and 1 take the singular "octet"; 512 gives "512 octets".
  if (bytes < 1024) return QStringLiteral("%1 %2").arg(bytes).arg(bytes < 2 ? QStringLiteral("octet") : QStringLiteral("octets"));
  const char* const units[] = {"Ko", "Mo", "Go", "To"};
  double v = double(bytes) / 1024;
  int unit = 0;
  while (v >= 1024 && unit < 3) v /= 1024, ++unit;
  // Numbers as text keep "." whatever the locale, as everywhere in the programs.
  return QString::number(v, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

void frenchFileDialog(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // The dialog is the proxy's parent, so the proxy goes with it.
  dialog.setProxyModel(new FrenchFileModel(&dialog));
}

namespace {

QStringList runFrenchDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                            QFileDialog::FileMode mode, QFileDialog::AcceptMode accept,
                            const QString& defaultSuffix = QString()) {
  QFileDialog dialog(parent, caption, folder, filter);
  frenchFileDialog(dialog);
  dialog.setFileMode(mode);
  dialog.setAcceptMode(accept);
  // In Directory mode files are hidden as well, leaving only folders to pick.
  if (mode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
  // Cancelling or closing gives an empty list.
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

} // namespace

QString frenchOpenFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
  // value(0) turns an empty list into an empty string.
  return runFrenchDialog(parent, caption, folder, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen)
      .value(0);
}

QStringList frenchOpenFileNames(QWidget* parent, const QString& caption, const QString& folder,
                                const QString& filter) {
  return runFrenchDialog(parent, caption, folder, filter, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen);
}

QString frenchSaveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                           const QString& defaultSuffix) {
  return runFrenchDialog(parent, caption, folder, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave,
                         defaultSuffix)
      .value(0);
}

QString frenchExistingDirectory(QWidget* parent, const QString& caption, const QString& folder) {
  return runFrenchDialog(parent, caption, folder, QString(), QFileDialog::Directory, QFileDialog::AcceptOpen)
      .value(0);
}
