#pragma once

#include <cstdint>
#include <memory>

#include "runtime/display/DisplayObject.h"
#include "runtime/display/Geometry2D.h"

namespace rt {
class Shape;
}  // namespace rt

namespace game {

// Stateless functions that put display filters on an object (the greyed look of dead, tired and
// captured creatures) or turn it about a point. New filters go after those already there.
class SpriteUtils {
 public:
  SpriteUtils() = delete;

  // Mixes the colours towards their grey luminance: 0 leaves them, 1 makes them grey.
  static void AddDesatureFilter(rt::DisplayObject& object, double amount = 1);
  // Desaturation with a hue turn (degrees), a contrast (-1 to 1, scaling about mid-grey) and a
  // brightness (-1 to 1, an offset of up to a full channel); at 0 those three change nothing.
  static void AddColorAdjustFilter(rt::DisplayObject& object, double hue, double desaturation,
                                   double contrast, double brightness);
  static void AddGlowFilter(rt::DisplayObject& object, uint32_t colour = 0xFFFFFF, double alpha = 1,
                            double blurX = 6, double blurY = 6, double strength = 2,
                            int quality = 1, bool inner = false, bool knockout = false);
  // Turns the object by `angle` degrees about `point`, in its parent's coordinates.
  static void rotateAroundPoint(rt::DisplayObject& object, rt::Point point, double angle);
  // The same about the middle of its box.
  static void rotateAroundCenter(rt::DisplayObject& object, double angle);
  // A hidden filled rectangle named "hitbox" that takes no pointer input: the hit area of a
  // creature or a cookie, which hit tests read by its shape although it is never drawn.
  [[nodiscard]] static std::shared_ptr<rt::Shape> MakeHitBox(const rt::Rect& rect);
};

}  // namespace game
