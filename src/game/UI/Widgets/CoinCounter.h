#pragma once

#include <cstdint>
#include <memory>

#include "game/Animation/ClipResource.h"
#include "runtime/display/Timeline.h"

namespace rt {
class ClassRegistry;
}  // namespace rt

namespace game {

// The coin counter: a coin and the number of coins beside it. Setting the coins plays the
// counter's little animation once; when it comes back to frame 1 the label `cointotal` shows the
// new total, so the number changes as the coin settles.
class CoinCounter : public ClipResource {
 public:
  // The asset that draws the counter.
  static constexpr const char* ASSET_CLASS = "Coin_Counter";
  // The name of the counter's text label.
  static constexpr const char* TOTAL_LABEL = "cointotal";

  explicit CoinCounter(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~CoinCounter() override;

  // Stores the total and plays the animation once; the label follows at frame 1.
  void SetCoins(uint32_t coins);
  [[nodiscard]] uint32_t GetCoins() const { return coinTotal; }

  // Registers the plain class "CoinCounter", made from the Coin_Counter asset of the current
  // runtime's library (an empty counter when there is none).
  static void Register(rt::ClassRegistry& registry);

 private:
  // Frame 1's action: the total into the label.
  void ShowTotal();

  uint32_t coinTotal = 0;
};

}  // namespace game
