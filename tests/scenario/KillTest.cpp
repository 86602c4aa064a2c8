#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "ScenarioSupport.h"
#include "game/Entities/PlayerData.h"
#include "runtime/platform/LocalStore.h"

extern char** environ;

namespace scenario {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kNewGame = "L0S0|C15|LC15|TC15|LS0|TS0|BK0|2M0,1T1,2Fi0,2Fr0|Sh0,St0,B0,D0";

// A store's object as the game would read it (its file, else its backup), without touching either;
// nothing when neither is there, and a JSON null when neither could be read.
std::optional<nlohmann::json> StoreOnDisk(const fs::path& folder, const std::string& name) {
  bool any = false;
  for (const std::string suffix : {".json", ".json.bak"}) {
    const fs::path file = folder / (name + suffix);
    if (!fs::exists(file)) continue;
    any = true;
    std::ifstream in(file);
    auto parsed = nlohmann::json::parse(in, nullptr, false);
    if (parsed.is_object()) return parsed;
  }
  if (!any) return std::nullopt;
  return nlohmann::json();
}

std::string RecordIn(const nlohmann::json& store) {
  if (!store.is_object() || !store.contains("playerData")) return "<no record>";
  const auto record = game::PlayerData::fromJSON(store["playerData"].get<std::string>());
  return record ? record->toString() : "<unreadable record>";
}

std::string LeaderboardCheck(const fs::path& file) {
  if (!fs::exists(file)) return "ok";
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    } else {
      result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  return result;
}

// Starts the program headless on the folder, its output thrown away.
pid_t StartGame(const fs::path& folder, const fs::path& script) {
  std::vector<std::string> args = {
      VANDRELLE_BINARY, "--headless", "--frames",      "460",      "--data-dir",
      folder.string(),  "--input",    script.string(), "--assets", VANDRELLE_TEST_ASSETS_DIR};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The game run headless from its start through the main menu into day 1 (the new game and the
// day's start are saved), SIGKILLed at a random moment, again and again on the same folder.
// After every kill each store reads back as the record it held before the run or the one the run
// wrote, nothing had to be kept aside as unreadable, and the leaderboard passes SQLite's integrity
// check. VANDRELLE_KILL_RUNS sets the number of kills (a few dozen by default; 1000 by hand).
TEST(Kill, EveryStoreReadsBackAsTheOldOrTheNewRecord) {
  int runs = 24;
  if (const char* asked = std::getenv("VANDRELLE_KILL_RUNS")) runs = std::max(1, std::atoi(asked));
  DataDir dir;
  const fs::path folder = dir.path / "data";
  const fs::path script = dir.path / "play.txt";
  {
    // The splash is skipped or waited out; Play is pressed as soon as the menu shows.
    std::ofstream out(script);
    for (int frame = 40; frame <= 420; frame += 20) out << frame << " click 320 181\n";
  }

  // One whole run first: how long it takes, and that it ends on day 1 with the new game saved.
  const auto started = Clock::now();
  const pid_t reference = StartGame(folder, script);
  ASSERT_GT(reference, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(reference, &status, 0), reference);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto whole = Clock::now() - started;
  ASSERT_EQ(RecordIn(*StoreOnDisk(folder, "playerData")), kNewGame);

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long long> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count());
  int killedBeforeTheEnd = 0;
  for (int run = 0; run < runs; ++run) {
    // The old record carries the run's number, so that it differs from the new game written.
    const std::string marker = std::to_string(1000 + run);
    {
      rt::LocalStore store(folder, "playerData");
      auto record = game::PlayerData::fromJSON(store.get("playerData")->get<std::string>());
      ASSERT_NE(record, nullptr);
      record->totalScore = 1000 + static_cast<uint32_t>(run);
      store.set("playerData", record->toJSON());
      ASSERT_TRUE(store.flush());
    }
    const std::string old = RecordIn(*StoreOnDisk(folder, "playerData"));
    ASSERT_NE(old.find("|TS" + marker + "|"), std::string::npos);

    const long long delay = moment(random);
    SCOPED_TRACE("run " + std::to_string(run) + ", killed after " + std::to_string(delay) + " us");
    const pid_t game = StartGame(folder, script);
    ASSERT_GT(game, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ::kill(game, SIGKILL);
    ASSERT_EQ(::waitpid(game, &status, 0), game);
    if (WIFSIGNALED(status)) ++killedBeforeTheEnd;

    const auto record = StoreOnDisk(folder, "playerData");
    ASSERT_TRUE(record.has_value());
    const std::string now = RecordIn(*record);
    EXPECT_TRUE(now == old || now == kNewGame) << now;
    for (const auto& [store, key, value] :
         {std::tuple{"lastUsername", "lastUser", nlohmann::json("Anonymous")},
          std::tuple{"hasFinishedTutorial", "hasFinishedTutorial", nlohmann::json(false)}}) {
      const auto held = StoreOnDisk(folder, store);
      ASSERT_TRUE(held.has_value()) << store << " was written by the first run";
      EXPECT_EQ(held->value(key, nlohmann::json()), value) << store;
    }
    EXPECT_EQ(LeaderboardCheck(folder / "leaderboard.sqlite3"), "ok");
    for (const auto& entry : fs::directory_iterator(folder)) {
      EXPECT_EQ(entry.path().filename().string().find(".unreadable-"), std::string::npos)
          << entry.path();
    }
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(killedBeforeTheEnd, 0) << "some kills land while the game runs";
  std::printf("kill test: %d runs, %d killed before their end\n", runs, killedBeforeTheEnd);
}

}  // namespace
}  // namespace scenario
