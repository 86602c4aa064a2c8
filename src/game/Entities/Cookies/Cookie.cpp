/*
 * Builds a cookie from a kind name and runs the life that the kinds share. A kind's constructor
 * makes its clips and calls SetUpKind, which starts the fall; onTick then picks the frame step
 * from cookieState. SetState swaps the clip and the state together, while parentLevel is told when
 * the cookie rests, pays and ends. The host drives settling and removal, so a cookie without one
 * settles itself but stays where it is after breaking.
 */
#include "game/Entities/Cookies/Cookie.h"

#include <cmath>
#include <utility>

#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Cookies/CoinCookie.h"
#include "game/Entities/Cookies/CookieHost.h"
#include "game/Entities/Cookies/PetCookie.h"
#include "game/Entities/Cookies/StickCookie.h"
#include "game/Utils/BounceInBox.h"
#include "game/Utils/SoundManager.h"
#include "game/Utils/SpriteUtils.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/display/Shape.h"
#include "runtime/platform/Random.h"

namespace game {
namespace {

double Random() {
  return rt::Runtime::current().random().next();
}

// A boss's coin cookie of no given amount pays 150 to 199 coins.
constexpr int32_t kBossCoinsMin = 150;
constexpr double kBossCoinsRange = 50;

}  // namespace

Cookie::Cookie() {
  // Strikes on the table break cookies; presses never stop at one.
  setMouseEnabled(false);
  setMouseChildren(false);
}

Cookie::~Cookie() = default;

// The list is built on the first call and shared afterwards. The weights add up to 6, so sticks
// take 3 draws in 6, coins 2 and pets 1.
const RaffleList<std::string>& Cookie::cookieTypes() {
  static const RaffleList<std::string> list = [] {
    RaffleList<std::string> made;
    made.AddItem(COOKIETYPE_COIN, 2);
    made.AddItem(COOKIETYPE_STICK, 3);
    made.AddItem(COOKIETYPE_PET, 1);
    return made;
  }();
  return list;
}

const RaffleList<std::string>& Cookie::stickTypes() {
  static const RaffleList<std::string> list = [] {
    RaffleList<std::string> made;
    made.AddItem(ChopStick::STICKTYPE_SHOCKSTICK, 1);
    made.AddItem(ChopStick::STICKTYPE_BOOMSTICK, 1);
    made.AddItem(ChopStick::STICKTYPE_STICKYSTICK, 1);
    made.AddItem(ChopStick::STICKTYPE_DIMMAKSTICK, 1);
    return made;
  }();
  return list;
}

std::shared_ptr<Cookie> Cookie::CreateCookie(const std::string& type, const std::string& subKind,
                                             int32_t amount, bool isBoss) {
  // An empty type is settled first, so a drawn kind follows the same branches as a named one.
  // Coins ignore subKind, and sticks and pets ignore isBoss. A coin amount of 0 without a boss is
  // passed on as 0.
  std::string kind = type;
  if (kind.empty()) kind = cookieTypes().GetRandomItem().value_or(COOKIETYPE_COIN);
  if (kind == COOKIETYPE_COIN) {
    if (amount == 0 && isBoss) {
      // A draw of 0.5 gives 150 + floor(25) = 175 coins.
      amount = kBossCoinsMin + static_cast<int32_t>(std::floor(Random() * kBossCoinsRange));
    }
    return std::make_shared<CoinCookie>(amount, isBoss ? LargeScale : Scale);
  }
  if (kind == COOKIETYPE_STICK) {
    return std::make_shared<StickCookie>(subKind, amount == 0 ? 1 : amount);
  }
  if (kind == COOKIETYPE_PET) {
    return std::make_shared<PetCookie>(subKind, amount == 0 ? 1 : amount);
  }
  return nullptr;
}

// -------------------------------------------------------------------------------------------------
// Making.
// -------------------------------------------------------------------------------------------------

void Cookie::MakeClip(const std::string& state, const std::string& assetClass,
                      const std::string& soundKey) {
  std::shared_ptr<ClipResource> clip = ClipResource::FromAsset(assetClass);
  // Played once as the clip is shown.
  clip->soundKey = soundKey;
  if (state == STATE_ONTABLE) {
    // A resting cookie shows one frame, chosen when it settles.
    clip->shouldAutoPlay = false;
  }
  animationBuffers[state] = std::move(clip);
}

// Call this after the kind has made its falling and resting clips: PrepAnimations sizes just the
// clips already in animationBuffers, and SetState can show just those. A clip made later needs
// PrepAnimations again.
void Cookie::SetUpKind(double size) {
  PrepAnimations(size);
  SetState(STATE_FALLING);
  MakeHitBox(HitRect);
}

void Cookie::PrepAnimations(double size) {
  for (auto& [state, clip] : animationBuffers) {
    clip->setScale(size);
    // Cookies may rest on the table in numbers: the resting clip is drawn once.
    if (state == STATE_ONTABLE) clip->setCacheAsBitmap(true);
  }
}

void Cookie::MakeHitBox(const rt::Rect& rect) {
  if (hitBox_ && hitBox_->parent() == this) removeChild(hitBox_.get());
  hitBox_ = SpriteUtils::MakeHitBox(rect);
  addChild(hitBox_);
  setHitArea(hitBox_);
}

// -------------------------------------------------------------------------------------------------
// States and frame steps.
// -------------------------------------------------------------------------------------------------

void Cookie::SetState(const std::string& state) {
  // Leaving the display rewinds the old clip.
  if (currentAnimation && currentAnimation->parent() == this) removeChild(currentAnimation.get());
  // A state without a clip leaves currentAnimation null: the cookie shows nothing, yet its state
  // still changes.
  auto found = animationBuffers.find(state);
  currentAnimation = found != animationBuffers.end() ? found->second : nullptr;
  if (currentAnimation) {
    addChild(currentAnimation);
    currentAnimation->gotoAndPlay(1);
  }
  cookieState = state;
  if (state == STATE_ONTABLE) {
    setRotation(Random() * 30 - 15);
    // Resting cookies differ from each other by the frame they show.
    const double r = Random();
    if (currentAnimation) {
      // Frames count from 1, so a product below 1 is raised to 1. With 4 frames, a draw of 0.1
      // gives 0 and shows frame 1; a draw of 0.9 gives 3.
      const int frame = static_cast<int>(std::floor(r * currentAnimation->totalFrames()));
      currentAnimation->gotoAndStop(frame < 1 ? 1 : frame);
    }
  } else if (state == STATE_BREAKING) {
    setRotation(0);
    SoundManager::PlaySingle(Vandrelle::SOUND_COOKIE_BREAK);
  }
}

void Cookie::onTick() {
  if (cookieState == STATE_FALLING) {
    doFalling();
  } else if (cookieState == STATE_ONTABLE) {
    doOnTable();
  } else if (cookieState == STATE_BREAKING) {
    doBreaking();
  }
}

void Cookie::doFalling() {
  moveVector.y += GRAVITY;
  rt::Point p{x() + moveVector.x, y() + moveVector.y};
  setRotation(rotation() + Random() * 20 - 10);
  const rt::Rect& box = FallingBoundBox;
  const BounceHits hits = BounceInBox(p, moveVector, box, wallFriction, tableFriction);
  // One sound for each surface hit: a side and the floor in the same step play two.
  for (int i = 0; i < hits.sides + (hits.floor ? 1 : 0); ++i)
    SoundManager::PlaySingle(Vandrelle::SOUND_COOKIE_BOUNCE);
  setPosition(p.x, p.y);
  // Both tests are needed, since a cookie can also be slow at the top of a bounce. The exact
  // comparison relies on BounceInBox leaving a landed cookie on the box's bottom, -1200 + 1660 =
  // 460, the same value as TABLE_LINE.
  if (moveVector.length() < REST_SPEED && p.y == TABLE_LINE) {
    setRotation(Random() * 30 - 15);
    if (parentLevel != nullptr) {
      parentLevel->SettlePoop(*this);
    } else {
      SetState(STATE_ONTABLE);
    }
  }
}

void Cookie::doBreaking() {
  if (!currentAnimation) return;
  const int frame = currentAnimation->currentFrame();
  // Payout and removal fall in different ticks, because the branches exclude each other once
  // wasApplied is set. An applyOnFrame of 0 pays on the first tick. A clip that ends before
  // applyOnFrame would send the cookie to RemovePoop unpaid, so the two must fit together.
  if (!wasApplied && frame >= static_cast<int>(applyOnFrame)) {
    // The cookie must outlive this call, as wasApplied is written after it.
    if (parentLevel != nullptr) parentLevel->ApplyPoop(*this);
    wasApplied = true;
  } else if (frame >= currentAnimation->totalFrames()) {
    if (parentLevel != nullptr) parentLevel->RemovePoop(*this);
  }
}

}  // namespace game
