/*
 * Hands each call straight to the system without retrying, so callers handle EINTR and short
 * writes themselves. System() gives every caller the same object, which holds no state.
 */
#include "runtime/platform/FileCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace rt {
namespace {

class SystemFileCalls final : public FileCalls {
 public:
  // The leading :: reaches the POSIX function; a bare open would name this method.
  int open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
  ssize_t write(int fd, const void* bytes, std::size_t count) override {
    return ::write(fd, bytes, count);
  }
  int fsync(int fd) override { return ::fsync(fd); }
  int rename(const char* from, const char* to) override { return std::rename(from, to); }
  int link(const char* from, const char* to) override { return ::link(from, to); }
};

}  // namespace

FileCalls& FileCalls::System() {
  static SystemFileCalls calls;
  return calls;
}

}  // namespace rt
