#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "ScenarioSupport.h"

namespace scenario {
namespace {

// Every file of the folder with its size, change time and contents.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat info {};
    ::lstat(entry.path().c_str(), &info);
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().string()] =
        std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
        std::to_string(info.st_mtim.tv_nsec) + " " +
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// A second copy on a data folder that a running game holds says so and quits, and leaves every
// file of the folder as it was.
TEST(SecondCopy, QuitsWithAMessageAndWritesNothing) {
  DataDir dir;
  const std::string common = std::string(VANDRELLE_BINARY) + " --data-dir " + dir.path.string() +
                             " --assets " VANDRELLE_TEST_ASSETS_DIR;
  // The first copy waits for commands, holding the folder, until its input closes.
  FILE* first = ::popen((common + " --control >/dev/null 2>&1").c_str(), "w");
  ASSERT_NE(first, nullptr);
  std::fputs("step 30\n", first);
  std::fflush(first);
  for (int i = 0; i < 200 && !fs::exists(dir.path / "playerData.json"); ++i) {
    ::usleep(50000);
  }
  ASSERT_TRUE(fs::exists(dir.path / "playerData.json")) << "the first copy started";
  const auto before = Snapshot(dir.path);

  for (const char* mode : {"--headless --frames 30", "--control"}) {
    SCOPED_TRACE(mode);
    const fs::path out = dir.path.parent_path() / (dir.path.filename().string() + "-second.txt");
    const int status =
        std::system((common + " " + mode + " </dev/null >" + out.string() + " 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    std::ifstream in(out);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(out);
    EXPECT_NE(said.find("already running"), std::string::npos) << said;
    EXPECT_NE(said.find(dir.path.string()), std::string::npos) << said;
    EXPECT_EQ(Snapshot(dir.path), before);
  }

  std::fputs("quit\n", first);
  EXPECT_EQ(::pclose(first), 0);
  // Once the first copy is gone the folder is free again.
  const int again = std::system((common + " --headless --frames 2 >/dev/null 2>&1").c_str());
  EXPECT_EQ(WEXITSTATUS(again), 0);
}

}  // namespace
}  // namespace scenario
