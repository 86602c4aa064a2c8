#pragma once

#include <string>

#include "game/Services/InterstitialAdService.h"

namespace services {

// The advert service of a run without network: there is never an advert to show, so every
// advert fails at once. showInterstitial calls onDone before it returns (on the same frame) and
// leaves the container untouched; connect does nothing.
class OfflineAdService final : public game::InterstitialAdService {
 public:
  void connect(const std::string& gameId) override;
  void showInterstitial(const std::shared_ptr<rt::DisplayObjectContainer>& container,
                        const std::string& gameId, const std::string& resolution,
                        std::function<void()> onDone) override;
};

}  // namespace services
