#pragma once
// Disk information: the free space of the disk that holds a folder (or the
// nearest of its parents that exists), and sizes as the wizard shows them.
#include <QString>
#include <cstdint>
#include <optional>

class TDiskInfo {
public:
  // Empty when no disk can be read for that path.
  static std::optional<uint64_t> FreeSpace(const QString& folder);
  // n + " Octet" below 1024, else Ko, Mo or Go with two decimals.
  static QString FormatSize(uint64_t n);
};
