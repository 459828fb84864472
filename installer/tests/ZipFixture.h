/*
 * The fixture builds real zip files in a temporary folder and reads each one back as bytes, with
 * names stored raw so that hostile paths are kept exactly as written. An item's kind and Unix mode
 * go into the external attributes, so a Symlink item's data is its target.
 */
#pragma once
// Builds zip archives in the tests, hostile ones included, with libzip.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

struct ZipItem {
  std::string Name;
  std::string Data;
  enum Kind { File, Dir, Symlink } Type = File;
  unsigned Mode = 0644;
};

inline QByteArray makeZip(const std::vector<ZipItem>& items) {
  QTemporaryDir dir;
  const QByteArray path = (dir.path() + QStringLiteral("/t.zip")).toLocal8Bit();
  int err = 0;
  zip_t* za = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!za) return {};
  // zip_source_buffer keeps no copy and libzip reads sources at zip_close, so each entry's data
  // must live in keep until then.
  std::vector<std::string> keep(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const ZipItem& it = items[i];
    zip_int64_t idx;
    if (it.Type == ZipItem::Dir) {
      idx = zip_dir_add(za, it.Name.c_str(), ZIP_FL_ENC_RAW);
    } else {
      keep[i] = it.Data;
      zip_source_t* src = zip_source_buffer(za, keep[i].data(), keep[i].size(), 0);
      idx = zip_file_add(za, it.Name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
    }
    // An entry libzip refuses is skipped without any report.
    if (idx < 0) continue;
    unsigned type = it.Type == ZipItem::Symlink ? S_IFLNK : it.Type == ZipItem::Dir ? S_IFDIR : S_IFREG;
    // Unix file type and permissions occupy the upper 16 bits of the external attributes.
    zip_file_set_external_attributes(za, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX,
                                     zip_uint32_t((type | it.Mode) << 16));
  }
  zip_close(za);
  QFile f(QString::fromLocal8Bit(path));
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// A view into b that stays valid only while b is alive and unchanged.
inline std::span<const uint8_t> bytesOf(const QByteArray& b) {
  return {reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size())};
}
