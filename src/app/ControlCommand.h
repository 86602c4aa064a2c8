#pragma once

#include <cstdint>
#include <string>

#include "app/BoundedLineReader.h"
#include "runtime/display/InputEvent.h"

namespace app {

// One line of --control, read: an input event to queue, "step N" (run N frames, then answer with
// the state dump), "quit" (also when the reader's bound is passed), or a line that is refused with
// an error answer. The line is outside
// input; reading it never throws, and the error answer is always a valid JSON line.
struct ControlCommand {
  static constexpr uint64_t kMaxStep = 1000000;
  enum class Kind { Nothing, Quit, Step, Event, Error };

  Kind kind = Kind::Nothing;
  uint64_t frames = 0;   // of a step
  rt::InputEvent event;  // to queue
  std::string error;     // why the line is refused

  // `read` and `line` as BoundedLineReader::next gave them.
  [[nodiscard]] static ControlCommand Read(BoundedLineReader::Result read, const std::string& line);
  // The answer to a refused line: {"error": "..."}, its text made valid UTF-8.
  [[nodiscard]] std::string errorAnswer() const;
};

}  // namespace app
