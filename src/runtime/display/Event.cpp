/*
 * Gives event types a printable name and decides which of them travel up from their target to its
 * ancestors.
 */
#include "runtime/display/Event.h"

namespace rt {

const char* EventTypeName(EventType type) {
  switch (type) {
    case EventType::AddedToStage: return "addedToStage";
    case EventType::RemovedFromStage: return "removedFromStage";
    case EventType::EnterFrame: return "enterFrame";
    case EventType::MouseDown: return "mouseDown";
    case EventType::MouseUp: return "mouseUp";
    case EventType::Click: return "click";
    case EventType::MouseOver: return "mouseOver";
    case EventType::MouseOut: return "mouseOut";
    case EventType::KeyUp: return "keyUp";
    case EventType::KeyDown: return "keyDown";
    case EventType::TextInput: return "textInput";
  }
  return "?";
}

// The two stage notices and the frame event do not climb; a type not listed here bubbles, so a new
// one does so by default.
bool EventBubbles(EventType type) {
  switch (type) {
    case EventType::AddedToStage:
    case EventType::RemovedFromStage:
    case EventType::EnterFrame: return false;
    default: return true;
  }
}

}  // namespace rt
