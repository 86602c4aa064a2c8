#pragma once

#include <functional>
#include <memory>
#include <string>

namespace rt {
class DisplayObjectContainer;
}

namespace game {

// The interstitial-ad and leaderboard service, advert side.
class InterstitialAdService {
 public:
  virtual ~InterstitialAdService() = default;

  // The game's identifier at the service: 16 hexadecimal digits.
  virtual void connect(const std::string& gameId) = 0;

  // Shows an inter-level advert inside `container` at `resolution` ("640x480"). `onDone` runs
  // exactly once, when the advert has finished, was skipped or failed; it may run before this
  // call returns.
  virtual void showInterstitial(const std::shared_ptr<rt::DisplayObjectContainer>& container,
                                const std::string& gameId, const std::string& resolution,
                                std::function<void()> onDone) = 0;
};

}  // namespace game
