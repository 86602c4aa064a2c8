#pragma once

#include <functional>

#include "app/autoplay/GameView.h"

namespace rt {
class Stage;
}  // namespace rt

namespace app::autoplay {

// Reads what the game shows into a GameView: the screens on display, the buttons on them, and the
// table, shop and day-over figures from the same records the state dump reads. It only looks.
class GameViewReader {
 public:
  // Calls `visit` for every clickable button on display (name, screen key, stage bounds).
  using ButtonWalk = std::function<void(const std::function<void(ButtonView)>& visit)>;

  explicit GameViewReader(ButtonWalk buttons) : buttons_(std::move(buttons)) {}

  [[nodiscard]] GameView Read(uint64_t frame) const;

 private:
  ButtonWalk buttons_;
};

}  // namespace app::autoplay
