/*
 * Takes a non-blocking flock on a file in the data folder and writes the process number into it.
 * The lock decides who owns the folder; the number only serves the message a refused copy shows.
 * The returned object must keep the descriptor open, since closing it lets go of the lock.
 */
#include "runtime/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "runtime/platform/RegularFile.h"

namespace rt {
namespace {

// The holder's process number as its file gives it, or the empty text.
std::string HolderOf(const std::filesystem::path& path) {
  std::string text = ReadRegularFile(path, 64).value_or("");
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // Anything but digits gives the empty text, and the message then names no process. A holder that
  // has not written its number yet reads as empty too.
  for (char c : text) {
    if (c < '0' || c > '9') return "";
  }
  return text;
}

}  // namespace

std::optional<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder,
                                                      std::string& refusal) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::filesystem::path path = folder / kFileName;
  // Opened without O_TRUNC, because the file may still carry another holder's number.
  FileDescriptor file = OpenRegularFile(path, O_RDWR | O_CREAT);
  if (!file.valid()) {
    refusal = "cannot use " + path.string() + " (" + std::strerror(errno) +
              "); remove it if it is not a file";
    return std::nullopt;
  }
  while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      const std::string holder = HolderOf(path);
      refusal = "Vandrelle is already running with the data folder " + folder.string() +
                (holder.empty() ? "" : " (process " + holder + ")") +
                ". Close it first: a second copy would write over its progress.";
    } else {
      refusal = "cannot lock " + path.string() + " (" + std::strerror(errno) + ")";
    }
    return std::nullopt;
  }
  // Only the holder writes the file, and only its own number.
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Emptied first, or a shorter number would leave old digits behind it: "99" over "12345" would
  // keep a "45" line. A failure here does not give up the lock.
  if (::ftruncate(file.get(), 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(file.get(), pid.data(), pid.size(), 0);
  }
  return DataFolderLock(path, std::move(file));
}

}  // namespace rt
