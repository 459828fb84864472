/*
 * Turns failures reported by the C library, Qt file devices and C++ exceptions into short French
 * reasons. frenchReasonForFileError first recovers the error number by matching Qt's English text,
 * then examines the path with frenchReasonForPath, and only then falls back to a reason built from
 * the device's error code. Exceptions go through their std::error_code or std::bad_alloc. Most
 * routes end in frenchReasonForErrno, so one error number reads the same wherever it was found.
 */
#include "SystemErrorText.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <new>
#include <system_error>

QString frenchReasonForErrno(int err, bool writing) {
  switch (err) {
  // Zero means no failure; the empty text lets callers tell that there is nothing to add.
  case 0:
    return {};
  case ENOENT:
    // For a write, a missing path means the containing folder is missing, since the file itself is
    // about to be created.
    return writing ? QStringLiteral("dossier introuvable") : QStringLiteral("fichier introuvable");
  case ENOTDIR:
    return QStringLiteral("dossier introuvable");
  case EACCES:
  case EPERM:
    return QStringLiteral("permission refusée");
  case EROFS:
    return QStringLiteral("support en lecture seule");
  case ENOSPC:
    return QStringLiteral("disque plein");
#ifdef EDQUOT
  // Guarded because EDQUOT is not defined on every platform.
  case EDQUOT:
    return QStringLiteral("quota de disque dépassé");
#endif
  case EFBIG:
    return QStringLiteral("fichier trop volumineux");
  case EISDIR:
    return QStringLiteral("un dossier porte ce nom");
  case ENAMETOOLONG:
    return QStringLiteral("nom de fichier trop long");
  case EEXIST:
    return QStringLiteral("le fichier existe déjà");
  case ENOTEMPTY:
    return QStringLiteral("dossier non vide");
  case EMFILE:
  case ENFILE:
    return QStringLiteral("trop de fichiers ouverts");
  case ENOMEM:
    return QStringLiteral("mémoire insuffisante");
  case EBUSY:
  case ETXTBSY:
    return QStringLiteral("fichier en cours d'utilisation");
  case ELOOP:
    return QStringLiteral("trop de liens symboliques");
  case EXDEV:
    return QStringLiteral("déplacement impossible d'un disque à l'autre");
  case EINVAL:
    return QStringLiteral("nom de fichier non valable");
  case EIO:
    return QStringLiteral("erreur d'entrée-sortie du disque");
  case ENXIO:
  case ENODEV:
    return QStringLiteral("périphérique introuvable");
  // Unlisted numbers keep their value, so 71 gives "erreur du système n° 71".
  default:
    return QStringLiteral("erreur du système n° %1").arg(err);
  }
}

namespace {

// Qt words the system error with qt_error_string(errno), untranslated; the
// number is found again by wording each candidate the same way.
int errnoFromQtText(const QString& text) {
  // An empty text cannot be one of the system's wordings, so the scan is skipped.
  if (text.isEmpty()) return 0;
  for (int err = 1; err < 200; ++err)
    if (qt_error_string(err) == text) return err;
  // Zero when no number from 1 to 199 words the same way, which sends the caller on to examining
  // the path.
  return 0;
}

// The last resort, used when neither an error number nor the path explains the failure; unlisted
// codes fall back on the direction of the operation.
QString generalReason(QFileDevice::FileError error, bool writing) {
  switch (error) {
  case QFileDevice::NoError:
    return {};
  case QFileDevice::OpenError:
    return writing ? QStringLiteral("création du fichier impossible") : QStringLiteral("ouverture du fichier impossible");
  case QFileDevice::ReadError:
    return QStringLiteral("erreur de lecture");
  case QFileDevice::WriteError:
    return QStringLiteral("erreur d'écriture");
  case QFileDevice::ResourceError:
    return QStringLiteral("ressources du système épuisées (disque plein ?)");
  case QFileDevice::RenameError:
  case QFileDevice::CopyError:
    return QStringLiteral("remplacement du fichier impossible");
  case QFileDevice::PermissionsError:
    return QStringLiteral("permission refusée");
  default:
    return writing ? QStringLiteral("erreur d'écriture") : QStringLiteral("erreur de lecture");
  }
}

} // namespace

QString frenchReasonForPath(const QString& path, bool writing) {
  if (path.isEmpty()) return {};
  const QFileInfo file(path);
  if (!writing) {
    // A missing file in an existing folder reads "fichier introuvable"; a missing folder reads
    // "dossier introuvable".
    if (!file.exists()) return frenchReasonForErrno(file.dir().exists() ? ENOENT : ENOTDIR, false);
    if (file.isDir()) return frenchReasonForErrno(EISDIR);
    if (!file.isReadable()) return frenchReasonForErrno(EACCES);
    return {};
  }
  // Walk up to the first part of the path that exists: if it is the folder
  // itself the folder is there, otherwise something on the way is missing.
  const QFileInfo folder(file.absolutePath());
  if (!folder.exists()) {
    // The loop stops at the root, where a path and its parent are the same. For /a/b/c/f with /a a
    // plain file, the walk ends at /a and gives ENOTDIR. Both outcomes read "dossier introuvable".
    QFileInfo up(folder.absolutePath());
    while (!up.exists() && up.absoluteFilePath() != up.absolutePath()) up = QFileInfo(up.absolutePath());
    return frenchReasonForErrno(up.exists() && !up.isDir() ? ENOTDIR : ENOENT, true);
  }
  if (!folder.isDir()) return frenchReasonForErrno(ENOTDIR, true);
  if (file.isDir()) return frenchReasonForErrno(EISDIR, true);
  const QStorageInfo storage(folder.absoluteFilePath());
  // Tested before permissions, so a read-only medium is not reported as "permission refusée".
  if (storage.isValid() && storage.isReadOnly()) return frenchReasonForErrno(EROFS, true);
  if (!folder.isWritable() || (file.exists() && !file.isWritable())) return frenchReasonForErrno(EACCES, true);
  // Tested last, and only for exactly zero free bytes.
  if (storage.isValid() && storage.bytesAvailable() == 0) return frenchReasonForErrno(ENOSPC, true);
  return {};
}

QString frenchReasonForFileError(const QFileDevice& file, bool writing) {
  if (file.error() == QFileDevice::NoError) return {};
  // Needs a nonzero number to take this path.
  if (const int err = errnoFromQtText(file.errorString())) return frenchReasonForErrno(err, writing);
  const QString fromPath = frenchReasonForPath(file.fileName(), writing);
  // The path is examined first, because "disque plein" or "dossier introuvable" says more than the
  // device's general code.
  return fromPath.isEmpty() ? generalReason(file.error(), writing) : fromPath;
}

QString frenchReasonForException(const std::exception& e, bool writing) {
  // std::filesystem::filesystem_error derives from std::system_error, so it is handled here as
  // well.
  if (const auto* system = dynamic_cast<const std::system_error*>(&e)) {
    const std::error_code& code = system->code();
    // Only values of these two categories are read as C library error numbers.
    if (code.category() == std::generic_category() || code.category() == std::system_category())
      return frenchReasonForErrno(code.value(), writing);
  }
  if (dynamic_cast<const std::bad_alloc*>(&e)) return frenchReasonForErrno(ENOMEM, writing);
  return writing ? QStringLiteral("erreur d'écriture") : QStringLiteral("erreur de lecture");
}
