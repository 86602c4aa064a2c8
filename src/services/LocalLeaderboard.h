#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "game/Services/LeaderboardService.h"

namespace services {

class LeaderboardOverlay;
class OnlineScoreBoard;
class SqliteLeaderboard;

// The leaderboard service of an offline run: scores in a SQLite file, shown by an in-game overlay
// that is added on top of everything on the runtime's stage. One board is up at a time; showing
// another closes the first (its onClose runs) before the new one appears.
class LocalLeaderboard final : public game::LeaderboardService {
 public:
  explicit LocalLeaderboard(std::filesystem::path databaseFile);
  ~LocalLeaderboard() override;
  LocalLeaderboard(const LocalLeaderboard&) = delete;
  LocalLeaderboard& operator=(const LocalLeaderboard&) = delete;

  // Keeps the identifier (a debug-log line when it is not 16 hexadecimal digits); nothing else is
  // needed offline.
  void connect(const std::string& gameId) override;
  // With no stage to show the board on, onClose runs at once.
  void showLeaderboard(const std::string& boardId, std::optional<uint32_t> offeredScore,
                       std::function<void()> onClose) override;

  // Boards shown from now on stand the online board beside the local one (none: local only).
  void setOnlineBoard(OnlineScoreBoard* online) { online_ = online; }
  [[nodiscard]] const std::string& gameId() const { return gameId_; }
  [[nodiscard]] SqliteLeaderboard& scores() { return *scores_; }
  // The board last shown (it may have been closed since), or null.
  [[nodiscard]] const std::shared_ptr<LeaderboardOverlay>& overlay() const { return current_; }

 private:
  std::shared_ptr<SqliteLeaderboard> scores_;
  std::string gameId_;
  std::shared_ptr<LeaderboardOverlay> current_;
  OnlineScoreBoard* online_ = nullptr;
  // The one before; kept a while, since a board can be replaced from inside its own close.
  std::shared_ptr<LeaderboardOverlay> previous_;
};

}  // namespace services
