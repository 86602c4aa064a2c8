#pragma once

#include <sys/types.h>

#include <cstddef>

namespace rt {

// The file system calls a store makes to write itself, each as its POSIX namesake (a result of -1
// with errno set on failure). The program uses System(); a test gives a store calls that fail
// on purpose, to see that every failure of a write keeps the old files.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual int open(const char* path, int flags, mode_t mode) = 0;
  virtual ssize_t write(int fd, const void* bytes, std::size_t count) = 0;
  virtual int fsync(int fd) = 0;
  virtual int rename(const char* from, const char* to) = 0;
  virtual int link(const char* from, const char* to) = 0;

  // The real calls.
  [[nodiscard]] static FileCalls& System();
};

}  // namespace rt
