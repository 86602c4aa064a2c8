/*
 * Lets stick tests run without a real level. A fake host answers the calls that sticks make on
 * their level: it moves bugs between state tags in its own registry, changes their state and notes
 * the call in a log, so a test can check both the request and its effect. A fixture builds the
 * host on the test stage once classes and assets are loaded, and gives its sticks the host's raw
 * pointer, so a stick must not call its level after TearDown has destroyed the host.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "game/Animation/ClipResource.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Chopsticks/StickHost.h"
#include "game/Entities/PlayerData.h"
#include "game/GameClasses.h"
#include "game/UI/Widgets/ChopstickBandolier.h"
#include "game/UI/Widgets/ChopstickMeter.h"
#include "game/UI/Widgets/NinjaArm.h"
#include "game/Utils/SoundManager.h"
#include "game/Vandrelle.h"
#include "runtime/display/DisplayObjectContainer.h"

namespace sticktest {

// A table for sticks: a real bug registry (tagged by state, as the level keeps it), a layer on
// the stage for bugs and effects, a working record, and a log of every call the sticks, the arm
// and the bandolier make on their level. The arm, bandolier and meter are whatever the test puts
// in (none at first).
class FakeStickHost : public game::StickHost {
 public:
  // Compared by name and bug address. The pointer does not keep the bug alive, so it may outlast
  // it; it stays null for calls that concern no bug.
  struct Call {
    std::string what;
    const game::Bug* bug = nullptr;
    friend bool operator==(const Call&, const Call&) = default;
  };
  struct Scare {
    rt::Point at;
    double radius = 0;
    double addMS = 0;
  };

  explicit FakeStickHost(rt::DisplayObjectContainer& stage)
      : layer(std::make_shared<rt::DisplayObjectContainer>()),
        data(std::make_shared<game::PlayerData>()) {
    stage.addChild(layer);
  }
  // The layer may have no parent by now: StickTest::TearDown clears the stage before it drops the
  // host.
  ~FakeStickHost() override {
    if (auto* parent = layer->parent()) parent->removeChild(layer.get());
  }
  FakeStickHost(const FakeStickHost&) = delete;
  FakeStickHost& operator=(const FakeStickHost&) = delete;

  // A live bug of the kind at (x, y), in the given state and tagged with it.
  std::shared_ptr<game::Bug> AddBug(const std::string& type, double x, double y,
                                    const std::string& state = game::Bug::STATE_MOVING,
                                    bool boss = false) {
    auto bug = game::Bug::CreateBug(type, boss);
    // A gtest ASSERT cannot be used in a function that returns a value, so a failed creation is
    // recorded here and null goes back to the caller.
    EXPECT_NE(bug, nullptr) << type;
    if (!bug) return nullptr;
    bug->setPosition(x, y);
    bug->setRotation(0);
    bug->SetState(state);
    layer->addChild(bug);
    bugs.AddObjectTags(bug, {game::Bug::STATE_MOVING});
    // A bug made in another state enters as moving and is then moved over, so it ends with one
    // state tag beside the all tag.
    if (state != game::Bug::STATE_MOVING) Retag(*bug, game::Bug::STATE_MOVING);
    return bug;
  }
  // The set the level hands to strokes.
  [[nodiscard]] const Registry::ObjectSet& MovingBugs() const {
    return bugs.GetDictForTag(game::Bug::STATE_MOVING);
  }
  [[nodiscard]] bool Tagged(const game::Bug& bug, const std::string& tag) const {
    return bugs.Has(&bug, tag);
  }
  [[nodiscard]] int CountCalls(const std::string& what) const {
    // The whole entry has to match. SetCurrentStickType logs its kind after a space, so that call
    // is found only when the kind is part of the name asked for.
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const Call& call) { return call.what == what; }));
  }

  Registry& BugRegistry() override { return bugs; }
  void GrabBug(game::Bug& bug) override {
    calls.push_back({"GrabBug", &bug});
    Retag(bug, game::Bug::STATE_CAPTURED);
    bug.SetState(game::Bug::STATE_CAPTURED);
  }
  void ThrowBug(game::Bug& bug) override {
    calls.push_back({"ThrowBug", &bug});
    Retag(bug, game::Bug::STATE_FALLING);
    bug.SetState(game::Bug::STATE_FALLING);
  }
  void RemoveBug(game::Bug& bug) override {
    calls.push_back({"RemoveBug", &bug});
    // The bug's parent is read after the registry has let go, so something else, such as the layer
    // or the caller, must still own the bug here.
    bugs.RemoveObject(&bug);
    if (bug.parent() == layer.get()) layer->removeChild(&bug);
  }
  void ScarePetsNear(rt::Point at, double radius, double addMS) override {
    calls.push_back({"ScarePetsNear"});
    scares.push_back({at, radius, addMS});
  }
  void AddStickEffect(std::shared_ptr<game::ClipResource> effect) override {
    calls.push_back({"AddStickEffect"});
    // The layer gets its share before the move, which leaves effect empty.
    layer->addChild(effect);
    effects.push_back(std::move(effect));
  }
  [[nodiscard]] const std::shared_ptr<game::PlayerData>& WorkingPlayerData() const override {
    return data;
  }
  game::ChopstickBandolier* Bandolier() override { return bandolier.get(); }
  game::ChopstickMeter* Meter() override { return meter.get(); }
  game::NinjaArm* Arm() override { return arm.get(); }
  void SetCurrentStickType(const std::string& kind) override {
    calls.push_back({"SetCurrentStickType " + kind});
    currentStickType = kind;
  }

  std::shared_ptr<rt::DisplayObjectContainer> layer;
  std::shared_ptr<game::PlayerData> data;
  Registry bugs;
  std::vector<Call> calls;
  std::vector<Scare> scares;
  std::vector<std::shared_ptr<game::ClipResource>> effects;
  std::string currentStickType;
  std::shared_ptr<game::ChopstickBandolier> bandolier;
  std::shared_ptr<game::ChopstickMeter> meter;
  std::shared_ptr<game::NinjaArm> arm;

 private:
  void Retag(game::Bug& bug, const std::string& tag) {
    const auto object = bug.shared_from_this();
    const auto& held = bugs.GetTagsForObj(&bug);
    // Copied out first, because held refers to the registry's own tags, which the removal changes.
    // The all tag is left out, so the bug stays registered throughout: all and moving, retagged to
    // captured, gives old = {moving} and ends as all and captured.
    std::vector<std::string> old;
    for (const auto& t : held) {
      if (t != Registry::ALL_TAG) old.push_back(t);
    }
    bugs.RemoveObjectTags(&bug, old);
    bugs.AddObjectTags(object, {tag});
  }
};

// The game's classes and the real assets, a fake table, and the stick sounds registered (quiet
// recordings) so that loops count their users.
class StickTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::RegisterGameClasses(env.classes);
    env.loadAssets(VANDRELLE_TEST_ASSETS_DIR);
    for (const char* key : kSoundKeys) {
      game::SoundManager::AddSoundLoopKey(key, gametest::Sound(key));
    }
    host = std::make_unique<FakeStickHost>(*env.stage);
    game::SoundManager::TakeSinglesPlayed();
  }
  void TearDown() override {
    // The stage goes first, while the host still exists for anything on it that reaches back to
    // its level. The base fixture goes last, as env.stage is needed until then.
    env.stage->removeChildren();
    host.reset();
    GameTest::TearDown();
  }

  // A stick of the kind working on the fake table.
  std::shared_ptr<game::ChopStick> Stick(const std::string& kind, double ratio = 1) {
    auto stick = game::ChopStick::CreateSticks(kind, ratio);
    EXPECT_NE(stick, nullptr) << kind;
    if (stick) stick->parentLevel = host.get();
    return stick;
  }
  static int Count(const std::vector<std::string>& keys, const std::string& key) {
    return static_cast<int>(std::count(keys.begin(), keys.end(), key));
  }
  static double LoopUsers(const std::string& key) {
    const auto loops = game::SoundManager::LoopCounters();
    const auto found = loops.find(key);
    // A key with no counter reads as 0, so it looks the same as a loop whose counter stands at 0.
    return found == loops.end() ? 0 : found->second;
  }

  static constexpr const char* kSoundKeys[] = {
      game::Vandrelle::SOUND_TABLE_STRIKE,
      game::Vandrelle::SOUND_STICK_HOVER,
      game::Vandrelle::SOUND_STICK_SELECT,
      game::Vandrelle::SOUND_STICK_NORMAL_HIT,
      game::Vandrelle::SOUND_STICK_NORMAL_MISS,
      game::Vandrelle::SOUND_STICK_BOOMSTICK_HUM_LOW,
      game::Vandrelle::SOUND_STICK_BOOMSTICK_HUM_HIGH,
      game::Vandrelle::SOUND_STICK_BOOMSTICK_HIT,
      game::Vandrelle::SOUND_STICK_SHOCKSTICK_HUM_LOW,
      game::Vandrelle::SOUND_STICK_SHOCKSTICK_HUM_HIGH,
      game::Vandrelle::SOUND_STICK_SHOCKSTICK_HIT,
      game::Vandrelle::SOUND_STICK_STICKYSTICK_HUM_LOW,
      game::Vandrelle::SOUND_STICK_STICKYSTICK_HUM_HIGH,
      game::Vandrelle::SOUND_STICK_STICKYSTICK_HIT,
      game::Vandrelle::SOUND_STICK_DIMMAKSTICK_HUM_LOW,
      game::Vandrelle::SOUND_STICK_DIMMAKSTICK_HUM_HIGH,
      game::Vandrelle::SOUND_STICK_DIMMAKSTICK_HIT,
  };

  std::unique_ptr<FakeStickHost> host;
};

}  // namespace sticktest
