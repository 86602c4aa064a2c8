/*
 * Drives a pet as a state machine. Each frame advances the timers, then runs the one step that
 * belongs to the current state; that step shows its clip through SetState and picks the next state
 * from the clip's frame, the lapsed timers and the hunt. A meal's worth gathers in poopQuality
 * from the bite until a cookie is made of it, and hasEaten marks that a meal is still inside. The
 * kinds of pet supply clips, frame numbers, speeds and durations, and override single steps.
 */
#include "game/Entities/Pets/Pet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/Entities/Pets/Fish.h"
#include "game/Entities/Pets/Frog.h"
#include "game/Entities/Pets/Mantis.h"
#include "game/Entities/Pets/PetHost.h"
#include "game/Entities/Pets/Turtle.h"
#include "game/Utils/SoundManager.h"
#include "game/Utils/SpriteUtils.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/display/Shape.h"
#include "runtime/platform/Numbers.h"
#include "runtime/platform/Random.h"

namespace game {
namespace {

// The kinds IsPetType knows; CreatePet tests the same four by hand, so a new kind has to be added
// in both places.
constexpr std::array<const char*, 4> kPetTypes{Pet::PETTYPE_MANTIS, Pet::PETTYPE_FROG,
                                               Pet::PETTYPE_FISH, Pet::PETTYPE_TURTLE};

// Greyness of the dead, the tired and the dying clips.
constexpr double kDeadDesaturation = 1;
constexpr double kFatigueDesaturation = 0.5;
constexpr double kDyingDesaturation = 0.75;

// How many pixels the hunt's steering ignores, in steps of the walk.
constexpr double kSteerDeadZoneSteps = 4;

// A clip of the asset; the progress record makes pets where no runtime (and so no asset library)
// exists, and those pets never show.
std::shared_ptr<ClipResource> NewClip(const std::string& assetClass) {
  if (!rt::Runtime::installed()) return std::make_shared<ClipResource>();
  return ClipResource::FromAsset(assetClass);
}

// Needs an installed runtime, unlike NewClip; the hunt draws only once a pet has a level and a bug
// in reach.
double Random() {
  return rt::Runtime::current().random().next();
}

}  // namespace

// These durations are starting values: the mantis, frog and fish replace them through
// SetTimerDurations when their constructors set the level.
Pet::Pet()
    : timersDict{{PETTIMER_IDLE, Timer(10000)},
                 {PETTIMER_POOP, Timer(10000)},
                 {PETTIMER_FATIGUE, Timer(10000)},
                 {PETTIMER_DEATH, Timer(5000)}},
      bugTargetKeys{Bug::STATE_DEADONTABLE},
      fatigueIndicator(NewClip(FEED_ME_CLASS)) {
  setMouseEnabled(false);
  setMouseChildren(false);
}

Pet::~Pet() = default;

// An unknown kind gives nullptr, so the caller has to check the result.
std::shared_ptr<Pet> Pet::CreatePet(const std::string& kind, uint32_t level) {
  if (kind == PETTYPE_MANTIS) return std::make_shared<Mantis>(level);
  if (kind == PETTYPE_FROG) return std::make_shared<Frog>(level);
  if (kind == PETTYPE_FISH) return std::make_shared<Fish>(level);
  if (kind == PETTYPE_TURTLE) return std::make_shared<Turtle>(level);
  return nullptr;
}

bool Pet::IsPetType(const std::string& kind) {
  return std::any_of(kPetTypes.begin(), kPetTypes.end(),
                     [&kind](const char* known) { return kind == known; });
}

// -------------------------------------------------------------------------------------------------
// Level, day and pause.
// -------------------------------------------------------------------------------------------------

void Pet::SetPetLevel(uint32_t level) {
  petLevel = std::clamp<uint32_t>(level, 1, MAX_PET_LEVEL);
  // A healthy pet keeps its state, clip and timer counts when its level changes; the rest of this
  // method is the revival that a new level brings.
  if (!isDead && !isFatigued) return;
  isDead = false;
  isFatigued = false;
  // Without this the old counts would live on, and the revived pet could tire or die again in its
  // next rest.
  timer(PETTIMER_FATIGUE).StopAndReset();
  timer(PETTIMER_DEATH).StopAndReset();
  // A fatigued walker walks on healthy; a pet resting, dying or dead stands up.
  SetState(petState == STATE_FATIGUE_MOVING ? STATE_MOVING : STATE_IDLE);
}

void Pet::Reset() {
  poopQuality = 0;
  hasEaten = false;
  isFatigued = false;
  isDead = false;
  for (const char* key : {PETTIMER_POOP, PETTIMER_DEATH, PETTIMER_FATIGUE}) {
    timer(key).StopAndReset();
  }
  // Reset here because the Start inside SetState would run on from an old count and cut the first
  // rest short.
  timer(PETTIMER_IDLE).StartAndReset();
  SetState(STATE_IDLE);
}

void Pet::StopTimers() {
  for (auto& [key, each] : timersDict) {
    if (!each.isRunning) continue;
    each.Stop();
    // A second pause must not forget what the first one stopped.
    if (std::find(pausedTimers_.begin(), pausedTimers_.end(), key) == pausedTimers_.end()) {
      pausedTimers_.push_back(key);
    }
  }
}

void Pet::StartTimers() {
  // Start keeps the count: a timer stopped at 4000 of 10000 ms has 6000 left. The keys were taken
  // from timersDict, so at() finds them.
  for (const std::string& key : pausedTimers_) timersDict.at(key).Start();
  pausedTimers_.clear();
}

// -------------------------------------------------------------------------------------------------
// The frame step and the state change.
// -------------------------------------------------------------------------------------------------

void Pet::onTick() {
  // Timers go first, so a state step sees a lapse in the frame it happens.
  for (auto& [key, each] : timersDict) each.onTick();
  if (petState == STATE_IDLE) {
    doIdle();
  } else if (petState == STATE_MOVING) {
    doMove();
  } else if (petState == STATE_EATING) {
    doEat();
  } else if (petState == STATE_POOPING) {
    doPoop();
  } else if (petState == STATE_FATIGUE_IDLE) {
    doFatigueIdle();
  } else if (petState == STATE_FATIGUE_MOVING) {
    doFatigueMoving();
  } else if (petState == STATE_FATIGUE_DYING) {
    doFatigueDying();
  } else if (petState == STATE_DEADONTABLE) {
    doDeadOnTable();
  }
}

// The steps call this every frame. A clip already on show plays on, unless forceClip rewinds it.
// With changeClip false the state changes while the old clip stays until a later call swaps it. A
// state without a clip leaves currentAnimation null, which the steps allow for.
void Pet::SetState(const std::string& state, bool changeClip, bool forceClip) {
  auto found = animationBuffers.find(state);
  const std::shared_ptr<ClipResource> clip =
      found != animationBuffers.end() ? found->second : nullptr;
  if ((changeClip && clip != currentAnimation) || forceClip) {
    if (currentAnimation) {
      // Leaving the stage rewinds a clip and silences its loop; off the stage the rewind is ours.
      if (currentAnimation->parent() == this) removeChild(currentAnimation.get());
      currentAnimation->gotoAndStop(1);
    }
    currentAnimation = clip;
    // This also sets willFaceLeftOnMove back to the present facing, so a side chosen by the hunt
    // is lost at a clip change. Pets that eat on the move hunt again in Walk before they turn.
    SetFacingLeft(facingLeft);
    if (currentAnimation) {
      currentAnimation->play();
      addChildAt(currentAnimation, 0);
    }
  }
  petState = state;

  // Each entry starts its timer anew on every call; Start runs on from the count it has.
  if (state == STATE_IDLE || state == STATE_FATIGUE_IDLE) timer(PETTIMER_IDLE).Start();
  if (state == STATE_EATING) timer(PETTIMER_POOP).Start();
  if (state == STATE_POOPING) timer(PETTIMER_FATIGUE).Start();
  const bool tired = state == STATE_FATIGUE_IDLE || state == STATE_FATIGUE_MOVING;
  if (tired) timer(PETTIMER_DEATH).Start();
  ShowFatigueIndicator(tired);

  // Reached on every call, even when neither the state nor the clip has changed.
  if (parentLevel != nullptr) parentLevel->UpdatePetLevelDisplay();
}

void Pet::ShowIdleClip() {
  // The state and its clip without the idle timer: a pet of the progress record has no clock,
  // and the level starts the timer with Reset when the pet joins the table.
  auto found = animationBuffers.find(STATE_IDLE);
  if (found != animationBuffers.end()) {
    currentAnimation = found->second;
    addChildAt(currentAnimation, 0);
  }
  petState = STATE_IDLE;
}

// Levels 0 and 1 both give row 0 and level 10 gives row 9; a level past the maximum gets the last
// row, so the tables are never read out of bounds.
std::size_t Pet::LevelRow(uint32_t level) {
  return std::clamp<uint32_t>(level, 1, MAX_PET_LEVEL) - 1;
}

// Only the durations change: a timer keeps the count it has reached and is measured against the
// new length.
void Pet::SetTimerDurations(double idleMS, double poopMS, double fatigueMS, double deathMS) {
  timer(PETTIMER_IDLE).durationMS = rt::ToUint32(idleMS);
  timer(PETTIMER_POOP).durationMS = rt::ToUint32(poopMS);
  timer(PETTIMER_FATIGUE).durationMS = rt::ToUint32(fatigueMS);
  timer(PETTIMER_DEATH).durationMS = rt::ToUint32(deathMS);
}

void Pet::ShowFatigueIndicator(bool shown) {
  if (!fatigueIndicator) return;
  // SetState asks every frame, so the indicator is added or removed only when its showing really
  // changes.
  const bool showing = fatigueIndicator->parent() == this;
  if (shown && !showing) {
    // Above the state clip, below the hit box.
    addChildAt(fatigueIndicator, currentAnimation && currentAnimation->parent() == this ? 1 : 0);
  } else if (!shown && showing) {
    removeChild(fatigueIndicator.get());
  }
}

// -------------------------------------------------------------------------------------------------
// Resting and walking.
// -------------------------------------------------------------------------------------------------

void Pet::doIdle() {
  SetState(STATE_IDLE);
  // The order of the checks is their priority. A due cookie goes before a meal, and a meal before
  // hunger, so a bug in reach is still eaten in the frame fatigue falls due.
  if (timer(PETTIMER_POOP).hasLapsed()) {
    timer(PETTIMER_POOP).StopAndReset();
    doPoop();
  } else if (doHunt()) {
    // Called directly, so that the eating clip starts in this frame and not in the next.
    doEat();
  } else if (timer(PETTIMER_FATIGUE).hasLapsed()) {
    timer(PETTIMER_FATIGUE).StopAndReset();
    isFatigued = true;
    doFatigueIdle();
  } else if (timer(PETTIMER_DEATH).hasLapsed()) {
    timer(PETTIMER_DEATH).StopAndReset();
    doFatigueDying();
  } else if (timer(PETTIMER_IDLE).hasLapsed()) {
    StartWalk(false);
  }
  // Hunger only counts while the belly is empty.
  if (!hasEaten) timer(PETTIMER_FATIGUE).Start();
}

void Pet::doFatigueIdle() {
  SetState(STATE_FATIGUE_IDLE);
  // The same priorities as in doIdle, without the step into fatigue. A tired pet can still eat,
  // and a good bite cures it.
  if (timer(PETTIMER_POOP).hasLapsed()) {
    timer(PETTIMER_POOP).StopAndReset();
    doPoop();
  } else if (doHunt()) {
    doEat();
  } else if (timer(PETTIMER_DEATH).hasLapsed()) {
    timer(PETTIMER_DEATH).StopAndReset();
    isFatigued = false;
    doFatigueDying();
  } else if (timer(PETTIMER_IDLE).hasLapsed()) {
    StartWalk(true);
  }
  if (!hasEaten) timer(PETTIMER_FATIGUE).Start();
}

void Pet::StartWalk(bool fromFatigueIdle) {
  timer(PETTIMER_IDLE).StopAndReset();
  // The first step is measured from the end of the wind-up; a count left from the last walk would
  // make the pet jump.
  moveLastFrame = moveStartIdleFrames;
  SetState(isFatigued ? STATE_FATIGUE_MOVING : STATE_MOVING, true, true);
  // With no rest between walks the next walk starts in the frame the last one ended.
  if (timer(PETTIMER_IDLE).durationMS != 0) return;
  if (fromFatigueIdle) {
    doFatigueMoving();
  } else {
    doMove();
  }
}

void Pet::doMove() {
  Walk(false);
}

void Pet::doFatigueMoving() {
  Walk(true);
}

void Pet::Walk(bool fatigued) {
  SetState(fatigued ? STATE_FATIGUE_MOVING : STATE_MOVING);
  // The hunt comes before the turn below, as it also picks the side to walk to.
  if (shouldEatOnMove && doHunt()) {
    doEat();
    return;
  }
  SetFacingLeft(willFaceLeftOnMove);
  if (!currentAnimation) return;
  const int32_t frame = currentAnimation->currentFrame();
  const int32_t frames = currentAnimation->totalFrames();
  // The wind-up frames show the clip but do not move the pet.
  if (frame <= moveStartIdleFrames) {
    moveLastFrame = moveStartIdleFrames;
    return;
  }
  if (frame < frames - moveEndIdleFrames) {
    // The speed is spread over the clip's walking frames, so the feet keep to the ground.
    const int32_t walkingFrames = frames - (moveEndIdleFrames + moveStartIdleFrames);
    // The speed is in pixels per cycle of the clip, not per second. With 30 walking frames and a
    // speed of 150, each frame is worth 5 pixels; a clip that advanced two frames since the last
    // tick moves 10, and one that did not advance moves 0.
    const double speed = fatigued ? fatiguedSpeed : normalSpeed;
    const double step =
        walkingFrames > 0 ? static_cast<double>(frame - moveLastFrame) / walkingFrames * speed : 0;
    setX(x() + (facingLeft ? -step : step));
    const double reach = fatigued ? hitBoxEdgeDist : hitRect.left();
    // The edge turns the pet but does not clamp x, so it may stand slightly past the edge before
    // walking back. A tired pet measures with the far side of its hit box: 70 for the mantis,
    // against 20 when healthy.
    if (x() + reach > PetAliveBoundBox.right()) SetFacingLeft(true);
    if (x() - reach < PetAliveBoundBox.left()) SetFacingLeft(false);
  }
  moveLastFrame = frame;
  if (frame == frames) {
    // The clip changes with the next frame's rest.
    SetState(fatigued ? STATE_FATIGUE_IDLE : STATE_IDLE, false);
    timer(PETTIMER_IDLE).Start();
  }
}

// -------------------------------------------------------------------------------------------------
// Hunting and eating.
// -------------------------------------------------------------------------------------------------

double Pet::SpeedForState() const {
  const bool tired = petState == STATE_FATIGUE_IDLE || petState == STATE_FATIGUE_MOVING;
  return tired ? fatiguedSpeed : normalSpeed;
}

// Tests the bug's origin, not its outline. The point goes through the stage because bug and pet
// may have different parents. The hit box is a child of the pet, so it is mirrored with it: the
// mantis's zone from 20 to 70 in front becomes -70 to -20 when it faces left.
bool Pet::HitBoxContains(const Bug& bug) const {
  if (!hitBox_) return false;
  const rt::Point position{bug.x(), bug.y()};
  const rt::Point onStage =
      bug.parent() != nullptr ? bug.parent()->localToGlobal(position) : position;
  return hitRect.contains(hitBox_->globalToLocal(onStage));
}

// The base pet refuses nothing; the frog overrides this and compares r with its own chance.
bool Pet::PassesBugBy(Bug& /*bug*/, double /*r*/) {
  return false;
}

// Looks for a bug to eat and, on the same pass, for a side to walk to. It returns true once a bug
// in the hit box has been handed to the level, and the caller then starts the eating step.
// Otherwise a pet that hunts notes the side of the nearest free bug outside the dead zone.
bool Pet::doHunt() {
  const bool walking = petState == STATE_MOVING || petState == STATE_FATIGUE_MOVING;
  if (!shouldEatOnMove && walking) return false;
  if (parentLevel == nullptr) return false;
  double best = std::numeric_limits<double>::max();
  // With no target the pet keeps the way it faces.
  bool chooseLeft = facingLeft;
  bool took = false;
  const double walkingFrames =
      currentAnimation ? currentAnimation->totalFrames() - (moveEndIdleFrames + moveStartIdleFrames)
                       : 0;
  const double stepLength = walkingFrames != 0 ? SpeedForState() / walkingFrames : 0;
  // Bugs this close to the pet's x do not steer it, or it would flip from side to side above them.
  // For a mantis of speed 150 and 30 walking frames that is 20 + 4 * 5 = 40 pixels.
  const double deadZone = hitRect.left() + kSteerDeadZoneSteps * stepLength;
  // For eating, the order of the tags decides: a frog takes a captured bug before a falling one.
  // For steering, the nearest bug counts across the tags.
  for (const std::string& tag : bugTargetKeys) {
    for (const auto& member : parentLevel->BugRegistry().GetDictForTag(tag).snapshot()) {
      auto* bug = dynamic_cast<Bug*>(member.get());
      if (bug == nullptr) continue;
      const bool free = !bug->isEaten && !bug->isClaimed;
      if (free && (!bug->isBoss || CanEatBosses()) && HitBoxContains(*bug)) {
        // Drawn once for each bug in reach, and handed over so that an override can decide with it
        // and log it.
        const double r = Random();
        if (PassesBugBy(*bug, r)) continue;
        parentLevel->EatBug(*bug, *this);
        took = true;
        break;
      }
      if (free && shouldHunt) {
        const double dx = bug->x() - x();
        if (std::abs(dx) < best && std::abs(dx) > deadZone) {
          best = std::abs(dx);
          chooseLeft = dx < 0;
        }
      }
    }
    // One bug per hunt.
    if (took) break;
  }
  // Only noted here; the turn itself happens in Walk.
  SetWillFaceLeftOnMove(chooseLeft);
  return took;
}

void Pet::doEat() {
  SetState(STATE_EATING);
  const int32_t frame = currentAnimation ? currentAnimation->currentFrame() : 1;
  const int32_t lastFrame = currentAnimation ? currentAnimation->totalFrames() : 1;
  if (frame == eatSoundFrame) SoundManager::PlaySingle(eatSoundKey);
  // Tested with >= so that a clip skipping the exact frame still bites; clearing eatingBug
  // afterwards keeps it to one bite a meal.
  if (eatingBug && frame >= eatRemoveFrame) {
    BiteEatingBug();
    eatingBug.reset();
  } else if (frame == lastFrame) {
    if (ateBadBug) {
      // A penalised meal: its worth is lost, no cookie comes of it, and death draws nearer.
      poopQuality = 0;
      timer(PETTIMER_POOP).StopAndReset();
      SetState(STATE_FATIGUE_IDLE);
      // Comes after SetState, which has started the death timer. A penalty of 2000 ms leaves a
      // timer of 30000 ms with at most 28000.
      timer(PETTIMER_DEATH).counterMS += rt::ToUint32(badBugPenaltyMS);
      isFatigued = true;
      // Marked as fed so that the check below does not start the poop timer; the next meal starts
      // it through SetState.
      hasEaten = true;
      ateBadBug = false;
      badBugPenaltyMS = 0;
    } else {
      SetState(STATE_IDLE, false);
    }
    // The cookie falls due one poop duration after the first meal; later meals add to it.
    if (!hasEaten) {
      timer(PETTIMER_POOP).StartAndReset();
      hasEaten = true;
    }
  }
}

void Pet::BiteEatingBug() {
  // A reference of its own keeps the bug alive while the level removes it.
  const std::shared_ptr<Bug> bug = eatingBug;
  // Scoring goes first because it sets ateBadBug, and a penalised bite must not cure.
  ScoreBug(*bug);
  if (!ateBadBug) CureFatigue();
  if (parentLevel != nullptr) parentLevel->RemoveBug(*bug);
}

// Good bugs add worth times appetite: 3 at appetite 2 adds 6. Bad ones add a penalty too: -4 at
// resistance 0.5 costs 2000 ms and 2 of worth. At resistance 0 the penalty stays 0 and the meal
// counts as a normal one.
void Pet::ScoreBug(const Bug& bug) {
  const double tastiness = bug.bugTastiness;
  if (tastiness < 0) {
    badBugPenaltyMS = std::max(0.0, badBugPenaltyMS - tastiness * 1000 * bugResistance);
    // A negative resistance turns a bad bug into worth.
    poopQuality += tastiness * bugResistance;
    ateBadBug = badBugPenaltyMS > 0;
  } else {
    poopQuality += tastiness * bugAppetite;
  }
}

// Leaves state and clip alone, since the eating step returns to rest by itself at the end of its
// clip.
void Pet::CureFatigue() {
  isFatigued = false;
  timer(PETTIMER_FATIGUE).StopAndReset();
  timer(PETTIMER_DEATH).StopAndReset();
}

// -------------------------------------------------------------------------------------------------
// Pooping, dying.
// -------------------------------------------------------------------------------------------------

void Pet::doPoop() {
  SetState(STATE_POOPING);
  const int32_t frame = currentAnimation ? currentAnimation->currentFrame() : 1;
  const int32_t lastFrame = currentAnimation ? currentAnimation->totalFrames() : 1;
  // The frame test holds for several frames; hasEaten, cleared below, limits it to one cookie.
  if (hasEaten && frame >= poopOnFrame) {
    std::shared_ptr<Cookie> cookie = MakePoop();
    if (parentLevel != nullptr && cookie) parentLevel->AddPoop(std::move(cookie));
    hasEaten = false;
  } else if (frame == lastFrame) {
    SetState(STATE_IDLE, false);
    // Hunger is counted from the end of the clip, dropping what ran up while it played.
    timer(PETTIMER_FATIGUE).StartAndReset();
  }
}

std::shared_ptr<Cookie> Pet::MakePoop() {
  // A cookie is worth at least 1: a quality of 0.4 or of -2 both give 1.
  const uint32_t worth = rt::ToUint32(std::max(1.0, poopQuality));
  std::shared_ptr<Cookie> cookie =
      Cookie::CreateCookie(Cookie::COOKIETYPE_COIN, "", rt::ToInt32(static_cast<double>(worth)));
  if (cookie) {
    cookie->moveVector = poopVector();
    const rt::Point offset = poopOffset();
    cookie->setPosition(x() + offset.x, y() + offset.y);
  }
  // Cleared even when no cookie was made, so the next meal starts from nothing.
  poopQuality = 0;
  return cookie;
}

void Pet::doFatigueDying() {
  SetState(STATE_FATIGUE_DYING);
  // Nothing here hunts, so food cannot save a pet once it is dying. Without a clip it dies at
  // once.
  if (!currentAnimation || currentAnimation->currentFrame() == currentAnimation->totalFrames()) {
    isDead = true;
    isFatigued = false;
    doDeadOnTable();
    // The level is told last, when the flags, state and clip already show a dead pet.
    if (parentLevel != nullptr) parentLevel->KillPet(*this);
  }
}

void Pet::doDeadOnTable() {
  SetState(STATE_DEADONTABLE);
  isDead = true;
}

// -------------------------------------------------------------------------------------------------
// Looks.
// -------------------------------------------------------------------------------------------------

void Pet::MakeClip(const std::string& state, const std::string& assetClass,
                   const std::string& soundKey, bool loopSound) {
  std::shared_ptr<ClipResource> clip = NewClip(assetClass);
  clip->soundKey = soundKey;
  clip->shouldLoopSound = loopSound;
  animationBuffers[state] = std::move(clip);
}

// Runs after the MakeClip calls, since it treats only the clips already made. Sounds given to the
// tired and dying clips there are replaced here.
void Pet::PrepAnimations(double scale) {
  for (auto& [state, clip] : animationBuffers) {
    clip->setScale(scale);
    clip->setCacheAsBitmap(true);
    if (state == STATE_DEADONTABLE) {
      SpriteUtils::AddDesatureFilter(*clip, kDeadDesaturation);
    } else if (state == STATE_FATIGUE_IDLE || state == STATE_FATIGUE_MOVING) {
      SpriteUtils::AddDesatureFilter(*clip, kFatigueDesaturation);
      clip->soundKey = Vandrelle::SOUND_PET_FATIGUED;
      clip->shouldLoopSound = true;
    } else if (state == STATE_FATIGUE_DYING) {
      SpriteUtils::AddDesatureFilter(*clip, kDyingDesaturation);
      clip->soundKey = Vandrelle::SOUND_PET_DEATH;
      clip->shouldLoopSound = false;
    }
  }
}

void Pet::MakeHitBox(const rt::Rect& rect) {
  // The frog makes a new zone for each level; the old box has to go or it would stay as a child.
  if (hitBox_ && hitBox_->parent() == this) removeChild(hitBox_.get());
  hitBox_ = SpriteUtils::MakeHitBox(rect);
  addChild(hitBox_);
  setHitArea(hitBox_);
  hitRect = rect;
  // The right edge as seen facing right, for the mantis 20 + 50 = 70.
  hitBoxEdgeDist = rect.x + rect.width;
}

void Pet::SetFacingLeft(bool left) {
  facingLeft = left;
  willFaceLeftOnMove = left;
  const double scaleX = left ? -1 : 1;
  setScaleX(scaleX);
  // Mirrored twice, the sign reads the right way round.
  if (fatigueIndicator) fatigueIndicator->setScaleX(scaleX);
}

void Pet::SetWillFaceLeftOnMove(bool left) {
  willFaceLeftOnMove = left;
}

// Stored for a pet facing right and mirrored on reading: the mantis throws (-20, -20), behind it,
// and facing left that becomes (20, -20).
Vector Pet::poopVector() const {
  return Vector(facingLeft ? -poopVector_.x : poopVector_.x, poopVector_.y);
}

rt::Point Pet::poopOffset() const {
  return {facingLeft ? -poopOffset_.x : poopOffset_.x, poopOffset_.y};
}

}  // namespace game
