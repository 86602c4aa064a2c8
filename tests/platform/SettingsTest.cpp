/*
 * Loads settings from two JSON files, defaults and a user's overrides, and checks what survives
 * the merge. A user value replaces a default only when both have the same type, and an unusable
 * user file leaves the defaults in force. The getters answer with a fallback for names that are
 * absent or hold another type.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TemporaryDirectory.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/Settings.h"
#include "support/OddFiles.h"

namespace rt {
namespace {

struct SettingsFixture : ::testing::Test {
  TemporaryDirectory dir;
  DebugLog log;
  // Built from dir, which therefore has to stay declared above it.
  std::filesystem::path defaults = dir.path() / "defaults.json";
  std::filesystem::path overrides = dir.path() / "user.json";
  void SetUp() override {
    // The unnamed stream closes at the end of the statement, so the text is written out before
    // Load opens the file.
    std::ofstream(defaults) << R"({"gameTitle": "Vandrelle", "frameRate": 24,
                                   "table": [1, 2, 3], "address": ""})";
  }
};

TEST_F(SettingsFixture, UserFileOverridesMembersOfTheSameType) {
  std::ofstream(overrides) << R"({"frameRate": 30.5, "address": "http://127.0.0.1:8080",
                                  "gameTitle": 7, "table": "no", "extra": true})";
  const Settings s = Settings::Load(defaults, overrides, log);
  EXPECT_EQ(s.getNumber("frameRate"), 30.5);
  EXPECT_EQ(s.getString("address"), "http://127.0.0.1:8080");
  EXPECT_EQ(s.getString("gameTitle"), "Vandrelle") << "a number cannot replace a text";
  EXPECT_EQ(s.getIntList("table"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s.getString("missing", "fallback"), "fallback");
  EXPECT_EQ(s.getNumber("gameTitle", -1), -1);
}

TEST_F(SettingsFixture, SwitchesAreTrueOrFalseAndNothingElse) {
  std::ofstream(defaults) << R"({"vsync": true, "interpolation": true, "frameRate": 24})";
  std::ofstream(overrides) << R"({"vsync": false, "interpolation": "no"})";
  const Settings s = Settings::Load(defaults, overrides, log);
  // The fallback is the opposite of the expected value here and on the next line, so neither can
  // pass by way of the fallback.
  EXPECT_FALSE(s.getBool("vsync", true));
  EXPECT_TRUE(s.getBool("interpolation", false)) << "a text cannot replace a switch";
  EXPECT_TRUE(s.getBool("frameRate", true)) << "a number is no switch";
  EXPECT_FALSE(s.getBool("missing"));
}

TEST_F(SettingsFixture, StrangeUserFilesAreIgnored) {
  // The cases fail in different ways: no JSON, valid JSON that is no object, nesting 5000 deep
  // that could exhaust the stack of a recursive parser, and raw bytes. The last needs its explicit
  // length because its first byte is zero.
  for (const std::string& bad : {std::string("not json at all"), std::string("[1, 2]"),
                                 std::string(5000, '['), std::string("\x00\xff\xfe", 3)}) {
    std::ofstream(overrides, std::ios::binary) << bad;
    const Settings s = Settings::Load(defaults, overrides, log);
    EXPECT_EQ(s.getNumber("frameRate"), 24);
    EXPECT_EQ(s.getString("gameTitle"), "Vandrelle");
  }
  EXPECT_FALSE(log.recentLines().empty()) << "each refusal leaves a debug-log line";
  // With no defaults file and an empty override path Load still returns, and getNumber answers
  // with its fallback.
  const Settings none = Settings::Load(dir.path() / "absent.json", {}, log);
  EXPECT_EQ(none.getNumber("frameRate", 24), 24);
}

// The user's settings file is refused when it is not a regular file: never waited on as a FIFO,
// never read through a link.
TEST_F(SettingsFixture, AUserFileThatIsNotAFileIsRefused) {
  for (const testsupport::OddFile odd : testsupport::AllOddFiles()) {
    SCOPED_TRACE(testsupport::Describe(odd));
    // A new directory for each kind, so that no earlier odd file occupies the name.
    TemporaryDirectory config;
    const auto file = config.path() / "settings.json";
    testsupport::MakeOddFile(odd, file, dir.path() / "elsewhere.json", R"({"frameRate": 60})");
    Settings loaded;
    ASSERT_TRUE(testsupport::FinishesWithoutWaiting(
        [&] { loaded = Settings::Load(defaults, file, log); }, file));
    // A result of 60 would show that the content behind the odd file had been used.
    EXPECT_EQ(loaded.getNumber("frameRate"), 24);
  }
}

}  // namespace
}  // namespace rt
