#include "game/Entities/Pets/Frog.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <system_error>

#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Pets/PetHost.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/Numbers.h"

namespace game {
namespace {

struct FrogLevel {
  // The zone's height above the frog's origin.
  double reach;
  double idleMS;
  double poopMS;
  double bugAppetite;
  double badBugIgnoreChance;
  // None leaves the resistance as it is.
  std::optional<double> bugResistance;
};

constexpr double kFatigueMS = 10000;
constexpr double kDeathMS = 30000;
constexpr double kNormalSpeed = 200;
constexpr double kFatiguedSpeed = 100;
// The zone's width in front of the frog.
constexpr double kZoneWidth = 110;

const std::array<FrogLevel, Pet::MAX_PET_LEVEL> kLevels{{
    {110, 4000, 10000, 1.4, 0.1, std::nullopt},
    {130, 4250, 9900, 1.5, 0.17, 0.95},
    {150, 4500, 9800, 1.6, 0.25, 0.9},
    {170, 4750, 9700, 1.7, 0.375, 0.85},
    {190, 5000, 9600, 1.8, 0.5, 0.8},
    {210, 5250, 9500, 1.9, 0.625, 0.75},
    {230, 5500, 9400, 2, 0.75, 0},
    {250, 5750, 9300, 2.1, 0.85, 0},
    {270, 6000, 9200, 2.2, 0.95, 0},
    {300, 7000, 8000, 2.5, 0.25, 0},
}};

// A number as the debug log writes it: the shortest text that reads back the same.
std::string NumberText(double value) {
  std::array<char, 32> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (error != std::errc()) return "NaN";
  return std::string(buffer.data(), end);
}

}  // namespace

Frog::Frog(uint32_t level) {
  petType = PETTYPE_FROG;
  MakeClip(STATE_IDLE, "Pet_Frog_Idle", Vandrelle::SOUND_PET_FROG_IDLE, true);
  // A croak at every hop: the clip is shown anew for each one.
  MakeClip(STATE_MOVING, "Pet_Frog_Moving", Vandrelle::SOUND_PET_FROG_MOVE, false);
  MakeClip(STATE_EATING, "Pet_Frog_Eating");
  MakeClip(STATE_POOPING, "Pet_Frog_Poop");
  MakeClip(STATE_DEADONTABLE, "Pet_Frog_Dead");
  MakeClip(STATE_FATIGUE_IDLE, "Pet_Frog_Fatigue_Idle");
  MakeClip(STATE_FATIGUE_MOVING, "Pet_Frog_Fatigue_Walk");
  MakeClip(STATE_FATIGUE_DYING, "Pet_Frog_Fatigue_Dying");
  PrepAnimations(Scale);
  eatSoundKey = Vandrelle::SOUND_PET_FROG_EAT;
  eatSoundFrame = 10;
  eatRemoveFrame = 14;
  poopOnFrame = 26;
  // The crouch before a hop and the landing after it.
  moveStartIdleFrames = 5;
  moveEndIdleFrames = 10;
  shouldHunt = false;
  shouldEatOnMove = false;
  setPoopVector(Vector(40, -30));
  // The hit box is the zone, made by the level.
  SetPetLevel(level);
  bugTargetKeys = {Bug::STATE_CAPTURED, Bug::STATE_FALLING, Bug::STATE_MOVING, Bug::STATE_IDLE};
  ShowIdleClip();
}

void Frog::SetPetLevel(uint32_t level) {
  Pet::SetPetLevel(level);
  const FrogLevel& row = kLevels[LevelRow(level)];
  MakeHitBox({0, -row.reach, kZoneWidth, row.reach});
  normalSpeed = kNormalSpeed;
  fatiguedSpeed = kFatiguedSpeed;
  SetTimerDurations(row.idleMS, row.poopMS, kFatigueMS, kDeathMS);
  bugAppetite = row.bugAppetite;
  badBugIgnoreChance = row.badBugIgnoreChance;
  if (row.bugResistance) bugResistance = *row.bugResistance;
}

bool Frog::PassesBugBy(Bug& bug, double r) {
  const bool flyingCricket = bug.bugType == Bug::BUGTYPE_GOLDENCRICKET &&
                             bug.bugState != Bug::STATE_CAPTURED &&
                             bug.bugState != Bug::STATE_FALLING;
  if (!bug.isBoss && (bug.isBadBug || flyingCricket) &&
      (bug.isIgnoredByFrog || r < badBugIgnoreChance)) {
    // Once passed by, passed by for good.
    bug.isIgnoredByFrog = true;
    return true;
  }
  if (bug.isBadBug) {
    rt::Runtime::current().log().write("ATE BAD BUG: ignore(" + NumberText(r) + ") chance(" +
                                       NumberText(badBugIgnoreChance) + ") isignored(" +
                                       (bug.isIgnoredByFrog ? "true" : "false") + ")");
  }
  return false;
}

void Frog::BiteEatingBug() {
  Bug& bug = *eatingBug;
  if (!bug.isBoss || bug.isFleeing) {
    Pet::BiteEatingBug();
    return;
  }
  // A boss is bitten, not swallowed: it loses health, is slowed and stays in play.
  bug.bossHealthCurrent -= BossDamage;
  if (parentLevel != nullptr) parentLevel->SetBossLifePercent(bug.getBossHealthPercent());
  if (bug.bossHealthCurrent <= 0) bug.DamageBoss(bug.x(), bug.y(), BossDamage);
  if (!bug.bossSlowTimer) bug.bossSlowTimer.emplace();
  bug.bossSlowTimer->durationMS = rt::ToUint32(BossSlowMS);
  bug.bossSlowTimer->StartAndReset();
  bug.isEaten = false;
}

void Frog::doEat() {
  Pet::doEat();
  if (eatingBug) AimTongue();
}

void Frog::AimTongue() {
  Vector toBug(eatingBug->x() - x(), eatingBug->y() - y());
  // The frog is drawn mirrored when it faces left, and its tongue with it.
  if (facingLeft) toBug.ReflectOverInPlace(Vector(1, 0));
  const auto& eating = animationBuffers.find(STATE_EATING);
  if (eating == animationBuffers.end()) return;
  const auto tongue = eating->second->getChildByName(TONGUE_NAME);
  if (!tongue) return;
  tongue->setRotation(toBug.Angle());
  tongue->setScaleX(toBug.length() / TONGUE_BASE_LENGTH);
}

}  // namespace game
