/*
 * Keeps a file under a free, time-stamped name beside it, by moving or copying. Both ways try
 * KeptName() for attempts 1 to 1000: a helper that returns false with errno EEXIST means the name
 * is taken and the next is tried, while any other errno ends the search. The helpers' errno is
 * therefore part of their result. Each success goes through remember(), which lists it until
 * takeNew() empties the list.
 */
#include "runtime/platform/KeptAsideFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/platform/RegularFile.h"

namespace rt {
namespace {

// Enough for a folder where the same file went bad many times in one second.
constexpr int kMaxAttempts = 1000;
// A kept copy is made only of store-sized files.
constexpr std::size_t kMaxCopyBytes = 64u * 1024u * 1024u;

// rename() that refuses to replace what is at `to`. Where the file system cannot say so, a link
// and an unlink do the same for files; a folder is renamed only when nothing is at `to`.
bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  // Only these two errors suggest that the no-replace flag is unsupported; any other, EEXIST
  // included, is the answer for this name.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // link() fails when the name exists, so it cannot replace anything.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  struct stat existing {};
  // lstat() does not follow links, so even a dangling link counts as taken. It leaves no EEXIST
  // behind, so that is set by hand to make the caller try the next name.
  if (::lstat(to.c_str(), &existing) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool WriteNew(const std::filesystem::path& path, std::string_view bytes) {
  FileDescriptor file = OpenRegularFile(path, O_WRONLY | O_CREAT | O_EXCL);
  if (!file.valid()) return false;
  while (!bytes.empty()) {
    const ssize_t put = ::write(file.get(), bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return ::fsync(file.get()) == 0 && file.close();
}

bool CopyWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                          const std::string& bytes) {
  // A hard link shares the contents: the kept name holds the old bytes when the source is later
  // replaced by a rename, but a write into the source in place would change both.
  if (::link(from.c_str(), to.c_str()) == 0) return true;
  if (errno == EEXIST) return false;
  if (WriteNew(to, bytes)) return true;
  const int failure = errno;
  // On EEXIST the file at `to` is somebody else's and must stay; otherwise a half-written copy is
  // removed. The errno is saved because unlink() may change it.
  if (failure != EEXIST) ::unlink(to.c_str());
  errno = failure;
  return false;
}

}  // namespace

std::filesystem::path KeptAsideFiles::KeptName(const std::filesystem::path& file, int attempt) {
  // Read anew for each attempt, so the stamp can move on during a search.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
  std::string name = file.filename().string() + kMarker + stamp;
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return file.parent_path() / name;
}

std::optional<std::filesystem::path> KeptAsideFiles::moveAside(const std::filesystem::path& file) {
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const std::filesystem::path kept = KeptName(file, attempt);
    if (RenameWithoutReplacing(file, kept)) return remember(kept);
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> KeptAsideFiles::copyAside(const std::filesystem::path& file) {
  // Read before any name is tried: this turns away what cannot be read within the limit, and
  // supplies the bytes where linking fails.
  const std::optional<std::string> bytes = ReadRegularFile(file, kMaxCopyBytes);
  if (!bytes) return std::nullopt;
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const std::filesystem::path kept = KeptName(file, attempt);
    if (CopyWithoutReplacing(file, kept, *bytes)) return remember(kept);
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

std::vector<std::filesystem::path> KeptAsideFiles::takeNew() {
  return std::exchange(new_, {});
}

std::optional<std::filesystem::path> KeptAsideFiles::remember(
    std::optional<std::filesystem::path> kept) {
  if (kept) new_.push_back(*kept);
  return kept;
}

}  // namespace rt
