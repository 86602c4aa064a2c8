#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/GameRoot.h"

namespace rt {
class DisplayObject;
}  // namespace rt

namespace app {

// The game itself on the stage: the preloader first, which loads the assets, starts the outside
// services and makes the controller; everything after that is the controller's.
class VandrelleGame : public GameRoot {
 public:
  VandrelleGame();
  ~VandrelleGame() override;
  void start(rt::Stage& stage) override;
  void contributeState(nlohmann::json& dump) const override;
  [[nodiscard]] std::string screenKeyOf(const rt::DisplayObject& object) const override;
  // Until the preloader has made the controller.
  [[nodiscard]] bool isStarting() const override;
  // Keys of the controller's screens on display, bottom to top.
  [[nodiscard]] static std::vector<std::string> ScreenKeysOnDisplay();

 private:
  std::shared_ptr<rt::DisplayObject> preloader_;
};

}  // namespace app
