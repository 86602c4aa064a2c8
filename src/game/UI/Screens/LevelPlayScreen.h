#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/Entities/Chopsticks/StickHost.h"
#include "game/Entities/Cookies/CookieHost.h"
#include "game/Entities/Pets/PetHost.h"
#include "game/UI/Screen.h"
#include "game/UI/Screens/LevelPauseScreen.h"
#include "game/Utils/TaggedDictionary.h"
#include "game/Utils/Tick.h"
#include "game/Utils/Timer.h"
#include "runtime/display/Connection.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Event.h"
#include "runtime/display/Geometry2D.h"
#include "runtime/display/Timeline.h"

namespace rt {
class Button;
class Clip;
class Shape;
}  // namespace rt

namespace game {

class BossBar;
class Bug;
class ChopStick;
class ChopstickBandolier;
class ChopstickMeter;
class CoinCounter;
class LevelWaveTimer;
class NinjaArm;
class LevelData;
class Pet;
class PlayerData;

// The screen on which one day is played: the table seen from the trainee's seat, with its two
// windows, the pets along the table's edge, the cookies and coins on it and the arm with the
// sticks. It keeps the registries of everything on the table, sets a day up from a working copy of
// the player's record, runs the frame loop, turns presses and keys into stick actions and pausing,
// and ends the day with a win or a loss that hands the working copy to the day-over screens.
//
// The table's inhabitants (bugs, pets, cookies, coins), the wave timer, the arm, the bandolier and
// the meter plug into the named steps of the frame loop and the set-up.
class LevelPlayScreen : public Screen,
                        public PausableLevel,
                        public CookieHost,
                        public PetHost,
                        public StickHost {
 public:
  static constexpr const char* ASSET_CLASS = "Level_Play_Screen";
  static constexpr const char* TRANSITION_CLASS = "Day_Transition";

  // Pixels per frame added to the downward speed of everything that falls.
  static constexpr double GRAVITY = 5;
  // The two windows where bugs appear and to which fleeing bugs return.
  static constexpr rt::Rect WindowLeftBoundBox{77, 27, 203, 203};
  static constexpr rt::Rect WindowRightBoundBox{450, 27, 110, 203};
  // Where live bugs fly.
  static constexpr rt::Rect BugAliveBoundBox{80, 20, 480, 340};
  // Where thrown and falling bugs bounce; its bottom (428) is the table line for dead bugs.
  static constexpr rt::Rect BugDeadBoundBox{40, -1200, 520, 1628};
  // The line along which pets walk.
  static constexpr rt::Rect PetAliveBoundBox{40, 410, 540, 0};
  // Where cookies and coins bounce.
  static constexpr rt::Rect PoopFallingBoundBox{40, -1200, 520, 1660};
  // Its bottom (460) is the table line on which cookies and coins rest.
  static constexpr rt::Rect PoopSettledBoundBox{40, 400, 520, 60};
  // Presses here work a stick on bugs; the hand is clamped into it.
  static constexpr rt::Rect CaptureBoundBox{0, 0, 560, 360};
  // Presses here strike the table to break a cookie.
  static constexpr rt::Rect CookieBreakBoundBox{0, 360, 580, 120};
  // Where the hand rests when no press is active.
  static constexpr double IdleHandX = 350;
  static constexpr double IdleHandY = 300;
  // The hand's height when it strikes the table.
  static constexpr double BreakHandY = 400;
  // From the hand point to a bug held between the sticks.
  static constexpr double CaptureHandXOffset = 8.2;
  static constexpr double CaptureHandYOffset = -26.5;

  // Registry tags shared by the table's inhabitants.
  static constexpr const char* TAG_MOVING = "moving";
  static constexpr const char* TAG_DEAD_ON_TABLE = "deadontable";
  static constexpr const char* TAG_FALLING = "falling";
  static constexpr const char* TAG_BREAKING = "breaking";
  static constexpr const char* TAG_ON_TABLE = "ontable";
  // Bug registry tags: held in the sticks, leaving at a wave's end, being eaten.
  static constexpr const char* TAG_CAPTURED = "captured";
  static constexpr const char* TAG_FLEE = "flee";
  static constexpr const char* TAG_EATEN = "eaten";

  // Everything on the table is a display object of one of the layers.
  using Registry = TaggedDictionary<rt::DisplayObject>;

  // Where a pet new to the table is put when no point is given: a random x in this range.
  static constexpr double PET_START_X = 150;
  static constexpr double PET_START_RANGE = 340;

  explicit LevelPlayScreen(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~LevelPlayScreen() override;

  // Fills the day transition with the current day's texts, then shows the screen; the screen
  // joins the display, and the day begins, when the transition has played.
  void ShowScreen(rt::DisplayObjectContainer& parent) override;

  void onAddedToStage(rt::Event& event);
  void onRemovedFromStage(rt::Event& event);
  void onEnterFrame(rt::Event& event);
  void onMouseDown(rt::Event& event);
  void onMouseUp(rt::Event& event);
  void onKeyUp(rt::Event& event);
  void onPauseButtonClick(rt::Event& event);

  void onPauseLevel();
  void onUnPauseLevel() override;
  void PauseEngine();
  void UnPauseEngine();

  // The ends of the day: each pauses the table and hands the working copy to its day-over screen.
  void onWinLevel();
  void onLoseLevel();

  // Every label shows "-" and every token "not owned", then each owned pet its level and state.
  void UpdatePetLevelDisplay() override;

  // The bugs on the table. Each operation moves a bug between the registry's tags (re-tagging
  // leaves it with "all" and the one new tag); none of them plays a sound.
  // Takes the bug into the day: tagged "moving", at a random point of a window, on top of the bug
  // layer, in the state its species gave it.
  void AddBug(const std::shared_ptr<Bug>& bug);
  // A uniform point in one of the two windows, each chosen half of the time.
  [[nodiscard]] rt::Point GetRandomSpawnPoint() const;
  // Into the sticks: "captured", held at the hand.
  void GrabBug(Bug& bug) override;
  // Out of the sticks or blasted: "falling", with the velocity it has now.
  void ThrowBug(Bug& bug) override;
  // Sent back out at a wave's end: "flee", keeping its clip and buzz.
  void FleeBug(Bug& bug);
  // Landed dead: "deadontable", and a kill of its kind on the day's record.
  void KillBug(Bug& bug) override;
  // A pet starts its meal: the bug keeps its tags and gains "eaten", and becomes the pet's meal.
  void EatBug(Bug& bug, Pet& pet) override;
  // Forgets the bug and takes it off the bug layer.
  void RemoveBug(Bug& bug) override;
  Registry& BugRegistry() override { return allBugs; }

  // The pets on the table. A pet new to this table is reset and put at the point, or at random,
  // on the walk line; a pet already here (revived or levelled up) keeps its place and state.
  // Either way it is tagged "moving" and comes to the top of its layer.
  void AddPet(const std::shared_ptr<Pet>& pet, std::optional<rt::Point> point = std::nullopt);
  // Its dying clip has ended: "deadontable", its body stays.
  void KillPet(Pet& pet) override;
  // Forgets the pet and takes it off its layer.
  void RemovePet(Pet& pet);

  [[nodiscard]] bool IsPaused() const { return isPaused; }
  [[nodiscard]] const std::shared_ptr<PlayerData>& WorkingPlayerData() const override {
    return playerData;
  }

  // Cookies and coins on the table. A pet's poop and a boss's loot come in by AddPoop; the
  // strike breaks one with BreakPoop; the cookie itself calls the rest.
  void AddPoop(std::shared_ptr<Cookie> cookie) override;
  void BreakPoop(Cookie& cookie);
  void SettlePoop(Cookie& cookie) override;
  void ApplyPoop(Cookie& cookie) override;
  void RemovePoop(Cookie& cookie) override;
  void AddCoin(std::shared_ptr<CoinBreak> coin) override;
  void RemoveCoin(CoinBreak& coin) override;
  [[nodiscard]] const std::shared_ptr<LevelData>& CurrentLevelData() const { return levelData; }
  // The day's clock and strip of waves; null when the art has none.
  [[nodiscard]] const std::shared_ptr<LevelWaveTimer>& WaveTimer() const { return levelwavetimer; }
  // The boss bar shows this share of a boss's health; 0 hides it.
  void SetBossLifePercent(double fraction) override;

  // The instruments of the sticks.
  void ScarePetsNear(rt::Point at, double radius, double addMS) override;
  // On top of every layer, where stick effects and boss deaths are drawn. An effect never takes
  // the pointer: presses go through it to the table.
  void AddEffect(std::shared_ptr<ClipResource> effect);
  void AddStickEffect(std::shared_ptr<ClipResource> effect) override;
  ChopstickBandolier* Bandolier() override { return bandolier.get(); }
  ChopstickMeter* Meter() override { return meter.get(); }
  NinjaArm* Arm() override { return arm.get(); }
  void SetCurrentStickType(const std::string& kind) override { currentStickType = kind; }
  [[nodiscard]] const rt::Point& GetHandPoint() const { return HandPoint; }

  Registry allBugs;
  Registry allPets;
  Registry allCookies;
  Registry allCoins;

  // The stick type in hand; the bandolier sets it.
  std::string currentStickType;

  // The layers over the asset's content, bottom to top. The controller puts narratives on
  // narrativeLayer.
  std::shared_ptr<rt::DisplayObjectContainer> fishLayer;
  std::shared_ptr<rt::DisplayObjectContainer> bugLayer;
  std::shared_ptr<rt::DisplayObjectContainer> frogLayer;
  std::shared_ptr<rt::DisplayObjectContainer> petLayer;
  std::shared_ptr<rt::DisplayObjectContainer> mantisLayer;
  std::shared_ptr<rt::DisplayObjectContainer> frontUILayer;
  std::shared_ptr<rt::DisplayObjectContainer> cookieLayer;
  std::shared_ptr<rt::DisplayObjectContainer> narrativeLayer;
  std::shared_ptr<rt::DisplayObjectContainer> captureLayer;

 private:
  // Construction.
  void MakeLayers();
  void MoveWidgetsToFrontLayer();
  void MakePressCatcher();

  // Set-up steps.
  void MakeWorkingPlayerData();
  void AddStartInventory();
  void ResetInput();
  void ListenWhileRunning();
  void StopListeningWhileRunning();
  void ListenForKeys();

  // Steps of the set-up and the frame that reach the table's inhabitants and instruments.
  void PlacePets();                              // every owned pet onto the table
  void LoadArmAndBandolier();                    // the sticks into the arm and the bandolier
  void PickStick(const std::string& stickType);  // the bandolier's choice of stick
  void WorkStickOnBugs(double x, double y);      // the hand's click or hold, then its fuel
  void StrikeTable(rt::Point pointer);           // breaks the nearest unbroken cookie
  void TickBugs();                               // every bug's frame step
  void RetagBug(Bug& bug, const std::string& tag);
  void TickCookies();                            // falling, then breaking cookies
  void TickCoins();                              // every coin particle
  void PlaceArm(const std::string& stickState);  // the arm reaches for HandPoint
  [[nodiscard]] ChopStick* CurrentHand() const;  // the stick in hand, if any
  void UpdateMeter();                            // the fuel of the stick in hand
  void ReleaseHand();                            // throws any bug still held
  void StopTableAnimations();                    // pets' and bugs' animations and timers
  void PlayTableAnimations();                    // the same, run again
  void ForgetPetsThatDied();                     // dead pets leave the working record

  // The wave timer: loaded at set-up, ticked first in each frame.
  void StartWaves();
  void TickWaveTimer();
  [[nodiscard]] bool IsLevelTimeOver() const;

  [[nodiscard]] rt::DisplayObjectContainer& LayerOf(const Pet& pet) const;
  // Every pet's frame step; returns how many are alive on the table afterwards.
  std::size_t TickPets();
  // The loss test: no pet is alive. It waits for the pets to walk the table.
  [[nodiscard]] bool IsDayLost(std::size_t petsAlive) const;

  void ToggleFpsCounter();
  void SetLabel(const std::string& name, const std::string& text) const;

  std::shared_ptr<PlayerData> playerData;
  std::shared_ptr<LevelData> levelData;
  std::shared_ptr<rt::Button> pauseButton;
  std::shared_ptr<CoinCounter> coinCounter;

  rt::Point HandPoint{IdleHandX, IdleHandY};
  bool mouseIsDown = false;
  bool mouseClicked = false;
  bool isCapturing = false;
  bool isBreaking = false;
  bool hasBroken = false;
  bool isPaused = false;
  Tick frameTick;
  std::shared_ptr<LevelWaveTimer> levelwavetimer;
  std::shared_ptr<BossBar> bossbar;
  std::shared_ptr<NinjaArm> arm;
  std::shared_ptr<ChopstickBandolier> bandolier;
  std::shared_ptr<ChopstickMeter> meter;
  // The clips that were playing when the table paused, to be played again on resume.
  std::vector<std::shared_ptr<rt::Clip>> pausedClips_;

  rt::Connection addedConnection_;
  rt::Connection removedConnection_;
  rt::Connection pressConnection_;
  rt::Connection releaseConnection_;
  rt::Connection frameConnection_;
  rt::Connection keyConnection_;
  rt::Connection pauseClickConnection_;
};

}  // namespace game
