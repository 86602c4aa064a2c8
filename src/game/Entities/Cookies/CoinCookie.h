#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/Entities/Cookies/Cookie.h"

namespace game {

// The coin cookie: pays its coins in its first breaking frame, and bursts into coins as it breaks,
// more of them for a bigger payout.
class CoinCookie : public Cookie {
 public:
  explicit CoinCookie(int32_t numCoins, double size = Scale);

  void SetState(const std::string& state) override;
  std::shared_ptr<Pet> PayInto(PlayerData& data) override;

  // The coins a cookie of `numCoins` bursts into: floor(sqrt(numCoins / 2)) + 1.
  [[nodiscard]] static uint32_t CoinBurstCount(int32_t numCoins);

  int32_t NumCoins = 0;
};

}  // namespace game
