#pragma once

#include <cstdint>
#include <string>

namespace rt {

class DisplayObject;

enum class EventType : uint8_t {
  AddedToStage,      // reaches the object and every descendant, inside addChild
  RemovedFromStage,  // reaches the object and every descendant, inside removeChild, while on stage
  EnterFrame,        // broadcast to every listener each frame, on the display or not
  MouseDown,         // pointer events bubble from the target up to the stage
  MouseUp,
  Click,
  MouseOver,
  MouseOut,
  KeyUp,      // key release, to the focused object (or the stage), bubbling
  KeyDown,    // key press, as KeyUp
  TextInput,  // typed text, as KeyUp
};

[[nodiscard]] const char* EventTypeName(EventType type);
[[nodiscard]] bool EventBubbles(EventType type);

struct Event {
  EventType type = EventType::EnterFrame;
  DisplayObject* target = nullptr;         // where the event was dispatched
  DisplayObject* currentTarget = nullptr;  // whose listeners run now
  double stageX = 0;
  double stageY = 0;
  int keyCode = 0;   // classic key codes: Escape 27, Q 81, F 70, 1-5 = 49-53, keypad 1-5 = 97-101
  std::string text;  // TextInput
  bool propagationStopped = false;
  bool immediatePropagationStopped = false;

  // The listeners of the current object still run; no object further up the chain does.
  void stopPropagation() { propagationStopped = true; }
  // No further listener runs at all, not even on the current object.
  void stopImmediatePropagation() {
    propagationStopped = true;
    immediatePropagationStopped = true;
  }
};

// The classic key codes the game listens for.
namespace keys {
inline constexpr int kBackspace = 8;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kDigit1 = 49;  // to kDigit1 + 8 for 9
inline constexpr int kA = 65;       // letters A..Z are 65..90
inline constexpr int kF = 70;
inline constexpr int kM = 77;
inline constexpr int kQ = 81;
inline constexpr int kNumpad1 = 97;  // to kNumpad1 + 8 for keypad 9
inline constexpr int kF11 = 122;
}  // namespace keys

}  // namespace rt
