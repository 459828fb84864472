/*
 * Finds the free space for a folder by climbing to the nearest path that exists and asking its
 * storage, and formats byte counts with French units, e.g. 1536 gives "1.50 Ko".
 */
#include "DiskInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

std::optional<uint64_t> TDiskInfo::FreeSpace(const QString& folder) {
  if (folder.isEmpty()) return std::nullopt;
  QString p = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  // A folder not yet created is measured on its nearest existing parent; reaching a root, whose
  // parent is itself, gives no answer.
  while (!QFileInfo::exists(p)) {
    const QString up = QFileInfo(p).absolutePath();
    if (up == p) return std::nullopt;
    p = up;
  }
  const QStorageInfo disk(p);
  if (!disk.isValid() || !disk.isReady()) return std::nullopt;
  return uint64_t(disk.bytesAvailable());
}

QString TDiskInfo::FormatSize(uint64_t n) {
  if (n < 1024) return QString::number(n) + QStringLiteral(" Octet");
  auto fixed = [](double v) { return QString::number(v, 'f', 2); };
  if (n / 1024 < 1024) return fixed(double(n) / 1024.0) + QStringLiteral(" Ko");
  if (n / 1048576 < 1024) return fixed(double(n) / 1048576.0) + QStringLiteral(" Mo");
  // Beyond 1024 Go the count simply goes on in Go.
  return fixed(double(n) / 1073741824.0) + QStringLiteral(" Go");
}
