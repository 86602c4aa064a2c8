#pragma once

#include <optional>

namespace app {

// How the window opens: its size in window units and whether it fills the screen.
struct WindowPlacement {
  int width = 640;
  int height = 480;
  bool fullscreen = false;

  // The smallest window the stage is still playable in.
  static constexpr int kMinWidth = 320;
  static constexpr int kMinHeight = 240;

  struct Size {
    int width = 0;
    int height = 0;
  };
  // What the command line asked for, what the last run left, and the room on the desktop.
  struct Wishes {
    std::optional<double> askedScale;  // --scale
    bool askedFullscreen = false;      // --fullscreen
    std::optional<Size> remembered;    // the last run's windowed size
    bool rememberedFullscreen = false;
    std::optional<Size> desktop;  // the usable area of the screen, when known
  };

  // The command line wins over what was remembered, and what was remembered over the stage's own
  // size; a size asked by scale keeps the stage's shape. The result never exceeds the desktop nor
  // falls below the smallest window.
  [[nodiscard]] static WindowPlacement Choose(const Wishes& wishes);
};

}  // namespace app
