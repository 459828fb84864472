#include "BoundedFile.h"

#include "FileErrorText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace relvista {

std::string SizeText(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " Mo";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " ko";
  return std::to_string(bytes) + " octets";
}

namespace {

// Opens without waiting (a FIFO without writer would otherwise block the open
// for ever) and checks what was opened, not what the name showed a moment
// before. Returns the descriptor or -1 with `error` set.
int openRegular(const std::string& path, std::size_t maxBytes, std::string& error) {
  if (path.empty()) {
    error = "Fichier introuvable !";
    return -1;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) error = "Fichier " + path + " introuvable !";
    else error = "Impossible de lire le fichier " + path + " (" + FrenchReasonForErrno(err) + ").";
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    error = "Impossible de lire le fichier " + path + " (" + FrenchReasonForErrno(err) + ").";
    return -1;
  }
  if (S_ISDIR(st.st_mode)) error = path + " est un dossier et non un fichier : il n'est pas lu.";
  else if (!S_ISREG(st.st_mode))
    error = path + " n'est pas un fichier ordinaire (p\xC3\xA9riph\xC3\xA9rique ou tube) : il n'est pas lu.";
  else if (static_cast<unsigned long long>(st.st_size) > maxBytes)
    error = "Fichier " + path + " trop volumineux : plus de " + SizeText(maxBytes) + ", il n'est pas lu.";
  else {
    // Reading a regular file never waits: the flag only mattered for the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
  }
  ::close(fd);
  return -1;
}

} // namespace

bool ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& error) {
  bytes.clear();
  const int fd = openRegular(path, maxBytes, error);
  if (fd < 0) return false;
  struct stat st {};
  ::fstat(fd, &st);
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  // The size seen may grow while the file is read: never past the limit.
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      bytes.clear();
      bytes.shrink_to_fit();
      error = "Impossible de lire le fichier " + path + " (" + FrenchReasonForErrno(err) + ").";
      return false;
    }
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      ::close(fd);
      bytes.clear();
      bytes.shrink_to_fit();
      error = "Fichier " + path + " trop volumineux : plus de " + SizeText(maxBytes) + ", il n'est pas lu.";
      return false;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

std::FILE* OpenBoundedFile(const std::string& path, std::size_t maxBytes, std::string& error) {
  const int fd = openRegular(path, maxBytes, error);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    const int err = errno;
    ::close(fd);
    error = "Impossible de lire le fichier " + path + " (" + FrenchReasonForErrno(err) + ").";
  }
  return f;
}

} // namespace relvista
