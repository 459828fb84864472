#include "HKStreamCol.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint8_t kMagic[8] = {1, 2, 3, 4, 5, 6, 7, 8};
// Documents are small and compress well; a file larger than the largest
// image a document may declare is not one of ours.
constexpr size_t kFileLimit = lh5::MaxDeclaredSize + 1024 * 1024;

int compareNoCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// Reads the inner image; every length is checked against what remains.
class Reader {
public:
  explicit Reader(std::span<const uint8_t> s) : s_(s) {}
  bool take(size_t n, std::span<const uint8_t>& out) {
    if (n > s_.size() - pos_) return false;
    out = s_.subspan(pos_, n);
    pos_ += n;
    return true;
  }
  std::span<const uint8_t> rest() {
    const auto all = s_.subspan(pos_);
    pos_ = s_.size();
    return all;
  }
  bool u16(uint32_t& v) {
    std::span<const uint8_t> b;
    if (!take(2, b)) return false;
    v = b[0] | (b[1] << 8);
    return true;
  }
  bool i32(int32_t& v) {
    std::span<const uint8_t> b;
    if (!take(4, b)) return false;
    v = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                             (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
    return true;
  }

private:
  std::span<const uint8_t> s_;
  size_t pos_ = 0;
};

} // namespace

void TCustomHKStreams::AddStream(const std::string& name, std::span<const uint8_t> source) {
  if (name.empty()) return;
  auto it = std::lower_bound(Streams_.begin(), Streams_.end(), name,
                             [](const Entry& e, const std::string& n) { return compareNoCase(e.Name, n) < 0; });
  if (it != Streams_.end() && compareNoCase(it->Name, name) == 0) return;
  Streams_.insert(it, Entry{name, std::vector<uint8_t>(source.begin(), source.end())});
}

const TCustomHKStreams::Entry* TCustomHKStreams::find(const std::string& name) const {
  auto it = std::lower_bound(Streams_.begin(), Streams_.end(), name,
                             [](const Entry& e, const std::string& n) { return compareNoCase(e.Name, n) < 0; });
  return it == Streams_.end() || compareNoCase(it->Name, name) != 0 ? nullptr : &*it;
}

bool TCustomHKStreams::GetStream(const std::string& name, std::vector<uint8_t>& target) const {
  const Entry* e = find(name);
  if (!e) return false;
  target.insert(target.end(), e->Data.begin(), e->Data.end());
  return true;
}

std::span<const uint8_t> TCustomHKStreams::StreamData(const std::string& name) const {
  const Entry* e = find(name);
  return e ? std::span<const uint8_t>(e->Data) : std::span<const uint8_t>();
}

bool THKStreams::GetStreamAt(int index, std::vector<uint8_t>& target) const {
  if (index < 0 || static_cast<size_t>(index) >= Streams().size()) return false;
  const auto& d = Streams()[static_cast<size_t>(index)].Data;
  target.insert(target.end(), d.begin(), d.end());
  return true;
}

void TCustomHKStreams::corrupt() {
  if (OnCorrupt) OnCorrupt(*this);
  throw ECorruptFile("File is corrupt.");
}

std::vector<uint8_t> TCustomHKStreams::SaveToBytes() const {
  // The method of encryption is not one the documents use; rather than
  // write a file that claims it and cannot be read, refuse.
  if (Encrypted && !Key.empty()) throw std::runtime_error("encrypted containers are not supported");
  std::vector<uint8_t> inner(std::begin(kMagic), std::end(kMagic));
  putU32(inner, static_cast<uint32_t>(Streams_.size()));
  for (const auto& e : Streams_) {
    if (e.Name.size() > 0xFFFF || e.Data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
      throw std::length_error("stream too large for the container");
    inner.push_back(static_cast<uint8_t>(e.Name.size()));
    inner.push_back(static_cast<uint8_t>(e.Name.size() >> 8));
    inner.insert(inner.end(), e.Name.begin(), e.Name.end());
    putU32(inner, static_cast<uint32_t>(e.Data.size()));
    inner.insert(inner.end(), e.Data.begin(), e.Data.end());
  }
  std::vector<uint8_t> file;
  file.reserve(inner.size() + 2);
  file.push_back(static_cast<uint8_t>(Compressed ? '&' : ' '));
  file.push_back(static_cast<uint8_t>(' '));
  if (Compressed) lh5::Compress(inner, file);
  else file.insert(file.end(), inner.begin(), inner.end());
  return file;
}

void TCustomHKStreams::LoadFromBytes(std::span<const uint8_t> file) {
  if (file.size() < 2) corrupt();
  const bool compressed = file[0] == '&';
  // Encrypted bodies are refused: no document of ours is written that way.
  if (file[1] == '*') corrupt();
  const auto body = file.subspan(2);
  std::vector<uint8_t> expanded;
  std::span<const uint8_t> inner = body;
  bool whole = true;
  if (compressed) {
    try {
      whole = lh5::Decompress(body, expanded);
    } catch (const ECorruptFile&) {
      corrupt();
    }
    inner = expanded;
  }
  if (inner.size() < sizeof kMagic || !std::equal(std::begin(kMagic), std::end(kMagic), inner.begin())) corrupt();

  Reader r(inner.subspan(sizeof kMagic));
  int32_t count = 0;
  if (!r.i32(count) || count < 0) {
    if (whole) corrupt();
    count = 0;
  }
  std::vector<Entry> entries;
  // The count is not trusted: every entry must be present in full, so a
  // huge count ends at the end of the data. A cut compressed stream keeps
  // the entries it holds and the part of the entry it ends in.
  for (int32_t i = 0; i < count; ++i) {
    uint32_t nameLen = 0;
    std::span<const uint8_t> name, data;
    int32_t size = 0;
    if (!r.u16(nameLen) || !r.take(nameLen, name) || !r.i32(size) || size < 0) {
      if (whole) corrupt();
      break;
    }
    if (!r.take(static_cast<size_t>(size), data)) {
      if (whole) corrupt();
      data = r.rest();
      i = count;
    }
    entries.push_back(Entry{std::string(name.begin(), name.end()), std::vector<uint8_t>(data.begin(), data.end())});
  }
  // The decompressed bytes were copied once, into the entries; they are
  // moved, not copied again, into the sorted list (the first of two names
  // equal without regard to case is kept, as AddStream does).
  expanded = {};
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return compareNoCase(a.Name, b.Name) < 0; });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const Entry& a, const Entry& b) { return compareNoCase(a.Name, b.Name) == 0; }),
                entries.end());
  std::erase_if(entries, [](const Entry& e) { return e.Name.empty(); });
  Streams_ = std::move(entries);
  PartlyRead = !whole;
  Compressed = compressed;
  Encrypted = false;
}

void TCustomHKStreams::LoadFromFile(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  try {
    bytes = readWholeFile(path, kFileLimit);
  } catch (const std::length_error&) {
    corrupt();
  }
  LoadFromBytes(bytes);
}

void TCustomHKStreams::SaveToFile(const std::filesystem::path& path) const {
  writeFileReplacing(path, SaveToBytes());
}

std::vector<uint8_t> readWholeFile(const std::filesystem::path& path, size_t limit) {
  auto fail = [&](const char* what, int err) {
    return std::filesystem::filesystem_error(what, path, std::error_code(err, std::generic_category()));
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw fail("cannot open file", errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw fail("cannot read file", errno);
  if (S_ISDIR(st.st_mode)) throw fail("cannot read file", EISDIR);
  if (st.st_size < 0) throw fail("cannot read file", EIO);
  if (static_cast<uint64_t>(st.st_size) > limit) throw std::length_error("file too large");
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw fail("cannot read file", errno);
    if (n == 0) {
      bytes.resize(done); // the file shrank while it was read
      break;
    }
    done += static_cast<size_t>(n);
  }
  return bytes;
}

void writeFileReplacing(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  static std::atomic<unsigned> serial{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  std::filesystem::path tmp = path;
  tmp += ".~" + std::to_string(stamp) + "-" + std::to_string(serial++) + ".tmp";
  // The system's own error number travels with the failure, so the user is
  // told the real cause (missing folder, no permission, full disk).
  auto fail = [](const char* what, const std::filesystem::path& p, int err) {
    return std::filesystem::filesystem_error(what, p, std::error_code(err, std::generic_category()));
  };
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw fail("cannot create file", path, errno);
  auto discard = [&](int err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail("cannot write file", path, err);
  };
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw discard(n < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(n);
  }
  // Data still in the cache can fail to reach a full disk: make sure it
  // is there before the previous file is replaced.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) throw discard(errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    throw fail("cannot write file", path, err);
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    throw std::filesystem::filesystem_error("cannot replace file", path, ec);
  }
}
