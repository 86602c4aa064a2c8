#pragma once

namespace game {

class AudienceTracker;
class GameplayEventTracker;
class InterstitialAdService;
class LeaderboardService;
class OrvelServicesLoader;
class ProofKeeper;

// The outside services the game talks to, as the program wired them. Each may be missing (a
// test, a build without it); the game then skips the call, as it skips any failed service.
struct GameServices {
  LeaderboardService* leaderboard = nullptr;
  InterstitialAdService* interstitialAds = nullptr;
  GameplayEventTracker* eventTracker = nullptr;
  AudienceTracker* audienceTracker = nullptr;
  OrvelServicesLoader* orvelLoader = nullptr;
  ProofKeeper* proofKeeper = nullptr;

  // The services of the run; all missing until the program installs them.
  [[nodiscard]] static GameServices& Current();
};

}  // namespace game
