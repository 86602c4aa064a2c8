#pragma once

// The table at its busiest, for benchmarks: day 14's biggest boss wave in flight (a boss and a
// dozen and more bugs), a few bodies on the table, the four pets, cookies and coin particles.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/Program.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Cookies/CoinBreak.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/Entities/LevelData.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/PlayerData.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/UI/Widgets/LevelWaveTimer.h"
#include "game/Vandrelle.h"

namespace bench {

using game::LevelPlayScreen;

constexpr uint32_t kBossDay = 13;
constexpr std::size_t kBodies = 4;
constexpr std::size_t kCookies = 4;
constexpr std::size_t kMostCookies = 8;
constexpr std::size_t kCoins = 10;

// The boss wave of the day with the most bugs.
inline const game::LevelBugWave& BusiestBossWave(const game::LevelData& day) {
  const game::LevelBugWave* busiest = &day.levelBugWaves.front();
  std::size_t most = 0;
  for (const auto& wave : day.levelBugWaves) {
    std::size_t count = 0;
    for (const auto& entry : wave.bugsList) count += entry.Quantity();
    if (wave.HasBoss() && count > most) {
      most = count;
      busiest = &wave;
    }
  }
  return *busiest;
}

// The program, headless, with day 14 on the table and its wave held: nothing comes or leaves but
// what the benchmark puts there. Made once for every benchmark, as loading the assets takes long.
class BusyTable {
 public:
  // Headless unless `windowed`; the window's device scale is `scale`.
  explicit BusyTable(bool windowed = false, double scale = 1)
      : dataDir_(std::filesystem::temp_directory_path() /
                 (windowed ? "vandrelle-bench-window" : "vandrelle-bench-table")) {
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    app::Options options;
    options.headless = !windowed;
    options.mute = true;
    options.scale = scale;
    options.scaleAsked = windowed;  // as --scale: the window opens at that scale
    options.seed = 14;
    options.dataDir = dataDir_.string();
    options.assetsDir = VANDRELLE_TEST_ASSETS_DIR;
    program_ = std::make_unique<app::Program>(options);
    program_->start();
    if (!StepUntil(game::Vandrelle::MAIN_MENU_SCREEN)) std::abort();
    game::Vandrelle::GenerateNewPlayerData();
    auto& record = *game::Vandrelle::playerData;
    record.currentLevelIndex = kBossDay;
    for (const char* kind : {game::Pet::PETTYPE_TURTLE, game::Pet::PETTYPE_MANTIS,
                             game::Pet::PETTYPE_FROG, game::Pet::PETTYPE_FISH}) {
      record.addPetType(kind, static_cast<int32_t>(game::Pet::MAX_PET_LEVEL));
    }
    game::Vandrelle::PlayCurrentLevel();
    if (!StepUntil(game::Vandrelle::LEVEL_PLAY_SCREEN)) std::abort();
    level_ = std::dynamic_pointer_cast<LevelPlayScreen>(
        game::Vandrelle::screens.at(game::Vandrelle::LEVEL_PLAY_SCREEN));
    if (!level_ || !level_->WaveTimer()) std::abort();
    level_->WaveTimer()->waveTimer.durationMS = 24 * 60 * 60 * 1000;
    wave_ = BusiestBossWave(*game::Vandrelle::levelsData.at(kBossDay));
  }
  ~BusyTable() {
    level_.reset();
    program_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  // Day 14's busiest wave on the table, or `liveBugs` bugs of its kinds (a boss among them),
  // with the bodies, the pets, the cookies and the coins around them, after a few frames of play.
  void Arrange(std::size_t liveBugs = 0) {
    for (const auto& object : level_->allBugs.GetDictForTag("all").snapshot()) {
      if (auto* bug = dynamic_cast<game::Bug*>(object.get())) level_->RemoveBug(*bug);
    }
    liveBugs_ = liveBugs;
    if (liveBugs_ == 0) {
      for (const auto& entry : wave_.bugsList) liveBugs_ += entry.Quantity();
    }
    TopUp();
    program_->step(24);
    TopUp();
  }

  // One frame of the game.
  void Step() { program_->step(1); }

  // Whether the table has lost part of its crowd: bugs eaten, bodies eaten, cookies broken,
  // coins spent, pets dead.
  [[nodiscard]] bool Thinned() const {
    return level_->allBugs.GetDictForTag(LevelPlayScreen::TAG_MOVING).size() < liveBugs_ ||
           level_->allBugs.GetDictForTag(LevelPlayScreen::TAG_DEAD_ON_TABLE).size() < kBodies ||
           level_->allCookies.GetDictForTag("all").size() < kCookies ||
           level_->allCookies.GetDictForTag("all").size() > kMostCookies ||
           level_->allCoins.GetDictForTag("all").size() < kCoins / 2 ||
           !level_->allPets.GetDictForTag(LevelPlayScreen::TAG_DEAD_ON_TABLE).empty() ||
           level_->IsPaused();
  }

  // Brings the crowd back to its numbers.
  void TopUp() {
    // Looked up afresh each time: a tag no bug carried yet has no set of its own.
    auto moving = [this] {
      return level_->allBugs.GetDictForTag(LevelPlayScreen::TAG_MOVING).size();
    };
    bool hasBoss = false;
    for (const auto& object :
         level_->allBugs.GetDictForTag(LevelPlayScreen::TAG_MOVING).snapshot()) {
      if (const auto* bug = dynamic_cast<const game::Bug*>(object.get()); bug && bug->isBoss) {
        hasBoss = true;
      }
    }
    std::size_t next = 0;
    while (moving() < liveBugs_) {
      const auto& entry = wave_.bugsList[next++ % wave_.bugsList.size()];
      if (entry.isBoss && hasBoss) continue;
      hasBoss = hasBoss || entry.isBoss;
      level_->AddBug(game::Bug::CreateBug(
          entry.bugType, entry.isBoss,
          entry.bossHealth > 0 ? entry.bossHealth
                               : game::LevelWaveTimer::DefaultBossHealth(entry.bugType)));
    }
    while (level_->allBugs.GetDictForTag(LevelPlayScreen::TAG_DEAD_ON_TABLE).size() < kBodies) {
      auto body = game::Bug::CreateBug(wave_.bugsList.back().bugType);
      level_->AddBug(body);
      body->setPosition(Uniform(80, 520), LevelPlayScreen::BugDeadBoundBox.bottom());
      level_->KillBug(*body);
    }
    auto cookies = level_->allCookies.GetDictForTag("all").snapshot();
    for (std::size_t i = 0; cookies.size() > kMostCookies && i < cookies.size() - kMostCookies;
         ++i) {
      if (auto* cookie = dynamic_cast<game::Cookie*>(cookies[i].get())) level_->RemovePoop(*cookie);
    }
    while (level_->allCookies.GetDictForTag("all").size() < kCookies) {
      auto cookie = game::Cookie::CreateCookie(game::Cookie::COOKIETYPE_COIN, "", 5);
      cookie->setPosition(Uniform(80, 520), Uniform(300, 450));
      level_->AddPoop(cookie);
    }
    while (level_->allCoins.GetDictForTag("all").size() < kCoins) {
      auto coin = std::make_shared<game::CoinBreak>();
      coin->setX(Uniform(80, 520));
      level_->AddCoin(coin);
    }
    for (const auto& object :
         level_->allPets.GetDictForTag(LevelPlayScreen::TAG_DEAD_ON_TABLE).snapshot()) {
      if (auto* pet = dynamic_cast<game::Pet*>(object.get())) {
        level_->AddPet(level_->WorkingPlayerData()->addPetType(
            pet->petType, static_cast<int32_t>(game::Pet::MAX_PET_LEVEL)));
      }
    }
    if (level_->IsPaused()) std::abort();  // the day ended: the scene is no longer the table
  }

  [[nodiscard]] const rt::Stage& stage() { return program_->stage(); }
  [[nodiscard]] app::Program& program() { return *program_; }
  [[nodiscard]] LevelPlayScreen& level() { return *level_; }
  [[nodiscard]] std::size_t bugCount() const { return level_->allBugs.GetDictForTag("all").size(); }

 private:
  bool StepUntil(const std::string& screen) {
    for (int i = 0; i < 400; ++i) {
      const auto screens = program_->stateDump()["screens"];
      if (!screens.empty() && screens.back() == screen) return true;
      program_->step(1);
    }
    return false;
  }
  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }

  std::filesystem::path dataDir_;
  std::unique_ptr<app::Program> program_;
  std::shared_ptr<LevelPlayScreen> level_;
  game::LevelBugWave wave_;
  std::size_t liveBugs_ = 0;
  std::mt19937 random_{14};
};

}  // namespace bench
