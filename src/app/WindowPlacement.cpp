/*
 * Picks a size from the asked scale or the last run, cuts it to the desktop, then raises it to the
 * minimum.
 */
#include "app/WindowPlacement.h"

#include <algorithm>
#include <cmath>

#include "runtime/platform/Numbers.h"

namespace app {
namespace {

constexpr double kStageWidth = 640;
constexpr double kStageHeight = 480;

}  // namespace

WindowPlacement WindowPlacement::Choose(const Wishes& wishes) {
  WindowPlacement placement;
  placement.fullscreen = wishes.askedFullscreen || wishes.rememberedFullscreen;
  // A desktop below the minimum counts as unknown: its width of 0 turns off the limits below.
  const Size desktop =
      wishes.desktop && wishes.desktop->width >= kMinWidth && wishes.desktop->height >= kMinHeight
          ? *wishes.desktop
          : Size{};
  if (wishes.askedScale || !wishes.remembered) {
    // The stage at a scale, made smaller as a whole where the desktop has no room for it.
    double scale = wishes.askedScale.value_or(1);
    // The negated test also catches NaN.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    if (desktop.width > 0) {
      // Scale 3 on a 1600 x 900 desktop becomes min(3, 2.5, 1.875), so 1200 x 900.
      scale = std::min({scale, desktop.width / kStageWidth, desktop.height / kStageHeight});
    }
    placement.width = static_cast<int>(rt::ToInt32(std::floor(kStageWidth * scale)));
    placement.height = static_cast<int>(rt::ToInt32(std::floor(kStageHeight * scale)));
  } else {
    placement.width = wishes.remembered->width;
    placement.height = wishes.remembered->height;
    if (desktop.width > 0) {
      // Each side is cut separately, so a remembered window may change shape.
      placement.width = std::min(placement.width, desktop.width);
      placement.height = std::min(placement.height, desktop.height);
    }
  }
  placement.width = std::max(placement.width, kMinWidth);
  placement.height = std::max(placement.height, kMinHeight);
  return placement;
}

}  // namespace app
