/*
 * Throws one coin and moves it until its clip has run once. SetUp turns the starting velocity by a
 * random angle, joining the stage picks the starting frame, and onTick then applies gravity and
 * bounces.
 */
#include "game/Entities/Cookies/CoinBreak.h"

#include <cmath>
#include <utility>

#include "game/Entities/Cookies/Cookie.h"
#include "game/Utils/BounceInBox.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/platform/Random.h"

namespace game {
namespace {

double Random() {
  return rt::Runtime::current().random().next();
}

std::shared_ptr<const rt::Timeline> CoinTimeline() {
  // Needs an installed runtime; only a missing asset library is allowed for, and gives a null
  // timeline.
  const auto& services = rt::Runtime::current().services();
  if (services.assets == nullptr) return nullptr;
  return services.assets->timeline(CoinBreak::ASSET_CLASS);
}

}  // namespace

CoinBreak::CoinBreak() : CoinBreak(CoinTimeline()) {}

CoinBreak::CoinBreak(std::shared_ptr<const rt::Timeline> timeline)
    : ClipResource(std::move(timeline)) {
  SetUp();
}

CoinBreak::~CoinBreak() = default;

void CoinBreak::SetUp() {
  // Maps the random number to an angle around straight up: 0 gives -45 degrees, 0.5 gives 0 and
  // 0.75 gives 22.5.
  moveVector.RotateInPlace(Random() * THROW_SPREAD * 2 - THROW_SPREAD);
  // One run of the clip, then the table takes the coin away.
  shouldLoop = false;
  soundKey = Vandrelle::SOUND_COOKIE_COINS;
  // Coins fly in numbers: drawn once with their parts.
  setCacheAsBitmap(true);
  for (const auto& child : children()) child->setCacheAsBitmap(true);
  addedConnection_ = addEventListener(rt::EventType::AddedToStage,
                                      [this](rt::Event& /*event*/) { onCoinAddedToStage(); });
}

void CoinBreak::onCoinAddedToStage() {
  const int frame = static_cast<int>(std::floor(Random() * totalFrames() * 0.5));
  // Frames count from 1, so a result of 0 is raised to 1. With 30 frames, 0.9 gives frame 13 and
  // 0.02 gives frame 1.
  gotoAndPlay(frame < 1 ? 1 : frame);
}

void CoinBreak::onTick() {
  moveVector.y += Cookie::GRAVITY;
  rt::Point p{x() + moveVector.x, y() + moveVector.y};
  const rt::Rect& box = Cookie::FallingBoundBox;
  BounceInBox(p, moveVector, box, wallFriction, tableFriction);
  setPosition(p.x, p.y);
  // Both tests are needed, since a coin is also slow at the top of its flight. The height is
  // compared exactly, so a coin merely near the table line keeps its velocity.
  if (moveVector.length() < Cookie::REST_SPEED && p.y == Cookie::TABLE_LINE) {
    moveVector = Vector(0, 0);
  }
}

}  // namespace game
