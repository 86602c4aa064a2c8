#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/display/Geometry2D.h"

namespace rt {
class DisplayObject;
class Stage;
}  // namespace rt

namespace app {

// The state dump of a run (--state, --control): what tests and bots read to see the game.
class StateDump {
 public:
  // Adds the game's own members (screens, records, the level, ...) to the dump.
  using Contributor = std::function<void(nlohmann::json&)>;
  // The key of the screen a display object belongs to ("" when none).
  using ScreenKeyOf = std::function<std::string(const rt::DisplayObject&)>;

  void setContributor(Contributor c) { contributor_ = std::move(c); }
  void setScreenKeyOf(ScreenKeyOf f) { screenKeyOf_ = std::move(f); }

  [[nodiscard]] nlohmann::json build(const rt::Stage& stage, uint64_t frame, int32_t timeMs) const;
  // Every button on display, visible all the way up and enabled: name, screen, stage bounds.
  [[nodiscard]] nlohmann::json buttons(const rt::Stage& stage) const;
  // The same buttons, one call each, without the JSON.
  using ButtonVisit =
      std::function<void(const std::string& name, const std::string& screen, const rt::Rect&)>;
  void forEachButton(const rt::Stage& stage, const ButtonVisit& visit) const;

 private:
  Contributor contributor_;
  ScreenKeyOf screenKeyOf_;
};

}  // namespace app
