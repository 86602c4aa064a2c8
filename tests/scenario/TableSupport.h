#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/PlayerData.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/UI/Widgets/ChopstickBandolier.h"
#include "game/UI/Widgets/LevelWaveTimer.h"
#include "game/UI/Widgets/NinjaArm.h"
#include "game/Vandrelle.h"

namespace scenario {

// A day on the table through the program's own input path: presses, drags and releases are
// queued as the window would send them and land at the start of the next frame.
class Table {
 public:
  explicit Table(app::Program& program) : program_(program) {}

  // From a first start through the menu onto day 1's table.
  bool StartDayOne() {
    program_.start();
    if (!StepUntilScreen(program_, "mainmenuscreen")) return false;
    if (!ClickButton(program_, "playbutton", "mainmenuscreen")) return false;
    return StepUntilScreen(program_, "levelplayscreen", 200) && level() != nullptr;
  }

  // Day 1 with its running wave held for ten minutes and nothing flying over the table: a table
  // that is the scenario's own.
  bool StartOnAnEmptyTable() {
    if (!StartDayOne()) return false;
    HoldTheWave();
    ClearBugs();
    Step();
    return true;
  }
  // The running wave goes on for ten minutes: no bug comes or leaves by the clock meanwhile.
  void HoldTheWave() { level()->WaveTimer()->waveTimer.durationMS = 10 * 60 * 1000; }

  // The table on display.
  [[nodiscard]] std::shared_ptr<game::LevelPlayScreen> level() const {
    auto found = game::Vandrelle::screens.find(game::Vandrelle::LEVEL_PLAY_SCREEN);
    if (found == game::Vandrelle::screens.end()) return nullptr;
    return std::dynamic_pointer_cast<game::LevelPlayScreen>(found->second);
  }
  [[nodiscard]] game::PlayerData& record() const { return *level()->WorkingPlayerData(); }

  void MoveTo(double x, double y) {
    program_.queueInput({rt::InputEvent::Kind::Move, x, y, 0, {}});
  }
  void Press() { program_.queueInput({rt::InputEvent::Kind::Down, 0, 0, 0, {}}); }
  void Release() { program_.queueInput({rt::InputEvent::Kind::Up, 0, 0, 0, {}}); }
  void Key(int code) { program_.queueInput({rt::InputEvent::Kind::KeyUp, 0, 0, code, {}}); }
  void Step(int frames = 1) { program_.step(frames); }
  // Presses at (x, y) and runs the frame in which the stick acts.
  void PressAt(double x, double y) {
    MoveTo(x, y);
    Press();
    Step();
  }
  // Runs frames until `done` holds, at most `limit`; whether it came to hold.
  bool StepUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  // Every bug of the current wave leaves, and none comes: the table is the scenario's own.
  void ClearBugs() {
    auto table = level();
    for (const auto& object : table->allBugs.GetDictForTag("all").snapshot()) {
      if (auto* bug = dynamic_cast<game::Bug*>(object.get())) table->RemoveBug(*bug);
    }
  }
  // A bug of the kind put on the table at (x, y), resting there for a long while.
  std::shared_ptr<game::Bug> PlaceBug(const std::string& type, double x, double y,
                                      bool isBoss = false) {
    auto bug = game::Bug::CreateBug(type, isBoss, 40);
    level()->AddBug(bug);
    bug->setPosition(x, y);
    bug->targetPoint = rt::Point{x, y};
    bug->maxSpeed = 0;
    bug->currentSpeed = 0;
    return bug;
  }
  // A boss of the kind on the table at (x, y), its loot a coin cookie of the boss's own amount. It
  // does not fly off: only the hits move it.
  std::shared_ptr<game::Bug> PlaceBoss(const std::string& type, double health, double x, double y) {
    auto boss = game::Bug::CreateBug(type, true, health, game::Cookie::COOKIETYPE_COIN, "", 0);
    level()->AddBug(boss);
    boss->setPosition(x, y);
    boss->targetPoint = rt::Point{x, y};
    boss->maxSpeed = 0;
    boss->currentSpeed = 0;
    boss->bossSlowSpeed = 0;
    return boss;
  }
  // Gives the day's record `quantity` sticks of the kind and shows them on the table the way a
  // stick cookie's payout does: the button, the quantities, the arm holding the record's sticks.
  void GiveSticks(const std::string& kind, int32_t quantity) {
    auto table = level();
    record().addStickType(kind, 1, quantity);
    table->Bandolier()->EnableStickType(kind);
    table->Bandolier()->ShowStickQuantity();
    table->Arm()->LoadPlayerData(table->WorkingPlayerData(), table.get());
  }

  // The live pets on the table, by kind.
  [[nodiscard]] std::shared_ptr<game::Pet> pet(const std::string& kind) const {
    for (const auto& object : level()->allPets.GetDictForTag("all").snapshot()) {
      auto pet = std::dynamic_pointer_cast<game::Pet>(object);
      if (pet && pet->petType == kind) return pet;
    }
    return nullptr;
  }
  // Takes every pet off the table and out of the day's record.
  void ClearPets() {
    auto table = level();
    for (const auto& object : table->allPets.GetDictForTag("all").snapshot()) {
      if (auto* pet = dynamic_cast<game::Pet*>(object.get())) {
        record().removePetType(pet->petType);
        table->RemovePet(*pet);
      }
    }
  }
  // A pet of the kind and level joins the day's record and the table at x.
  std::shared_ptr<game::Pet> AddPet(const std::string& kind, double x, uint32_t petLevel = 1) {
    auto pet = record().addPetType(kind, static_cast<int32_t>(petLevel));
    level()->AddPet(pet, rt::Point{x, 0});
    return pet;
  }

  // Keys played once in the frames since the last call.
  std::vector<std::string> Singles() {
    const auto dump = program_.stateDump();
    std::vector<std::string> keys;
    for (const auto& key : dump["sounds"]["singles"]) keys.push_back(key.get<std::string>());
    return keys;
  }
  static bool Has(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  }

 private:
  app::Program& program_;
};

}  // namespace scenario
