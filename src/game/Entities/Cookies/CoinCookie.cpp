/*
 * Sets up the coin cookie, throws a burst of coins when it breaks and pays its worth into the
 * player data. The burst is only for show: its size grows with the square root of NumCoins, while
 * PayInto pays the full number.
 */
#include "game/Entities/Cookies/CoinCookie.h"

#include <algorithm>
#include <cmath>

#include "game/Entities/Cookies/CoinBreak.h"
#include "game/Entities/Cookies/CookieHost.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/PlayerData.h"

namespace game {

CoinCookie::CoinCookie(int32_t numCoins, double size) : NumCoins(numCoins) {
  cookieType = COOKIETYPE_COIN;
  applyOnFrame = 1;
  MakeClip(STATE_FALLING, "Cookie_Coin_Falling");
  MakeClip(STATE_ONTABLE, "Cookie_Coin_OnTable");
  MakeClip(STATE_BREAKING, "Cookie_Coin_Breaking");
  SetUpKind(size);
}

uint32_t CoinCookie::CoinBurstCount(int32_t numCoins) {
  // Worth 0 or less gives 1 coin, 2 gives 2, 8 gives 3 and 50 gives 6.
  const double half = std::max(0, numCoins) / 2.0;
  return static_cast<uint32_t>(std::floor(std::sqrt(half))) + 1;
}

void CoinCookie::SetState(const std::string& state) {
  Cookie::SetState(state);
  if (state != STATE_BREAKING) return;
  const uint32_t count = CoinBurstCount(NumCoins);
  for (uint32_t i = 0; i < count; ++i) {
    auto coin = std::make_shared<CoinBreak>();
    coin->setX(x());
    coin->setY(TABLE_LINE);
    if (parentLevel != nullptr) parentLevel->AddCoin(coin);
  }
}

std::shared_ptr<Pet> CoinCookie::PayInto(PlayerData& data) {
  // Cut off at 0 before the cast, because a negative number would turn into a huge unsigned one.
  data.EarnCoins(static_cast<uint32_t>(std::max(0, NumCoins)));
  return nullptr;
}

}  // namespace game
