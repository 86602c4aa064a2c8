/*
 * Checks the text form of recorded input in both directions: parsing lines into events grouped by
 * frame number, and writing events as lines that parse back to the same thing. Streams in memory
 * stand in for files, so no program is started. Parse reports a failure through an empty result
 * and an error text, which the tests print when a script that should read does not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/InputScript.h"

namespace app {
namespace {

TEST(InputScript, ParsesEveryKindOfLine) {
  std::istringstream in(
      "# a comment line\n"
      "1 move 10 20\n"
      "1 down   # pressed\n"
      "3 up\n"
      "\n"
      "5 click 300.5 401\n"
      "7 key 27\n"
      "9 text Ninja Pupil\n");
  std::string error;
  auto script = InputScript::Parse(in, error);
  ASSERT_TRUE(script) << error;
  // Six events come from eight lines, since the comment line and the blank one add nothing.
  EXPECT_EQ(script->size(), 6u);
  EXPECT_EQ(script->lastFrame(), 9u);
  const auto first = script->eventsAt(1);
  // Two lines share frame 1, and their order in the script is kept: the pointer moves before it
  // presses.
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].kind, rt::InputEvent::Kind::Move);
  EXPECT_EQ(first[0].x, 10);
  EXPECT_EQ(first[1].kind, rt::InputEvent::Kind::Down);
  EXPECT_EQ(script->eventsAt(5)[0].x, 300.5);
  EXPECT_EQ(script->eventsAt(7)[0].keyCode, 27);
  EXPECT_EQ(script->eventsAt(9)[0].text, "Ninja Pupil");
  EXPECT_TRUE(script->eventsAt(2).empty());
}

TEST(InputScript, RejectsBadLinesWithTheirNumber) {
  struct Case {
    const char* text;
    const char* expected;
  };
  for (const Case& c : {Case{"1 move 10\n", "line 1: move needs two numbers"},
                        Case{"1 up\nx down\n", "line 2: a line starts with a frame number"},
                        Case{"-3 up\n", "line 1: a line starts with a frame number"},
                        Case{"1.5 up\n", "line 1: a line starts with a frame number"},
                        Case{"2 jump\n", "line 1: unknown event \"jump\""},
                        Case{"2 key 999\n", "line 1: key needs a key code"},
                        Case{"2 click 1 nan\n", "line 1: click needs two numbers"},
                        Case{"2 down now\n", "line 1: down takes nothing after it"}}) {
    std::istringstream in(c.text);
    std::string error;
    EXPECT_FALSE(InputScript::Parse(in, error)) << c.text;
    // Searching backwards from position 0 can match only at the start, so the message must begin
    // with the expected words but may go on after them.
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "got: " << error;
  }
}

// The longest text a line may hold is refused beyond what its written form can carry back: a
// script that reads is always written to one that reads again.
TEST(InputScript, TypedTextIsAtMostWhatARecordingCanHold) {
  const std::string longest(InputScript::kMaxTextBytes, '\x01');
  std::string error;
  const auto event = InputScript::ParseEvent("text " + std::string(longest.size(), 'a'), error);
  ASSERT_TRUE(event) << error;
  std::ostringstream out;
  // The frame is the largest 32-bit value, so the longest frame number and the longest text meet
  // in one line.
  InputScript::Write(out, 4294967295u, {rt::InputEvent::Kind::Text, 0, 0, 0, longest});
  std::istringstream back(out.str());
  auto script = InputScript::Parse(back, error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->eventsAt(4294967295u).at(0).text, longest);
  EXPECT_FALSE(InputScript::ParseEvent("text " + std::string(longest.size() + 1, 'a'), error));
  EXPECT_EQ(error, "text is at most 1000 bytes");
}

TEST(InputScript, WritesWhatItReads) {
  std::ostringstream out;
  InputScript::Write(out, 4, {rt::InputEvent::Kind::Click, 12, 34, 0, {}});
  InputScript::Write(out, 4, {rt::InputEvent::Kind::KeyUp, 0, 0, 81, {}});
  InputScript::Write(out, 6, {rt::InputEvent::Kind::Text, 0, 0, 0, "ab c"});
  InputScript::Write(out, 6, {rt::InputEvent::Kind::FocusLost, 0, 0, 0, {}});
  // A key release is written as a plain key line, and the lost focus leaves no line at all, which
  // is why four writes read back as three events.
  EXPECT_EQ(out.str(), "4 click 12 34\n4 key 81\n6 text ab c\n");
  std::istringstream back(out.str());
  std::string error;
  auto script = InputScript::Parse(back, error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->size(), 3u);
}

// Whatever was typed reads back as itself: blanks at the ends, comment marks, line breaks,
// backslashes and text that looks like an escape.
TEST(InputScript, TypedTextSurvivesARecording) {
  // The typed \x41 is four characters and must come back as those four, not as the letter A. An
  // unprotected # would cut the text off as a comment.
  for (const std::string& typed :
       {std::string("Ninja "), std::string("  two  "), std::string(" "), std::string("a#b"),
        std::string("line\nbreak\r"), std::string("back\\slash\\"), std::string("\\x41"),
        std::string("tab\t"), std::string("caf\xc3\xa9 #1 "), std::string("\x7f")}) {
    std::ostringstream out;
    InputScript::Write(out, 3, {rt::InputEvent::Kind::Text, 0, 0, 0, typed});
    const std::string written = out.str();
    // One event must stay on one line: a raw break inside the text would split it, and the rest
    // would be read as a line of its own.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
    // The line added after it shows that the text ends where it should and that an ordinary
    // comment is still dropped.
    std::istringstream back(out.str() + "4 up # a comment after it\n");
    std::string error;
    auto script = InputScript::Parse(back, error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->eventsAt(3).size(), 1u);
    EXPECT_EQ(script->eventsAt(3)[0].text, typed) << out.str();
    EXPECT_EQ(script->size(), 2u);
  }
}

}  // namespace
}  // namespace app
