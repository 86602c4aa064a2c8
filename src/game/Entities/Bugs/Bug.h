#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "game/Animation/ClipResource.h"
#include "game/Utils/Timer.h"
#include "game/Utils/Vector.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Geometry2D.h"

namespace rt {
class Shape;
}

namespace game {

class LevelPlayScreen;

// What a boss leaves behind when it dies: the makings of its loot cookie.
struct BossLoot {
  std::string lootType = "coin";
  std::string lootString;
  uint32_t lootQty = 1;
};

// A bug on the table, the base of the seven species. Each frame it runs one step of its state:
// it flies about (steering to a target or circling), rests, hangs between the sticks, falls when
// thrown, lies dead until a pet eats it, or flees back out of a window. It shows one state clip at
// a time; every clip is made once, by the species, and the state only swaps which one is shown.
// A bug can be made a boss: bigger, with health that hits wear down, stunned and knocked back by
// them, slowed by sticky sticks and the frog, and leaving loot when it dies.
class Bug : public rt::DisplayObjectContainer {
 public:
  // Kinds.
  static constexpr const char* BUGTYPE_FLY = "fly";
  static constexpr const char* BUGTYPE_BEE = "bee";
  static constexpr const char* BUGTYPE_LADYBUG = "ladybug";
  static constexpr const char* BUGTYPE_DRAGONFLY = "dragonfly";
  static constexpr const char* BUGTYPE_GOLDENCRICKET = "goldencricket";
  static constexpr const char* BUGTYPE_COCKROACH = "cockroach";
  static constexpr const char* BUGTYPE_FIREFLY = "firefly";

  // States; the level's registry uses the same names as tags.
  static constexpr const char* STATE_INCOMING = "incoming";
  static constexpr const char* STATE_FLEE = "flee";
  static constexpr const char* STATE_IDLE = "idle";
  static constexpr const char* STATE_MOVING = "moving";
  static constexpr const char* STATE_CAPTURED = "captured";
  static constexpr const char* STATE_FALLING = "falling";
  static constexpr const char* STATE_DEADONTABLE = "deadontable";
  static constexpr const char* STATE_EATEN = "eaten";
  static constexpr const char* STATE_BOSSDEAD = "bossdead";

  static constexpr const char* BAD_BUG_CLASS = "Bad_Bug";
  static constexpr const char* BOSS_DEATH_CLASS = "Boss_Death";

  // How much larger a boss is drawn, and its hit box made.
  static constexpr double BOSS_SCALE = 2.25;
  // Speeds below this, on the table line, count as at rest.
  static constexpr double REST_SPEED = 2;
  // The loot's upward throw when a boss dies.
  static constexpr double LOOT_SPEED = 30;
  static constexpr double LOOT_ANGLE = 270;
  // The dash out of the table at a wave's end.
  static constexpr double FLEE_SPEED = 50;
  static constexpr double FLEE_MANUEVERABILITY = 360;
  // Knock-back of a hit boss: the least distance, and the most added at random.
  static constexpr double KNOCKBACK_MIN = 25;
  static constexpr double KNOCKBACK_RANGE = 75;

  Bug();
  ~Bug() override;

  // True for the cockroach and the firefly, false for any other text.
  [[nodiscard]] static bool GetIsBugTypeBad(const std::string& type);
  // The species' bug, made a boss if asked; nullptr for a type that names no species.
  [[nodiscard]] static std::shared_ptr<Bug> CreateBug(const std::string& type, bool isBoss = false,
                                                      double bossHealth = 100,
                                                      const std::string& lootType = "coin",
                                                      const std::string& lootString = "",
                                                      uint32_t lootQty = 1);

  // The frame step, called by the level for every bug.
  void onTick();
  // Shows the state's clip from its first frame, even when the state is the one the bug has.
  void SetState(const std::string& state);

  // The state steps.
  void doMove();
  virtual void DoTargetedMove();
  void DoUntargetedMove();
  // Moves by moveVector within the alive box; true if an edge was met.
  bool ApplyMoveVector();
  virtual void chooseNewTargetPoint();
  void doIdle();
  void doCaptured();
  void doFalling();
  void doDead();
  void doFlee();
  void doEaten();
  void doIncoming();

  // A hidden rectangle, in the bug's coordinates, that serves as its hit area.
  void MakeHitBox(const rt::Rect& rect);
  // Sizes the clips and greys the captured, falling and dead ones.
  void PrepAnimations(double scale = 1);
  // Whether the stage point lies on the hit area, which turns with the bug.
  [[nodiscard]] bool HitTestStagePoint(double stageX, double stageY) const;

  // Bosses.
  virtual void MakeBoss(double health, const std::string& lootType, const std::string& lootString,
                        uint32_t lootQty);
  void DamageBoss(double atX, double atY, double damage);
  // The share of health left: 1 at full health.
  [[nodiscard]] double getBossHealthPercent() const;

  // ---- The bug's data ------------------------------------------------------------------------
  std::string bugType = BUGTYPE_FLY;
  std::string bugState = STATE_INCOMING;
  // The level that owns the bug, while it is on one.
  LevelPlayScreen* parentLevel = nullptr;
  std::map<std::string, std::shared_ptr<ClipResource>> animationBuffers;
  std::shared_ptr<ClipResource> currentAnimation;
  Vector moveVector{1, 0};
  std::optional<rt::Point> targetPoint;
  bool shouldDoTargetedMove = false;
  double maxSpeed = 0;
  double currentSpeed = 0;
  double manueverability = 0;
  double overAdjustment = 0;
  double changeDirectionChance = 0.5;
  bool isTurningLeft = false;
  double targetReachedRange = 0;
  std::optional<Timer> idleTimer;
  double maxIdle = 0;
  double idleRotation = 0;
  double wallFriction = 0.1;
  double tableFriction = 0.2;
  rt::Rect hitRect;
  double bugTastiness = 1;
  bool isBadBug = false;
  std::shared_ptr<ClipResource> badbug;
  bool isIgnoredByFrog = false;
  bool isClaimed = false;
  bool isEaten = false;
  bool isCaptured = false;
  bool isFleeing = false;
  bool isDead = false;
  bool isBoss = false;
  double bossHealthTotal = 100;
  double bossHealthCurrent = 100;
  double bossSlowSpeed = 0;
  std::optional<Timer> bossSlowTimer;
  // The boss's loot, kept as data until it drops.
  std::optional<BossLoot> bossLoot;

 protected:
  // Called by each species' constructor: one new clip of the asset for every state it lists,
  // with the looping sound keys on the clips that have one.
  // The clip set of a species that circles: the flight clip (with its buzz) for idle, moving and
  // incoming, the captured clip also for a dead boss, the dead clip also when eaten. The asset
  // names are written out whole at each species, where the asset checker finds them.
  void MakeCirclingClips(const std::string& moving, const std::string& captured,
                         const std::string& falling, const std::string& dead,
                         const std::string& buzzKey);
  void MakeClip(const std::string& state, const std::string& assetClass,
                const std::string& soundKey = "");
  // The species' common start: sizes and shows the clips, sets the flight, makes the idle timer
  // (lapsed at once) and the hit box, and the bad-bug marker.
  void SetUpSpecies(double scale, const std::string& startState, const rt::Rect& box);
  // Takes the bad-bug marker off (bosses show none).
  void RemoveBadBugMarker();
  // The loot's drop at the boss's death: where the loot cookie is made and thrown up from the
  // bug's position into the level. Until cookies exist it only hands the loot over to the level.
  void DropBossLoot();

 private:
  static void StopChildClips(rt::DisplayObjectContainer& clip);
  // Freezes the clip on a random frame with its children still.
  static void FreezeOnRandomFrame(ClipResource& clip);

  std::shared_ptr<rt::Shape> hitBox_;
};

}  // namespace game
