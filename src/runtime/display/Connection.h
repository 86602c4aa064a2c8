#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "runtime/display/Event.h"

namespace rt {

class EventDispatcher;

// One registered listener. Owned by the dispatcher it listens on; a Connection watches it weakly,
// so the listener and the object listened to may die in either order.
struct ListenerSlot {
  EventType type;
  std::function<void(Event&)> handler;
  EventDispatcher* owner;  // cleared when the owner dies
  bool connected = true;
};

// A movable RAII handle on one listener: the listener is removed when the handle is reset,
// reassigned or destroyed. Keep it as a member of the object whose handler it runs, so the handler
// dies with that object. A listener removed during a dispatch is not called again, not even later
// in the same dispatch.
class Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<ListenerSlot> slot) : slot_(std::move(slot)) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&& other) noexcept : slot_(std::move(other.slot_)) { other.slot_.reset(); }
  Connection& operator=(Connection&& other) noexcept;
  ~Connection() { disconnect(); }

  void disconnect();
  void reset() { disconnect(); }
  [[nodiscard]] bool connected() const;

 private:
  std::weak_ptr<ListenerSlot> slot_;
};

// A bag of connections dropped together ("detach all handlers").
class ConnectionList {
 public:
  void add(Connection connection) { connections_.push_back(std::move(connection)); }
  ConnectionList& operator+=(Connection connection) {
    add(std::move(connection));
    return *this;
  }
  void clear() { connections_.clear(); }
  [[nodiscard]] bool empty() const { return connections_.empty(); }
  [[nodiscard]] std::size_t size() const { return connections_.size(); }

 private:
  std::vector<Connection> connections_;
};

}  // namespace rt
