#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/Pets/PetHost.h"
#include "game/GameClasses.h"
#include "runtime/display/DisplayObjectContainer.h"

namespace pettest {

// A table for pets that keeps a real bug registry and records every call a pet makes on it.
// Its EatBug, RemoveBug and KillBug do what the level does with the registry and the bug.
class FakePetHost : public game::PetHost {
 public:
  Registry& BugRegistry() override { return registry; }
  void EatBug(game::Bug& bug, game::Pet& pet) override {
    eaten.push_back(&bug);
    bug.isEaten = true;
    registry.AddObjectTags(bug.shared_from_this(), {game::Bug::STATE_EATEN});
    pet.SetState(game::Pet::STATE_EATING);
    pet.eatingBug = std::dynamic_pointer_cast<game::Bug>(bug.shared_from_this());
  }
  void RemoveBug(game::Bug& bug) override {
    removed.push_back(&bug);
    registry.RemoveObject(&bug);
    if (auto* holder = bug.parent()) holder->removeChild(&bug);
  }
  void KillBug(game::Bug& bug) override {
    killed.push_back(&bug);
    registry.RemoveObjectTags(&bug, {game::Bug::STATE_FALLING, game::Bug::STATE_MOVING,
                                     game::Bug::STATE_IDLE, game::Bug::STATE_CAPTURED});
    registry.AddObjectTags(bug.shared_from_this(), {game::Bug::STATE_DEADONTABLE});
    bug.SetState(game::Bug::STATE_DEADONTABLE);
  }
  void AddPoop(std::shared_ptr<game::Cookie> cookie) override {
    poops.push_back(std::move(cookie));
  }
  void KillPet(game::Pet& pet) override { killedPets.push_back(&pet); }
  void UpdatePetLevelDisplay() override { ++displayUpdates; }
  void SetBossLifePercent(double fraction) override { bossLife.push_back(fraction); }

  Registry registry;
  std::vector<game::Bug*> eaten;
  std::vector<game::Bug*> removed;
  std::vector<game::Bug*> killed;
  std::vector<std::shared_ptr<game::Cookie>> poops;
  std::vector<game::Pet*> killedPets;
  int displayUpdates = 0;
  std::vector<double> bossLife;
};

// Pets and bugs on a table on the stage, over the real assets. Frame() runs one frame of the
// loop (the clips move on) and then the pet's frame step, as the level does.
class PetTest : public gametest::GameTest {
 protected:
  // Where pets stand.
  static constexpr double kTableY = 410;

  void SetUp() override {
    GameTest::SetUp();
    game::RegisterGameClasses(env.classes);
    env.loadAssets(VANDRELLE_TEST_ASSETS_DIR);
    table = std::make_shared<rt::DisplayObjectContainer>();
    env.stage->addChild(table);
  }
  void TearDown() override {
    env.stage->removeChildren();
    GameTest::TearDown();
  }

  // A pet that joins the table as the level's AddPet makes it: Reset, its level, idle.
  std::shared_ptr<game::Pet> AddPet(const std::string& kind, uint32_t level = 1, double x = 300) {
    auto pet = game::Pet::CreatePet(kind, level);
    EXPECT_NE(pet, nullptr);
    if (!pet) return nullptr;
    pet->Reset();
    pet->parentLevel = &host;
    pet->SetState(game::Pet::STATE_IDLE);
    pet->setPosition(x, kTableY);
    table->addChild(pet);
    return pet;
  }

  // A bug on the table in the state, under the state's tag; it is never ticked, so it stays put.
  std::shared_ptr<game::Bug> AddBug(const std::string& type, double x, double y,
                                    const std::string& state = game::Bug::STATE_DEADONTABLE,
                                    bool isBoss = false) {
    auto bug = game::Bug::CreateBug(type, isBoss);
    EXPECT_NE(bug, nullptr);
    if (!bug) return nullptr;
    bug->SetState(state);
    if (state == game::Bug::STATE_DEADONTABLE) bug->isDead = true;
    bug->setPosition(x, y);
    table->addChild(bug);
    host.registry.AddObjectTags(bug, {state});
    return bug;
  }

  void Frame(game::Pet& pet, int count = 1) {
    for (int i = 0; i < count; ++i) {
      env.runFrames(1);
      pet.onTick();
    }
  }

  // Frames until `done` holds (checked after each frame); false if it has not within `limit`.
  bool RunUntil(game::Pet& pet, const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      Frame(pet);
      if (done()) return true;
    }
    return false;
  }

  // Frames in `ms` milliseconds of play.
  [[nodiscard]] int FramesIn(double ms) const { return static_cast<int>(ms / env.frameMs()) + 1; }

  FakePetHost host;
  std::shared_ptr<rt::DisplayObjectContainer> table;
};

}  // namespace pettest
