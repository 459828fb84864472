#pragma once
// The installer's payload: a zip archive held in memory, read with libzip.
// Entry names are checked before anything is written, so that a hostile
// archive (absolute names, "..", symbolic links) writes nothing at all, and a
// failed extraction removes what it had written.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

struct zip;

class InstallError : public std::runtime_error {
public:
  // InTheWay: the installation folder holds, where a file or folder of the
  // payload goes, something else (a symbolic link, a device, a file where a
  // folder goes); the path is that thing's.
  enum Kind { CorruptArchive, UnsafeEntry, CannotWrite, DiskFull, InTheWay };
  InstallError(Kind kind, std::string path, const std::string& what, int err = 0)
      : std::runtime_error(what), kind_(kind), path_(std::move(path)), err_(err) {}
  Kind kind() const { return kind_; }
  // The entry name or the file concerned.
  const std::string& path() const { return path_; }
  // The system's error number of a failed write, 0 when none.
  int error() const { return err_; }

private:
  Kind kind_;
  std::string path_;
  int err_;
};

struct PayloadEntry {
  std::string Name; // as stored, "\" already turned into "/"
  uint64_t Size = 0; // uncompressed
  bool IsDir = false;
  bool IsSymlink = false;
  uint32_t Mode = 0; // Unix permission bits when the archive recorded them, else 0
};

class PayloadArchive {
public:
  // Raises InstallError(CorruptArchive) when the bytes are not a zip archive.
  // The bytes must outlive the archive.
  explicit PayloadArchive(std::span<const uint8_t> bytes);
  ~PayloadArchive();
  PayloadArchive(const PayloadArchive&) = delete;
  PayloadArchive& operator=(const PayloadArchive&) = delete;

  const std::vector<PayloadEntry>& Entries() const { return entries_; }
  // Sum of the uncompressed sizes of all entries.
  uint64_t TotalSize() const;
  // The first entry whose path would leave the installation folder (absolute,
  // "..", a drive letter, a symbolic link, an empty name); empty when none.
  std::string FindUnsafeEntry() const;

  // Extracts every entry under `base` (created when missing), keeping the
  // folder structure. `progress` receives the rounded overall percentage as
  // it changes. Returns the relative names of the files written, and in
  // `createdFolders` those of the folders it created below `base`. On any
  // failure everything this call created is removed again and InstallError
  // is raised; nothing is ever written outside `base`.
  std::vector<std::string> ExtractAll(const std::filesystem::path& base,
                                      const std::function<void(int)>& progress = {},
                                      std::vector<std::string>* createdFolders = nullptr);

  // The bytes of the entry at `index` (a small one: an icon, a type
  // definition). Raises InstallError(CorruptArchive) when it cannot be read
  // or is larger than `limit`.
  std::vector<uint8_t> ReadEntry(size_t index, uint64_t limit) const;

  // Whether `file` holds exactly the bytes of the entry at `index`.
  bool SameContent(size_t index, const std::filesystem::path& file) const;

  void Close();

private:
  zip* za_ = nullptr;
  std::vector<PayloadEntry> entries_;
};

// True when `name` (with "/" separators) stays inside the folder it is
// extracted into.
bool IsSafeEntryName(const std::string& name);
