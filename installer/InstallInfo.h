#pragma once
// "inf.dat", the information file the installer leaves for the uninstaller:
// six lines (installation folder, programs-menu folder, desktop shortcut,
// quick-launch shortcut, product text, program file name) as the single
// stream "dat" of a compressed named-stream container. Beside it "inf.lst"
// lists the files the installation wrote, one relative name a line, so that
// the uninstaller removes those and leaves what the user created.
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

void WriteFileList(const std::filesystem::path& folder, const std::vector<std::string>& files);
// Names that would leave the folder are dropped; a missing list is empty.
std::vector<std::string> ReadFileList(const std::filesystem::path& folder);
