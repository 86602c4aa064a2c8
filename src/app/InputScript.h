#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/display/InputEvent.h"

namespace app {

// Scripted input, one event a line: "FRAME move X Y", "FRAME down", "FRAME up",
// "FRAME click X Y", "FRAME key CODE" (a key release), "FRAME text STRING"; "#" starts a comment.
// The same words without the frame are the commands of --control.
class InputScript {
 public:
  struct Line {
    uint64_t frame;
    rt::InputEvent event;
  };

  // Scripts come from outside: lines of at most BoundedLineReader::kMaxLineBytes, and in all at
  // most this much.
  static constexpr std::size_t kMaxScriptBytes = std::size_t{64} << 20;
  // Typed text is written with escapes of up to four bytes a byte: this much always fits a line.
  static constexpr std::size_t kMaxTextBytes = 1000;

  // Parses a whole script. On a bad line returns nothing and sets `error` to "line N: why".
  static std::optional<InputScript> Parse(std::istream& in, std::string& error);
  // Parses one event without a frame number ("click 10 20"); nothing when it is not one.
  static std::optional<rt::InputEvent> ParseEvent(const std::string& words, std::string& error);
  // Writes one event in the script's form.
  static void Write(std::ostream& out, uint64_t frame, const rt::InputEvent& event);

  // The events of a frame, in script order.
  [[nodiscard]] std::vector<rt::InputEvent> eventsAt(uint64_t frame) const;
  [[nodiscard]] uint64_t lastFrame() const { return lastFrame_; }
  [[nodiscard]] std::size_t size() const { return count_; }

 private:
  std::map<uint64_t, std::vector<rt::InputEvent>> byFrame_;
  uint64_t lastFrame_ = 0;
  std::size_t count_ = 0;
};

}  // namespace app
