#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/Animation/ClipResource.h"
#include "game/Utils/Timer.h"
#include "game/Utils/Vector.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Geometry2D.h"

namespace rt {
class Shape;
}

namespace game {

class Bug;
class Cookie;
class PetHost;

// A pet on the table, the base of the four species. It rests, walks one cycle of its move clip at
// a time along the table's edge, eats the bugs its hit box reaches, and one poop duration after a
// meal drops a coin cookie worth what it ate. Unfed it tires, and tired and still unfed it dies.
// Four timers drive it; each frame the level calls onTick, which ticks them and runs the handler
// of the current state. It shows one clip per state, all made once by the species.
//
// The progress record keeps one pet per kind owned, made with CreatePet, and needs no display or
// clock for that: a new pet shows its idle clip with its four timers stopped, and the level's
// Reset starts it when it joins the table.
class Pet : public rt::DisplayObjectContainer {
 public:
  // Kind keys; the same keys name pets in the shop, the days, pet cookies and the save.
  static constexpr const char* PETTYPE_MANTIS = "mantis";
  static constexpr const char* PETTYPE_FROG = "frog";
  static constexpr const char* PETTYPE_FISH = "fish";
  static constexpr const char* PETTYPE_TURTLE = "turtle";

  // States.
  static constexpr const char* STATE_IDLE = "idle";
  static constexpr const char* STATE_MOVING = "moving";
  static constexpr const char* STATE_EATING = "eating";
  static constexpr const char* STATE_POOPING = "pooping";
  static constexpr const char* STATE_FATIGUE_IDLE = "fatigueidle";
  static constexpr const char* STATE_FATIGUE_MOVING = "fatiguewalking";
  static constexpr const char* STATE_FATIGUE_DYING = "fatiguedying";
  static constexpr const char* STATE_DEADONTABLE = "deadontable";

  // Timer keys.
  static constexpr const char* PETTIMER_IDLE = "idletimer";
  static constexpr const char* PETTIMER_POOP = "pooptimer";
  static constexpr const char* PETTIMER_FATIGUE = "fatiguetimer";
  static constexpr const char* PETTIMER_DEATH = "deathtimer";

  static constexpr uint32_t MAX_PET_LEVEL = 10;

  // Frames of the pet token clip, which shows a pet's condition.
  static constexpr uint32_t PET_TOKEN_IDLE_FRAME = 1;
  static constexpr uint32_t PET_TOKEN_UNOWNED_FRAME = 2;
  static constexpr uint32_t PET_TOKEN_FATIGUED_FRAME = 3;
  static constexpr uint32_t PET_TOKEN_DEAD_FRAME = 4;

  // The line the pets walk, in the level's coordinates; the walk turns at its ends. The same box
  // as the level's own.
  static constexpr rt::Rect PetAliveBoundBox{40, 410, 540, 0};

  static constexpr const char* FEED_ME_CLASS = "Feed_Me";

  Pet();
  ~Pet() override;

  // A new, idle pet of the kind at `level` (kept within 1..MAX_PET_LEVEL); nullptr for a key that
  // names no pet kind.
  [[nodiscard]] static std::shared_ptr<Pet> CreatePet(const std::string& kind, uint32_t level = 1);
  // Whether CreatePet makes this kind.
  [[nodiscard]] static bool IsPetType(const std::string& kind);

  // Sets the level, 0 giving 1 and anything above MAX_PET_LEVEL giving MAX_PET_LEVEL, and brings a
  // fatigued or dead pet back to health: that is how a level-up revives a pet. The species then
  // set the level's parameters. Stopping the fatigue and death timers reads the runtime's clock,
  // so a revival needs a runtime.
  virtual void SetPetLevel(uint32_t level);
  // A fresh start for a day: nothing in the belly, healthy, the idle timer running from 0.
  void Reset();
  // The frame step: the timers advance, then the current state's handler runs.
  virtual void onTick();
  // Enters the state (see the timers each state starts in the source). The state's clip replaces
  // the one on show unless it is on show already; forceClip restarts it even then.
  void SetState(const std::string& state, bool changeClip = true, bool forceClip = false);
  // Pause: StopTimers stops the running timers and remembers them, StartTimers runs those on.
  void StopTimers();
  void StartTimers();

  // The state handlers.
  void doIdle();
  void doMove();
  virtual void doEat();
  void doPoop();
  void doFatigueIdle();
  void doFatigueMoving();
  void doFatigueDying();
  void doDeadOnTable();
  // Looks for a bug to eat in the target sets and steers towards the nearest other one; true when
  // a meal has started.
  virtual bool doHunt();

  // The coin cookie for what has been eaten; the gathered worth goes back to 0.
  [[nodiscard]] virtual std::shared_ptr<Cookie> MakePoop();
  // A hidden rectangle, in the pet's coordinates, made its hit area.
  void MakeHitBox(const rt::Rect& rect);
  // Mirrors the pet (and, back again, its fatigue indicator) when facing left.
  virtual void SetFacingLeft(bool left);
  virtual void SetWillFaceLeftOnMove(bool left);
  // Sizes every clip, draws it through a cached bitmap, greys the tired, dying and dead clips and
  // gives them their sounds. Called by the species once its clips are made.
  void PrepAnimations(double scale);

  // Whether the bug's position lies in the hit box, which moves and mirrors with the pet.
  [[nodiscard]] bool HitBoxContains(const Bug& bug) const;

  // The cookie's starting velocity and place, for a pet facing right; read, mirrored in x for a
  // pet facing left.
  [[nodiscard]] Vector poopVector() const;
  void setPoopVector(const Vector& vector) { poopVector_ = vector; }
  [[nodiscard]] rt::Point poopOffset() const;
  void setPoopOffset(rt::Point offset) { poopOffset_ = offset; }

  [[nodiscard]] const std::shared_ptr<rt::Shape>& hitBox() const { return hitBox_; }

  // ---- The pet's data ------------------------------------------------------------------------
  std::string petType = PETTYPE_MANTIS;
  uint32_t petLevel = 1;
  std::string petState = STATE_IDLE;
  // The four timers, by PETTIMER_ key, all stopped at creation.
  std::map<std::string, Timer> timersDict;
  std::map<std::string, std::shared_ptr<ClipResource>> animationBuffers;
  std::shared_ptr<ClipResource> currentAnimation;
  bool facingLeft = false;
  bool willFaceLeftOnMove = false;
  // Pixels walked over the walking frames of one move cycle.
  double normalSpeed = 0;
  double fatiguedSpeed = 0;
  // Frames at the start and end of the move clip in which the pet stands still.
  int32_t moveStartIdleFrames = 0;
  int32_t moveEndIdleFrames = 0;
  int32_t moveLastFrame = 0;
  bool shouldHunt = true;
  bool shouldEatOnMove = true;
  std::vector<std::string> bugTargetKeys;
  // The meal in progress. Held here so that a bug which leaves the table meanwhile lives on until
  // the bite.
  std::shared_ptr<Bug> eatingBug;
  std::string eatSoundKey;
  int32_t eatSoundFrame = 1;
  int32_t eatRemoveFrame = 1;
  int32_t poopOnFrame = 1;
  double bugAppetite = 1;
  double bugResistance = 1;
  double poopQuality = 0;
  bool hasEaten = false;
  bool ateBadBug = false;
  double badBugPenaltyMS = 0;
  bool isFatigued = false;
  bool isDead = false;
  rt::Rect hitRect;
  // Right edge of the hit box: how far the pet's front reaches from its origin.
  double hitBoxEdgeDist = 0;
  std::shared_ptr<ClipResource> fatigueIndicator;
  // The table the pet lives on, set by the level while the pet is on it.
  PetHost* parentLevel = nullptr;

 protected:
  // A clip of the asset for the state; an empty clip without an asset library (or a runtime).
  void MakeClip(const std::string& state, const std::string& assetClass,
                const std::string& soundKey = "", bool loopSound = false);
  // The last step of a species' constructor: the idle clip on show, no timer started.
  void ShowIdleClip();
  // The row of a level table (ten rows, level 1 first) for a level as asked: 0 reads the first
  // row and anything past MAX_PET_LEVEL the last, as SetPetLevel clamps.
  [[nodiscard]] static std::size_t LevelRow(uint32_t level);
  // The four timers' durations, in milliseconds.
  void SetTimerDurations(double idleMS, double poopMS, double fatigueMS, double deathMS);
  // The bite at eatRemoveFrame, for everything but the turtle's and the frog's own cases: scores
  // and removes eatingBug and, unless it brought a penalty, cures fatigue.
  virtual void BiteEatingBug();
  // Adds one bug's worth (or its penalty) to the meal.
  void ScoreBug(const Bug& bug);
  // Stops and resets the fatigue and death timers and clears isFatigued: a good meal.
  void CureFatigue();
  // Whether the pet may eat bosses (the frog).
  [[nodiscard]] virtual bool CanEatBosses() const { return false; }
  // Whether a bug within reach is passed by, given the hunt's random draw `r` (the frog's
  // distaste for bad bugs).
  virtual bool PassesBugBy(Bug& bug, double r);

 private:
  Timer& timer(const char* key) { return timersDict.at(key); }
  // The walking step shared by the healthy and the fatigued walk.
  void Walk(bool fatigued);
  // A lapsed idle timer sends the resting pet on one walk.
  void StartWalk(bool walkAtOnceFatigued);
  void ShowFatigueIndicator(bool shown);
  [[nodiscard]] double SpeedForState() const;

  std::shared_ptr<rt::Shape> hitBox_;
  // Timers that StopTimers stopped, for StartTimers.
  std::vector<std::string> pausedTimers_;
  Vector poopVector_{-20, -20};
  rt::Point poopOffset_{0, 0};
};

}  // namespace game
