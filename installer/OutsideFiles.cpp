/*
 * Writes, checks and removes the files an installation puts outside its folder, as regular files
 * or symbolic links. Each written file is recorded in a FileList, with its SHA-256 or its link
 * target, along with the folders made for it. OutsideConflict compares a plan with the disk and
 * with earlier records to decide whether the user owns the file there. RemoveOutsideFiles and
 * RemoveOutsideFolders undo only what still matches the records, and remove folders only when
 * empty.
 */
#include "OutsideFiles.h"

#include "HKStreamCol.h"
#include "Installation.h"
#include "SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string local(const QString& s) { return s.toStdString(); }

// A launcher and a link path go on one line of the list: a name that would
// break the line is written but not recorded, and so never removed.
bool recordable(const QString& path) {
  // For example, a path containing a newline would split its record across two list lines.
  return !path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r')) && !path.contains(QLatin1Char('\t'));
}

QString linkTargetOf(const QString& path) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(local(path), ec);
  return ec ? QString() : QString::fromStdString(target.string());
}

bool sameBytes(const QString& path, const QByteArray& content) {
  struct stat st {};
  // The size check avoids reading a file that cannot match.
  if (::lstat(local(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != content.size()) return false;
  QFile f(path);
  return f.open(QIODevice::ReadOnly) && f.readAll() == content;
}

const OutsideFile* recordOf(const std::vector<OutsideFile>& records, const QString& path) {
  // Cleaning makes "/a//b" match a record of "/a/b"; the first matching record is returned.
  const std::string p = local(QDir::cleanPath(path));
  const auto it = std::find_if(records.begin(), records.end(), [&](const OutsideFile& f) { return f.Path == p; });
  return it == records.end() ? nullptr : &*it;
}

// Still as the installation left it: the same link, or a regular file of
// the recorded content.
bool asRecorded(const OutsideFile& record) {
  struct stat st {};
  // A missing file is not as recorded.
  if (::lstat(record.Path.c_str(), &st) != 0) return false;
  const QString path = QString::fromStdString(record.Path);
  if (!record.LinkTarget.empty())
    return S_ISLNK(st.st_mode) && linkTargetOf(path) == QString::fromStdString(record.LinkTarget);
  return S_ISREG(st.st_mode) && FileSha256(path) == record.Sha256;
}

void record(FileList& list, OutsideFile entry) {
  list.KnowsOutside = true;
  const auto same = [&](const OutsideFile& f) { return f.Path == entry.Path; };
  // An earlier entry for the same path is replaced, so the list never holds two entries for one
  // path.
  list.Outside.erase(std::remove_if(list.Outside.begin(), list.Outside.end(), same), list.Outside.end());
  list.Outside.push_back(std::move(entry));
}

bool under(const QString& path, const QStringList& roots) {
  for (const QString& r : roots) {
    const QString root = QDir::cleanPath(r);
    // An empty root or "/" is ignored, since it would match every absolute path; the trailing
    // slash keeps "/a/bc" out of root "/a/b".
    if (!root.isEmpty() && root != QLatin1String("/") && path.startsWith(root + QLatin1Char('/'))) return true;
  }
  return false;
}

} // namespace

bool OutsideConflict(const OutsidePlan& plan, const std::vector<OutsideFile>& earlier) {
  struct stat st {};
  if (::lstat(local(plan.Path).c_str(), &st) != 0) return false; // nothing there
  if (!plan.LinkTarget.isEmpty()) {
    // The same link already in place is no conflict.
    if (S_ISLNK(st.st_mode) && linkTargetOf(plan.Path) == plan.LinkTarget) return false;
  } else if (sameBytes(plan.Path, plan.Content)) {
    return false;
  }
  const OutsideFile* mine = recordOf(earlier, plan.Path);
  // Anything else there conflicts unless an earlier record names it and it is still as recorded.
  return !(mine && asRecorded(*mine));
}

QStringList MissingFolders(const QString& folder) {
  QStringList missing;
  // For "/x/y/z" with only "/x" existing, this returns "/x/y" then "/x/y/z", outermost first;
  // lstat makes an existing link stop the walk.
  for (QString d = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); !d.isEmpty();) {
    struct stat st {};
    if (::lstat(local(d).c_str(), &st) == 0) break;
    missing.prepend(d);
    const QString up = QFileInfo(d).absolutePath();
    // The filesystem root is its own parent, which ends the walk.
    if (up == d) break;
    d = up;
  }
  return missing;
}

void RecordFolders(FileList& list, const QStringList& folders) {
  for (const QString& d : folders) {
    if (!recordable(d)) continue;
    list.KnowsOutside = true;
    const std::string p = local(QDir::cleanPath(d));
    if (std::find(list.OutsideFolders.begin(), list.OutsideFolders.end(), p) == list.OutsideFolders.end())
      list.OutsideFolders.push_back(p);
  }
}

bool WriteOutside(const OutsidePlan& plan, FileList& list, QString* reason) {
  auto fail = [&](int err) {
    if (reason) *reason = frenchReasonForErrno(err, true);
    return false;
  };
  const QString path = QDir::cleanPath(plan.Path);
  const QString folder = QFileInfo(path).absolutePath();
  const QStringList made = MissingFolders(folder);
  std::error_code ec;
  fs::create_directories(local(folder), ec);
  RecordFolders(list, made); // even on failure: what was made goes again
  if (ec) return fail(ec.value());
  if (!plan.LinkTarget.isEmpty()) {
    // A link can only be swapped in place: the old one goes first.
    struct stat st {};
    // An existing entry at the path is unlinked first, since symlink fails on an existing path.
    if (::lstat(local(path).c_str(), &st) == 0 && ::unlink(local(path).c_str()) != 0) return fail(errno);
    if (::symlink(local(plan.LinkTarget).c_str(), local(path).c_str()) != 0) return fail(errno);
    if (recordable(path)) record(list, {local(path), {}, local(plan.LinkTarget)});
    return true;
  }
  try {
    // A file of the user's that was accepted for replacement may be a link:
    // the link itself is replaced, never what it points at.
    struct stat st {};
    if (::lstat(local(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(local(path).c_str()) != 0)
      return fail(errno);
    writeFileReplacing(fs::path(local(path)),
                       std::span(reinterpret_cast<const uint8_t*>(plan.Content.constData()), size_t(plan.Content.size())));
  } catch (const fs::filesystem_error& e) {
    return fail(e.code().value());
  }
  // The sum is taken from what landed on disk, which asRecorded later compares.
  if (recordable(path)) record(list, {local(path), FileSha256(path), {}});
  return true;
}

QStringList RemoveOutsideFiles(const FileList& list, const QStringList& roots, QStringList* changed) {
  QStringList removed;
  for (const OutsideFile& f : list.Outside) {
    const QString path = QString::fromStdString(f.Path);
    // Records outside the given roots are never touched.
    if (!under(path, roots)) continue;
    struct stat st {};
    if (::lstat(f.Path.c_str(), &st) != 0) continue;
    // A file changed since it was written, or turned into a link, is reported and kept.
    if (!asRecorded(f)) {
      if (changed) *changed << path;
      continue;
    }
    if (::unlink(f.Path.c_str()) == 0) removed << path;
  }
  return removed;
}

QStringList RemoveOutsideFolders(const FileList& list) {
  QStringList removed;
  // Deepest first; only empty folders go, so a damaged list costs nothing.
  std::set<std::string, std::greater<>> folders(list.OutsideFolders.begin(), list.OutsideFolders.end());
  for (const std::string& d : folders) {
    struct stat st {};
    // rmdir fails on a non-empty folder, so folders still in use stay.
    if (::lstat(d.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::rmdir(d.c_str()) == 0)
      removed << QString::fromStdString(d);
  }
  return removed;
}
