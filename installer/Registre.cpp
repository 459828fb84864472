/*
 * Keeps uninstall records as sections of one ini file; every call opens that file afresh, so
 * nothing is cached between calls, and each write or deletion saves at once.
 */
#include "Registre.h"

#include "DossFich.h"
#include "IniFile.h"
#include "ProductInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TRegistre::StorePath() {
  return TDossFich::Join(TDossFich::Join(TDossFich::AppData(), MakerFolder),
                         QStringLiteral("registre.ini"));
}

bool TRegistre::WriteString(const QString& key, const QString& name, const QString& value) {
  // The maker folder is made first, since saving into a missing folder fails.
  QDir().mkpath(QFileInfo(StorePath()).absolutePath());
  IniFile ini(StorePath());
  ini.writeString(key, name, value);
  return ini.save();
}

QString TRegistre::ReadString(const QString& key, const QString& name) {
  return IniFile(StorePath()).readString(key, name);
}

bool TRegistre::KeyExists(const QString& key) {
  return IniFile(StorePath()).sectionExists(key);
}

QStringList TRegistre::Keys() {
  return IniFile(StorePath()).sections();
}

bool TRegistre::DeleteKey(const QString& key) {
  IniFile ini(StorePath());
  // A missing key counts as deleted.
  if (!ini.sectionExists(key)) return true;
  ini.eraseSection(key);
  if (!ini.sections().isEmpty()) return ini.save();
  // The last record gone, the store goes too.
  const QFileInfo store(StorePath());
  const bool removed = QFile::remove(store.absoluteFilePath());
  // rmdir only removes an empty folder, so other files in the maker folder keep it.
  QDir().rmdir(store.absolutePath());
  return removed;
}
