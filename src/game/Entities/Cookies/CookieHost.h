#pragma once

#include <memory>

namespace game {

class Cookie;
class CoinBreak;
class PlayerData;

// What a cookie and its coins need from the table that holds them. The level play screen is the
// one host in the game; tests use their own.
class CookieHost {
 public:
  virtual ~CookieHost();

  // The cookie has come to rest on the table line: re-tag it and show it resting.
  virtual void SettlePoop(Cookie& cookie) = 0;
  // The cookie's payout, made once during its breaking clip.
  virtual void ApplyPoop(Cookie& cookie) = 0;
  // The cookie's breaking clip has ended: take it off the table.
  virtual void RemovePoop(Cookie& cookie) = 0;
  // A coin of a broken coin cookie joins the table; the host removes it when its clip ends.
  virtual void AddCoin(std::shared_ptr<CoinBreak> coin) = 0;
  // Takes a coin off the table.
  virtual void RemoveCoin(CoinBreak& coin) = 0;
  // The day's working player data, from which a misfortune cookie picks its pet; may be null.
  [[nodiscard]] virtual const std::shared_ptr<PlayerData>& WorkingPlayerData() const = 0;
};

}  // namespace game
