#include "app/autoplay/TablePlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/autoplay/BugMotion.h"
#include "app/autoplay/Swarm.h"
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
// Where the sticks' tips are, from the pointer: a sticky stick takes bugs near them.
constexpr rt::Point kTip{game::LevelPlayScreen::CaptureHandXOffset,
                         game::LevelPlayScreen::CaptureHandYOffset};
// A crowd is this many good bugs close together, on a table where more good bugs fly free than
// one hand brings to the pets in time.
constexpr std::size_t kCrowd = 3;
constexpr std::ptrdiff_t kSwarmOnTable = 6;
// The boom blast throws every bug within 100 of the pointer; a crowd is counted a little inside
// that, for the guess of where the bugs will be, and no bad bug may be near enough to be thrown.
constexpr double kBoomCrowd = 80;
constexpr double kBoomClear = 140;
constexpr double kBoomAim = 20;
// The sticky stick takes bugs within 30 of its tips, while the button is held: a crowd it
// gathers in one stroke, and how near a bad bug may come to the tips.
constexpr double kStickyReach = 30;
constexpr double kStickyCrowd = 60;
constexpr double kStickyClear = 100;
constexpr double kStickyKeepOff = kStickyReach + 25;
// A sticky stroke gathers for at most this long before it carries what it holds.
constexpr double kSweepMs = 1200;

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

// The mantis and the turtle go after the bugs lying on the table; the turtle takes several in a
// bite. The frog eats only what is held or falls to it, and the fish what lands before it.
bool HuntsTheTable(const PetView& pet) {
  return pet.type == game::Pet::PETTYPE_MANTIS || pet.type == game::Pet::PETTYPE_TURTLE;
}

bool IsLiveBoss(const BugView& bug) {
  return bug.isBoss && bug.place == LevelPlayScreen::TAG_MOVING && bug.health > 0 &&
         bug.state != game::Bug::STATE_BOSSDEAD;
}

}  // namespace

TablePlayer::TablePlayer(Hand& hand, rt::Random& random, double frameRate, int reactionFrames)
    : hand_(hand), random_(random), frameRate_(frameRate), reaction_(reactionFrames) {}

void TablePlayer::Reset(uint64_t frame) {
  hand_.Release();
  task_ = Task::None;
  target_ = 0;
  feeding_ = 0;
  waitFrames_ = 0;
  fired_ = false;
  sweepBugs_.clear();
  swarmAfter_ = 0;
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
    fired_ = false;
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
    case Task::Boom:
      Boom(sight, frame);
      break;
    case Task::Sweep:
      Sweep(sight, frame);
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

const PetView* TablePlayer::HungriestPet(const TableView& table, uint64_t frame, bool needyOnly,
                                         bool huntersOnly) const {
  const PetView* best = nullptr;
  double bestHunger = -std::numeric_limits<double>::infinity();
  for (const auto& pet : table.pets) {
    if (!CanBeFed(pet) || (huntersOnly && !HuntsTheTable(pet))) continue;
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
  return IsFreeGoodBug(bug);
}

rt::Point TablePlayer::Tip() const {
  return {hand_.Position().x + kTip.x, hand_.Position().y + kTip.y};
}

rt::Point TablePlayer::PointerFor(rt::Point tip) {
  return {tip.x - kTip.x, tip.y - kTip.y};
}

bool TablePlayer::BadBugNear(const TableSight& sight, rt::Point at) const {
  const int lag = 1 + static_cast<int>(reaction_);
  for (const auto& bug : sight.now->bugs) {
    if (!bug.isBad || bug.place != LevelPlayScreen::TAG_MOVING) continue;
    const BugMotion motion = sight.MotionOf(bug);
    if (motion.Ahead(lag).Covers(at.x, at.y, 10)) return true;
  }
  return false;
}

bool TablePlayer::Holds(const TableView& table, const std::string& kind) {
  const auto held = table.sticks.find(kind);
  return held != table.sticks.end() && held->second > 0;
}

std::string TablePlayer::WantedStick(const TableView& table, bool bossOnTable) const {
  if (task_ == Task::Boom) return game::ChopStick::STICKTYPE_BOOMSTICK;
  if (task_ == Task::Sweep) return game::ChopStick::STICKTYPE_STICKYSTICK;
  if (bossOnTable) {
    for (const char* kind :
         {game::ChopStick::STICKTYPE_DIMMAKSTICK, game::ChopStick::STICKTYPE_SHOCKSTICK}) {
      if (Holds(table, kind)) return kind;
    }
  }
  return game::ChopStick::STICKTYPE_NORMAL;
}

bool TablePlayer::InHand(const TableView& table, const std::string& kind, uint64_t frame) const {
  // A key just pressed may still change the stick after the frame that was seen.
  return table.stickInHand == kind && frame > stickKeyFrame_ + static_cast<uint64_t>(reaction_) + 1;
}

void TablePlayer::ChooseStick(const TableView& table, uint64_t frame, bool bossOnTable) {
  const std::string wanted = WantedStick(table, bossOnTable);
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
  if (StartSwarm(sight, frame)) return;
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
    const BugMotion motion = sight.MotionOf(bug);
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
  const BugView* bug = sight.now->Bug(target_);
  const double chased = static_cast<double>(frame - taskStart_) * 1000 / frameRate_;
  if (bug == nullptr || !IsCatchable(*bug) || chased > kChaseMs) {
    task_ = Task::None;
    return;
  }
  const BugMotion motion = sight.MotionOf(*bug);
  const int lag = static_cast<int>(frame - sight.frame);
  // Aim where the bug will be when the pointer gets there; once close, where it is now.
  rt::Point aim = motion.At(lag);
  const double travel = Distance(hand_.Position(), aim) / hand_.Speed();
  if (travel > 1) aim = motion.At(lag + static_cast<int>(std::ceil(travel)));
  hand_.MoveToward(ClampToCapture(aim));
  const BugView there = motion.Ahead(lag);
  const rt::Point at = hand_.Position();
  if (!InHand(*sight.now, game::ChopStick::STICKTYPE_NORMAL, frame)) return;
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
    // A sticky stick takes whatever its tips pass: it lets go of its load before a bad bug.
    if (table.stickInHand == game::ChopStick::STICKTYPE_STICKYSTICK &&
        Swarm(sight, static_cast<int>(frame - sight.frame) + 1)
            .BadBugWithin(Tip(), kStickyKeepOff)) {
      hand_.Release();
      task_ = Task::None;
    }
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
  const BugMotion motion = sight.MotionOf(*boss);
  const int lag = static_cast<int>(frame - sight.frame);
  const BugView there = motion.Ahead(lag);
  hand_.MoveToward(ClampToCapture({there.x, there.y}));
  const rt::Point at = hand_.Position();
  const bool onIt = there.Covers(at.x, at.y, -4) && InCapture(at);
  const bool normal = InHand(table, game::ChopStick::STICKTYPE_NORMAL, frame);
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

bool TablePlayer::StartSwarm(const TableSight& sight, uint64_t frame) {
  const TableView& table = *sight.now;
  // A crowd is worth a stick only if a pet that eats from the table is there for what it leaves.
  if (HungriestPet(table, frame, false, true) == nullptr || frame < swarmAfter_) return false;
  if (std::count_if(table.bugs.begin(), table.bugs.end(), IsFreeGoodBug) < kSwarmOnTable) {
    return false;
  }
  const Swarm swarm(sight, static_cast<int>(frame - sight.frame));
  // The sticky stick brings its load to a pet; the boom stick leaves it where the blast throws.
  if (Holds(table, game::ChopStick::STICKTYPE_STICKYSTICK)) {
    if (auto spot = swarm.Densest(kStickyCrowd, kStickyClear, kCrowd)) {
      task_ = Task::Sweep;
      sweepBugs_ = std::move(spot->bugs);
    }
  }
  if (task_ != Task::Sweep && Holds(table, game::ChopStick::STICKTYPE_BOOMSTICK) &&
      swarm.Densest(kBoomCrowd, kBoomClear, kCrowd)) {
    task_ = Task::Boom;
  }
  if (task_ == Task::None) return false;
  taskStart_ = frame;
  fired_ = false;
  return true;
}

void TablePlayer::Boom(const TableSight& sight, uint64_t frame) {
  if (fired_) {
    // One click a blast: the held frames of a boom stick do nothing. The eye sees the crowd
    // thrown only a reaction later; no new crowd is looked for till then.
    hand_.Release();
    fired_ = false;
    task_ = Task::None;
    swarmAfter_ = frame + static_cast<uint64_t>(reaction_) + 2;
    return;
  }
  const double chased = static_cast<double>(frame - taskStart_) * 1000 / frameRate_;
  const int lag = static_cast<int>(frame - sight.frame);
  const Swarm swarm(sight, lag);
  const auto spot = swarm.Densest(kBoomCrowd, kBoomClear, kCrowd);
  if (!spot || chased > kChaseMs || !Holds(*sight.now, game::ChopStick::STICKTYPE_BOOMSTICK)) {
    task_ = Task::None;
    return;
  }
  const rt::Point centre = ClampToCapture(spot->centre);
  // Aim where the crowd will be when the pointer gets there; once close, where it is now.
  rt::Point aim = centre;
  const double travel = Distance(hand_.Position(), centre) / hand_.Speed();
  if (travel > 1) {
    const auto later = Swarm(sight, lag + static_cast<int>(std::ceil(travel)))
                           .Densest(kBoomCrowd, kBoomClear, kCrowd);
    if (later) aim = ClampToCapture(later->centre);
  }
  hand_.MoveToward(aim);
  const rt::Point at = hand_.Position();
  if (!InHand(*sight.now, game::ChopStick::STICKTYPE_BOOMSTICK, frame) || !hand_.CanPress()) return;
  if (Distance(at, centre) > kBoomAim || !InCapture(at)) return;
  if (Swarm(sight, lag + 1).BadBugWithin(at, kBoomClear - 20)) return;
  hand_.Press();
  fired_ = true;
}

void TablePlayer::Sweep(const TableSight& sight, uint64_t frame) {
  const TableView& table = *sight.now;
  const int lag = static_cast<int>(frame - sight.frame);
  const Swarm swarm(sight, lag);
  // Bugs that came within reach of the held tips are on the sticks by now, though the eye has
  // not seen it yet.
  const rt::Point tip = Tip();
  if (hand_.IsDown()) {
    std::erase_if(sweepBugs_, [&](uintptr_t id) {
      const auto where = swarm.Where(id);
      return !where || Distance(*where, tip) < kStickyReach - 4;
    });
  } else {
    std::erase_if(sweepBugs_, [&](uintptr_t id) { return !swarm.Where(id); });
  }
  // The nearest of the crowd to the tips is next.
  std::optional<rt::Point> next;
  for (const uintptr_t id : sweepBugs_) {
    const rt::Point where = *swarm.Where(id);
    if (!next || Distance(where, tip) < Distance(*next, tip)) next = where;
  }
  const double spent = static_cast<double>(frame - taskStart_) * 1000 / frameRate_;
  if (!hand_.IsDown()) {
    if (!next || spent > kChaseMs || !Holds(table, game::ChopStick::STICKTYPE_STICKYSTICK)) {
      task_ = Task::None;
      return;
    }
    hand_.MoveToward(ClampToCapture(PointerFor(*next)));
    const bool ready = InHand(table, game::ChopStick::STICKTYPE_STICKYSTICK, frame) &&
                       hand_.CanPress() && InCapture(hand_.Position());
    if (!ready || Distance(Tip(), *next) > kStickyReach - 8 ||
        swarm.BadBugWithin(Tip(), kStickyKeepOff)) {
      return;
    }
    hand_.Press();
    pressFrame_ = frame;
    taskStart_ = frame;
    return;
  }
  const bool danger = next && Swarm(sight, lag + 1).BadBugWithin(*next, kStickyKeepOff);
  if (!next || danger || spent > kSweepMs) {
    // Gathered: the load goes to a pet that eats what the others leave of it.
    const PetView* pet = HungriestPet(table, frame, false, true);
    feeding_ = pet != nullptr ? pet->id : 0;
    task_ = Task::Carry;
    return;
  }
  hand_.MoveToward(ClampToCapture(PointerFor(*next)));
  if (swarm.BadBugWithin(Tip(), kStickyKeepOff)) {
    hand_.Release();
    task_ = Task::None;
  }
}

void TablePlayer::Rest() {
  hand_.Release();
  task_ = Task::None;
  hand_.MoveToward({320, 220});
}

}  // namespace app::autoplay
