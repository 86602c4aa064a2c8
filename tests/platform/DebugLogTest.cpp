/*
 * Checks that DebugLog remembers recent lines whether enabled or not, and copies them to standard
 * error only while enabled.
 */
#include "runtime/platform/DebugLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DebugLogTest, KeepsLinesWhetherOrNotEnabled) {
  rt::DebugLog log;
  EXPECT_FALSE(log.enabled());
  log.write("first");
  log.setEnabled(true);
  testing::internal::CaptureStderr();
  log.write("second");
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.recentLines(), (std::vector<std::string>{"first", "second"}));
  // The line break belongs to the standard error output; the remembered line has none.
  EXPECT_EQ(written, "second\n");
}

TEST(DebugLogTest, WritesNothingToStandardErrorWhenDisabled) {
  rt::DebugLog log;
  testing::internal::CaptureStderr();
  log.write("quiet");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DebugLogTest, KeepsOnlyTheMostRecentLines) {
  rt::DebugLog log;
  for (int i = 0; i < 1000; ++i) log.write("line " + std::to_string(i));
  const auto& lines = log.recentLines();
  // The oldest lines drop out first: of 0 to 999 the last 256 stay, so the front is 1000 - 256 =
  // 744.
  ASSERT_EQ(lines.size(), 256u);
  EXPECT_EQ(lines.front(), "line 744");
  EXPECT_EQ(lines.back(), "line 999");
  log.clearRecent();
  EXPECT_TRUE(log.recentLines().empty());
}

}  // namespace
