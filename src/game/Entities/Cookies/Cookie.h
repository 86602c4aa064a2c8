#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "game/Animation/ClipResource.h"
#include "game/Utils/RaffleList.h"
#include "game/Utils/Vector.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Geometry2D.h"

namespace rt {
class Shape;
}

namespace game {

class CookieHost;
class Pet;
class PlayerData;

// A cookie dropped on the table, the base of the three kinds: a fed pet's coin cookie and a boss's
// loot. It falls and bounces until it rests on the table line; once struck it breaks, pays out
// once at its kind's frame of the breaking clip, and asks its table to take it away when that
// clip ends. It shows one clip per state; the kind makes them.
class Cookie : public rt::DisplayObjectContainer {
 public:
  // The coin cookie's size; fortune and misfortune cookies, and a boss's coins, are 1.5 times it.
  static constexpr double Scale = 0.15;
  static constexpr double LargeScale = Scale * 1.5;

  static constexpr const char* COOKIETYPE_COIN = "coin";
  static constexpr const char* COOKIETYPE_STICK = "stickcookie";
  static constexpr const char* COOKIETYPE_PET = "petcookie";

  static constexpr const char* STATE_FALLING = "falling";
  static constexpr const char* STATE_ONTABLE = "ontable";
  static constexpr const char* STATE_BREAKING = "breaking";

  // Downward speed gained each frame by everything that falls on the table.
  static constexpr double GRAVITY = 5;
  // Where cookies and coins bounce; its bottom is the table line on which they rest.
  static constexpr rt::Rect FallingBoundBox{40, -1200, 520, 1660};
  static constexpr double TABLE_LINE = 460;
  // Speeds below this, on the table line, count as at rest.
  static constexpr double REST_SPEED = 2;
  // The hit area of every kind, in the cookie's own coordinates.
  static constexpr rt::Rect HitRect{-30, -30, 60, 60};

  ~Cookie() override;

  // The kinds drawn for a cookie of no given kind: coin 2, fortune 3, misfortune 1.
  [[nodiscard]] static const RaffleList<std::string>& cookieTypes();
  // The sticks of a fortune cookie of no given sub-kind: each special stick alike.
  [[nodiscard]] static const RaffleList<std::string>& stickTypes();

  // A cookie of the kind ("" draws one from cookieTypes). A coin amount of 0 from a boss becomes
  // 150 to 199 coins; a stick or pet amount of 0 becomes 1. nullptr for any other kind.
  [[nodiscard]] static std::shared_ptr<Cookie> CreateCookie(const std::string& type,
                                                            const std::string& subKind = "",
                                                            int32_t amount = 0,
                                                            bool isBoss = false);

  // The frame step by state. The table calls it for falling and for breaking cookies.
  void onTick();
  // Shows the state's clip, from frame 1, on top of the cookie's children.
  virtual void SetState(const std::string& state);
  // Every clip takes the size in both directions; the resting clip is drawn once and reused.
  void PrepAnimations(double size);
  // A hidden rectangle, in the cookie's coordinates, made its hit area.
  void MakeHitBox(const rt::Rect& rect);

  // The frame steps.
  void doFalling();
  void doOnTable() {}
  void doBreaking();

  // The payout into a player's record: coins, sticks or pet levels. A misfortune cookie returns
  // its revived, upgraded or new pet; the other kinds return nullptr. The table calls it from its
  // ApplyPoop and shows the rest (coin counter, stick button, the pet on the table).
  virtual std::shared_ptr<Pet> PayInto(PlayerData& data) = 0;

  [[nodiscard]] bool hasPaid() const { return wasApplied; }
  [[nodiscard]] uint32_t payoutFrame() const { return applyOnFrame; }
  [[nodiscard]] const std::shared_ptr<rt::Shape>& hitBox() const { return hitBox_; }

  std::string cookieType = COOKIETYPE_COIN;
  std::string cookieState = STATE_FALLING;
  std::map<std::string, std::shared_ptr<ClipResource>> animationBuffers;
  std::shared_ptr<ClipResource> currentAnimation;
  // Velocity, pixels per frame.
  Vector moveVector{0, 0};
  // The table that holds the cookie, from its AddPoop to its RemovePoop.
  CookieHost* parentLevel = nullptr;

 protected:
  Cookie();

  // A new clip of the asset for the state; an empty clip when the asset is missing.
  void MakeClip(const std::string& state, const std::string& assetClass,
                const std::string& soundKey = "");
  // The kind's common start: sizes the clips, shows the falling one and makes the hit box.
  void SetUpKind(double size);

  // The frame of the breaking clip at which the payout is made.
  uint32_t applyOnFrame = 0;
  bool wasApplied = false;
  // Factors on the whole velocity at a side or top bounce, and at a bounce on the table.
  double wallFriction = 0.95;
  double tableFriction = 0.4;

 private:
  std::shared_ptr<rt::Shape> hitBox_;
};

}  // namespace game
