#include "app/autoplay/TablePlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/autoplay/BugMotion.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/Entities/Pets/Pet.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "runtime/display/Event.h"

namespace app::autoplay {
namespace {

using game::LevelPlayScreen;

constexpr rt::Rect kCapture = LevelPlayScreen::CaptureBoundBox;
constexpr rt::Rect kBreak = LevelPlayScreen::CookieBreakBoundBox;
// Where the sticks hold a bug, from the hand.
constexpr double kHeldX = LevelPlayScreen::CaptureHandXOffset;
// The pointer's height while it carries a bug: low over the table, inside the capture zone.
constexpr double kCarryY = 340;
// The pointer's height when it strikes the table.
constexpr double kStrikeY = 420;
// A pet unfed for this long gets the next bug before anything else is done.
constexpr double kNeedyMs = 6000;
// A pet that was just brought a meal waits this long before it is brought another.
constexpr double kJustFedMs = 3500;
// A chase that has not caught its bug in this time is given up.
constexpr double kChaseMs = 3000;
constexpr double kNear = 12;

const char* const kStickOrder[] = {
    game::ChopStick::STICKTYPE_NORMAL, game::ChopStick::STICKTYPE_SHOCKSTICK,
    game::ChopStick::STICKTYPE_BOOMSTICK, game::ChopStick::STICKTYPE_STICKYSTICK,
    game::ChopStick::STICKTYPE_DIMMAKSTICK};

int KeyOfStick(const std::string& kind) {
  for (int i = 0; i < 5; ++i) {
    if (kind == kStickOrder[i]) return rt::keys::kDigit1 + i;
  }
  return rt::keys::kDigit1;
}

// Presses here work the stick on bugs (the right and bottom edges belong to other zones).
bool InCapture(rt::Point p) {
  return p.x >= kCapture.left() && p.x < kCapture.right() && p.y >= kCapture.top() &&
         p.y < kCapture.bottom();
}

double Distance(rt::Point a, rt::Point b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

bool IsFatigued(const PetView& pet) {
  return pet.state == game::Pet::STATE_FATIGUE_IDLE || pet.state == game::Pet::STATE_FATIGUE_MOVING;
}

bool CanBeFed(const PetView& pet) {
  return pet.alive && pet.state != game::Pet::STATE_FATIGUE_DYING &&
         pet.state != game::Pet::STATE_DEADONTABLE;
}

bool IsLiveBoss(const BugView& bug) {
  return bug.isBoss && bug.place == LevelPlayScreen::TAG_MOVING && bug.health > 0 &&
         bug.state != game::Bug::STATE_BOSSDEAD;
}

}  // namespace

TablePlayer::TablePlayer(Hand& hand, rt::Random& random, double frameRate, int reactionFrames)
    : hand_(hand), random_(random), frameRate_(frameRate), reaction_(reactionFrames) {}

const BugView* TablePlayer::Find(const TableView* table, uintptr_t id) {
  if (table == nullptr) return nullptr;
  for (const auto& bug : table->bugs) {
    if (bug.id == id) return &bug;
  }
  return nullptr;
}

void TablePlayer::Reset(uint64_t frame) {
  hand_.Release();
  task_ = Task::None;
  target_ = 0;
  feeding_ = 0;
  waitFrames_ = 0;
  dayStart_ = frame;
  lastMeal_.clear();
  lastCarried_.clear();
}

void TablePlayer::Act(const TableSight& sight, uint64_t frame) {
  if (sight.now == nullptr) return;
  const TableView& table = *sight.now;
  // A new day: the waves start over.
  if (table.waveIndex < lastWave_ || lastWave_ == -2) Reset(frame);
  lastWave_ = table.waveIndex;
  if (table.paused) {
    hand_.Release();
    task_ = Task::None;
    return;
  }
  KeepTrackOfPets(table, frame);
  const bool bossOnTable = std::any_of(table.bugs.begin(), table.bugs.end(), IsLiveBoss);
  ChooseStick(table, frame, bossOnTable);
  if (waitFrames_ > 0) {
    --waitFrames_;
    return;
  }
  switch (task_) {
    case Task::Catch:
      Catch(sight, frame);
      break;
    case Task::Carry:
      Carry(sight, frame);
      break;
    case Task::Strike:
      Strike(table);
      break;
    case Task::Boss:
      FightBoss(sight, frame);
      break;
    case Task::None:
      StartSomething(sight, frame);
      break;
  }
}

void TablePlayer::KeepTrackOfPets(const TableView& table, uint64_t frame) {
  for (const auto& pet : table.pets) {
    if (!lastMeal_.contains(pet.id)) {
      // A pet comes to the table with nothing in its belly.
      const auto head = static_cast<uint64_t>(kNeedyMs * frameRate_ / 1000);
      lastMeal_[pet.id] = frame > head ? frame - head : 0;
    }
    if (pet.state == game::Pet::STATE_EATING) lastMeal_[pet.id] = frame;
  }
}

double TablePlayer::Hunger(const PetView& pet, uint64_t frame) const {
  const auto meal = lastMeal_.find(pet.id);
  const uint64_t fed = meal == lastMeal_.end() ? dayStart_ : meal->second;
  double hunger = static_cast<double>(frame - std::min(fed, frame)) * 1000 / frameRate_;
  if (const auto carried = lastCarried_.find(pet.id); carried != lastCarried_.end()) {
    const double since = static_cast<double>(frame - carried->second) * 1000 / frameRate_;
    if (since < kJustFedMs) hunger -= 100000;
  }
  if (IsFatigued(pet)) hunger += 1000000;
  return hunger;
}

const PetView* TablePlayer::HungriestPet(const TableView& table, uint64_t frame,
                                         bool needyOnly) const {
  const PetView* best = nullptr;
  double bestHunger = -std::numeric_limits<double>::infinity();
  for (const auto& pet : table.pets) {
    if (!CanBeFed(pet)) continue;
    const double hunger = Hunger(pet, frame);
    if (needyOnly && hunger < kNeedyMs) continue;
    if (hunger > bestHunger) {
      bestHunger = hunger;
      best = &pet;
    }
  }
  return best;
}

rt::Point TablePlayer::DropPointFor(const PetView& pet) const {
  const double ahead = pet.facingLeft ? -1 : 1;
  double bugX = pet.x;
  if (pet.type == game::Pet::PETTYPE_TURTLE) {
    bugX = pet.x + ahead * 60;
  } else if (pet.type == game::Pet::PETTYPE_MANTIS) {
    bugX = pet.x + ahead * 30;
  } else if (pet.type == game::Pet::PETTYPE_FROG) {
    bugX = pet.reach.x + pet.reach.width / 2;
  } else if (pet.type == game::Pet::PETTYPE_FISH) {
    bugX = pet.reach.x + pet.reach.width / 2;
  }
  return ClampToCapture({bugX - kHeldX, kCarryY});
}

rt::Point TablePlayer::ClampToCapture(rt::Point p) const {
  return {std::clamp(p.x, 45.0, kCapture.right() - 12),
          std::clamp(p.y, 10.0, kCapture.bottom() - 6)};
}

bool TablePlayer::IsCatchable(const BugView& bug) const {
  return bug.place == LevelPlayScreen::TAG_MOVING && !bug.isBoss && !bug.isBad && !bug.beingEaten &&
         (bug.state == game::Bug::STATE_MOVING || bug.state == game::Bug::STATE_IDLE);
}

bool TablePlayer::BadBugNear(const TableSight& sight, rt::Point at) const {
  const int lag = 1 + static_cast<int>(reaction_);
  for (const auto& bug : sight.now->bugs) {
    if (!bug.isBad || bug.place != LevelPlayScreen::TAG_MOVING) continue;
    const BugMotion motion(bug, Find(sight.before, bug.id), Find(sight.earlier, bug.id));
    if (motion.Ahead(lag).Covers(at.x, at.y, 10)) return true;
  }
  return false;
}

void TablePlayer::ChooseStick(const TableView& table, uint64_t frame, bool bossOnTable) {
  std::string wanted = game::ChopStick::STICKTYPE_NORMAL;
  if (bossOnTable) {
    for (const char* kind :
         {game::ChopStick::STICKTYPE_DIMMAKSTICK, game::ChopStick::STICKTYPE_SHOCKSTICK}) {
      const auto held = table.sticks.find(kind);
      if (held != table.sticks.end() && held->second > 0) {
        wanted = kind;
        break;
      }
    }
  }
  if (table.stickInHand == wanted || hand_.IsDown()) return;
  if (frame < stickKeyFrame_ + static_cast<uint64_t>(reaction_) + 3) return;
  hand_.Key(KeyOfStick(wanted));
  stickKeyFrame_ = frame;
}

void TablePlayer::StartSomething(const TableSight& sight, uint64_t frame) {
  const TableView& table = *sight.now;
  hand_.Release();
  if (std::any_of(table.bugs.begin(), table.bugs.end(), IsLiveBoss)) {
    task_ = Task::Boss;
    taskStart_ = frame;
    FightBoss(sight, frame);
    return;
  }
  if (HungriestPet(table, frame, true) != nullptr && StartCatch(sight, frame, true)) return;
  if (StartStrike(table)) return;
  if (StartCatch(sight, frame, false)) return;
  Rest();
}

bool TablePlayer::StartCatch(const TableSight& sight, uint64_t frame, bool /*onlyForTheNeedy*/) {
  const TableView& table = *sight.now;
  if (HungriestPet(table, frame, false) == nullptr) return false;
  const int lag = static_cast<int>(frame - sight.frame);
  const BugView* best = nullptr;
  double bestTime = std::numeric_limits<double>::infinity();
  for (const auto& bug : table.bugs) {
    if (!IsCatchable(bug)) continue;
    const BugMotion motion(bug, Find(sight.before, bug.id), Find(sight.earlier, bug.id));
    // Darting bugs are only caught at rest.
    const bool darts =
        bug.type == game::Bug::BUGTYPE_DRAGONFLY || bug.type == game::Bug::BUGTYPE_GOLDENCRICKET;
    if (darts && !motion.IsStill()) continue;
    const rt::Point at = motion.At(lag);
    if (!InCapture(at)) continue;
    double time = Distance(hand_.Position(), at) / hand_.Speed();
    // A cricket rests for only half a second.
    if (darts && time > 8) continue;
    time += random_.next() * 0.5;
    if (time < bestTime) {
      bestTime = time;
      best = &bug;
    }
  }
  if (best == nullptr) return false;
  task_ = Task::Catch;
  target_ = best->id;
  taskStart_ = frame;
  Catch(sight, frame);
  return true;
}

void TablePlayer::Catch(const TableSight& sight, uint64_t frame) {
  const BugView* bug = Find(sight.now, target_);
  const double chased = static_cast<double>(frame - taskStart_) * 1000 / frameRate_;
  if (bug == nullptr || !IsCatchable(*bug) || chased > kChaseMs) {
    task_ = Task::None;
    return;
  }
  const BugMotion motion(*bug, Find(sight.before, bug->id), Find(sight.earlier, bug->id));
  const int lag = static_cast<int>(frame - sight.frame);
  // Aim where the bug will be when the pointer gets there; once close, where it is now.
  rt::Point aim = motion.At(lag);
  const double travel = Distance(hand_.Position(), aim) / hand_.Speed();
  if (travel > 1) aim = motion.At(lag + static_cast<int>(std::ceil(travel)));
  hand_.MoveToward(ClampToCapture(aim));
  const BugView there = motion.Ahead(lag);
  const rt::Point at = hand_.Position();
  if (sight.now->stickInHand != game::ChopStick::STICKTYPE_NORMAL) return;
  if (!hand_.CanPress() || !there.Covers(at.x, at.y, -2) || BadBugNear(sight, at)) return;
  if (!InCapture(at)) return;
  hand_.Press();
  pressFrame_ = frame;
  const PetView* pet = HungriestPet(*sight.now, frame, false);
  feeding_ = pet != nullptr ? pet->id : 0;
  task_ = Task::Carry;
}

void TablePlayer::Carry(const TableSight& sight, uint64_t frame) {
  const TableView& table = *sight.now;
  // Once the press has had time to show, see what the sticks hold.
  if (frame > pressFrame_ + static_cast<uint64_t>(reaction_) + 1 && sight.frame > pressFrame_) {
    const auto held = std::find_if(table.bugs.begin(), table.bugs.end(), [](const BugView& b) {
      return b.place == LevelPlayScreen::TAG_CAPTURED;
    });
    if (held == table.bugs.end()) {
      hand_.Release();
      task_ = Task::None;
      return;
    }
    target_ = held->id;
  }
  const PetView* pet = nullptr;
  for (const auto& candidate : table.pets) {
    if (candidate.id == feeding_ && CanBeFed(candidate)) pet = &candidate;
  }
  if (pet == nullptr) pet = HungriestPet(table, frame, false);
  if (pet == nullptr) {
    hand_.Release();
    task_ = Task::None;
    return;
  }
  feeding_ = pet->id;
  const rt::Point drop = DropPointFor(*pet);
  if (Distance(hand_.Position(), drop) > kNear) {
    hand_.MoveToward(drop);
    return;
  }
  // Let go only after a still frame, so that the bug drops straight down.
  if (hand_.LastStep() > 0.5) return;
  hand_.Release();
  lastCarried_[pet->id] = frame;
  task_ = Task::None;
  waitFrames_ = static_cast<int>(random_.next() * 2);
}

bool TablePlayer::StartStrike(const TableView& table) {
  const CookieView* best = nullptr;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (const auto& cookie : table.cookies) {
    if (cookie.state != game::Cookie::STATE_ONTABLE) continue;
    const double d = std::abs(cookie.x - hand_.Position().x);
    if (d < bestDistance) {
      bestDistance = d;
      best = &cookie;
    }
  }
  if (best == nullptr) return false;
  task_ = Task::Strike;
  target_ = best->id;
  return true;
}

void TablePlayer::Strike(const TableView& table) {
  // The press has landed: let go, and look for the next thing to do.
  if (hand_.IsDown()) {
    hand_.Release();
    task_ = Task::None;
    return;
  }
  const auto cookie = std::find_if(table.cookies.begin(), table.cookies.end(),
                                   [this](const CookieView& c) { return c.id == target_; });
  if (cookie == table.cookies.end() || cookie->state != game::Cookie::STATE_ONTABLE) {
    task_ = Task::None;
    return;
  }
  const rt::Point aim{std::clamp(cookie->x, 2.0, kBreak.right() - 4), kStrikeY};
  if (hand_.MoveToward(aim) && hand_.CanPress()) hand_.Press();
}

void TablePlayer::FightBoss(const TableSight& sight, uint64_t frame) {
  const TableView& table = *sight.now;
  const BugView* boss = nullptr;
  for (const auto& bug : table.bugs) {
    if (IsLiveBoss(bug)) boss = &bug;
  }
  if (boss == nullptr) {
    hand_.Release();
    task_ = Task::None;
    return;
  }
  const BugMotion motion(*boss, Find(sight.before, boss->id), Find(sight.earlier, boss->id));
  const int lag = static_cast<int>(frame - sight.frame);
  const BugView there = motion.Ahead(lag);
  hand_.MoveToward(ClampToCapture({there.x, there.y}));
  const rt::Point at = hand_.Position();
  const bool onIt = there.Covers(at.x, at.y, -4) && InCapture(at);
  const bool normal = table.stickInHand == game::ChopStick::STICKTYPE_NORMAL;
  if (normal) {
    // The normal stick strikes on the click only: click again and again.
    if (hand_.IsDown()) {
      hand_.Release();
    } else if (onIt && hand_.CanPress()) {
      hand_.Press();
    }
    return;
  }
  // A special stick works every frame it is held over the boss.
  if (!hand_.IsDown() && onIt && hand_.CanPress()) hand_.Press();
  if (hand_.IsDown() && !there.Covers(at.x, at.y, 60)) hand_.Release();
}

void TablePlayer::Rest() {
  hand_.Release();
  task_ = Task::None;
  hand_.MoveToward({320, 220});
}

}  // namespace app::autoplay
