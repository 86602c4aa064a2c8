#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace game {

// A chopstick kind held by the player: its fuel and how many sticks of the kind are held. The
// progress record keeps one per kind owned and makes them with CreateSticks.
//
// For now this is the stick's record only. The hand on the table (its clips, strokes and effects)
// builds on it: the kinds' own parameters are set by CreateSticks from one table, and the fields
// below stay public, as the game reads and writes them from everywhere.
class ChopStick {
 public:
  // Kind keys; the same keys name the sticks in the shop, the days, stick cookies and the save.
  static constexpr const char* STICKTYPE_NORMAL = "normal";
  static constexpr const char* STICKTYPE_SHOCKSTICK = "shockstick";
  static constexpr const char* STICKTYPE_BOOMSTICK = "boomstick";
  static constexpr const char* STICKTYPE_STICKYSTICK = "stickystick";
  static constexpr const char* STICKTYPE_DIMMAKSTICK = "dimmak";

  // Hand states.
  static constexpr const char* STICKSTATE_IDLE = "idle";
  static constexpr const char* STICKSTATE_CAPTURE = "capture";
  static constexpr const char* STICKSTATE_BREAK = "break";

  ChopStick() = default;
  ChopStick(const ChopStick&) = delete;
  ChopStick& operator=(const ChopStick&) = delete;
  virtual ~ChopStick() = default;

  // A new stick of the kind with its fuel at `fuelRatio` of a full load (clamped to 0..1), and a
  // quantity of 1; nullptr for a key that names no stick kind.
  [[nodiscard]] static std::shared_ptr<ChopStick> CreateSticks(const std::string& kind,
                                                               double fuelRatio = 1);
  // Whether CreateSticks makes this kind.
  [[nodiscard]] static bool IsStickType(const std::string& kind);

  // Fuel left in the stick in use divided by a full load; 0 for a stick without a load.
  [[nodiscard]] double getFuelCurrentRatio() const;
  // Fills the stick in use to `ratio` of a full load, clamped to 0..1 (a NaN ratio fills it).
  void setFuelCurrentRatio(double ratio);

  // ---- The stick's data ----------------------------------------------------------------------
  std::string stickType;
  // Fuel of one fresh stick.
  double fuelTotal = 100;
  // Fuel left in the stick in use.
  double fuelCurrent = 50;
  double fuelPerClick = 1;
  double fuelPerDownTick = 1;
  // Sticks of this kind held, the one in use included.
  int32_t stickQuantity = 1;
  // Damage dealt to a boss bug per hit.
  double bossDamage = 0;
  // From the pointer to the tips of the sticks.
  double CaptureHandXOffset = 8.2;
  double CaptureHandYOffset = -26.5;
};

}  // namespace game
