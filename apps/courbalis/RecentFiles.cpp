/*
 * Keeps the recent-documents list in a fixed array, loaded and saved entry by entry in one
 * settings section, with Add reordering it in place.
 */
#include "RecentFiles.h"

#include "IniFile.h"

namespace {
const QString Section = QStringLiteral("Oldfiles");
}

void TRecentFiles::Add(const QString& path) {
  for (int k = 0; k < Count; ++k) {
    if (Entries_[k].compare(path, Qt::CaseInsensitive) == 0) {
      // Only the found entry and the first one swap; the entries between them keep their places.
      std::swap(Entries_[0], Entries_[k]);
      return;
    }
  }
  for (int k = Count - 1; k > 0; --k)
    Entries_[k] = Entries_[k - 1];
  Entries_[0] = path;
}

void TRecentFiles::Read(const IniFile& ini) {
  for (int k = 0; k < Count; ++k)
    Entries_[k] = ini.readString(Section, QString::number(k + 1));
}

void TRecentFiles::Write(IniFile& ini) const {
  for (int k = 0; k < Count; ++k)
    ini.writeString(Section, QString::number(k + 1), Entries_[k]);
}
