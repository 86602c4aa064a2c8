/*
 * Ends a listener's registration through a weak handle: the slot is marked disconnected first,
 * then its owner, if still alive, removes it, and the handle is emptied.
 */
#include "runtime/display/Connection.h"

#include "runtime/display/EventDispatcher.h"

namespace rt {

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    disconnect();
    slot_ = std::move(other.slot_);
    other.slot_.reset();
  }
  return *this;
}

void Connection::disconnect() {
  if (auto slot = slot_.lock()) {
    slot->connected = false;
    if (slot->owner != nullptr) slot->owner->removeSlot(slot.get());
  }
  slot_.reset();
}

bool Connection::connected() const {
  auto slot = slot_.lock();
  return slot && slot->connected;
}

}  // namespace rt
