#pragma once
// The system's own error texts are English ("Permission denied"); the
// programs speak French, so every reason shown to a user goes through here.
#include <QString>

#include <exception>

class QFileDevice;

// The French reason for a C library error number, short and without a final
// full stop, to follow a sentence that names the file. `writing` tells
// whether the failed operation was a write: a missing path then means the
// folder is missing ("dossier introuvable") rather than the file.
QString frenchReasonForErrno(int err, bool writing = false);

// The French reason for a file device's last failure (QFile, QSaveFile).
// Qt keeps only the English text of the system error, so it is matched back
// to its number; when that fails the path itself is examined (missing
// folder, read-only folder, full disk) before a general reason is given.
// Empty when the device reports no error.
QString frenchReasonForFileError(const QFileDevice& file, bool writing = false);

// The reason, examined from the path alone, why `path` cannot be written
// (or read): missing folder, a file in the way of a folder, no permission,
// full disk. Empty when nothing is found wrong.
QString frenchReasonForPath(const QString& path, bool writing);

// The French reason for a failure raised by plain C++ code (the document
// and file writers raise std::system_error, std::filesystem::filesystem_error
// included, carrying the system's error number).
QString frenchReasonForException(const std::exception& e, bool writing);
