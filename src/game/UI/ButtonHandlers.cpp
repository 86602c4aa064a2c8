#include "game/UI/ButtonHandlers.h"

namespace game {

ButtonHandlers::ButtonHandlers(rt::DisplayObjectContainer& owner) : owner_(owner) {
  added_ = owner_.addEventListener(rt::EventType::AddedToStage, [this](rt::Event& event) {
    if (event.target == &owner_) attachAll();
  });
  removed_ = owner_.addEventListener(rt::EventType::RemovedFromStage, [this](rt::Event& event) {
    if (event.target == &owner_) detachAll();
  });
}

void ButtonHandlers::on(std::string childName, Handler handler) {
  handlers_.emplace_back(std::move(childName), std::move(handler));
}

void ButtonHandlers::attachAll() {
  attached_.clear();
  for (const auto& [name, handler] : handlers_) {
    if (auto button = owner_.findDescendantByName(name)) {
      attached_ += button->addEventListener(rt::EventType::Click, handler);
    }
  }
}

}  // namespace game
