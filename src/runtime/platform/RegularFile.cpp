/*
 * Opens a file first and then judges the opened descriptor with fstat, so replacing the path in
 * between cannot change the answer. ReadRegularFile() builds on OpenRegularFile() and adds a size
 * cap, while IsRegularFileOrAbsent() only inspects the path.
 */
#include "runtime/platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace rt {

FileDescriptor OpenRegularFile(const std::filesystem::path& path, int flags, mode_t mode) {
  // O_NONBLOCK makes a read-only open of a FIFO return at once instead of waiting for a writer, so
  // the type check below is reached.
  FileDescriptor file(
      ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode));
  if (!file.valid()) return file;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return FileDescriptor();
  if (!S_ISREG(info.st_mode)) {
    file.close();
    // Set after close(), which may change errno itself.
    errno = EINVAL;
    return FileDescriptor();
  }
  // Regular files never block; clearing the flag keeps writes whole on every file system.
  const int status = ::fcntl(file.get(), F_GETFL);
  if (status != -1) ::fcntl(file.get(), F_SETFL, status & ~O_NONBLOCK);
  return file;
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path,
                                           std::size_t maxBytes) {
  FileDescriptor file = OpenRegularFile(path, O_RDONLY);
  if (!file.valid()) return std::nullopt;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return std::nullopt;
  // Rejects an oversized file before any of it is read.
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) return std::nullopt;

  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    // The file may grow after fstat; the cap holds for what is actually read.
    if (text.size() + static_cast<std::size_t>(got) > maxBytes) return std::nullopt;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

bool IsRegularFileOrAbsent(const std::filesystem::path& path) {
  struct stat info {};
  // Only ENOENT counts as absent; another failure, such as a denied folder, gives false.
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  return S_ISREG(info.st_mode);
}

}  // namespace rt
