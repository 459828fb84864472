#include "DesktopIcons.h"

#include "DossFich.h"
#include "PayloadArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString Prefix = QStringLiteral("icons/");
// An icon is small; a payload entry past this is not one.
constexpr uint64_t MaxIcon = 16u << 20;

// The icon's place in the theme, empty for a name that is not an icon or
// that would leave the theme.
QString themePath(const std::string& name) {
  const QString n = QString::fromStdString(name);
  if (!n.startsWith(Prefix)) return {};
  const QString rel = QDir::cleanPath(n.mid(Prefix.size()));
  if (rel.isEmpty() || rel.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(rel)) return {};
  return TDossFich::Join(DesktopIcons::ThemeFolder(), rel);
}

QByteArray contentOf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() > qint64(MaxIcon)) return {};
  return f.readAll();
}
} // namespace

QString DesktopIcons::ThemeFolder() {
  return TDossFich::Join(TDossFich::ProgramFiles(), QStringLiteral("icons/hicolor"));
}

std::vector<OutsidePlan> DesktopIcons::Plans(const PayloadArchive& archive) {
  std::vector<OutsidePlan> plans;
  const auto& entries = archive.Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].IsDir || !IsSafeEntryName(entries[i].Name)) continue;
    const QString target = themePath(entries[i].Name);
    if (target.isEmpty()) continue;
    const std::vector<uint8_t> bytes = archive.ReadEntry(i, MaxIcon);
    plans.push_back({target, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), {}});
  }
  return plans;
}

QStringList DesktopIcons::RemoveUnrecorded(const QString& folder, const std::vector<std::string>& files) {
  QStringList removed;
  const QString icons = QFileInfo(ThemeFolder()).absolutePath();
  for (const std::string& name : files) {
    const QString target = themePath(name);
    if (target.isEmpty() || QFileInfo(target).isSymLink()) continue;
    const QByteArray installed = contentOf(TDossFich::Join(folder, QString::fromStdString(name)));
    // An icon of the user's of that name stays.
    if (installed.isNull() || contentOf(target) != installed || !QFile::remove(target)) continue;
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
