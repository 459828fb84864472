#include "InstallInfo.h"

#include "HKStreamCol.h"
#include "PayloadArchive.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
constexpr size_t MaxInfoFile = 1 << 20;

void setReadOnly(const fs::path& p, bool readOnly) {
  std::error_code ec; // the attributes are a courtesy; failure is ignored
  fs::permissions(p, fs::perms::owner_write,
                  readOnly ? fs::perm_options::remove : fs::perm_options::add, ec);
}
} // namespace

void WriteInstallInfo(const fs::path& folder, const InstallInfo& info) {
  const fs::path file = folder / InfoFileName;
  std::string text;
  for (const std::string* line : {&info.Folder, &info.MenuFolder, &info.DesktopLink,
                                  &info.QuickLaunchLink, &info.Product, &info.Program})
    text += *line + "\r\n";
  THKStreams container;
  container.Compressed = true;
  container.AddStream("dat", std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  if (fs::exists(file)) setReadOnly(file, false);
  container.SaveToFile(file);
  setReadOnly(file, true);
}

InstallInfo ReadInstallInfo(const fs::path& file) {
  THKStreams container;
  const std::vector<uint8_t> bytes = readWholeFile(file, MaxInfoFile);
  container.LoadFromBytes(bytes);
  std::vector<uint8_t> data;
  if (!container.GetStream("dat", data)) throw ECorruptFile("File is corrupt.");
  std::vector<std::string> lines;
  std::string current;
  for (size_t i = 0; i < data.size(); ++i) {
    const char c = char(data[i]);
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  if (!current.empty()) lines.push_back(current);
  if (lines.size() < 6) throw ECorruptFile("File is corrupt.");
  InstallInfo info{lines[0], lines[1], lines[2], lines[3], lines[4], lines[5]};
  const fs::path folder(info.Folder);
  if (!folder.is_absolute() || folder.lexically_normal() == folder.root_path() ||
      info.Product.empty() || info.Program.empty() || info.Program.find('/') != std::string::npos ||
      info.Program == "." || info.Program == "..")
    throw ECorruptFile("File is corrupt.");
  for (const std::string* p : {&info.MenuFolder, &info.DesktopLink, &info.QuickLaunchLink})
    if (!p->empty() && !fs::path(*p).is_absolute()) throw ECorruptFile("File is corrupt.");
  return info;
}

void WriteFileList(const fs::path& folder, const std::vector<std::string>& files) {
  std::string text;
  for (const auto& f : files)
    text += f + "\n";
  writeFileReplacing(folder / FileListName,
                     std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::vector<std::string> ReadFileList(const fs::path& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  if (!fs::exists(folder / FileListName, ec)) return files;
  const std::vector<uint8_t> bytes = readWholeFile(folder / FileListName, 16u << 20);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (IsSafeEntryName(line)) files.push_back(line);
  }
  return files;
}
