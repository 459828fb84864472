/*
 * Registers the plotter's document type with the desktop: the payload's MIME package becomes a
 * plan for PackagePath, Associate writes the default and added associations into the user's
 * mimeapps.list, and the desktop's cache tools run around those changes. Associate expects the
 * package already written, since it rebuilds the MIME database from it first. Unregister undoes
 * only entries that still name the given launcher, and clears the compiled database once the
 * packages folder holds nothing.
 */
#include "DocumentType.h"

#include "DossFich.h"
#include "IniFile.h"
#include "PayloadArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
const QString Defaults = QStringLiteral("Default Applications");
const QString Added = QStringLiteral("Added Associations");

// The desktop's caches are refreshed when their tools are there; a missing
// tool only delays the association until the next refresh.
void refresh(const QString& tool, const QString& folder) {
  // A tool not on the PATH is skipped; one still running after 30 seconds is killed, and its exit
  // status is not looked at.
  const QString exe = QStandardPaths::findExecutable(tool);
  if (exe.isEmpty()) return;
  QProcess p;
  p.start(exe, {folder});
  if (!p.waitForFinished(30000)) p.kill();
}

QString mimeFolder() {
  return TDossFich::Join(TDossFich::ProgramFiles(), QStringLiteral("mime"));
}
} // namespace

QString DocumentType::PackagePath() {
  return mimeFolder() + QStringLiteral("/packages/courbalis-cbl.xml");
}

QString DocumentType::MimeAppsPath() {
  return TDossFich::Join(TDossFich::AppData(), QStringLiteral("mimeapps.list"));
}

OutsidePlan DocumentType::PackagePlan(const PayloadArchive& archive, const QString& program) {
  const std::string name = "mime/" + program.toStdString() + ".xml";
  const auto& entries = archive.Entries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].IsDir && entries[i].Name == name) {
      // The first non-folder entry with exactly this name is used, read with a limit of 1 << 20
      // passed to ReadEntry.
      const std::vector<uint8_t> bytes = archive.ReadEntry(i, 1u << 20);
      return {PackagePath(), QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), {}};
    }
  // Without such an entry the plan is default-built, and its empty path tells the caller there is
  // nothing to write.
  return {};
}

QString DocumentType::OtherDefault(const QString& desktopId) {
  if (!QFileInfo::exists(MimeAppsPath())) return {};
  // Our own launcher as the default counts as no other default, so the result is empty then too.
  const QString current = IniFile(MimeAppsPath()).readString(Defaults, CblMimeType);
  return current == desktopId ? QString() : current;
}

bool DocumentType::Associate(const QString& desktopId) {
  refresh(QStringLiteral("update-mime-database"), mimeFolder());
  QDir().mkpath(QFileInfo(MimeAppsPath()).absolutePath());
  IniFile apps(MimeAppsPath());
  apps.writeString(Defaults, CblMimeType, desktopId);
  QString added = apps.readString(Added, CblMimeType);
  // Our launcher is put first, before what was listed, and only when absent, so a second run adds
  // no duplicate: "a.desktop;" becomes "Dovrane-Courbalis.desktop;a.desktop;".
  if (!added.split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(desktopId))
    apps.writeString(Added, CblMimeType, desktopId + QLatin1Char(';') + added);
  const bool ok = apps.save();
  refresh(QStringLiteral("update-desktop-database"), TDossFich::Programs());
  return ok;
}

void DocumentType::Unregister(const QString& desktopId) {
  const QDir mime(mimeFolder());
  const QDir packages(QFileInfo(PackagePath()).absolutePath());
  if (mime.exists()) {
    // Other packages remain (hidden files count), so the database is rebuilt without ours rather
    // than removed.
    if (packages.exists() && !packages.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
      refresh(QStringLiteral("update-mime-database"), mimeFolder());
    } else {
      // Everything else in that folder is the database compiled from the
      // packages: with none left it is only leftovers. The folders go with
      // the uninstaller's record of those it made.
      for (const QFileInfo& e : mime.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (e.fileName() == QLatin1String("packages")) continue;
        if (e.isDir() && !e.isSymLink()) QDir(e.absoluteFilePath()).removeRecursively();
        else QFile::remove(e.absoluteFilePath());
      }
    }
  }
  if (!QFileInfo::exists(MimeAppsPath())) return;
  IniFile apps(MimeAppsPath());
  // The default is dropped only while it still names our launcher, so a later choice of the user's
  // stays.
  if (apps.readString(Defaults, CblMimeType) == desktopId) apps.deleteKey(Defaults, CblMimeType);
  QStringList added = apps.readString(Added, CblMimeType).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (added.removeAll(desktopId) > 0) {
    // When others remain the list keeps its trailing ';': "a;ours;" becomes "a;".
    if (added.isEmpty()) apps.deleteKey(Added, CblMimeType);
    else apps.writeString(Added, CblMimeType, added.join(QLatin1Char(';')) + QLatin1Char(';'));
  }
  bool empty = true;
  for (const QString& section : apps.sections())
    empty = empty && apps.keys(section).isEmpty();
  // A file left with no key in any section is deleted instead of being saved empty.
  if (empty)
    QFile::remove(MimeAppsPath());
  else
    apps.save();
  refresh(QStringLiteral("update-desktop-database"), TDossFich::Programs());
}
