#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace rt {
class DisplayObject;
class Stage;
}  // namespace rt

namespace app {

// What the program runs on its stage: made once the runtime is up, started on the stage.
class GameRoot {
 public:
  virtual ~GameRoot() = default;
  // Called once, with the runtime installed and the assets loaded.
  virtual void start(rt::Stage& stage) = 0;
  // The game's members of the state dump.
  virtual void contributeState(nlohmann::json& dump) const = 0;
  // Whether the game is still on its way to its first screen (nothing of its own to show yet).
  [[nodiscard]] virtual bool isStarting() const { return false; }
  // The key of the screen a display object belongs to ("" for none).
  [[nodiscard]] virtual std::string screenKeyOf(const rt::DisplayObject& object) const = 0;
};

}  // namespace app
