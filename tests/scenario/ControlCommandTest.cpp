/*
 * Checks how a read result and its text turn into a command carrying a kind, a frame count, an
 * event or an error text. A table of cases covers the accepted words and the edges of the step
 * count, and a second test follows undecodable bytes into the JSON answer.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/ControlCommand.h"

namespace app {
namespace {

using Kind = ControlCommand::Kind;
using Read = BoundedLineReader::Result;

TEST(ControlCommand, ReadsEachKindOfLine) {
  struct Case {
    Read read;
    const char* line;
    Kind kind;
    uint64_t frames;
    const char* error;
  };
  // A bare step counts as 1 frame, and both 0 and 1000000 are accepted. The 20-digit count exceeds
  // what uint64_t holds, about 1.8e19, so it has to be refused instead of wrapping to a smaller
  // number.
  const Case table[] = {
      {Read::Line, "", Kind::Nothing, 0, ""},
      {Read::Line, "quit", Kind::Quit, 0, ""},
      {Read::TooMuch, "", Kind::Quit, 0, ""},
      {Read::Line, "step", Kind::Step, 1, ""},
      {Read::Line, "step 12", Kind::Step, 12, ""},
      {Read::Line, "step 0", Kind::Step, 0, ""},
      {Read::Line, "step 1000000", Kind::Step, 1000000, ""},
      {Read::Line, "step 1000001", Kind::Error, 0, "step needs a frame count from 0 to 1000000"},
      {Read::Line, "step -1", Kind::Error, 0, "step needs a frame count from 0 to 1000000"},
      {Read::Line, "step lots", Kind::Error, 0, "step needs a frame count from 0 to 1000000"},
      {Read::Line, "step 99999999999999999999", Kind::Error, 0,
       "step needs a frame count from 0 to 1000000"},
      {Read::Line, "click 3 4", Kind::Event, 0, ""},
      {Read::Line, "jump", Kind::Error, 0, "unknown event \"jump\""},
      {Read::TooLong, "", Kind::Error, 0, "a command is at most 4096 bytes"},
  };
  for (const Case& c : table) {
    const ControlCommand command = ControlCommand::Read(c.read, c.line);
    EXPECT_EQ(command.kind, c.kind) << c.line;
    EXPECT_EQ(command.frames, c.frames) << c.line;
    EXPECT_EQ(command.error, c.error) << c.line;
  }
  EXPECT_EQ(ControlCommand::Read(Read::Line, "click 3 4").event.x, 3);
}

TEST(ControlCommand, AnswersABadByteWithValidJson) {
  const ControlCommand command = ControlCommand::Read(Read::Line, "\xff\xfe jump");
  ASSERT_EQ(command.kind, Kind::Error);
  const auto answer = nlohmann::json::parse(command.errorAnswer(), nullptr, false);
  ASSERT_TRUE(answer.is_object()) << command.errorAnswer();
  // Neither 0xff nor 0xfe can occur in UTF-8, so each turns into its own U+FFFD, the bytes EF BF
  // BD.
  EXPECT_EQ(answer["error"], "unknown event \"\xEF\xBF\xBD\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace app
