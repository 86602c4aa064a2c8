#pragma once

#include <memory>

#include "game/Animation/ClipResource.h"
#include "game/Utils/Vector.h"
#include "runtime/display/Connection.h"
#include "runtime/display/Timeline.h"

namespace game {

// One coin of a broken coin cookie: thrown up within 45 degrees of straight up, it bounces in the
// cookies' box, keeps bouncing on the table, and lives for one run of its clip. The table sets its
// doneCallback to take it away.
class CoinBreak : public ClipResource {
 public:
  static constexpr const char* ASSET_CLASS = "Coin_Break";
  // The throw's speed, and the most it turns away from straight up, in degrees.
  static constexpr double THROW_SPEED = 40;
  static constexpr double THROW_SPREAD = 45;

  // A coin of the Coin_Break asset, or an empty clip when the asset is missing.
  CoinBreak();
  // A coin over the given frames.
  explicit CoinBreak(std::shared_ptr<const rt::Timeline> timeline);
  ~CoinBreak() override;

  // The coin's frame step; the table calls it for every coin.
  void onTick();

  Vector moveVector{0, -THROW_SPEED};

 protected:
  double wallFriction = 0.5;
  // Coins keep bouncing on the table.
  double tableFriction = 0.95;

 private:
  void SetUp();
  // Plays from a random point of the clip's first half.
  void onCoinAddedToStage();

  rt::Connection addedConnection_;
};

}  // namespace game
