#include "DesktopIcons.h"

#include "DossFich.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString Prefix = QStringLiteral("icons/");

// The icon's place in the theme, empty for a name that is not an icon or
// that would leave the theme.
QString themePath(const std::string& name) {
  const QString n = QString::fromStdString(name);
  if (!n.startsWith(Prefix)) return {};
  const QString rel = QDir::cleanPath(n.mid(Prefix.size()));
  if (rel.isEmpty() || rel.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(rel)) return {};
  return TDossFich::Join(DesktopIcons::ThemeFolder(), rel);
}
} // namespace

QString DesktopIcons::ThemeFolder() {
  return TDossFich::Join(TDossFich::ProgramFiles(), QStringLiteral("icons/hicolor"));
}

QStringList DesktopIcons::Install(const QString& folder, const std::vector<std::string>& files) {
  QStringList written;
  for (const std::string& name : files) {
    const QString target = themePath(name);
    if (target.isEmpty()) continue;
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) continue;
    QFile::remove(target);
    if (QFile::copy(TDossFich::Join(folder, QString::fromStdString(name)), target)) written << target;
  }
  return written;
}

QStringList DesktopIcons::Remove(const std::vector<std::string>& files) {
  QStringList removed;
  const QString icons = QFileInfo(ThemeFolder()).absolutePath();
  for (const std::string& name : files) {
    const QString target = themePath(name);
    if (target.isEmpty() || !QFile::remove(target)) continue;
    removed << target;
    // Up to the user's icons folder, each folder our icon leaves empty.
    for (QDir d = QFileInfo(target).absoluteDir(); d.absolutePath().startsWith(icons) && d.absolutePath() != icons;) {
      const QString path = d.absolutePath();
      if (!d.cdUp() || !QDir().rmdir(path)) break;
      removed << path;
    }
    if (QDir(icons).isEmpty() && QDir().rmdir(icons)) removed << icons;
  }
  return removed;
}
