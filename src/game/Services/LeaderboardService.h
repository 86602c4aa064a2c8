#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace game {

// The interstitial-ad and leaderboard service, leaderboard side. The game passes identifiers and
// a score and never waits for an answer; the one thing it relies on coming back is onClose.
class LeaderboardService {
 public:
  virtual ~LeaderboardService() = default;

  // The game's identifier at the service: 16 hexadecimal digits.
  virtual void connect(const std::string& gameId) = 0;

  // Shows the board `boardId` (16 hexadecimal digits) over everything on the stage. With
  // `offeredScore` the player may save that score under a name. `onClose` (may be empty) runs
  // exactly once, after the board has left the display, when the player closes it; it may run
  // before this call returns when there is nothing to show the board on.
  virtual void showLeaderboard(const std::string& boardId, std::optional<uint32_t> offeredScore,
                               std::function<void()> onClose) = 0;
};

}  // namespace game
