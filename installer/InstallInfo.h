#pragma once
// "inf.dat", the information file the installer leaves for the uninstaller:
// six lines (installation folder, programs-menu folder, desktop shortcut,
// quick-launch shortcut, product text, program file name) as the single
// stream "dat" of a compressed named-stream container. Beside it "inf.lst"
// lists the files the installation wrote with their SHA-256 and the folders
// it created, so that the uninstaller removes those and leaves what the user
// created or changed.
#include <filesystem>
#include <string>
#include <vector>

struct InstallInfo {
  std::string Folder;
  std::string MenuFolder;
  std::string DesktopLink;
  std::string QuickLaunchLink;
  std::string Product;
  std::string Program;
};

inline constexpr const char* InfoFileName = "inf.dat";
inline constexpr const char* FileListName = "inf.lst";

// Writes `folder`/inf.dat (lines in UTF-8, CR LF after each) and leaves it
// read-only. Raises std::filesystem::filesystem_error on failure.
void WriteInstallInfo(const std::filesystem::path& folder, const InstallInfo& info);
// Raises ECorruptFile for anything but a container holding six sound lines
// (an absolute folder, a product, a plain program file name); file-system
// failures raise std::filesystem::filesystem_error.
InstallInfo ReadInstallInfo(const std::filesystem::path& file);

// What an installation wrote: its files with the SHA-256 of the content it
// gave them (empty for lists of older installations, which kept no sums),
// and the folders it created, so that removing it touches nothing the user
// changed or owned before.
struct InstalledFile {
  std::string Name;   // relative, "/" separators
  std::string Sha256; // lower-case hexadecimal, or empty when unknown
};
// A file or link written outside the installation folder (launchers,
// icons, the document type), by absolute path.
struct OutsideFile {
  std::string Path;
  std::string Sha256;     // of a file's content
  std::string LinkTarget; // instead, for a symbolic link
};
struct FileList {
  std::vector<InstalledFile> Files;
  std::vector<std::string> Folders; // relative names, as created
  bool KnowsFolders = false;        // false for the lists of older installations
  // What was written outside the folder, and the folders made for it (the
  // installation folder's own missing parents included), by absolute path.
  // Lists of older installations hold none.
  std::vector<OutsideFile> Outside;
  std::vector<std::string> OutsideFolders;
  bool KnowsOutside = false;
};

// One line per file: the name, a tab and the sum; then one line per folder
// created, its name ending in "/". What lies outside the folder follows with
// absolute names (which the readers of older versions drop as unsafe): a
// file with a tab and its sum, a link with a tab, "-> " and its target, a
// folder ending in "/".
void WriteFileList(const std::filesystem::path& folder, const FileList& list);
// Names that would leave the folder are dropped; a missing list is empty.
FileList ReadFileList(const std::filesystem::path& folder);
