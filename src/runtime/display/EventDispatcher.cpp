/*
 * Keeps an object's listeners as shared slots and delivers events to them. An enter-frame slot
 * sits in its dispatcher's list and, as a weak pointer, in one program-wide list that the frame
 * broadcast walks. Both dispatch paths copy the matching slots first and test `connected` again
 * before each call, so handlers may add or remove listeners while a dispatch runs.
 */
#include "runtime/display/EventDispatcher.h"

#include <algorithm>

#include "runtime/display/DisplayObject.h"

namespace rt {
namespace {

// Every enter-frame listener of the program, in the order added. Expired entries are swept when
// the list is walked.
std::vector<std::weak_ptr<ListenerSlot>>& EnterFrameListeners() {
  static std::vector<std::weak_ptr<ListenerSlot>> listeners;
  return listeners;
}

}  // namespace

EventDispatcher::~EventDispatcher() {
  for (auto& slot : slots_) {
    // A running dispatch's snapshot can keep a slot alive past its dispatcher. The cleared flag
    // makes that dispatch skip it.
    slot->connected = false;
    slot->owner = nullptr;
  }
}

Connection EventDispatcher::addEventListener(EventType type, std::function<void(Event&)> handler) {
  auto slot = std::make_shared<ListenerSlot>(ListenerSlot{type, std::move(handler), this, true});
  slots_.push_back(slot);
  if (type == EventType::EnterFrame) EnterFrameListeners().push_back(slot);
  return Connection(slot);
}

bool EventDispatcher::hasEventListener(EventType type) const {
  return std::any_of(slots_.begin(), slots_.end(),
                     [type](const auto& s) { return s->type == type && s->connected; });
}

void EventDispatcher::invokeListeners(Event& event) {
  std::vector<std::shared_ptr<ListenerSlot>> snapshot;
  for (const auto& slot : slots_) {
    if (slot->type == event.type) snapshot.push_back(slot);
  }
  if (snapshot.empty()) return;
  event.currentTarget = asDisplayObject();
  for (const auto& slot : snapshot) {
    if (!slot->connected) continue;
    // Copy the handler: it may disconnect itself (and so destroy its own std::function) mid-call.
    auto handler = slot->handler;
    handler(event);
    if (event.immediatePropagationStopped) break;
  }
}

void EventDispatcher::removeSlot(const ListenerSlot* slot) {
  std::erase_if(slots_, [slot](const auto& s) { return s.get() == slot; });
}

void EventDispatcher::BroadcastEnterFrame() {
  auto& all = EnterFrameListeners();
  // Entries leave this list only here, so a disconnected one stays, uncounted, until the next
  // broadcast.
  std::erase_if(all, [](const auto& w) {
    auto s = w.lock();
    return !s || !s->connected;
  });
  std::vector<std::shared_ptr<ListenerSlot>> snapshot;
  snapshot.reserve(all.size());
  for (const auto& w : all) snapshot.push_back(w.lock());
  for (const auto& slot : snapshot) {
    // The sweep is not enough: an earlier handler in this same broadcast may have disconnected the
    // slot or destroyed its owner.
    if (!slot || !slot->connected || slot->owner == nullptr) continue;
    Event event;
    event.type = EventType::EnterFrame;
    event.target = slot->owner->asDisplayObject();
    event.currentTarget = event.target;
    auto handler = slot->handler;
    handler(event);
  }
}

std::size_t EventDispatcher::EnterFrameListenerCount() {
  auto& all = EnterFrameListeners();
  return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [](const auto& w) {
    auto s = w.lock();
    return s && s->connected;
  }));
}

}  // namespace rt
