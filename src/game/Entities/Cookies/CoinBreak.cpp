#include "game/Entities/Cookies/CoinBreak.h"

#include <cmath>
#include <utility>

#include "game/Entities/Cookies/Cookie.h"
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
  gotoAndPlay(frame < 1 ? 1 : frame);
}

void CoinBreak::onTick() {
  moveVector.y += Cookie::GRAVITY;
  double px = x() + moveVector.x;
  double py = y() + moveVector.y;
  const rt::Rect& box = Cookie::FallingBoundBox;
  if (px < box.left()) {
    px = box.left();
    moveVector.MultiplyInPlace(wallFriction);
    moveVector.x = -moveVector.x;
  }
  if (px > box.right()) {
    px = box.right();
    moveVector.MultiplyInPlace(wallFriction);
    moveVector.x = -moveVector.x;
  }
  if (py < box.top()) {
    py = box.top();
    moveVector.MultiplyInPlace(wallFriction);
    moveVector.y = -moveVector.y;
  }
  if (py > box.bottom()) {
    py = box.bottom();
    moveVector.MultiplyInPlace(tableFriction);
    moveVector.y = -moveVector.y;
  }
  setX(px);
  setY(py);
  if (moveVector.length() < Cookie::REST_SPEED && py == Cookie::TABLE_LINE) {
    moveVector = Vector(0, 0);
  }
}

}  // namespace game
