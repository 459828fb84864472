/*
 * Locates the files shipped with a program and the folders it may write to. shippedFolders lists
 * the existing candidate folders without duplicates, and shippedPath takes the first of them that
 * holds the file. programFolderTakesFiles decides between writing beside the executable and
 * writing to the user's data or configuration folders.
 */
#include "ShippedFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& programNameOverride() {
  static QString name;
  return name;
}

QString applicationFolder() { return QCoreApplication::applicationDirPath(); }
} // namespace

void setShippedProgramName(const QString& name) { programNameOverride() = name; }

QString shippedProgramName() {
  if (!programNameOverride().isEmpty()) return programNameOverride();
  return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// Candidates in order: the program's folder, its ../share/<name>, then /usr/share/<name>; only
// existing folders are kept.
QStringList shippedFolders(const QString& programFolder, const QString& programName) {
  QStringList candidates;
  if (!programFolder.isEmpty()) {
    candidates << programFolder;
    // <prefix>/bin/<program> ships its files in <prefix>/share/<program>.
    candidates << QDir(programFolder).filePath(QStringLiteral("../share/") + programName);
  }
  candidates << QStringLiteral("/usr/share/") + programName;
  QStringList folders;
  for (const QString& c : candidates) {
    const QFileInfo info(c);
    if (!info.isDir()) continue;
    const QString canonical = info.canonicalFilePath();
    bool seen = false;
    // Duplicates are found through canonical paths: a program in /usr/bin gets /usr/share/<name>
    // twice, and the second copy is dropped.
    for (const QString& f : folders) seen = seen || QFileInfo(f).canonicalFilePath() == canonical;
    // The kept path is cleaned but not resolved, so symbolic links in it remain.
    if (!seen) folders << QDir::cleanPath(info.absoluteFilePath());
  }
  return folders;
}

QString shippedPath(const QString& relative, const QString& programFolder) {
  const QString beside = programFolder.isEmpty() ? applicationFolder() : programFolder;
  for (const QString& folder : shippedFolders(beside, shippedProgramName())) {
    const QString candidate = QDir(folder).filePath(relative);
    if (QFileInfo::exists(candidate)) return candidate;
  }
  // When no folder has the file, the path beside the program is returned even though it does not
  // exist.
  return QDir(beside).filePath(relative);
}

bool programFolderTakesFiles(const QString& programFolder) {
  const QString beside = programFolder.isEmpty() ? applicationFolder() : programFolder;
  const QFileInfo info(beside);
  // A missing or read-only folder never takes files.
  if (!info.isDir() || !info.isWritable()) return false;
  // An installed program never writes beside itself, even for an
  // administrator who could: its folder is the system's (/usr/bin), or a
  // prefix whose share/ holds its shipped files.
  const QString canonical = info.canonicalFilePath();
  // /usr itself or anything under it counts as the system's; the canonical path is compared, so
  // links into /usr are caught too.
  if (canonical == QLatin1String("/usr") || canonical.startsWith(QLatin1String("/usr/"))) return false;
  return !QFileInfo(QDir(beside).filePath(QStringLiteral("../share/") + shippedProgramName())).isDir();
}

QString writableProgramFolder(const QString& programFolder) {
  const QString beside = programFolder.isEmpty() ? applicationFolder() : programFolder;
  if (programFolderTakesFiles(beside)) return QDir::cleanPath(QFileInfo(beside).absoluteFilePath());
  // Falls back to ~/.local/share when Qt gives no data location; the program's folder under it is
  // created.
  QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
  const QString folder = QDir(data).filePath(shippedProgramName());
  QDir().mkpath(folder);
  return folder;
}

QString userSettingsFolder() {
  QString conf = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // The same fallback for configuration, to ~/.config/<name>, which is created when missing.
  if (conf.isEmpty()) conf = QDir::homePath() + QStringLiteral("/.config");
  const QString folder = QDir(conf).filePath(shippedProgramName());
  QDir().mkpath(folder);
  return folder;
}
