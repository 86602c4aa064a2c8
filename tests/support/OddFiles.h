#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Things that can sit under a file's name in the data or config folder and are not a file the
// game may use: a FIFO (opening it for reading or writing would wait for ever), a symbolic link
// to a file elsewhere (which must not be read or written through) and a folder.
enum class OddFile { Fifo, LinkToFile, Folder };

inline const std::vector<OddFile>& AllOddFiles() {
  static const std::vector<OddFile> all = {OddFile::Fifo, OddFile::LinkToFile, OddFile::Folder};
  return all;
}

inline const char* Describe(OddFile odd) {
  switch (odd) {
    case OddFile::Fifo:
      return "a FIFO";
    case OddFile::LinkToFile:
      return "a link to a file elsewhere";
    case OddFile::Folder:
      return "a folder";
  }
  return "?";
}

// Puts the odd thing at `path`; a link points at `elsewhere`, made with `elsewhereText`.
inline void MakeOddFile(OddFile odd, const std::filesystem::path& path,
                        const std::filesystem::path& elsewhere, const std::string& elsewhereText) {
  switch (odd) {
    case OddFile::Fifo:
      ::mkfifo(path.c_str(), 0600);
      break;
    case OddFile::LinkToFile:
      std::ofstream(elsewhere, std::ios::binary) << elsewhereText;
      std::filesystem::create_symlink(elsewhere, path);
      break;
    case OddFile::Folder:
      std::filesystem::create_directory(path);
      break;
  }
}

// Runs `work` and tells whether it finished within a few seconds. When it did not (it waits on a
// FIFO at `fifo`), the FIFO is opened from here to let it go, so that the test can fail cleanly.
inline bool FinishesWithoutWaiting(const std::function<void()>& work,
                                   const std::filesystem::path& fifo) {
  auto done = std::async(std::launch::async, work);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
    done.get();
    return true;
  }
  const int release = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  done.wait();
  if (release >= 0) ::close(release);
  return false;
}

}  // namespace testsupport
