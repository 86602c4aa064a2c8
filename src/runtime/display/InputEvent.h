#pragma once

#include <string>

namespace rt {

// One input event as the window or an input script delivers it, in stage coordinates. The frame
// loop queues them and hands them to the stage one at a time at the start of the next frame.
struct InputEvent {
  enum class Kind {
    Move,       // pointer moved to (x, y)
    Down,       // primary button pressed
    Up,         // primary button released
    Click,      // move to (x, y), press, release
    KeyDown,    // keyCode: classic key code
    KeyUp,      // keyCode
    Text,       // typed text (UTF-8)
    FocusLost,  // the window lost the keyboard focus
    Quit,       // the window was closed
  };
  Kind kind = Kind::Move;
  double x = 0;
  double y = 0;
  int keyCode = 0;
  std::string text;
};

}  // namespace rt
