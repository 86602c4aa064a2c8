#include "app/VandrelleGame.h"

#include "game/Entities/PlayerData.h"
#include "game/UI/Screen.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/BoundedJson.h"
#include "runtime/platform/LocalStore.h"

namespace app {
namespace {

constexpr const char* kPreloaderClass = "PreloaderScreen";
constexpr const char* kPlayerDataStore = "playerData";
constexpr int kMaxDumpNesting = 64;

// The registry key of a screen object, or "".
std::string KeyOfScreen(const rt::DisplayObject* object) {
  for (const auto& [key, screen] : game::Vandrelle::screens) {
    if (screen.get() == object) return key;
  }
  return {};
}

nlohmann::json ParsedOrNull(const std::string& text) {
  auto parsed = rt::ParseBoundedJson(text, kMaxDumpNesting);
  return parsed ? *parsed : nlohmann::json();
}

}  // namespace

VandrelleGame::VandrelleGame() = default;

VandrelleGame::~VandrelleGame() {
  if (preloader_ && preloader_->parent() != nullptr) preloader_->parent()->removeChild(preloader_.get());
  preloader_.reset();
  game::Vandrelle::ResetForNewRun();
}

void VandrelleGame::start(rt::Stage& stage) {
  preloader_ = rt::Runtime::current().classes().create(kPreloaderClass);
  if (preloader_) stage.addChild(preloader_);
}

void VandrelleGame::contributeState(nlohmann::json& dump) const {
  nlohmann::json screens = nlohmann::json::array();
  if (game::Vandrelle::instance != nullptr) {
    for (const auto& child : game::Vandrelle::instance->children()) {
      if (const std::string key = KeyOfScreen(child.get()); !key.empty()) screens.push_back(key);
    }
  }
  dump["screens"] = screens;
  const auto& record = game::Vandrelle::playerData;
  dump["playerData"] = record ? ParsedOrNull(record->toJSON()) : nlohmann::json();
  dump["stateText"] = record ? nlohmann::json(record->toString()) : nlohmann::json();
  const auto saved = rt::Runtime::current().stores().store(kPlayerDataStore).get(kPlayerDataStore);
  dump["saved"] = saved && saved->is_string() ? ParsedOrNull(saved->get<std::string>())
                                              : nlohmann::json();
  dump["hasFinishedTutorial"] = game::Vandrelle::GetHasFinishedTutorial();
}

std::string VandrelleGame::screenKeyOf(const rt::DisplayObject& object) const {
  for (const rt::DisplayObject* p = &object; p != nullptr; p = p->parent()) {
    if (std::string key = KeyOfScreen(p); !key.empty()) return key;
  }
  return {};
}

}  // namespace app
