/*
 * Reads a zip payload held in memory through libzip and extracts it under an installation folder.
 * The constructor walks the archive once and fills entries_, turning backslashes into slashes and
 * taking each entry's type and permission bits from its Unix attributes. The other methods index
 * that list and reopen entries by the same index in za_. ExtractAll checks every name with
 * FindUnsafeEntry before creating anything, then writes entry by entry while a Rollback collects
 * each folder and new file it made, removing them in reverse unless the run finishes. After Close,
 * ReadEntry and ExtractAll raise and SameContent answers false.
 */
#include "PayloadArchive.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

// A null name becomes empty, which IsSafeEntryName then rejects.
std::string normalised(const char* raw) {
  std::string name = raw ? raw : "";
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// Splits on "/" and drops empty and "." pieces, so "a//./b/" yields "a" and "b"; ".." is kept so
// that IsSafeEntryName can reject it. The loop runs while start <= size so the piece after the
// last slash is still examined.
std::vector<std::string> components(const std::string& name) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

// Out-of-space, quota and file-size errors become DiskFull so the caller can tell them from other
// write failures; the errno is kept either way.
InstallError writeError(int err, const fs::path& path) {
  if (err == ENOSPC || err == EDQUOT || err == EFBIG)
    return InstallError(InstallError::DiskFull, path.string(), "disk full", err);
  return InstallError(InstallError::CannotWrite, path.string(), "cannot write", err);
}

// Undoes an extraction: files first, then the folders it made, deepest last
// created first.
struct Rollback {
  // Paths in creation order, a parent always before anything inside it, so walking backwards
  // empties folders before removing them.
  std::vector<fs::path> created;
  bool committed = false;
  ~Rollback() {
    if (committed) return;
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
      std::error_code ec;
      fs::remove(*it, ec); // a folder the user filled meanwhile stays
    }
  }
};

// Makes `dir` (below `base`) and the levels above it that are missing,
// refusing to go through anything that is not a real folder.
void makeFolders(const fs::path& base, const std::vector<std::string>& parts, size_t count,
                 Rollback& rb) {
  // count is parts.size() for a folder entry and one less for a file, so only the folders above a
  // file are made here.
  fs::path dir = base;
  for (size_t i = 0; i < count; ++i) {
    dir /= parts[i];
    struct stat st {};
    // lstat rather than stat: a symbolic link to a folder counts as in the way, so no write passes
    // through a link out of base.
    if (::lstat(dir.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode))
        throw InstallError(InstallError::InTheWay, dir.string(), "not a folder");
      continue;
    }
    // Only folders this loop really made are recorded, so the rollback never removes one that was
    // already there.
    if (::mkdir(dir.c_str(), 0755) != 0) throw writeError(errno, dir);
    rb.created.push_back(dir);
  }
}

} // namespace

bool IsSafeEntryName(const std::string& raw) {
  const std::string name = normalised(raw.c_str());
  // Rejects absolute names such as "/etc/x", and "\etc\x" once normalised.
  if (name.empty() || name.front() == '/') return false;
  // "C:foo" is refused even without a separator after the colon.
  if (name.size() >= 2 && name[1] == ':') return false; // a drive letter
  if (name.find('\0') != std::string::npos) return false;
  const auto parts = components(name);
  if (parts.empty()) return false;
  for (const auto& p : parts)
    if (p == "..") return false;
  return true;
}

PayloadArchive::PayloadArchive(std::span<const uint8_t> bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // Freeing flag 0 means libzip never frees the buffer, which is why the bytes must outlive the
  // archive.
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!src) {
    zip_error_fini(&error);
    throw InstallError(InstallError::CorruptArchive, {}, "cannot read the archive");
  }
  // On success the archive owns src; it is freed here only on failure.
  za_ = zip_open_from_source(src, ZIP_RDONLY, &error);
  if (!za_) {
    zip_source_free(src);
    zip_error_fini(&error);
    throw InstallError(InstallError::CorruptArchive, {}, "not a zip archive");
  }
  zip_error_fini(&error);
  const zip_int64_t n = zip_get_num_entries(za_, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za_, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
      // Closed before throwing because the destructor does not run when the constructor throws.
      Close();
      throw InstallError(InstallError::CorruptArchive, {}, "unreadable entry");
    }
    PayloadEntry e;
    e.Name = normalised(st.name);
    // A size libzip does not report counts as 0; ReadEntry and ExtractAll then refuse any bytes
    // such an entry yields.
    e.Size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    e.IsDir = !e.Name.empty() && e.Name.back() == '/';
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za_, i, 0, &opsys, &attributes) == 0 &&
        opsys == ZIP_OPSYS_UNIX) {
      // Unix entries keep st_mode in the upper 16 bits: attributes 0x81ED0000 give mode 0100755, a
      // regular file with Mode 0755.
      const uint32_t mode = attributes >> 16;
      e.IsSymlink = (mode & S_IFMT) == S_IFLNK;
      if ((mode & S_IFMT) == S_IFDIR) e.IsDir = true;
      e.Mode = mode & 07777;
    }
    entries_.push_back(std::move(e));
  }
}

PayloadArchive::~PayloadArchive() {
  Close();
}

void PayloadArchive::Close() {
  // Setting za_ to null makes a second Close, and the destructor after an explicit one, harmless.
  if (za_) zip_discard(za_);
  za_ = nullptr;
}

uint64_t PayloadArchive::TotalSize() const {
  uint64_t total = 0;
  for (const auto& e : entries_)
    total += e.Size;
  return total;
}

std::string PayloadArchive::FindUnsafeEntry() const {
  for (const auto& e : entries_)
    if (e.IsSymlink || !IsSafeEntryName(e.Name)) return e.Name.empty() ? "?" : e.Name;
  return {};
}

std::vector<uint8_t> PayloadArchive::ReadEntry(size_t index, uint64_t limit) const {
  // The limit is checked against the declared size before the buffer is allocated, so an entry
  // claiming a huge size allocates nothing.
  if (!za_ || index >= entries_.size() || entries_[index].Size > limit)
    throw InstallError(InstallError::CorruptArchive, index < entries_.size() ? entries_[index].Name : std::string(),
                       "entry unreadable or too large");
  std::vector<uint8_t> bytes(size_t(entries_[index].Size));
  zip_file_t* zf = zip_fopen_index(za_, index, 0);
  const zip_int64_t n = zf ? zip_fread(zf, bytes.data(), bytes.size()) : -1;
  uint8_t extra = 0;
  // A size the directory understated would leave bytes unread.
  const bool whole = n == zip_int64_t(bytes.size()) && zip_fread(zf, &extra, 1) == 0;
  if (zf) zip_fclose(zf);
  if (!whole) throw InstallError(InstallError::CorruptArchive, entries_[index].Name, "entry unreadable");
  return bytes;
}

bool PayloadArchive::SameContent(size_t index, const fs::path& file) const {
  if (!za_ || index >= entries_.size()) return false;
  struct stat st {};
  // Answered without opening anything: a link, a non-regular file or a different size gives false
  // at once.
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) != entries_[index].Size)
    return false;
  // O_NOFOLLOW keeps a link put there after the lstat from being followed.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  zip_file_t* zf = zip_fopen_index(za_, index, 0);
  bool same = zf != nullptr;
  std::vector<char> a(64 * 1024), b(64 * 1024);
  while (same) {
    // Each chunk of n bytes from the entry is matched by reading exactly n bytes from the file,
    // looping over short reads.
    const zip_int64_t n = zip_fread(zf, a.data(), a.size());
    if (n <= 0) {
      same = n == 0 && ::read(fd, b.data(), 1) == 0;
      break;
    }
    for (zip_int64_t got = 0; same && got < n;) {
      const ssize_t r = ::read(fd, b.data() + got, size_t(n - got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) same = false;
      else got += r;
    }
    same = same && std::memcmp(a.data(), b.data(), size_t(n)) == 0;
  }
  // A failing close reports a checksum mismatch, so equal bytes from a damaged entry still answer
  // false.
  if (zf && zip_fclose(zf) != 0) same = false;
  ::close(fd);
  return same;
}

std::vector<std::string> PayloadArchive::ExtractAll(const fs::path& base,
                                                    const std::function<void(int)>& progress,
                                                    std::vector<std::string>* createdFolders) {
  if (!za_) throw InstallError(InstallError::CorruptArchive, {}, "archive closed");
  // Every name is judged before the first byte is written.
  if (const std::string bad = FindUnsafeEntry(); !bad.empty())
    throw InstallError(InstallError::UnsafeEntry, bad, "entry leaves the folder");

  Rollback rb;
  std::error_code ec;
  // The base folder and the levels above it that are missing.
  {
    std::vector<fs::path> missing;
    // Walks up until an existing level: for /a/b/c with only /a present it collects /a/b/c and
    // /a/b; the root test stops the walk at "/".
    for (fs::path p = base; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
      missing.push_back(p);
      if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      if (::mkdir(it->c_str(), 0755) != 0 && errno != EEXIST) throw writeError(errno, *it);
      rb.created.push_back(*it);
    }
  }
  if (!fs::is_directory(base, ec))
    throw InstallError(InstallError::CannotWrite, base.string(), "not a folder");
  // Write access is checked before anything is written, so a read-only folder fails here with its
  // errno.
  if (::access(base.c_str(), W_OK) != 0) throw writeError(errno, base);

  const uint64_t total = TotalSize();
  const fs::space_info space = fs::space(base, ec);
  // When the space query fails the check is skipped and a full disk surfaces later through
  // writeError.
  if (!ec && space.available < total)
    throw InstallError(InstallError::DiskFull, base.string(), "not enough space");

  std::vector<std::string> written;
  uint64_t done = 0;
  int lastPercent = -1;
  auto report = [&] {
    // An empty payload reports 100 at once; with total 300 and done 100 it reports 33, and the
    // same percentage is never sent twice in a row.
    const int percent =
        total == 0 ? 100 : static_cast<int>(std::lround(100.0 * double(done) / double(total)));
    if (percent != lastPercent && progress) progress(percent);
    lastPercent = percent;
  };
  report();

  std::vector<char> buffer(64 * 1024);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const PayloadEntry& e = entries_[i];
    const auto parts = components(e.Name);
    if (e.IsDir) {
      makeFolders(base, parts, parts.size(), rb);
      continue;
    }
    makeFolders(base, parts, parts.size() - 1, rb);
    fs::path target = base;
    for (const auto& p : parts)
      target /= p;

    struct stat st {};
    // An existing regular file is overwritten in place; a link, folder or device there raises
    // InTheWay.
    const bool existed = ::lstat(target.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode))
      throw InstallError(InstallError::InTheWay, target.string(), "not a regular file");
    // Owner read and write are always added and write is never given to group or others: Mode 0777
    // gives 0755, 0444 gives 0644, no recorded mode gives 0644.
    mode_t mode = e.Mode ? (e.Mode & 0755) | 0600 : 0644;
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) throw writeError(errno, target);
    // Only a file this call created goes to the rollback, so an overwritten one is not deleted on
    // failure.
    if (!existed) rb.created.push_back(target);
    // Closes the descriptor on any throw below; the paths that close it themselves set fd to -1
    // first.
    struct Closer {
      int fd;
      ~Closer() {
        if (fd >= 0) ::close(fd);
      }
    } closer{fd};

    zip_file_t* zf = zip_fopen_index(za_, i, 0);
    if (!zf) throw InstallError(InstallError::CorruptArchive, e.Name, "cannot open the entry");
    uint64_t got = 0;
    for (;;) {
      const zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
      if (n < 0) {
        zip_fclose(zf);
        throw InstallError(InstallError::CorruptArchive, e.Name, "corrupt entry");
      }
      if (n == 0) break;
      got += uint64_t(n);
      // Stops an entry yielding more than its declared size, which the space check and progress
      // relied on.
      if (got > e.Size) {
        zip_fclose(zf);
        throw InstallError(InstallError::CorruptArchive, e.Name, "entry larger than declared");
      }
      for (zip_int64_t off = 0; off < n;) {
        const ssize_t w = ::write(fd, buffer.data() + off, size_t(n - off));
        if (w < 0) {
          if (errno == EINTR) continue;
          const int err = errno;
          zip_fclose(zf);
          throw writeError(err, target);
        }
        off += w;
      }
      done += uint64_t(n);
      report();
    }
    // zip_fclose reports a checksum that does not match.
    if (zip_fclose(zf) != 0)
      throw InstallError(InstallError::CorruptArchive, e.Name, "corrupt entry");
    // fchmod sets the mode exactly: the one given to open was filtered by the umask, and an
    // existing file keeps its old mode.
    if (::fchmod(fd, mode) != 0) { /* the umask's choice stands */
    }
    // close can report a delayed write error such as a full disk, so its result is checked.
    if (::close(fd) != 0) {
      closer.fd = -1;
      throw writeError(errno, target);
    }
    closer.fd = -1;
    written.push_back(target.lexically_relative(base).generic_string());
  }
  // Folder entries add nothing to done, so the final report is forced to 100.
  done = total;
  report();
  rb.committed = true;
  if (createdFolders)
    for (const fs::path& p : rb.created) {
      const std::string rel = p.lexically_relative(base).generic_string();
      // Keeps only folders below base: base gives ".", levels above it start with "..", and
      // created files fail the folder test.
      if (!rel.empty() && rel != "." && rel.compare(0, 2, "..") != 0 && fs::is_directory(fs::symlink_status(p, ec)))
        createdFolders->push_back(rel);
    }
  return written;
}
