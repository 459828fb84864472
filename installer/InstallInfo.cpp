/*
 * Writes and reads the uninstaller's two records. The information file is six CR LF lines in
 * stream "dat" of a compressed container, left read-only, and checked field by field when read
 * back. The file list is plain text whose lines are told apart by shape: a leading '/' marks
 * something outside the folder, a trailing '/' a folder, a tab a file with its sum; malformed or
 * unsafe lines are dropped rather than raised.
 */
#include "InstallInfo.h"

#include "HKStreamCol.h"
#include "PayloadArchive.h"

#include <algorithm>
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
  // The last write left the record read-only, so it is made writable again before being saved
  // over.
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
      // CR LF counts as one break, a lone CR or LF as one each: "a\r\nb\n" gives two lines,
      // "a\n\nb" three with an empty middle one.
      if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  // A last line without a break still counts; empty lines are kept, so each field stays at its
  // position.
  if (!current.empty()) lines.push_back(current);
  if (lines.size() < 6) throw ECorruptFile("File is corrupt.");
  InstallInfo info{lines[0], lines[1], lines[2], lines[3], lines[4], lines[5]};
  const fs::path folder(info.Folder);
  // A folder that normalizes to its root, such as "/", is refused; the program must be a single
  // name with no '/' and neither "." nor "..".
  if (!folder.is_absolute() || folder.lexically_normal() == folder.root_path() ||
      info.Product.empty() || info.Program.empty() || info.Program.find('/') != std::string::npos ||
      info.Program == "." || info.Program == "..")
    throw ECorruptFile("File is corrupt.");
  for (const std::string* p : {&info.MenuFolder, &info.DesktopLink, &info.QuickLaunchLink})
    if (!p->empty() && !fs::path(*p).is_absolute()) throw ECorruptFile("File is corrupt.");
  return info;
}

void WriteFileList(const fs::path& folder, const FileList& list) {
  std::string text;
  for (const auto& f : list.Files)
    text += f.Name + "\t" + f.Sha256 + "\n";
  for (const auto& d : list.Folders)
    text += d + "/\n";
  for (const auto& f : list.Outside)
    text += f.Path + "\t" + (f.LinkTarget.empty() ? f.Sha256 : "-> " + f.LinkTarget) + "\n";
  for (const auto& d : list.OutsideFolders)
    text += d + "/\n";
  writeFileReplacing(folder / FileListName,
                     std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

namespace {
bool isSha256(const std::string& s) {
  return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// An absolute path without "." or ".." steps: what the list names outside
// the folder is compared, never resolved.
bool isPlainAbsolute(const std::string& path) {
  if (path.size() < 2 || path.front() != '/' || path.find('\0') != std::string::npos) return false;
  const fs::path p(path);
  for (const fs::path& part : p.relative_path())
    if (part == "." || part == ".." || part.empty()) return false;
  // Normalizing also refuses doubled or trailing slashes: "/a//b" normalizes to "/a/b" and so does
  // not match.
  return p.lexically_normal() == p;
}

void readOutsideLine(const std::string& line, FileList& list) {
  list.KnowsOutside = true;
  // Reached only for lines starting with '/', so the line is never empty here; KnowsOutside is set
  // even when the line itself is then dropped.
  if (line.back() == '/') {
    const std::string folder = line.substr(0, line.size() - 1);
    if (isPlainAbsolute(folder)) list.OutsideFolders.push_back(folder);
    return;
  }
  const size_t tab = line.find('\t');
  if (tab == std::string::npos) return;
  OutsideFile f{line.substr(0, tab), {}, {}};
  const std::string rest = line.substr(tab + 1);
  // Anything after the tab other than "-> " and a target or a lower-case 64-digit sum drops the
  // line; an empty target is dropped by the check below.
  if (rest.rfind("-> ", 0) == 0) f.LinkTarget = rest.substr(3);
  else if (isSha256(rest)) f.Sha256 = rest;
  else return;
  if (isPlainAbsolute(f.Path) && (!f.Sha256.empty() || !f.LinkTarget.empty())) list.Outside.push_back(f);
}
} // namespace

FileList ReadFileList(const fs::path& folder) {
  FileList list;
  std::error_code ec;
  if (!fs::exists(folder / FileListName, ec)) return list;
  const std::vector<uint8_t> bytes = readWholeFile(folder / FileListName, 16u << 20);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  // getline splits on LF only; a CR before it is trimmed next, so lists with either line ending
  // read alike.
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '/') {
      readOutsideLine(line, list);
      continue;
    }
    if (!line.empty() && line.back() == '/') {
      line.pop_back();
      list.KnowsFolders = true;
      if (IsSafeEntryName(line)) list.Folders.push_back(line);
      continue;
    }
    InstalledFile f{line, {}};
    // The last tab splits name from sum, so a name may hold tabs; a malformed sum leaves Sha256
    // empty, as in an older list, but the file is still kept.
    if (const size_t tab = line.rfind('\t'); tab != std::string::npos) {
      // Lists that record sums record folders too, even when none was made.
      list.KnowsFolders = true;
      f.Name = line.substr(0, tab);
      if (isSha256(line.substr(tab + 1))) f.Sha256 = line.substr(tab + 1);
    }
    if (IsSafeEntryName(f.Name)) list.Files.push_back(f);
  }
  return list;
}
