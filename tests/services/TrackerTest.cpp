/*
 * Checks that the two JSON-lines trackers append each report to their file as one JSON object with
 * its type, its arguments in call order and a time. Each test builds its own TestRuntime, calls a
 * tracker, reads the file back through ReadLines and compares the parsed objects. Expected times
 * are the sum of what the test has added to env.clock.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/JsonLinesAudienceTracker.h"
#include "services/JsonLinesEventTracker.h"
#include "support/TestRuntime.h"

namespace services {
namespace {

// A file that cannot be opened gives an empty vector, because the first getline fails. A line that
// is not whole JSON makes parse throw, which fails the calling test, so a half-written report
// cannot pass.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(EventTrackerTest, WritesOneLinePerReportWithTheArgumentsInOrder) {
  testsupport::TestRuntime env;
  const auto file = env.stores.directory() / "events.log";
  JsonLinesEventTracker tracker(file);
  struct Report {
    std::function<void()> call;
    nlohmann::json expected;
  };
  // Two values here are edge cases: 4294967295 is 2^32 - 1 and would come back as -1 from a signed
  // 32-bit field, and the newline in the last text must be escaped, or getline would cut that
  // report in two.
  const std::vector<Report> reports = {
      {[&] { tracker.beginGame(0, "", "state 0"); }, {"beginGame", {0, "", "state 0"}}},
      {[&] { tracker.beginLevel(3, 120, "", "state 1"); }, {"beginLevel", {3, 120, "", "state 1"}}},
      {[&] { tracker.endLevel(150, "", "state 2"); }, {"endLevel", {150, "", "state 2"}}},
      {[&] { tracker.checkpoint(4294967295u, "SUBMIT SCORE", "s"); },
       {"checkpoint", {4294967295u, "SUBMIT SCORE", "s"}}},
      {[&] { tracker.alert(7, "TOGGLE SOUND", "TOGGLE SOUND"); },
       {"alert", {7, "TOGGLE SOUND", "TOGGLE SOUND"}}},
      {[&] { tracker.endGame(0, "", "line\nbreak \"quoted\""); },
       {"endGame", {0, "", "line\nbreak \"quoted\""}}},
  };
  int time = 0;
  for (const Report& report : reports) {
    env.clock.advance(250);
    time += 250;
    report.call();
    const auto lines = ReadLines(file);  // written at once, not at the end of the run
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["type"], report.expected[0]);
    EXPECT_EQ(lines.back()["arguments"], report.expected[1]);
    EXPECT_EQ(lines.back()["time"], time);
  }
  EXPECT_EQ(ReadLines(file).size(), reports.size());
}

TEST(EventTrackerTest, BadTextAndUnwritableFileAreIgnoredQuietly) {
  testsupport::TestRuntime env;
  const auto file = env.stores.directory() / "events.log";
  JsonLinesEventTracker tracker(file);
  // The byte 0xff cannot occur in UTF-8, and nlohmann's dump throws on it by default. The line
  // must still be written and parse; how the bad byte itself is replaced is left open.
  tracker.alert(1, "bad \xff utf-8", "ok");
  const auto lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["arguments"][2], "ok");

  // A folder where the file should be: the report is dropped, nothing throws.
  const auto folder = env.stores.directory() / "taken";
  std::filesystem::create_directories(folder);
  JsonLinesEventTracker blocked(folder);
  EXPECT_NO_THROW(blocked.beginGame(1, "", ""));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(AudienceTrackerTest, WritesOneLinePerReport) {
  testsupport::TestRuntime env;
  const auto file = env.stores.directory() / "audience.log";
  JsonLinesAudienceTracker tracker(file);
  env.clock.advance(40);
  tracker.reportPlayed("pub-1", "game", "Vandrelle", "Vandrelle");
  tracker.reportPlayed("pub-2", "game", "Title", "video");
  const auto lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["type"], "played");
  EXPECT_EQ(lines[0]["arguments"], nlohmann::json({"pub-1", "game", "Vandrelle", "Vandrelle"}));
  EXPECT_EQ(lines[0]["time"], 40);
  EXPECT_EQ(lines[1]["arguments"][0], "pub-2");
}

}  // namespace
}  // namespace services
