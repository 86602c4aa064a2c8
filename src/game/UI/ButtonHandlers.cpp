/*
 * Stores handlers by child name or key code and turns them into live listeners each time the owner
 * joins the stage. A handler added while the owner is already there stays idle until attachAll
 * runs again.
 */
#include "game/UI/ButtonHandlers.h"

#include "runtime/display/Stage.h"

namespace game {

ButtonHandlers::ButtonHandlers(rt::DisplayObjectContainer& owner) : owner_(owner) {
  added_ = owner_.addEventListener(rt::EventType::AddedToStage, [this](rt::Event& event) {
    // Only the owner's own arrival counts; an event aimed at another object is passed over.
    if (event.target == &owner_) attachAll();
  });
  removed_ = owner_.addEventListener(rt::EventType::RemovedFromStage, [this](rt::Event& event) {
    if (event.target == &owner_) detachAll();
  });
}

void ButtonHandlers::on(std::string childName, Handler handler) {
  handlers_.emplace_back(std::move(childName), std::move(handler));
}

void ButtonHandlers::onKey(int keyCode, Handler handler) {
  keyHandlers_.emplace_back(keyCode, std::move(handler));
}

void ButtonHandlers::attachAll() {
  // Cleared first, so a repeated call replaces the listeners instead of doubling them.
  attached_.clear();
  for (const auto& [name, handler] : handlers_) {
    if (auto button = owner_.findDescendantByName(name)) {
      attached_ += button->addEventListener(rt::EventType::Click, handler);
    }
  }
  rt::Stage* stage = owner_.stage();
  if (stage == nullptr) return;
  for (const auto& [keyCode, handler] : keyHandlers_) {
    attached_ += stage->addEventListener(rt::EventType::KeyUp,
                                         [code = keyCode, run = handler](rt::Event& event) {
                                           if (event.keyCode == code) run(event);
                                         });
  }
}

}  // namespace game
