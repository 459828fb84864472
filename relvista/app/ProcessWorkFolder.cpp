/*
 * Keeps one working folder per running process under the temp folder, named by the prefix and the
 * process id. CreateProcessWorkFolder first sweeps folders whose id names no running process, then
 * makes its own; RemoveProcessWorkFolder deletes it when done. Whether a process runs is asked of
 * the system with a null signal.
 */
#include "ProcessWorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <signal.h>

namespace {

const QString Prefix = QStringLiteral("relvista-");

bool processRuns(qint64 pid) {
  if (pid <= 0) return false;
  // Signal 0 sends nothing; the call only checks that the id exists and may be signalled.
  if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
  return errno == EPERM; // alive, but another user's
}

} // namespace

void RemoveStaleWorkFolders(const QString& tempFolder) {
  QDir dir(tempFolder);
  for (const QString& name : dir.entryList({Prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool ok = false;
    // The round trip rejects names that parse but are not spelt as this program spells them:
    // "relvista-007" parses to 7, but 7 prints back as "relvista-7", so it is skipped.
    const qint64 pid = name.mid(Prefix.size()).toLongLong(&ok);
    // Only names this program makes: anything else in the temp folder is the user's.
    if (!ok || name != Prefix + QString::number(pid)) continue;
    if (pid == QCoreApplication::applicationPid() || processRuns(pid)) continue;
    QDir(dir.filePath(name)).removeRecursively();
  }
}

QString CreateProcessWorkFolder(const QString& tempFolder, bool* made) {
  if (!QDir().mkpath(tempFolder)) return {};
  RemoveStaleWorkFolders(tempFolder);
  const QString folder = QDir(tempFolder).filePath(Prefix + QString::number(QCoreApplication::applicationPid()));
  // Checked before mkpath, which also succeeds on a folder already there, so `made` tells a fresh
  // folder from one this process id already had.
  if (made) *made = !QFileInfo::exists(folder);
  if (!QDir().mkpath(folder)) return {};
  return QDir::cleanPath(QDir(folder).absolutePath());
}

void RemoveProcessWorkFolder(const QString& folder) {
  // Only a folder whose last name starts with the prefix is deleted; any other path is left alone.
  if (!folder.isEmpty() && QDir(folder).dirName().startsWith(Prefix)) QDir(folder).removeRecursively();
}
