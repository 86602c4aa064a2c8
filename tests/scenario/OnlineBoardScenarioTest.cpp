// A day played, its score sent with its proof to a score server on loopback, and seen verified in
// the leaderboard's online board.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/InputScript.h"
#include "app/Program.h"
#include "game/Services/GameServices.h"
#include "game/Vandrelle.h"
#include "scenario/ScenarioSupport.h"
#include "services/LeaderboardOverlay.h"
#include "services/LocalLeaderboard.h"
#include "services/orvel/OnlineScoreBoard.h"
#include "support/LoopbackPort.h"

namespace scenario {
namespace {

// vandrelle-scores on a loopback port, with a SQLite file in `dir`, stopped at the end.
class ScoreServerProcess {
 public:
  explicit ScoreServerProcess(const fs::path& dir) : port_(testsupport::FreeLoopbackPort()) {
    const std::string server = (fs::path(VANDRELLE_BINARY).parent_path() / "vandrelle-scores");
    const std::string db = (dir / "scores.sqlite3").string();
    const std::string listen = "127.0.0.1:" + std::to_string(port_);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl(server.c_str(), server.c_str(), "--db", db.c_str(), "--listen", listen.c_str(),
              "--game", VANDRELLE_BINARY, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    httplib::Client client("127.0.0.1", port_);
    for (int i = 0; i < 100 && !ready_; ++i) {
      const auto status = client.Get("/v1/status");
      ready_ = status && status->status == 200;
      if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~ScoreServerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  [[nodiscard]] bool ready() const { return ready_; }
  [[nodiscard]] std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int port_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

std::shared_ptr<services::LeaderboardOverlay> Overlay() {
  auto* board =
      dynamic_cast<services::LocalLeaderboard*>(game::GameServices::Current().leaderboard);
  return board != nullptr ? board->overlay() : nullptr;
}

// Plays the recorded day 1 up to its day-won screen.
void PlayDayOneToItsEnd(app::Program& program) {
  std::ifstream in(kDayOneWinScript);
  std::string error;
  const auto script = app::InputScript::Parse(in, error);
  ASSERT_TRUE(script) << error;
  program.start();
  // The script's last event continues to the shop; the score is submitted instead.
  while (program.frame() + 1 < script->lastFrame()) {
    for (const auto& event : script->eventsAt(program.frame() + 1)) program.queueInput(event);
    program.step(1);
  }
  ASSERT_TRUE(StepUntilScreen(program, "leveloverwinscreen", 50));
}

// Submits the day-won screen's score on the leaderboard, then steps about a second a refresh, as
// in play, until the score server has played the proof again: the own entry as seen verified.
// Runs frames until the board shows the player's own score verified, at most `limit` of real
// time; the states the score went through are kept in `seen`.
std::optional<services::OnlineScoreBoard::Entry> WaitForOwnVerifiedEntry(
    app::Program& program, const std::shared_ptr<services::LeaderboardOverlay>& overlay,
    std::chrono::seconds limit, std::vector<std::string>& seen) {
  const auto until = std::chrono::steady_clock::now() + limit;
  std::optional<services::OnlineScoreBoard::Entry> mine;
  while (!mine && std::chrono::steady_clock::now() < until) {
    program.step(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const auto& entry : overlay->shownOnlineEntries()) {
      if (!entry.own) continue;
      if (seen.empty() || seen.back() != entry.state) seen.push_back(entry.state);
      if (entry.state == "verified") mine = entry;
    }
  }
  return mine;
}

void SubmitAndSeeItVerified(app::Program& program) {
  ASSERT_TRUE(ClickButton(program, "submitandquitbutton", "leveloverwinscreen"));
  const auto overlay = Overlay();
  ASSERT_TRUE(overlay);
  ASSERT_TRUE(ClickButton(program, "submitbutton"));
  const uint32_t score = overlay->shownEntries().front().score;
  std::vector<std::string> seen;
  const auto mine = WaitForOwnVerifiedEntry(program, overlay, std::chrono::seconds(30), seen);
  ASSERT_TRUE(mine) << "states seen: " << testing::PrintToString(seen);
  EXPECT_EQ(mine->value, score);
  EXPECT_EQ(mine->name, overlay->shownEntries().front().name);
  EXPECT_NE(seen.front(), "verified") << "it waited for its verdict first";
}

TEST(OnlineBoardScenario, ADayWonIsSubmittedWithItsProofAndShownVerifiedOnline) {
  DataDir dir;
  ScoreServerProcess server(dir.path);
  ASSERT_TRUE(server.ready()) << "vandrelle-scores did not start";
  UserSettings settings(dir, nlohmann::json{{"orvelServiceAddress", server.address()}}.dump());
  app::Program program(GameOptions(dir));
  ASSERT_NE(program.onlineBoard(), nullptr);
  PlayDayOneToItsEnd(program);
  SubmitAndSeeItVerified(program);
  ASSERT_TRUE(program.writeScreenshot(dir.path / "online.png"));
}

TEST(OnlineBoardScenario, TheBuiltInPlayersCampaignIsShownVerifiedOnline) {
  DataDir dir;
  ScoreServerProcess server(dir.path);
  ASSERT_TRUE(server.ready()) << "vandrelle-scores did not start";
  UserSettings settings(dir, nlohmann::json{{"orvelServiceAddress", server.address()}}.dump());
  app::Options options = GameOptions(dir);
  options.autoplay = true;
  app::Program program(options);
  program.start();
  ASSERT_NE(program.autoplay(), nullptr);
  // The built-in player plays the whole campaign and saves its score on the board.
  for (uint64_t i = 0; i < 60000 && program.autoplay()->Playing(); ++i) program.step(1);
  ASSERT_FALSE(program.autoplay()->Playing()) << "the campaign came to an end";
  // The board shown again: the player's score waits there until its fourteen days and thirteen
  // shop visits have been played again by the server.
  ASSERT_NE(game::Vandrelle::instance, nullptr);
  game::Vandrelle::instance->ShowScores();
  const auto overlay = Overlay();
  ASSERT_TRUE(overlay);
  std::vector<std::string> seen;
  const auto mine = WaitForOwnVerifiedEntry(program, overlay, std::chrono::seconds(120), seen);
  ASSERT_TRUE(mine) << "states seen: " << testing::PrintToString(seen);
  EXPECT_EQ(mine->name, "Autoplay");
  EXPECT_GT(mine->value, 0u);
}

TEST(OnlineBoardScenario, WithNoServerSetTheBoardIsLocalOnly) {
  DataDir dir;
  UserSettings settings(dir, R"({"orvelServiceAddress": ""})");
  app::Program program(GameOptions(dir));
  EXPECT_EQ(program.onlineBoard(), nullptr) << "nothing that could reach the network is made";
  PlayDayOneToItsEnd(program);
  ASSERT_TRUE(ClickButton(program, "submitandquitbutton", "leveloverwinscreen"));
  ASSERT_TRUE(ClickButton(program, "submitbutton"));
  ASSERT_TRUE(Overlay());
  EXPECT_TRUE(Overlay()->shownOnlineEntries().empty());
  EXPECT_FALSE(Overlay()->shownEntries().empty()) << "the local board has the score";
}

}  // namespace
}  // namespace scenario
