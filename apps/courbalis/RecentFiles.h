#pragma once
// The four most recent documents, most recent first, as kept in the settings
// file's "Oldfiles" section under the keys "1" to "4".
#include <QString>
#include <array>

class IniFile;

class TRecentFiles {
public:
  static constexpr int Count = 4;

  // Entry i (0-based); possibly empty.
  const QString& Entry(int i) const { return Entries_.at(static_cast<size_t>(i)); }
  void SetEntry(int i, const QString& path) { Entries_.at(static_cast<size_t>(i)) = path; }

  // A path already in the list (case ignored) trades places with the first
  // entry; a new one pushes the others down and the fourth is dropped.
  void Add(const QString& path);

  void Read(const IniFile& ini);
  void Write(IniFile& ini) const;

private:
  std::array<QString, Count> Entries_;
};
