#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "runtime/display/Connection.h"
#include "runtime/display/Event.h"

namespace rt {

// Holds the listeners of one object. Dispatch runs on a snapshot of the listeners: a listener
// added during a dispatch waits for the next one; a listener removed during a dispatch is skipped.
// Enter-frame listeners are also entered in the frame broadcast, which reaches them every frame
// whether or not their object is on the display, in the order they were added.
class EventDispatcher {
 public:
  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  virtual ~EventDispatcher();

  [[nodiscard]] Connection addEventListener(EventType type, std::function<void(Event&)> handler);
  [[nodiscard]] bool hasEventListener(EventType type) const;
  // Runs this object's listeners of the event's type (no bubbling), setting currentTarget.
  void invokeListeners(Event& event);

  // Sends one enter-frame event to every enter-frame listener of the program.
  static void BroadcastEnterFrame();
  [[nodiscard]] static std::size_t EnterFrameListenerCount();

 private:
  friend class Connection;
  void removeSlot(const ListenerSlot* slot);
  virtual DisplayObject* asDisplayObject() { return nullptr; }
  std::vector<std::shared_ptr<ListenerSlot>> slots_;
};

}  // namespace rt
