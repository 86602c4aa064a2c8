/*
 * Runs one day at the table, frame by frame, on a private copy of the game's record. Joining the
 * stage rebuilds the copy, the registries, the pets and the listeners; leaving drops the listeners
 * and waits for the next visit. Mouse handlers set flags, which onEnterFrame turns into stick work
 * before it steps pets, bugs, cookies and coins, places the arm and tests for the day's end.
 * Registry tags decide which steps and tests see an object, so state changes go through the
 * methods here that retag it. When the day ends, the copy is handed to a result screen.
 */
#include "game/UI/Screens/LevelPlayScreen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Cookies/CoinBreak.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/Entities/Cookies/StickCookie.h"
#include "game/Entities/LevelData.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/PlayerData.h"
#include "game/UI/Screens/LevelOverLoseScreen.h"
#include "game/UI/Screens/LevelOverWinScreen.h"
#include "game/UI/Widgets/BossBar.h"
#include "game/UI/Widgets/ChopstickBandolier.h"
#include "game/UI/Widgets/ChopstickMeter.h"
#include "game/UI/Widgets/CoinCounter.h"
#include "game/UI/Widgets/LevelWaveTimer.h"
#include "game/UI/Widgets/NinjaArm.h"
#include "game/Utils/FPSCounter.h"
#include "game/Utils/SoundManager.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/display/Button.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextLabel.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/Numbers.h"
#include "runtime/platform/Random.h"

namespace game {
namespace {

// The widgets that go up to the front layer, in their stacking order.
// Drawn over the pets: a pet walking to the end of the table passes under the bandolier and the
// meter, and must not hide a pocket's count.
constexpr std::array<const char*, 11> kFrontWidgets = {
    "pausebutton", "mantistoken",        "mantislevel",    "turtletoken",
    "turtlelevel", "frogtoken",          "froglevel",      "fishtoken",
    "fishlevel",   "chopstickbandolier", "chopstickmeter",
};

// Ties a pet type to the names of its token clip and level label. Both names must also stand in
// kFrontWidgets, because they are looked up as direct children of the front layer.
struct PetDisplay {
  const char* petType;
  const char* token;
  const char* label;
};
constexpr std::array<PetDisplay, 4> kPetDisplays = {{
    {Pet::PETTYPE_MANTIS, "mantistoken", "mantislevel"},
    {Pet::PETTYPE_TURTLE, "turtletoken", "turtlelevel"},
    {Pet::PETTYPE_FROG, "frogtoken", "froglevel"},
    {Pet::PETTYPE_FISH, "fishtoken", "fishlevel"},
}};

constexpr std::array<const char*, 4> kPetTypes = {Pet::PETTYPE_MANTIS, Pet::PETTYPE_TURTLE,
                                                  Pet::PETTYPE_FROG, Pet::PETTYPE_FISH};
// The normal stick is left out on purpose of this list, so a start inventory entry naming it adds
// nothing.
constexpr std::array<const char*, 4> kSpecialStickTypes = {
    ChopStick::STICKTYPE_SHOCKSTICK, ChopStick::STICKTYPE_BOOMSTICK,
    ChopStick::STICKTYPE_STICKYSTICK, ChopStick::STICKTYPE_DIMMAKSTICK};

// One stick choice, reachable from the digit row and from the keypad.
struct StickKey {
  int digit;
  int keypad;
  const char* stickType;
};
// The key codes count up from the 1 key, so kDigit1 + 2 is the 3 key and picks the third stick of
// this table.
constexpr std::array<StickKey, 5> kStickKeys = {{
    {rt::keys::kDigit1, rt::keys::kNumpad1, ChopStick::STICKTYPE_NORMAL},
    {rt::keys::kDigit1 + 1, rt::keys::kNumpad1 + 1, ChopStick::STICKTYPE_SHOCKSTICK},
    {rt::keys::kDigit1 + 2, rt::keys::kNumpad1 + 2, ChopStick::STICKTYPE_BOOMSTICK},
    {rt::keys::kDigit1 + 3, rt::keys::kNumpad1 + 3, ChopStick::STICKTYPE_STICKYSTICK},
    {rt::keys::kDigit1 + 4, rt::keys::kNumpad1 + 4, ChopStick::STICKTYPE_DIMMAKSTICK},
}};

// Where the frame-rate counter sits when shown over the table.
constexpr double kFpsCounterY = 400;

template <class List>
bool Contains(const List& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The left and top edges belong to the box, the right and bottom ones do not: a box from 10 to 20
// holds 10 but not 20.
bool Inside(const rt::Rect& box, double x, double y) {
  return x >= box.left() && x < box.right() && y >= box.top() && y < box.top() + box.height;
}

// Both switches are needed: the first covers the container itself, the second everything inside
// it.
void IgnorePointer(rt::DisplayObjectContainer& container) {
  container.setMouseEnabled(false);
  container.setMouseChildren(false);
}

std::shared_ptr<rt::DisplayObjectContainer> MakeLayer(const char* name) {
  auto layer = std::make_shared<rt::DisplayObjectContainer>();
  layer->setName(name);
  return layer;
}

// A name that is missing, or that belongs to something other than a text label, is passed over
// silently.
void SetText(const rt::DisplayObjectContainer& root, const std::string& name,
             const std::string& text) {
  if (auto* label = dynamic_cast<rt::TextLabel*>(root.findDescendantByName(name).get())) {
    label->setText(text);
  }
}

}  // namespace

LevelPlayScreen::LevelPlayScreen(std::shared_ptr<const rt::Timeline> timeline)
    : Screen(std::move(timeline)), currentStickType(ChopStick::STICKTYPE_NORMAL) {
  soundKey = Vandrelle::SOUND_LEVEL_MUSIC;
  shouldLoopSound = true;
  const auto& services = rt::Runtime::current().services();
  // The widgets below are optional as well: each cast leaves null when the timeline lacks the
  // child, and the later code tests for that before it uses one.
  if (services.assets != nullptr) {
    SetIncomingAnimation(services.assets->createAs<ClipResource>(TRANSITION_CLASS));
  }
  addedConnection_ = addEventListener(rt::EventType::AddedToStage,
                                      [this](rt::Event& event) { onAddedToStage(event); });
  removedConnection_ = addEventListener(rt::EventType::RemovedFromStage,
                                        [this](rt::Event& event) { onRemovedFromStage(event); });
  coinCounter = std::dynamic_pointer_cast<CoinCounter>(findDescendantByName("coincounter"));
  levelwavetimer =
      std::dynamic_pointer_cast<LevelWaveTimer>(findDescendantByName("levelwavetimer"));
  bossbar = std::dynamic_pointer_cast<BossBar>(findDescendantByName("bossbar"));
  // The arm is the child "ninjaarm" of the holder of the same name.
  if (auto holder = findDescendantByName("ninjaarm"); holder && holder->asContainer()) {
    arm = std::dynamic_pointer_cast<NinjaArm>(holder->asContainer()->getChildByName("ninjaarm"));
  }
  bandolier =
      std::dynamic_pointer_cast<ChopstickBandolier>(findDescendantByName("chopstickbandolier"));
  meter = std::dynamic_pointer_cast<ChopstickMeter>(findDescendantByName("chopstickmeter"));
  MakeLayers();
}

LevelPlayScreen::~LevelPlayScreen() = default;

// -------------------------------------------------------------------------------------------------
// Construction.
// -------------------------------------------------------------------------------------------------

void LevelPlayScreen::MakeLayers() {
  fishLayer = MakeLayer("fishLayer");
  bugLayer = MakeLayer("bugLayer");
  frogLayer = MakeLayer("frogLayer");
  petLayer = MakeLayer("petLayer");
  mantisLayer = MakeLayer("mantisLayer");
  frontUILayer = MakeLayer("frontUILayer");
  cookieLayer = MakeLayer("cookieLayer");
  narrativeLayer = MakeLayer("narrativeLayer");
  captureLayer = MakeLayer("captureLayer");
  // Added in drawing order, each over the one before: the fish lie lowest, and the press catcher
  // lies over all the other layers.
  for (const auto& layer : {fishLayer, bugLayer, frogLayer, petLayer, mantisLayer, frontUILayer,
                            cookieLayer, narrativeLayer, captureLayer}) {
    addChild(layer);
  }
  // What lives on the table and what is told over it never takes the pointer: the press catcher
  // takes the presses for the table, and the front layer keeps its button.
  for (const auto& layer :
       {fishLayer, bugLayer, frogLayer, petLayer, mantisLayer, cookieLayer, narrativeLayer}) {
    IgnorePointer(*layer);
  }
  // Needs the front layer made above, and MakePressCatcher needs the capture layer.
  MoveWidgetsToFrontLayer();
  MakePressCatcher();
}

void LevelPlayScreen::MoveWidgetsToFrontLayer() {
  for (const char* name : kFrontWidgets) {
    auto widget = findDescendantByName(name);
    // A widget already without a parent, or missing from the timeline, is left alone. The local
    // shared pointer keeps a moved widget alive between its removal and its new place.
    if (!widget || widget->parent() == nullptr) continue;
    // Moved as it stands: the layers lie at the screen's origin, so it keeps its place.
    widget->parent()->removeChild(widget.get());
    frontUILayer->addChild(widget);
  }
  // The tokens show one frame each, chosen by the pets' states: they never play by themselves.
  for (const PetDisplay& display : kPetDisplays) {
    if (auto* token =
            dynamic_cast<ClipResource*>(frontUILayer->getChildByName(display.token).get())) {
      token->shouldAutoPlay = false;
      token->gotoAndStop(static_cast<int>(Pet::PET_TOKEN_UNOWNED_FRAME));
    }
  }
  // Looked up only after the move, as a direct child of the front layer; it stays null when the
  // asset has no such button.
  pauseButton = std::dynamic_pointer_cast<rt::Button>(frontUILayer->getChildByName("pausebutton"));
}

void LevelPlayScreen::MakePressCatcher() {
  // Invisible, yet the pointer hits them: presses anywhere in the two zones reach the screen
  // whatever is drawn there.
  for (const rt::Rect& zone : {CaptureBoundBox, CookieBreakBoundBox}) {
    auto catcher = std::make_shared<rt::Shape>();
    catcher->graphics().beginFill(0x000000, 0);
    catcher->graphics().drawRect(zone.x, zone.y, zone.width, zone.height);
    catcher->graphics().endFill();
    captureLayer->addChild(catcher);
  }
}

// -------------------------------------------------------------------------------------------------
// Showing.
// -------------------------------------------------------------------------------------------------

void LevelPlayScreen::ShowScreen(rt::DisplayObjectContainer& parent) {
  // The day's texts are written into the incoming animation before the base class shows the
  // screen. With no current day, or no animation, the screen is shown without them.
  if (const LevelData* day = Vandrelle::GetCurrentLevelData(); day && incomingAnimation) {
    SetText(*incomingAnimation, "titlebox", day->levelTitle);
    SetText(*incomingAnimation, "hintbox", day->levelHint);
    SetText(*incomingAnimation, "daynumber", day->levelName);
    if (auto header = incomingAnimation->findDescendantByName("hintheader")) {
      header->setVisible(day->showHintHeader);
    }
    SetText(*incomingAnimation, "daydisplay", day->levelName);
  }
  Screen::ShowScreen(parent);
}

// -------------------------------------------------------------------------------------------------
// Set-up and tear-down.
// -------------------------------------------------------------------------------------------------

void LevelPlayScreen::onAddedToStage(rt::Event& /*event*/) {
  // The narrative layer keeps what the controller put there.
  for (const auto& layer : {bugLayer, petLayer, frogLayer, fishLayer, mantisLayer, cookieLayer}) {
    layer->removeChildren();
  }
  const LevelData* day = Vandrelle::GetCurrentLevelData();
  // The screen keeps its own copy of the day's data, so it does not depend on the controller's
  // object while the day runs. Null means a table without a day, which has no waves and no end.
  levelData = day != nullptr ? std::make_shared<LevelData>(*day) : nullptr;
  // Must precede AddStartInventory, which adds to the copy made here, and PlacePets, which reads
  // the pets from it.
  MakeWorkingPlayerData();
  AddStartInventory();

  // Fresh registries forget whatever an earlier visit left behind; the layers were emptied above
  // for the same reason.
  allPets = Registry();
  allBugs = Registry();
  allCookies = Registry();
  allCoins = Registry();

  ResetInput();
  frameTick = Tick();

  PlacePets();
  UpdatePetLevelDisplay();
  // The bandolier gets the record before PickStick asks it for the day's first stick.
  LoadArmAndBandolier();
  if (levelData) PickStick(levelData->levelStartStickSelection);
  if (coinCounter) coinCounter->SetCoins(playerData->GetCurrentCoins());
  if (levelData) SetLabel("daydisplay", levelData->levelName);
  StartWaves();
  isPaused = false;

  // Set-up must run once per visit, so this listener is dropped while the screen is up and made
  // again in onRemovedFromStage.
  addedConnection_.disconnect();
  ListenWhileRunning();
  // Reset again at the end, so that the time spent on set-up is not part of the first measured
  // frame.
  frameTick.Reset();
}

void LevelPlayScreen::onRemovedFromStage(rt::Event& /*event*/) {
  StopListeningWhileRunning();
  // The pause button's click is not among the connections that StopListeningWhileRunning drops, so
  // it is let go here.
  pauseClickConnection_.disconnect();
  addedConnection_ = addEventListener(rt::EventType::AddedToStage,
                                      [this](rt::Event& event) { onAddedToStage(event); });
}

void LevelPlayScreen::MakeWorkingPlayerData() {
  // The day works on its own copy, with its own sticks and pets: the game's record changes only
  // when the day-won screen takes the copy over.
  playerData = std::make_shared<PlayerData>();
  if (Vandrelle::playerData) playerData->UpdatePlayerData(*Vandrelle::playerData);
  // The stats of the level start afresh for this day, after the copy has brought over what the
  // game's record held.
  playerData->ResetLevelStats();
}

void LevelPlayScreen::AddStartInventory() {
  if (!levelData) return;
  // An entry is taken as a pet type or as a special stick type, and anything else is skipped. An
  // entry listed twice is added twice.
  for (const std::string& entry : levelData->levelStartInventoryAdditions) {
    if (Contains(kPetTypes, entry)) {
      playerData->addPetType(entry);
    } else if (Contains(kSpecialStickTypes, entry)) {
      playerData->addStickType(entry);
    }
  }
}

void LevelPlayScreen::ResetInput() {
  mouseIsDown = false;
  mouseClicked = false;
  isBreaking = false;
  hasBroken = false;
  isCapturing = false;
  // The hand starts at its resting place, the same point that onEnterFrame returns it to when no
  // press is held.
  HandPoint = {IdleHandX, IdleHandY};
}

void LevelPlayScreen::ListenWhileRunning() {
  // Starting from a clean slate keeps a repeated call from leaving an earlier set of listeners in
  // force.
  StopListeningWhileRunning();
  pressConnection_ = captureLayer->addEventListener(
      rt::EventType::MouseDown, [this](rt::Event& event) { onMouseDown(event); });
  // A release anywhere ends the press, off the table and off the stage too: every release
  // reaches the stage.
  if (rt::Stage* stage = this->stage()) {
    releaseConnection_ = stage->addEventListener(rt::EventType::MouseUp,
                                                 [this](rt::Event& event) { onMouseUp(event); });
  }
  frameConnection_ = addEventListener(rt::EventType::EnterFrame,
                                      [this](rt::Event& event) { onEnterFrame(event); });
  ListenForKeys();
  // Attached here with the others, though its connection has its own end in onRemovedFromStage.
  if (pauseButton) {
    pauseClickConnection_ = pauseButton->addEventListener(
        rt::EventType::Click, [this](rt::Event& event) { onPauseButtonClick(event); });
  }
}

void LevelPlayScreen::StopListeningWhileRunning() {
  pressConnection_.disconnect();
  releaseConnection_.disconnect();
  frameConnection_.disconnect();
  keyConnection_.disconnect();
}

// Separate from the other listeners because a pause drops the keys alone and UnPauseEngine brings
// them back through this method.
void LevelPlayScreen::ListenForKeys() {
  keyConnection_.disconnect();
  if (rt::Stage* stage = this->stage()) {
    keyConnection_ =
        stage->addEventListener(rt::EventType::KeyUp, [this](rt::Event& event) { onKeyUp(event); });
  }
}

// -------------------------------------------------------------------------------------------------
// The frame loop.
// -------------------------------------------------------------------------------------------------

void LevelPlayScreen::onEnterFrame(rt::Event& /*event*/) {
  // The frame listener stays attached during a pause; this test alone holds the table still.
  if (isPaused) return;
  // Runs ahead of TickBugs, so a bug that joins the table during this call takes its first step in
  // the same frame.
  TickWaveTimer();

  rt::Stage* stage = this->stage();
  // Key releases go on arriving after a button took the focus.
  if (stage != nullptr) stage->setFocus(stage->shared_from_this());
  // Measured, but nothing moves by it: every step is per frame.
  frameTick.getFtime();

  const rt::Point pointer = stage != nullptr ? stage->pointer() : rt::Point{};
  // Used for the hand only. A pointer left of the zone gives the zone's left edge as x and keeps
  // its own y if that lies within the zone.
  const rt::Point clamped{
      std::clamp(pointer.x, CaptureBoundBox.left(), CaptureBoundBox.right()),
      std::clamp(pointer.y, CaptureBoundBox.top(), CaptureBoundBox.top() + CaptureBoundBox.height)};

  std::string stickState = ChopStick::STICKSTATE_IDLE;
  // While a press is held the hand is not sent back to rest, so after a strike it stays where it
  // struck until the release.
  if (!isCapturing && !isBreaking) HandPoint = {IdleHandX, IdleHandY};
  if (mouseIsDown) {
    if (isCapturing) {
      // Held where the hand can get, before the held bugs' step, so that they hang in the drawn
      // hand even where the pointer is out of the arm's reach.
      HandPoint = arm ? arm->ReachGlobal(clamped.x, clamped.y) : clamped;
      stickState = ChopStick::STICKSTATE_CAPTURE;
      // The stick acts where the pointer really is; only the hand is kept in the zone.
      WorkStickOnBugs(pointer.x, pointer.y);
    } else if (isBreaking) {
      stickState = ChopStick::STICKSTATE_BREAK;
      // One strike per press: the flag stays set until onMouseUp clears it, however long the
      // button is held.
      if (!hasBroken) {
        HandPoint = {pointer.x, BreakHandY};
        hasBroken = true;
        StrikeTable(pointer);
      }
    }
    // The click lasts for one frame. A press held over three frames gives the stick one doClick
    // and then two doDownTick calls.
    mouseClicked = false;
  }

  // The count is kept for the loss test below, so it reflects the pets' state right after their
  // own step.
  const std::size_t petsAlive = TickPets();
  TickBugs();
  TickCookies();
  TickCoins();
  // Placed after the steps, since the call may also correct HandPoint to where the arm really
  // went.
  PlaceArm(stickState);
  UpdateMeter();

  // A table without a day runs until it is taken away.
  if (!levelData) return;
  // A loss is tested first: a day whose time runs out as its last pet dies is lost.
  if (IsDayLost(petsAlive)) {
    onLoseLevel();
    // Leaves before the time test, so that a lost day cannot also be reported as won in the same
    // frame.
    return;
  }
  if (IsLevelTimeOver()) onWinLevel();
}

std::size_t LevelPlayScreen::TickPets() {
  std::size_t alive = 0;
  // Walks all pets, so that the dead ones still get their step, but counts only the moving ones.
  // With three moving pets, one of which dies in its step, the result is 2.
  allPets.ForEachInTag(Registry::ALL_TAG, [&](const Registry::Ptr& object) {
    // The step may re-tag the pet as it dies; the count reads the tag afterwards.
    if (auto* pet = dynamic_cast<Pet*>(object.get())) pet->onTick();
    if (allPets.Has(object, TAG_MOVING)) ++alive;
  });
  return alive;
}

bool LevelPlayScreen::IsDayLost(std::size_t petsAlive) const {
  // No pet at all counts as a loss too, so a day that begins without pets is lost in its first
  // unpaused frame.
  return petsAlive == 0;
}

void LevelPlayScreen::StartWaves() {
  // Without a day there is nothing to time: such a table runs until it is taken away.
  if (levelwavetimer && levelData) levelwavetimer->LoadLevelData(levelData, this);
}

void LevelPlayScreen::TickWaveTimer() {
  if (levelwavetimer) levelwavetimer->onTick();
}

bool LevelPlayScreen::IsLevelTimeOver() const {
  // Without a wave timer the time never runs out, and the day can end only by a loss.
  return levelwavetimer && levelwavetimer->IsLevelTimeOver();
}

void LevelPlayScreen::SetBossLifePercent(double fraction) {
  if (bossbar) bossbar->SetLifePercent(fraction);
}

void LevelPlayScreen::PlacePets() {
  if (!playerData) return;
  // A copy: a pet cookie may add to the inventory later, never during this loop, but the map is
  // the record's own.
  const auto pets = playerData->petInventory;
  // No point is given, so each pet new to this level gets a random start in AddPet.
  for (const auto& [kind, pet] : pets) AddPet(pet);
}

void LevelPlayScreen::LoadArmAndBandolier() {
  // The arm and the bandolier are given the same working copy, so both see the sticks that the day
  // adds or spends.
  if (arm) arm->LoadPlayerData(playerData, this);
  if (bandolier) bandolier->LoadPlayerData(playerData, this);
}

void LevelPlayScreen::PickStick(const std::string& stickType) {
  if (bandolier) bandolier->PickStick(stickType);
}

// A borrowed pointer, null without an arm or a stick; WorkStickOnBugs takes a shared one instead
// because the stick may leave the inventory meanwhile.
ChopStick* LevelPlayScreen::CurrentHand() const {
  return arm ? arm->currentHand.get() : nullptr;
}

void LevelPlayScreen::WorkStickOnBugs(double x, double y) {
  // Held here: a spent stick leaves the inventory during its own fuel check.
  const std::shared_ptr<ChopStick> hand = arm ? arm->currentHand : nullptr;
  if (!hand) return;
  // Only bugs tagged as moving are offered to the stick, so held, falling, fleeing and dead ones
  // are out of its reach.
  const auto& freeBugs = allBugs.GetDictForTag(TAG_MOVING);
  if (mouseClicked) {
    hand->doClick(x, y, freeBugs);
  } else {
    hand->doDownTick(x, y, freeBugs);
  }
  // The fuel is checked after the stick has acted, so the last of it still does its work in this
  // frame.
  hand->onFuelCheck();
}

void LevelPlayScreen::PlaceArm(const std::string& stickState) {
  // The arm answers with the point it took up, and that becomes the hand's position for what
  // follows. Without an arm HandPoint stays as it was asked for.
  if (arm)
    HandPoint = arm->SetArmPositionGlobal(HandPoint.x, HandPoint.y, currentStickType, stickState);
}

void LevelPlayScreen::UpdateMeter() {
  // With no stick in hand the meter keeps its last reading.
  if (ChopStick* hand = CurrentHand(); hand != nullptr && meter) {
    meter->SetPower(hand->getFuelCurrentRatio());
  }
}

// Called both at a press and at a release, so it may run while the stick holds nothing.
void LevelPlayScreen::ReleaseHand() {
  if (ChopStick* hand = CurrentHand()) hand->doRelease();
}

void LevelPlayScreen::StopTableAnimations() {
  // The list holds only what was playing at the latest call, so each call needs its
  // PlayTableAnimations before the next one.
  pausedClips_.clear();
  auto stopClip = [this](const std::shared_ptr<ClipResource>& clip) {
    if (!clip || !clip->isPlaying()) return;
    clip->stop();
    pausedClips_.push_back(clip);
  };
  allPets.ForEachInTag(Registry::ALL_TAG, [&](const Registry::Ptr& object) {
    if (auto* pet = dynamic_cast<Pet*>(object.get())) {
      stopClip(pet->currentAnimation);
      // The timers stop for every pet, even one whose clip was already still.
      pet->StopTimers();
    }
  });
  allBugs.ForEachInTag(Registry::ALL_TAG, [&](const Registry::Ptr& object) {
    if (auto* bug = dynamic_cast<Bug*>(object.get())) stopClip(bug->currentAnimation);
  });
}

void LevelPlayScreen::PlayTableAnimations() {
  // Only what was playing plays again: a dead bug's frozen clip stays still.
  for (const auto& clip : pausedClips_) clip->play();
  pausedClips_.clear();
  // Timers restart for all pets, unlike the clips, which restart only from the list.
  allPets.ForEachInTag(Registry::ALL_TAG, [](const Registry::Ptr& object) {
    if (auto* pet = dynamic_cast<Pet*>(object.get())) pet->StartTimers();
  });
}

void LevelPlayScreen::ForgetPetsThatDied() {
  if (!playerData) return;
  // The inventory is keyed by pet type, so each pet lying dead takes its type out of the working
  // copy. A pet still moving at the end of the day stays in it.
  allPets.ForEachInTag(TAG_DEAD_ON_TABLE, [this](const Registry::Ptr& object) {
    if (auto* pet = dynamic_cast<Pet*>(object.get())) playerData->removePetType(pet->petType);
  });
}

// -------------------------------------------------------------------------------------------------
// Bugs on the table.
// -------------------------------------------------------------------------------------------------

void LevelPlayScreen::TickBugs() {
  allBugs.ForEachInTag(Registry::ALL_TAG, [](const Registry::Ptr& object) {
    if (auto* bug = dynamic_cast<Bug*>(object.get())) bug->onTick();
  });
}

// Taking the bug out first clears its old tags, so it ends with the one new tag and is not found
// under two states. The layer is untouched, so the bug stays drawn where it was.
void LevelPlayScreen::RetagBug(Bug& bug, const std::string& tag) {
  allBugs.RemoveObject(&bug);
  allBugs.AddObjectTags(bug.shared_from_this(), {tag});
}

// The level pointer and the tag are set before the bug joins the display, so it is already part of
// this level when it arrives there. A null bug is ignored.
void LevelPlayScreen::AddBug(const std::shared_ptr<Bug>& bug) {
  if (!bug) return;
  bug->parentLevel = this;
  allBugs.AddObjectTags(bug, {TAG_MOVING});
  const rt::Point spawn = GetRandomSpawnPoint();
  bug->setPosition(spawn.x, spawn.y);
  bugLayer->addChild(bug);
}

rt::Point LevelPlayScreen::GetRandomSpawnPoint() const {
  rt::Random& random = rt::Runtime::current().random();
  // An even choice between the two windows: a draw of 0.3 gives 30 and picks the left one, a draw
  // of 0.5 gives 50 and picks the right one.
  const rt::Rect& window = random.next() * 100 < 50 ? WindowLeftBoundBox : WindowRightBoundBox;
  // The draw scales the width, so 0.25 lands a quarter of the way across the chosen window; the
  // height below uses a draw of its own.
  const double x = window.x + random.next() * window.width;
  const double y = window.y + random.next() * window.height;
  return {x, y};
}

void LevelPlayScreen::GrabBug(Bug& bug) {
  RetagBug(bug, TAG_CAPTURED);
  bug.SetState(Bug::STATE_CAPTURED);
  // The offsets hang the bug from the hand rather than on its centre point, and use the position
  // set earlier in the frame.
  bug.setPosition(HandPoint.x + CaptureHandXOffset, HandPoint.y + CaptureHandYOffset);
}

// The bug keeps its position and falls from where the hand left it; the new tag keeps it away from
// the stick.
void LevelPlayScreen::ThrowBug(Bug& bug) {
  RetagBug(bug, TAG_FALLING);
  bug.SetState(Bug::STATE_FALLING);
}

void LevelPlayScreen::FleeBug(Bug& bug) {
  RetagBug(bug, TAG_FLEE);
  // Set directly: the clip and its buzz go on as they were.
  bug.bugState = Bug::STATE_FLEE;
}

void LevelPlayScreen::KillBug(Bug& bug) {
  RetagBug(bug, TAG_DEAD_ON_TABLE);
  bug.SetState(Bug::STATE_DEADONTABLE);
  // Counted in the day's copy alone, so a kill on a lost day does not reach the game's record.
  if (playerData) playerData->addKilledBug(bug.bugType);
}

void LevelPlayScreen::EatBug(Bug& bug, Pet& pet) {
  // The tag is added to those the bug already has, not put in their place as RetagBug would do.
  allBugs.AddObjectTags(bug.shared_from_this(), {TAG_EATEN});
  pet.SetState(Pet::STATE_EATING);
  // The pet holds the bug by a shared pointer, so the bug stays alive for the meal even if it is
  // taken off the table.
  pet.eatingBug = std::static_pointer_cast<Bug>(bug.shared_from_this());
  bug.isEaten = true;
}

void LevelPlayScreen::RemoveBug(Bug& bug) {
  // The registry and the layer both give up their hold here, so a caller that goes on using the
  // bug needs a shared pointer of its own.
  allBugs.RemoveObject(&bug);
  bug.parentLevel = nullptr;
  // The test matters because a bug may by then hang under another parent, or under none.
  if (bug.parent() == bugLayer.get()) bugLayer->removeChild(&bug);
}

// -------------------------------------------------------------------------------------------------
// Input.
// -------------------------------------------------------------------------------------------------

void LevelPlayScreen::onMouseDown(rt::Event& event) {
  // A bug still held from an earlier press is thrown first.
  ReleaseHand();
  mouseIsDown = true;
  mouseClicked = true;
  // The place of the press settles the mode for as long as it is held: dragging from one zone into
  // the other does not turn a capture into a strike.
  if (Inside(CookieBreakBoundBox, event.stageX, event.stageY)) {
    isBreaking = true;
  } else {
    isCapturing = true;
  }
}

void LevelPlayScreen::onMouseUp(rt::Event& /*event*/) {
  mouseIsDown = false;
  mouseClicked = false;
  isBreaking = false;
  isCapturing = false;
  hasBroken = false;
  // Lets go of a held bug after the flags are cleared, so the next frame sees no press.
  ReleaseHand();
}

void LevelPlayScreen::onKeyUp(rt::Event& event) {
  if (isPaused) return;
  switch (event.keyCode) {
    case rt::keys::kEscape:
      onPauseLevel();
      return;
    case rt::keys::kQ:
      if (rt::Stage* stage = this->stage()) Vandrelle::ToggleQuality(*stage);
      return;
    case rt::keys::kF:
      ToggleFpsCounter();
      return;
    default:
      break;
  }
  for (const StickKey& key : kStickKeys) {
    // A key that is in no row of the table does nothing.
    if (event.keyCode == key.digit || event.keyCode == key.keypad) PickStick(key.stickType);
  }
}

void LevelPlayScreen::onPauseButtonClick(rt::Event& /*event*/) {
  onPauseLevel();
}

void LevelPlayScreen::ToggleFpsCounter() {
  const auto& counter = Vandrelle::fpsCounter();
  if (!counter) return;
  // The counter is one shared object, so its parent tells whether this screen is showing it. If it
  // hangs elsewhere or nowhere, it is placed on this screen.
  if (counter->parent() == this) {
    removeChild(counter.get());
    return;
  }
  counter->setY(kFpsCounterY);
  addChild(counter);
}

// -------------------------------------------------------------------------------------------------
// Pause and resume.
// -------------------------------------------------------------------------------------------------

void LevelPlayScreen::onPauseLevel() {
  // The table is stopped before the pause screen goes over it; onUnPauseLevel undoes the two steps
  // in reverse order.
  PauseEngine();
  Vandrelle::ShowLevelPauseScreen();
}

void LevelPlayScreen::onUnPauseLevel() {
  Vandrelle::HideLevelPauseScreen();
  UnPauseEngine();
}

void LevelPlayScreen::PauseEngine() {
  isPaused = true;
  // The frame loop no longer ticks the timer, but its clock has to be stopped as well, or the
  // pause would count as time of the day.
  if (levelwavetimer) levelwavetimer->waveTimer.Stop();
  StopTableAnimations();
  // While the pause screen is up, key releases are left to its own listener, so one Escape does
  // not reach both screens' handlers.
  keyConnection_.disconnect();
}

void LevelPlayScreen::UnPauseEngine() {
  isPaused = false;
  // The paused time is not counted.
  if (levelwavetimer) levelwavetimer->waveTimer.Start();
  PlayTableAnimations();
  // PauseEngine dropped only the key listener, so it is the only one to attach again.
  ListenForKeys();
}

// -------------------------------------------------------------------------------------------------
// The end of the day.
// -------------------------------------------------------------------------------------------------

void LevelPlayScreen::onWinLevel() {
  rt::Runtime::current().log().write("WIN");
  PauseEngine();
  StopListeningWhileRunning();
  // Must run before the copy is handed over, or pets that died today would pass into the game's
  // record.
  ForgetPetsThatDied();
  // The day-won screen scores the day and takes the copy into the game's record.
  LevelOverWinScreen::playerData = playerData;
  Vandrelle::ShowLevelOverWinScreen();
}

void LevelPlayScreen::onLoseLevel() {
  rt::Runtime::current().log().write("LOSE");
  // The listeners stay; the paused frame loop does nothing.
  PauseEngine();
  // Only shown: a retry starts again from the record saved before the day.
  LevelOverLoseScreen::playerData = playerData;
  Vandrelle::ShowLevelOverLoseScreen();
}

// -------------------------------------------------------------------------------------------------
// Pets on the table.
// -------------------------------------------------------------------------------------------------

rt::DisplayObjectContainer& LevelPlayScreen::LayerOf(const Pet& pet) const {
  // The layer decides what a pet walks in front of or behind. The turtle, and any type not named
  // here, goes to the common pet layer.
  if (pet.petType == Pet::PETTYPE_FISH) return *fishLayer;
  if (pet.petType == Pet::PETTYPE_FROG) return *frogLayer;
  if (pet.petType == Pet::PETTYPE_MANTIS) return *mantisLayer;
  return *petLayer;
}

void LevelPlayScreen::AddPet(const std::shared_ptr<Pet>& pet, std::optional<rt::Point> point) {
  if (!pet) return;
  // Removing first clears older tags and makes a second call for the same pet harmless to the
  // registry.
  allPets.RemoveObject(pet.get());
  allPets.AddObjectTags(pet, {TAG_MOVING});
  // A pet already on this level keeps its place, state and timers; only a newcomer is reset and
  // set down.
  if (pet->parentLevel != this) {
    pet->Reset();
    pet->parentLevel = this;
    pet->SetState(Pet::STATE_IDLE);
    // Without a given point the start lies between PET_START_X and PET_START_RANGE beyond it: a
    // draw of 0.5 lands halfway.
    const double x =
        point ? point->x : PET_START_X + rt::Runtime::current().random().next() * PET_START_RANGE;
    // Only the x of a given point is used. It is kept within the zone for living pets, and y is
    // always the top of that zone.
    pet->setPosition(std::clamp(x, PetAliveBoundBox.left(), PetAliveBoundBox.right()),
                     PetAliveBoundBox.top());
  }
  LayerOf(*pet).addChild(pet);
}

// Moves the pet out of the moving tag, which takes it out of TickPets' count at once; it stays on
// its layer and in the inventory.
void LevelPlayScreen::KillPet(Pet& pet) {
  allPets.RemoveObject(&pet);
  allPets.AddObjectTags(std::static_pointer_cast<rt::DisplayObject>(pet.shared_from_this()),
                        {TAG_DEAD_ON_TABLE});
}

void LevelPlayScreen::RemovePet(Pet& pet) {
  allPets.RemoveObject(&pet);
  pet.parentLevel = nullptr;
  // Looks through all four pet layers rather than working out the right one, and leaves the pet
  // alone if it hangs elsewhere.
  for (const auto& layer : {fishLayer, frogLayer, petLayer, mantisLayer}) {
    if (pet.parent() == layer.get()) layer->removeChild(&pet);
  }
}

void LevelPlayScreen::ScarePetsNear(rt::Point at, double radius, double addMS) {
  allPets.ForEachInTag(TAG_MOVING, [&](const Registry::Ptr& object) {
    auto* pet = dynamic_cast<Pet*>(object.get());
    // Strictly nearer than the radius: with a radius of 100, a pet 60 across and 80 down is
    // exactly 100 away and is not scared.
    if (pet == nullptr || std::hypot(pet->x() - at.x, pet->y() - at.y) >= radius) return;
    auto poop = pet->timersDict.find(Pet::PETTIMER_POOP);
    // Only a timer that is already running is moved forward; a stopped one keeps its count.
    if (poop != pet->timersDict.end() && poop->second.isRunning) {
      poop->second.counterMS += rt::ToUint32(addMS);
    }
  });
}

void LevelPlayScreen::AddEffect(std::shared_ptr<ClipResource> effect) {
  if (!effect) return;
  // Drawn over the press catcher, so it must let the presses through to it.
  IgnorePointer(*effect);
  addChild(std::move(effect));
}

void LevelPlayScreen::AddStickEffect(std::shared_ptr<ClipResource> effect) {
  AddEffect(std::move(effect));
}

// -------------------------------------------------------------------------------------------------
// Pet tokens and labels.
// -------------------------------------------------------------------------------------------------

void LevelPlayScreen::UpdatePetLevelDisplay() {
  // Every pet asks for this every frame: each label and token is set once, to what it ends as, so
  // an unchanged label is not drawn again.
  for (const PetDisplay& display : kPetDisplays) {
    std::string text = "-";
    uint32_t frame = Pet::PET_TOKEN_UNOWNED_FRAME;
    if (playerData && playerData->petInventory.contains(display.petType)) {
      const int32_t level = playerData->getPetLevel(display.petType);
      // Level 0 keeps the dash, although the token below still takes the frame of an owned pet.
      if (level != 0) text = std::to_string(level);
      frame = playerData->getPetTokenFrame(display.petType);
    }
    if (auto* label =
            dynamic_cast<rt::TextLabel*>(frontUILayer->getChildByName(display.label).get())) {
      label->setText(text);
    }
    if (auto token = frontUILayer->getChildByName(display.token); token && token->asClip()) {
      token->asClip()->gotoAndStop(static_cast<int>(frame));
    }
  }
}

void LevelPlayScreen::SetLabel(const std::string& name, const std::string& text) const {
  SetText(*this, name, text);
}

// -------------------------------------------------------------------------------------------------
// Cookies and coins
// -------------------------------------------------------------------------------------------------

void LevelPlayScreen::StrikeTable(rt::Point pointer) {
  // The nearest cookie whose hit area lies over the table line under the pointer; of equal
  // distances the first found stays. One cookie breaks per press.
  Cookie* nearest = nullptr;
  double nearestDistance = 0;
  allCookies.ForEachInTag(Registry::ALL_TAG, [&](const Registry::Ptr& object) {
    auto* cookie = dynamic_cast<Cookie*>(object.get());
    // A cookie already breaking is passed over, so a new strike goes to another one.
    if (cookie == nullptr || cookie->cookieState == Cookie::STATE_BREAKING) return;
    const auto& hitBox = cookie->hitBox();
    // Two measures are in use: the hit area is tested at the pointer's x on the table line, while
    // the distance runs to the pointer itself.
    if (!hitBox || !hitBox->hitTestPoint(pointer.x, Cookie::TABLE_LINE, true)) return;
    const double distance = std::hypot(cookie->x() - pointer.x, cookie->y() - pointer.y);
    // With hits at distances 30, 12 and 12, the second is chosen and the third does not replace
    // it.
    if (nearest == nullptr || distance < nearestDistance) {
      nearest = cookie;
      nearestDistance = distance;
    }
  });
  if (nearest != nullptr) BreakPoop(*nearest);
}

void LevelPlayScreen::TickCookies() {
  auto tick = [](const Registry::Ptr& object) {
    if (auto* cookie = dynamic_cast<Cookie*>(object.get())) cookie->onTick();
  };
  // A cookie that has settled on the table carries neither tag and gets no step until it is
  // broken.
  allCookies.ForEachInTag(TAG_FALLING, tick);
  allCookies.ForEachInTag(TAG_BREAKING, tick);
}

void LevelPlayScreen::TickCoins() {
  allCoins.ForEachInTag(Registry::ALL_TAG, [](const Registry::Ptr& object) {
    if (auto* coin = dynamic_cast<CoinBreak*>(object.get())) coin->onTick();
  });
}

void LevelPlayScreen::AddPoop(std::shared_ptr<Cookie> cookie) {
  if (!cookie) return;
  allCookies.AddObjectTags(cookie, {TAG_FALLING});
  cookie->parentLevel = this;
  SoundManager::PlaySingle(Vandrelle::SOUND_PET_POOP);
  cookieLayer->addChild(cookie);
  // The state is set last, once the cookie knows its level and hangs on its layer.
  cookie->SetState(Cookie::STATE_FALLING);
}

void LevelPlayScreen::SettlePoop(Cookie& cookie) {
  // Swaps the falling tag for the table tag, which ends the cookie's steps in TickCookies.
  allCookies.RemoveObjectTags(&cookie, {TAG_FALLING});
  allCookies.AddObjectTags(std::static_pointer_cast<rt::DisplayObject>(cookie.shared_from_this()),
                           {TAG_ON_TABLE});
  cookie.SetState(Cookie::STATE_ONTABLE);
}

void LevelPlayScreen::BreakPoop(Cookie& cookie) {
  allCookies.RemoveObjectTags(&cookie, {TAG_ON_TABLE});
  allCookies.AddObjectTags(std::static_pointer_cast<rt::DisplayObject>(cookie.shared_from_this()),
                           {TAG_BREAKING});
  // StrikeTable runs before TickCookies in the frame, so the cookie gets its first breaking step
  // in the same frame.
  cookie.SetState(Cookie::STATE_BREAKING);
}

void LevelPlayScreen::ApplyPoop(Cookie& cookie) {
  const std::string& type = cookie.cookieType;
  // Without a working copy, or with a type other than these three, nothing is paid and no widget
  // is touched.
  if (!playerData || (type != Cookie::COOKIETYPE_COIN && type != Cookie::COOKIETYPE_PET &&
                      type != Cookie::COOKIETYPE_STICK)) {
    return;
  }
  // Pays into the day's copy first, so the widgets refreshed below show the new amounts. The
  // returned pet is used only for a pet cookie.
  const std::shared_ptr<Pet> pet = cookie.PayInto(*playerData);
  if (type == Cookie::COOKIETYPE_COIN && coinCounter) {
    coinCounter->SetCoins(playerData->GetCurrentCoins());
  }
  if (type == Cookie::COOKIETYPE_PET) {
    // A new pet appears at the cookie's x; one already on this table stays where it is.
    AddPet(pet, rt::Point{cookie.x(), cookie.y()});
    UpdatePetLevelDisplay();
  }
  if (type == Cookie::COOKIETYPE_STICK) {
    const auto* sticks = dynamic_cast<const StickCookie*>(&cookie);
    // A cookie that is not a StickCookie gives an empty kind instead of a failed cast.
    const std::string kind = sticks != nullptr ? sticks->StickType : std::string();
    // The stick in hand keeps its button hidden.
    if (bandolier && (!arm || arm->currentHandType != kind)) bandolier->EnableStickType(kind);
    if (bandolier) bandolier->ShowStickQuantity();
    // The arm is given the copy again, so that it takes notice of the sticks just paid in.
    if (arm) arm->LoadPlayerData(playerData, this);
  }
}

void LevelPlayScreen::RemovePoop(Cookie& cookie) {
  // Like a bug, the cookie loses both the registry's and the layer's hold here, so it may be gone
  // once this returns.
  allCookies.RemoveObject(&cookie);
  cookie.parentLevel = nullptr;
  if (cookie.parent() == cookieLayer.get()) cookieLayer->removeChild(&cookie);
}

void LevelPlayScreen::AddCoin(std::shared_ptr<CoinBreak> coin) {
  if (!coin) return;
  // No state tag is needed, because coins are only ever walked under the tag for all objects.
  allCoins.AddObjectTags(coin, {});
  coin->setY(Cookie::TABLE_LINE);
  cookieLayer->addChild(coin);
  // The coin takes itself off the table through this callback when its clip reports that it is
  // done; its x is left as the caller set it.
  coin->doneCallback = [this](ClipResource& clip) {
    if (auto* particle = dynamic_cast<CoinBreak*>(&clip)) RemoveCoin(*particle);
  };
}

void LevelPlayScreen::RemoveCoin(CoinBreak& coin) {
  allCoins.RemoveObject(&coin);
  if (coin.parent() == cookieLayer.get()) cookieLayer->removeChild(&coin);
}

}  // namespace game
