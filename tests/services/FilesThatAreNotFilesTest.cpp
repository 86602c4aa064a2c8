/*
 * Puts each kind of odd file from AllOddFiles where a service expects its own data file, then
 * checks that the service neither hangs nor touches what a link points to. The tracker gives up
 * the write, while the leaderboard goes on taking scores. Both tests run once for each kind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "services/JsonLinesFile.h"
#include "services/SqliteLeaderboard.h"
#include "support/OddFiles.h"
#include "support/TestRuntime.h"

namespace services {
namespace {

using testsupport::OddFile;

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FilesThatAreNotFilesTest : public ::testing::TestWithParam<OddFile> {
 protected:
  [[nodiscard]] std::filesystem::path inData(const char* name) const {
    return env.stores.directory() / name;
  }
  testsupport::TestRuntime env;
  testsupport::TestRuntime::TemporaryFolder elsewhereFolder;
  // Built from elsewhereFolder, so it has to stay declared after it: members are initialized in
  // order of declaration.
  std::filesystem::path elsewhere = elsewhereFolder.path() / "someone-elses.txt";
};

// A tracker's log is refused, never waited on and never written through a link.
TEST_P(FilesThatAreNotFilesTest, ATrackerLogIsRefused) {
  const auto log = inData("audience.log");
  testsupport::MakeOddFile(GetParam(), log, elsewhere, "private\n");
  // Starts as true, so that the false expected below can only come from append having returned it.
  bool written = true;
  EXPECT_TRUE(testsupport::FinishesWithoutWaiting(
      [&] {
        written = JsonLinesFile(log).append({{"report", "played"}});
      },
      log));
  EXPECT_FALSE(written);
  // Only a link to a file has a target whose text could have been changed.
  if (GetParam() == OddFile::LinkToFile) {
    EXPECT_EQ(FileText(elsewhere), "private\n");
  }
}

// The leaderboard's file is looked at before SQLite opens it: the board never waits on a FIFO,
// never opens a file through a link, and still takes scores.
TEST_P(FilesThatAreNotFilesTest, TheLeaderboardsFileIsRefusedAndTheBoardStillWorks) {
  const auto file = inData("leaderboard.sqlite3");
  testsupport::MakeOddFile(GetParam(), file, elsewhere, "not yours");
  std::unique_ptr<SqliteLeaderboard> board;
  // An assertion, because the lines below use board, which stays null if the constructor never
  // finishes.
  ASSERT_TRUE(testsupport::FinishesWithoutWaiting(
      [&] { board = std::make_unique<SqliteLeaderboard>(file); }, file));
  ASSERT_TRUE(board->submit("0123456789abcdef", "Kiri", 5).has_value());
  EXPECT_EQ(board->top("0123456789abcdef").size(), 1u);
  if (GetParam() == OddFile::LinkToFile) {
    EXPECT_EQ(FileText(elsewhere), "not yours");
  }
}

INSTANTIATE_TEST_SUITE_P(Odd, FilesThatAreNotFilesTest,
                         ::testing::ValuesIn(testsupport::AllOddFiles()),
                         [](const ::testing::TestParamInfo<OddFile>& param) {
                           // GoogleTest takes only letters, digits and underscores in a
                           // parameter's name, so the spaces of the description are replaced.
                           std::string name = testsupport::Describe(param.param);
                           for (char& c : name) {
                             if (c == ' ') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace services
