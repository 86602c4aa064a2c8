#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/Entities/Chopsticks/StickHost.h"
#include "runtime/display/DisplayObjectContainer.h"

namespace game {

class Bug;
class ClipResource;

// A pair of chopsticks in the ninja's hand: a kind with fuel, a quantity and an effect on bugs, and
// at the same time the hand that the arm holds, showing one clip per hand state as its only child.
// The progress record keeps one stick per kind owned (made with CreateSticks); the level drives the
// one in hand: doClick on the first frame of a press, doDownTick on every later one, onFuelCheck
// after each, doRelease when a press begins or ends and when another stick is picked.
//
// The kinds override doClick and doDownTick only. Strokes do nothing while the fuel is 0 or below.
// A stick reaches the level only through parentLevel (set by the arm), and does without one.
class ChopStick : public rt::DisplayObjectContainer {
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

  // The free, live bugs a stroke works on: the level's registry set under the moving tag.
  using BugSet = StickHost::Registry::ObjectSet;

  ChopStick();
  ChopStick(const ChopStick&) = delete;
  ChopStick& operator=(const ChopStick&) = delete;
  ~ChopStick() override;

  // A new stick of the kind, showing its idle hand, with its fuel at `fuelRatio` of a full load
  // (held within 0..1) and a quantity of 1; nullptr for a key that names no stick kind. Works with
  // no runtime installed (a saved record is read without a display): the hands are then empty.
  [[nodiscard]] static std::shared_ptr<ChopStick> CreateSticks(const std::string& kind,
                                                               double fuelRatio = 1);
  // Whether CreateSticks makes this kind.
  [[nodiscard]] static bool IsStickType(const std::string& kind);

  // Shows the hand clip of the state as the only child; an unknown state changes nothing.
  void SetStickState(const std::string& state);
  // The first frame of a press at the level point (atX, atY), and every later frame of it.
  virtual void doClick(double atX, double atY, const BugSet& bugTargets);
  virtual void doDownTick(double atX, double atY, const BugSet& bugTargets);
  // After every stroke: a spent stick is replaced from the quantity, or the kind is used up and
  // the hand falls back to the normal stick.
  void onFuelCheck();
  // Fuel left in the stick in hand divided by a full load; 0 for a stick without a load.
  [[nodiscard]] double getFuelCurrentRatio() const;
  // Throws every bug the level holds in the sticks.
  void doRelease();
  // Fills the stick in hand to `ratio` of a full load, held within 0..1 (a NaN ratio fills it).
  void setFuelCurrentRatio(double ratio = 1);

  // The clip now shown, or null before the first state; for the level and tests to read.
  [[nodiscard]] const std::shared_ptr<ClipResource>& CurrentAnimation() const {
    return currentAnimation;
  }
  // The clip of a hand state, or null.
  [[nodiscard]] std::shared_ptr<ClipResource> AnimationFor(const std::string& state) const;

  // ---- The stick's data ----------------------------------------------------------------------
  std::string stickType;
  // Fuel of one fresh stick.
  double fuelTotal = 100;
  // Fuel left in the stick in hand.
  double fuelCurrent = 50;
  double fuelPerClick = 1;
  double fuelPerDownTick = 1;
  // Sticks of this kind held, the one in hand included.
  uint32_t stickQuantity = 1;
  // Damage dealt to a boss bug per hit.
  double bossDamage = 0;
  // From the pointer to the tips of the sticks, where bugs are held.
  double CaptureHandXOffset = 8.2;
  double CaptureHandYOffset = -26.5;
  // The level that uses the stick; set by the arm. Not owned.
  StickHost* parentLevel = nullptr;

 protected:
  // The three hand clips of a kind. Hums are counted loops that belong to their clip, so they
  // sound exactly while it is on display. Special hands are drawn through a cached bitmap.
  void MakeHandClips(const std::string& idleClass, const std::string& captureClass,
                     const std::string& strikeClass, const std::string& idleHum,
                     const std::string& captureHum, bool cached);
  // The shared stroke of the shock, sticky and dim mak sticks: every moving or idle bug whose
  // centre lies within `radius` of the tip point, or whose hit box holds the pointer, gets `hit`;
  // if any did, one fuelPerDownTick is paid, the effect clip shows at the pointer and the sound
  // plays.
  void StrikeBugsInReach(double atX, double atY, const BugSet& bugTargets, double radius,
                         const std::string& effectClass, const std::string& hitSound,
                         const std::function<void(Bug&)>& hit);
  // Puts an effect clip on the level at (atX, atY): it plays once, takes no pointer input and
  // takes itself away at its last frame.
  void ShowEffect(const std::string& effectClass, double atX, double atY);
  // A new clip of the asset class; an empty one when there is no runtime or no such asset.
  [[nodiscard]] static std::shared_ptr<ClipResource> MakeClip(const std::string& assetClass);

  std::map<std::string, std::shared_ptr<ClipResource>> animationBuffers;
  std::shared_ptr<ClipResource> currentAnimation;
};

}  // namespace game
