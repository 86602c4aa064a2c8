/*
 * Makes the stick kinds and carries what they share: hand clips, fuel, the area stroke and the
 * release of held bugs. A kind's constructor fills in its figures and calls MakeHandClips;
 * CreateSticks then adds the strike sound and sets the fuel. In play a stroke spends fuelCurrent,
 * and onFuelCheck decides afterwards whether the stick goes on, is replaced from stickQuantity or
 * is given up. Throwing held bugs and showing effects go through parentLevel and are skipped while
 * it is null.
 */
#include "game/Entities/Chopsticks/ChopStick.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "game/Animation/ClipResource.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Chopsticks/BoomStick.h"
#include "game/Entities/Chopsticks/DimmakStick.h"
#include "game/Entities/Chopsticks/NormalStick.h"
#include "game/Entities/Chopsticks/ShockStick.h"
#include "game/Entities/Chopsticks/StickyStick.h"
#include "game/Entities/PlayerData.h"
#include "game/UI/Widgets/ChopstickBandolier.h"
#include "game/Utils/SoundManager.h"
#include "game/Utils/Vector.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"

namespace game {

ChopStick::ChopStick() = default;
ChopStick::~ChopStick() = default;

std::shared_ptr<ChopStick> ChopStick::CreateSticks(const std::string& kind, double fuelRatio) {
  std::shared_ptr<ChopStick> stick;
  if (kind == STICKTYPE_NORMAL) {
    stick = std::make_shared<NormalStick>();
  } else if (kind == STICKTYPE_SHOCKSTICK) {
    stick = std::make_shared<ShockStick>();
  } else if (kind == STICKTYPE_BOOMSTICK) {
    stick = std::make_shared<BoomStick>();
  } else if (kind == STICKTYPE_STICKYSTICK) {
    stick = std::make_shared<StickyStick>();
  } else if (kind == STICKTYPE_DIMMAKSTICK) {
    stick = std::make_shared<DimmakStick>();
  } else {
    // An unknown key leaves here, before the shared set-up below, so callers have to check for
    // null.
    return nullptr;
  }
  // Every kind's strike hits the table with the same sound, once each time the hand comes down.
  if (const auto strike = stick->AnimationFor(STICKSTATE_BREAK)) {
    strike->soundKey = Vandrelle::SOUND_TABLE_STRIKE;
    strike->shouldLoopSound = false;
  }
  // Replaces the full load the constructor gave, and has to follow it because the ratio is taken
  // of fuelTotal: 0.4 of a boom stick's 25 gives 10.
  stick->setFuelCurrentRatio(fuelRatio);
  return stick;
}

// Repeats the kinds of CreateSticks so that a key can be checked without building a stick; a new
// kind has to be added in both places.
bool ChopStick::IsStickType(const std::string& kind) {
  return kind == STICKTYPE_NORMAL || kind == STICKTYPE_SHOCKSTICK || kind == STICKTYPE_BOOMSTICK ||
         kind == STICKTYPE_STICKYSTICK || kind == STICKTYPE_DIMMAKSTICK;
}

std::shared_ptr<ClipResource> ChopStick::MakeClip(const std::string& assetClass) {
  // A record read from a save file makes sticks before (or without) any display.
  if (!rt::Runtime::installed()) return std::make_shared<ClipResource>();
  return ClipResource::FromAsset(assetClass);
}

void ChopStick::MakeHandClips(const std::string& idleClass, const std::string& captureClass,
                              const std::string& strikeClass, const std::string& idleHum,
                              const std::string& captureHum, bool cached) {
  struct Hand {
    const char* state;
    const std::string& assetClass;
    const std::string& hum;
  };
  // The strike gets no hum here; CreateSticks gives that clip its sound afterwards.
  const std::string noHum;
  const Hand hands[] = {{STICKSTATE_IDLE, idleClass, idleHum},
                        {STICKSTATE_CAPTURE, captureClass, captureHum},
                        {STICKSTATE_BREAK, strikeClass, noHum}};
  for (const Hand& hand : hands) {
    auto clip = MakeClip(hand.assetClass);
    if (!hand.hum.empty()) {
      clip->soundKey = hand.hum;
      clip->shouldLoopSound = true;
    }
    clip->setCacheAsBitmap(cached);
    animationBuffers[hand.state] = std::move(clip);
  }
  // The strike comes down once and stays down while the button is held; it starts again from
  // the top the next time it is shown (a clip rewinds when it leaves the display).
  animationBuffers[STICKSTATE_BREAK]->doneCallback = [](ClipResource& clip) { clip.stop(); };
  // Has to come after the loop, since SetStickState looks its clip up in animationBuffers and does
  // nothing when it finds none.
  SetStickState(STICKSTATE_IDLE);
}

std::shared_ptr<ClipResource> ChopStick::AnimationFor(const std::string& state) const {
  // Uses find because operator[] would add an empty entry for an unknown state.
  const auto found = animationBuffers.find(state);
  return found == animationBuffers.end() ? nullptr : found->second;
}

void ChopStick::SetStickState(const std::string& state) {
  auto clip = AnimationFor(state);
  if (!clip) return;
  // Removing the old clip first also restarts a state that is shown again, since its clip leaves
  // the display and comes back.
  removeChildren();
  currentAnimation = clip;
  addChild(std::move(clip));
}

void ChopStick::doClick(double /*atX*/, double /*atY*/, const BugSet& /*bugTargets*/) {
  // The cost may take the fuel below 0, as with 0.5 left and a cost of 1; onFuelCheck treats that
  // like 0.
  if (fuelCurrent > 0) fuelCurrent -= fuelPerClick;
}

void ChopStick::doDownTick(double /*atX*/, double /*atY*/, const BugSet& /*bugTargets*/) {
  if (fuelCurrent > 0) fuelCurrent -= fuelPerDownTick;
}

// With a quantity of 3, a spent stick leaves 2 and the next one starts with a full load. With 1,
// the kind is taken out of the bandolier and the record, and the normal stick is picked.
void ChopStick::onFuelCheck() {
  if (fuelCurrent > 0) return;
  // The record may hold the last reference to this stick, and it lets go of it below.
  const auto keepAlive = weak_from_this().lock();
  // A count of 0 (a record saved so) is the last stick, as 1 is.
  stickQuantity = stickQuantity > 0 ? stickQuantity - 1 : 0;
  ChopstickBandolier* bandolier = parentLevel != nullptr ? parentLevel->Bandolier() : nullptr;
  if (stickQuantity == 0) {
    if (bandolier != nullptr) bandolier->DisableStickType(stickType);
    if (parentLevel != nullptr) {
      if (const auto& record = parentLevel->WorkingPlayerData()) record->removeStickType(stickType);
    }
    // Held bugs are thrown while this stick is still in hand, before the normal one is picked.
    doRelease();
    if (bandolier != nullptr) bandolier->PickStick(STICKTYPE_NORMAL);
  } else {
    fuelCurrent = fuelTotal;
  }
  if (bandolier != nullptr) bandolier->ShowStickQuantity();
}

double ChopStick::getFuelCurrentRatio() const {
  if (!(fuelTotal > 0)) return 0;
  return fuelCurrent / fuelTotal;
}

void ChopStick::doRelease() {
  if (parentLevel == nullptr) return;
  StickHost* level = parentLevel;
  // Goes by the captured tag, so a held bug is thrown whichever stick took it.
  level->BugRegistry().ForEachInTag(Bug::STATE_CAPTURED, [level](const auto& object) {
    if (auto* bug = dynamic_cast<Bug*>(object.get())) level->ThrowBug(*bug);
  });
}

void ChopStick::setFuelCurrentRatio(double ratio) {
  // NaN has to be replaced first: clamp would let it through, and each later test for fuel above 0
  // would then fail. A ratio of 1.5 is simply cut back to a full load.
  if (std::isnan(ratio)) ratio = 1;
  fuelCurrent = std::clamp(fuelTotal * ratio, 0.0, fuelTotal);
}

// Reach is measured from the tips, not from the pointer. With the pointer at (100, 100) the tip is
// at (108.2, 73.5), so a bug at (120, 80) is about 13.5 away and within a radius of 30.
void ChopStick::StrikeBugsInReach(double atX, double atY, const BugSet& bugTargets, double radius,
                                  const std::string& effectClass, const std::string& hitSound,
                                  const std::function<void(Bug&)>& hit) {
  if (!(fuelCurrent > 0)) return;
  const double tipX = atX + CaptureHandXOffset;
  const double tipY = atY + CaptureHandYOffset;
  bool struck = false;
  // Each bug of the set as it was when the stroke began, once, though strokes take bugs out of it.
  for (const auto& object : bugTargets.snapshot()) {
    auto* bug = dynamic_cast<Bug*>(object.get());
    if (bug == nullptr) continue;
    // The state is read when the bug's turn comes, so a bug that an earlier hit has put into
    // another state is passed over.
    if (bug->bugState != Bug::STATE_MOVING && bug->bugState != Bug::STATE_IDLE) continue;
    const double dist = Vector(bug->x() - tipX, bug->y() - tipY).length();
    if (dist < radius || bug->HitTestStagePoint(atX, atY)) {
      hit(*bug);
      struck = true;
    }
  }
  if (!struck) return;
  // Paid once per stroke however many bugs were hit; a miss has already returned and costs
  // nothing.
  fuelCurrent -= fuelPerDownTick;
  ShowEffect(effectClass, atX, atY);
  SoundManager::PlaySingle(hitSound);
}

void ChopStick::ShowEffect(const std::string& effectClass, double atX, double atY) {
  if (parentLevel == nullptr) return;
  auto effect = MakeClip(effectClass);
  effect->shouldLoop = false;
  effect->setMouseEnabled(false);
  effect->setMouseChildren(false);
  effect->setCacheAsBitmap(true);
  effect->setPosition(atX, atY);
  // The clip comes in as an argument because capturing the shared pointer in its own callback
  // would make the clip keep itself alive.
  effect->doneCallback = [](ClipResource& clip) {
    if (auto* holder = clip.parent()) holder->removeChild(&clip);
  };
  parentLevel->AddStickEffect(std::move(effect));
}

}  // namespace game
