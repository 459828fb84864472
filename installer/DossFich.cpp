/*
 * Resolves the user's special folders through QStandardPaths, falling back to fixed paths under
 * the home folder when Qt gives an empty location; quick launch is always home + "/.local/bin",
 * with no lookup.
 */
#include "DossFich.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString home() {
  return QDir::homePath();
}
QString writable(QStandardPaths::StandardLocation where, const QString& fallback) {
  const QString p = QStandardPaths::writableLocation(where);
  return p.isEmpty() ? fallback : p;
}
} // namespace

QString TDossFich::ProgramFiles() {
  return writable(QStandardPaths::GenericDataLocation, home() + QStringLiteral("/.local/share"));
}
QString TDossFich::Programs() {
  return writable(QStandardPaths::ApplicationsLocation,
                  home() + QStringLiteral("/.local/share/applications"));
}
QString TDossFich::Desktop() {
  return writable(QStandardPaths::DesktopLocation, home() + QStringLiteral("/Desktop"));
}
QString TDossFich::QuickLaunch() {
  return home() + QStringLiteral("/.local/bin");
}
QString TDossFich::AppData() {
  return writable(QStandardPaths::GenericConfigLocation, home() + QStringLiteral("/.config"));
}
QString TDossFich::Join(const QString& folder, const QString& name) {
  // Join("/a/", "b") and Join("/a", "b") both give "/a/b"; an empty folder gives "/b".
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}
