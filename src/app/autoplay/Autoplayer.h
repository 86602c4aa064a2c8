#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "app/autoplay/CampaignReport.h"
#include "app/autoplay/GameView.h"
#include "app/autoplay/Hand.h"
#include "app/autoplay/TablePlayer.h"
#include "runtime/platform/Random.h"

namespace app::autoplay {

struct AutoplaySettings {
  // The run's seed; the player draws from its own stream made from it.
  uint64_t seed = 1;
  double frameRate = 24;
  // Pointer speed, stage pixels a second.
  double pointerSpeed = 2000;
  // Frames between seeing something and acting on it.
  int reactionFrames = 3;
  // A campaign from a new game; otherwise the saved one is continued.
  bool newGame = true;
  std::string playerName = "Autoplay";
};

// The built-in player. Each frame, before the frame runs, it is shown what the game shows and
// answers with input only: pointer moves, presses, releases, keys and text, as a person would.
// It clicks through the menus, plays every day, shops between them, and at the end submits the
// score to the leaderboard under its name.
class Autoplayer {
 public:
  enum class Outcome { Playing, Complete, Failed };

  Autoplayer(AutoplaySettings settings, Hand::Sink sink);

  void Act(GameView view);

  [[nodiscard]] Outcome State() const { return outcome_; }
  // Why the campaign failed ("day 7: lost twice in a row"), when it did.
  [[nodiscard]] const std::string& Failure() const { return failure_; }
  [[nodiscard]] const CampaignReport& Report() const { return report_; }
  // The day on which the player is, from 1.
  [[nodiscard]] uint32_t Day() const { return day_; }
  // Plays on from the saved progress instead of starting a new game.
  void ContinueSavedGame() { settings_.newGame = false; }
  // Lets go of the mouse button, as a hand leaving the mouse would.
  void LetGo() { hand_.Release(); }

 private:
  [[nodiscard]] const GameView& Seen() const;
  void WatchProgress(const GameView& latest);
  void Decide(const GameView& seen);
  void PlayTable(const GameView& seen);
  void Shop(const GameView& seen);
  void EnterName(const GameView& seen);
  void NoteDayOver(const GameView& seen, bool won);
  // Moves to the button and clicks it; whether it is on display.
  bool Click(const GameView& seen, const std::string& name, const std::string& screen = "");
  void Fail(const std::string& why);

  AutoplaySettings settings_;
  rt::Random random_;
  Hand hand_;
  TablePlayer table_;
  std::deque<GameView> history_;
  CampaignReport report_;
  Outcome outcome_ = Outcome::Playing;
  std::string failure_;

  uint32_t day_ = 1;
  uint64_t frame_ = 0;
  int waitFrames_ = 0;
  bool clicking_ = false;
  bool choseGame_ = false;
  bool onTable_ = false;
  uint64_t tableFrom_ = 0;
  bool dayNoted_ = false;
  int32_t waves_ = 0;
  int purchases_ = 0;
  std::optional<uint32_t> lostDay_;
  bool submitted_ = false;
  int erased_ = 0;
  bool typed_ = false;
  std::string progress_;
  uint64_t progressFrame_ = 0;
};

}  // namespace app::autoplay
