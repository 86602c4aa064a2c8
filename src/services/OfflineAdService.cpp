/*
 * Ends each interstitial request synchronously, so callers must expect onDone inside the call; an
 * empty onDone is skipped.
 */
#include "services/OfflineAdService.h"

namespace services {

void OfflineAdService::connect(const std::string& /*gameId*/) {}

void OfflineAdService::showInterstitial(
    const std::shared_ptr<rt::DisplayObjectContainer>& /*container*/, const std::string& /*gameId*/,
    const std::string& /*resolution*/, std::function<void()> onDone) {
  if (onDone) onDone();
}

}  // namespace services
