#include "game/UI/Widgets/CoinCounter.h"

#include <string>
#include <utility>

#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/display/TextLabel.h"

namespace game {

CoinCounter::CoinCounter(std::shared_ptr<const rt::Timeline> timeline)
    : ClipResource(std::move(timeline)) {
  shouldAutoPlay = false;
  shouldLoop = false;
  // The base class has already rewound to frame 1; stopping here again keeps the counter still
  // whatever a subclass of the asset does with its last frame.
  doneCallback = [](ClipResource& clip) { clip.gotoAndStop(1); };
  // With one frame, frame 1 carries the base class's last-frame action; SetCoins then writes the
  // label itself.
  if (totalFrames() > 1) addFrameScript(1, [this] { ShowTotal(); });
  ShowTotal();
}

CoinCounter::~CoinCounter() = default;

void CoinCounter::SetCoins(uint32_t coins) {
  coinTotal = coins;
  // A counter of one frame never comes back to frame 1, so it shows the total at once.
  if (totalFrames() <= 1) {
    ShowTotal();
    return;
  }
  play();
}

void CoinCounter::ShowTotal() {
  if (auto* label = dynamic_cast<rt::TextLabel*>(findDescendantByName(TOTAL_LABEL).get())) {
    label->setText(std::to_string(coinTotal));
  }
}

void CoinCounter::Register(rt::ClassRegistry& registry) {
  registry.registerClass("CoinCounter", []() -> std::shared_ptr<rt::DisplayObject> {
    std::shared_ptr<const rt::Timeline> timeline;
    if (rt::Runtime::installed() && rt::Runtime::current().services().assets != nullptr) {
      timeline = rt::Runtime::current().assets().timeline(ASSET_CLASS);
    }
    return std::make_shared<CoinCounter>(std::move(timeline));
  });
}

}  // namespace game
