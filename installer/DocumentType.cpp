#include "DocumentType.h"

#include "DossFich.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
const QString Defaults = QStringLiteral("Default Applications");
const QString Added = QStringLiteral("Added Associations");

// The desktop's caches are refreshed when their tools are there; a missing
// tool only delays the association until the next refresh.
void refresh(const QString& tool, const QString& folder) {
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

bool DocumentType::Register(const QString& desktopId, const QString& definition) {
  QFile source(definition);
  if (!source.open(QIODevice::ReadOnly)) return false;
  if (!QDir().mkpath(QFileInfo(PackagePath()).absolutePath())) return false;
  QSaveFile xml(PackagePath());
  if (!xml.open(QIODevice::WriteOnly)) return false;
  xml.write(source.readAll());
  if (!xml.commit()) return false;
  refresh(QStringLiteral("update-mime-database"), mimeFolder());

  QDir().mkpath(QFileInfo(MimeAppsPath()).absolutePath());
  IniFile apps(MimeAppsPath());
  apps.writeString(Defaults, CblMimeType, desktopId);
  QString added = apps.readString(Added, CblMimeType);
  if (!added.split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(desktopId))
    apps.writeString(Added, CblMimeType, desktopId + QLatin1Char(';') + added);
  const bool ok = apps.save();
  refresh(QStringLiteral("update-desktop-database"), TDossFich::Programs());
  return ok;
}

void DocumentType::Unregister(const QString& desktopId) {
  if (QFile::remove(PackagePath())) {
    // Everything else in that folder is the database compiled from the
    // packages: with none left it is only our leftovers.
    if (QDir(QFileInfo(PackagePath()).absolutePath()).isEmpty())
      QDir(mimeFolder()).removeRecursively();
    else
      refresh(QStringLiteral("update-mime-database"), mimeFolder());
  }
  if (!QFileInfo::exists(MimeAppsPath())) return;
  IniFile apps(MimeAppsPath());
  if (apps.readString(Defaults, CblMimeType) == desktopId) apps.deleteKey(Defaults, CblMimeType);
  QStringList added = apps.readString(Added, CblMimeType).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (added.removeAll(desktopId) > 0) {
    if (added.isEmpty()) apps.deleteKey(Added, CblMimeType);
    else apps.writeString(Added, CblMimeType, added.join(QLatin1Char(';')) + QLatin1Char(';'));
  }
  bool empty = true;
  for (const QString& section : apps.sections())
    empty = empty && apps.keys(section).isEmpty();
  if (empty)
    QFile::remove(MimeAppsPath());
  else
    apps.save();
  refresh(QStringLiteral("update-desktop-database"), TDossFich::Programs());
}
