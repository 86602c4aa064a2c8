/*
 * Builds the game's screens and day data, keeps the player's record in local stores, and moves the
 * player between screens and through the campaign. The shared state is static: the constructor
 * fills the screen and narrative registries and sets `instance`, the container that most screens
 * are shown into. Start-up has two halves, since the days, the record and the splash screen wait
 * until the controller joins the stage. After that, the play methods read the record's day index,
 * save, switch screens and report to the tracker, or close the campaign when no day is left. The
 * leaderboard, tracker and proof keeper are optional, so each is tested for null before use.
 */
#include "game/Vandrelle.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/Branding/BrandingManager.h"
#include "game/Entities/GenerateNewLevelData.h"
#include "game/Entities/LevelData.h"
#include "game/Entities/PlayerData.h"
#include "game/Services/GameServices.h"
#include "game/Services/GameplayEventTracker.h"
#include "game/Services/LeaderboardService.h"
#include "game/Services/ProofKeeper.h"
#include "game/UI/Screen.h"
#include "game/UI/Screens/NarrativeScreen.h"
#include "game/Utils/FPSCounter.h"
#include "game/Utils/GameSounds.h"
#include "game/orvel/v1_0/client/OrvelClient.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/AudioOutput.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/LocalStore.h"
#include "runtime/platform/Numbers.h"
#include "runtime/platform/Settings.h"
#include "runtime/platform/UrlOpener.h"

namespace game {

// Null until the controller joins the stage and loads or creates a record, and null again after
// ResetForNewRun, so code that may run outside that span has to test it.
std::unique_ptr<PlayerData> Vandrelle::playerData;
std::vector<std::shared_ptr<NarrativeScreen>> Vandrelle::narratives;
// Does not own the controller. The constructor sets it and ResetForNewRun clears it, and the
// methods that show screens test it first.
Vandrelle* Vandrelle::instance = nullptr;
std::map<std::string, std::shared_ptr<Screen>> Vandrelle::screens;
std::vector<std::shared_ptr<LevelData>> Vandrelle::levelsData;
bool Vandrelle::hasFinishedTutorial = false;

namespace {

// Local stores and their keys.
constexpr const char* kPlayerDataStore = "playerData";
constexpr const char* kPlayerDataKey = "playerData";
constexpr const char* kTutorialStore = "hasFinishedTutorial";
constexpr const char* kTutorialKey = "hasFinishedTutorial";
constexpr const char* kLastUserStore = "lastUsername";
constexpr const char* kLastUserKey = "lastUser";
constexpr const char* kDefaultUser = "Anonymous";

// Settings.
constexpr const char* kBoardTableSetting = "leaderboardBoardTable";
constexpr const char* kMakerWebsiteSetting = "makerWebsite";

// The splash screen has no asset of its own: it is made from its class.
constexpr const char* kSplashScreenClass = "SplashScreen";
// Until the level play screen exposes its layer, the layer is found by this name.
constexpr const char* kNarrativeLayerName = "narrativeLayer";

// The recursion in AppendBoardDigits stops at this length, whatever the size of the table.
constexpr std::size_t kBoardIdLength = 16;

// Both pointers refer to string literals, so entries can be kept and returned without copying the
// text.
struct ScreenAsset {
  const char* key;
  const char* assetClass;
};

// The screens made from their assets at start-up. The splash screen (made from its class) and the
// score submit key (a sponsor place only) are not in it.
constexpr std::array<ScreenAsset, 22> kScreenAssets = {{
    {Vandrelle::MAIN_MENU_SCREEN, "Main_Menu_Screen"},
    {Vandrelle::CONTINUE_SCREEN, "Level_Continue_Screen"},
    {Vandrelle::CREDITS_SCREEN, "Credits_Screen"},
    {Vandrelle::INSTRUCTIONS_SCREEN, "Instructions_Screen"},
    {Vandrelle::LEVEL_PLAY_SCREEN, "Level_Play_Screen"},
    {Vandrelle::LEVEL_PAUSE_SCREEN, "Level_Pause_Screen"},
    {Vandrelle::LEVEL_OVER_LOSE_SCREEN, "Level_Over_Lose_Screen"},
    {Vandrelle::LEVEL_OVER_WIN_SCREEN, "Level_Over_Win_Screen"},
    {Vandrelle::SHOP_SCREEN, "Shop_Screen"},
    {Vandrelle::GAME_COMPLETE_SCREEN, "Game_Complete_Screen"},
    {Vandrelle::NARRATIVE_SCREEN_1, "Intro_1_Feeding"},
    {Vandrelle::NARRATIVE_SCREEN_2, "Intro_2_Turtle"},
    {Vandrelle::NARRATIVE_SCREEN_3, "Intro_3_Stickmeter"},
    {Vandrelle::NARRATIVE_SCREEN_4, "Intro_4_Mantis"},
    {Vandrelle::NARRATIVE_SCREEN_5, "Intro_5_BoomSticky"},
    {Vandrelle::NARRATIVE_SCREEN_6, "Intro_6_Sticky"},
    {Vandrelle::NARRATIVE_SCREEN_7, "Intro_7_Frog"},
    {Vandrelle::NARRATIVE_SCREEN_8, "Intro_8_BadDimMak"},
    {Vandrelle::NARRATIVE_SCREEN_9, "Intro_9_Fish"},
    {Vandrelle::NARRATIVE_SCREEN_10, "Intro_10_BugTimer"},
    {Vandrelle::NARRATIVE_SCREEN_11, "Intro_11_Cricket"},
    {Vandrelle::NARRATIVE_SCREEN_12, "Intro_12_Boss"},
}};

// The narratives by index; index 0 holds nothing.
constexpr std::array<const char*, 32> kNarrativeAssets = {
    nullptr,    "Intro1_1", "Intro1_2",       "Intro1_3",       "Intro1_4", "Intro_Unlock_1",
    "Intro2_1", "Intro2_2", "Intro2_3",       "Intro2_4",       "Intro2_5", "Intro_Unlock_2",
    "Intro3_1", "Intro3_2", "Intro3_3",       "Intro_Unlock_3", "Intro4_1", "Intro4_2",
    "Intro4_3", "Intro4_4", "Intro_Unlock_4", "Intro5_1",       "Intro5_2", "Intro5_3",
    "Intro5_4", "Intro5_5", "Intro6_1",       "Intro6_2",       "Intro6_3", "Intro6_4",
    "Intro6_5", "Intro6_6",
};

// The asset class each recreated screen is made from.
const char* AssetClassOf(const std::string& key) {
  // Compares the text of the keys, not their addresses, so a key built at run time matches too.
  for (const auto& entry : kScreenAssets) {
    if (key == entry.key) return entry.assetClass;
  }
  // Keys outside the table, such as the splash screen's, end up here. ShowNewScreen takes the null
  // as having nothing to make.
  return nullptr;
}

// A new object of an asset class; null when it is unknown or no library is installed.
template <typename T>
std::shared_ptr<T> MakeFromAsset(const std::string& assetClass) {
  const auto& services = rt::Runtime::current().services();
  if (services.assets == nullptr) return nullptr;
  return services.assets->createAs<T>(assetClass);
}

std::shared_ptr<Screen> MakeSplashScreen() {
  const auto& services = rt::Runtime::current().services();
  // The library makes plain classes of the registry too, so either serves.
  if (services.assets != nullptr) return services.assets->createAs<Screen>(kSplashScreenClass);
  // The registry makes objects of many classes, so the cast turns anything that is not a Screen
  // into null.
  if (services.classes != nullptr) {
    return std::dynamic_pointer_cast<Screen>(services.classes->create(kSplashScreenClass));
  }
  return nullptr;
}

// The current record's total and state text; a missing record reports a new game's zero.
uint32_t TotalScore() {
  return Vandrelle::playerData ? Vandrelle::playerData->totalScore : 0;
}
std::string StateText() {
  return Vandrelle::playerData ? Vandrelle::playerData->toString() : "";
}

// Looked up on every call instead of being cached, so a tracker installed or removed later is
// noticed. Callers must expect null.
GameplayEventTracker* Tracker() {
  return GameServices::Current().eventTracker;
}

void ReportAlert(const std::string& what) {
  if (auto* tracker = Tracker()) tracker->alert(TotalScore(), what, what);
}

void ReportEndGame() {
  if (auto* tracker = Tracker()) tracker->endGame(TotalScore(), "", StateText());
}

rt::LocalStore& Store(const std::string& name) {
  return rt::Runtime::current().stores().store(name);
}

// Appends one digit per call, from `index` on, until the text is complete.
std::string AppendBoardDigits(const std::vector<int>& table, std::size_t index, std::string text) {
  // The text itself counts the progress. A table of {18, -1} gives "2" (18 is 0x12), then "f",
  // then fourteen zeros: "2f00000000000000".
  if (text.size() >= kBoardIdLength) return text;
  static constexpr const char* kDigits = "0123456789abcdef";
  // A short table reads as zeros past its end; each value keeps only its low four bits.
  const int value = index < table.size() ? table[index] : 0;
  // The cast to unsigned gives negative values a defined bit pattern before the mask, which keeps
  // the digit index between 0 and 15.
  text.push_back(kDigits[static_cast<unsigned>(value) & 0xFU]);
  return AppendBoardDigits(table, index + 1, std::move(text));
}

// The next render quality after `name`; anything unknown goes back to the best.
std::pair<rt::StageQuality, const char*> NextQuality(std::string name) {
  // The stage's quality name may come in any letter case. The lambda takes unsigned char because
  // std::tolower is undefined for negative values other than EOF.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The order is best, high, medium, low and back to best. "low" needs no test of its own because
  // the final return covers it.
  if (name == "best") return {rt::StageQuality::High, "high"};
  if (name == "high") return {rt::StageQuality::Medium, "medium"};
  if (name == "medium") return {rt::StageQuality::Low, "low"};
  return {rt::StageQuality::Best, "best"};
}

// Holds the shared counter, null until fpsCounter() fills it. Being local to the function, it is
// built at the first call and does not depend on the order in which statics are initialised.
std::shared_ptr<FPSCounter>& FpsCounterSlot() {
  static std::shared_ptr<FPSCounter> counter;
  return counter;
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// Start-up.
// -------------------------------------------------------------------------------------------------

Vandrelle::Vandrelle() {
  RegisterSponsors();
  // Sounds come from the asset library; without one every key stays silent.
  if (rt::Runtime::current().services().assets != nullptr) RegisterGameSounds();

  instance = this;
  // The registry is static and may still hold the screens of an earlier controller.
  screens.clear();
  // A screen that could not be made leaves no entry at all, so a registered key is not mapped to
  // null here. The same holds for the loop below.
  if (auto splash = MakeSplashScreen()) screens[SPLASH_SCREEN] = std::move(splash);
  for (const auto& entry : kScreenAssets) {
    if (auto screen = MakeFromAsset<Screen>(entry.assetClass)) screens[entry.key] = screen;
  }
  narratives.assign(kNarrativeAssets.size(), nullptr);
  // Starts at 1 because entry 0 is a null pointer, from which a std::string must not be built.
  // Narratives that cannot be made stay null in their slot, so the later indexes do not shift.
  for (std::size_t i = 1; i < kNarrativeAssets.size(); ++i) {
    narratives[i] = MakeFromAsset<NarrativeScreen>(kNarrativeAssets[i]);
  }

  addedConnection_ = addEventListener(rt::EventType::AddedToStage,
                                      [this](rt::Event& event) { onAddedToStage(event); });

  rt::LocalStore& users = Store(kLastUserStore);
  const auto stored = users.get(kLastUserKey);
  // A missing value, or one that is not a string, becomes the default name. The result is written
  // back below, so the store holds a string once start-up is over.
  const std::string lastUser =
      stored && stored->is_string() ? stored->get<std::string>() : kDefaultUser;
  users.set(kLastUserKey, lastUser);
  users.flush();

  const auto tutorial = Store(kTutorialStore).get(kTutorialKey);
  // Only a stored boolean true counts as finished. Going through the setter also writes the result
  // back, which replaces a missing or wrongly typed value with false.
  SetHasFinishedTutorial(tutorial && tutorial->is_boolean() && tutorial->get<bool>());
}

Vandrelle::~Vandrelle() {
  // If a newer controller has already taken over `instance`, the statics belong to it and
  // destroying the older one must leave them alone.
  if (instance == this) ResetForNewRun();
}

void Vandrelle::RegisterSponsors() {
  BrandingManager::RegisterGameSponsors();
}

void Vandrelle::RegisterControllerClass(rt::ClassRegistry& registry) {
  // Creating the object runs the whole constructor, including the change of `instance`. The
  // returned shared pointer is what keeps the controller alive.
  registry.registerClass("Vandrelle", [] { return std::make_shared<Vandrelle>(); });
}

void Vandrelle::ResetForNewRun() {
  // Cleared before the screens, so code that runs while they are destroyed no longer finds a
  // controller. The local stores are not touched: saved progress outlives the reset.
  instance = nullptr;
  screens.clear();
  narratives.clear();
  levelsData.clear();
  playerData.reset();
  hasFinishedTutorial = false;
  FpsCounterSlot().reset();
}

void Vandrelle::onAddedToStage(rt::Event& /*event*/) {
  // Start-up must happen once. Without this, leaving the stage and joining it again would reload
  // the record and show the splash screen over the running game.
  addedConnection_.disconnect();
  // The days have to exist before play starts: with an empty list, PlayCurrentLevel would find day
  // 0 past the end and finish the campaign at once.
  levelsData.clear();
  for (auto& day : GenerateNewLevelData()) {
    levelsData.push_back(std::make_shared<LevelData>(std::move(day)));
  }
  LoadPlayerData();
  // M toggles the sound on every screen, as the sound buttons do. A text entry that holds the
  // focus (the leaderboard's name) keeps its keys to itself.
  if (rt::Stage* current = stage()) {
    soundKeyConnection_ = current->addEventListener(rt::EventType::KeyUp, [](rt::Event& e) {
      if (e.keyCode == rt::keys::kM) ToggleSound();
    });
  }
  ShowSplashScreen();
}

const std::shared_ptr<FPSCounter>& Vandrelle::fpsCounter() {
  // A reference to the slot itself, not a copy. After ResetForNewRun it reads as null for whoever
  // kept the returned reference, until the next call here makes a new counter.
  auto& counter = FpsCounterSlot();
  if (!counter) counter = std::make_shared<FPSCounter>();
  return counter;
}

// -------------------------------------------------------------------------------------------------
// Screens.
// -------------------------------------------------------------------------------------------------

std::shared_ptr<Screen> Vandrelle::RegisteredScreen(const std::string& key) {
  // Uses find because operator[] would add a null entry for an unknown key.
  auto found = screens.find(key);
  return found != screens.end() ? found->second : nullptr;
}

std::shared_ptr<Screen> Vandrelle::RecreateScreen(const std::string& key,
                                                  const std::string& assetClass) {
  auto screen = MakeFromAsset<Screen>(assetClass);
  if (screen) {
    // Only the registry's share of the old screen is dropped here. The old screen lives on while
    // something else, such as the display, still holds it.
    screens[key] = screen;
  } else {
    // Otherwise later lookups would return the old screen as if it were the new one.
    screens.erase(key);
  }
  return screen;
}

std::shared_ptr<Screen> Vandrelle::ShowNewScreen(const std::string& key, bool hideAllFirst) {
  // Must come before the new screen is shown, since it hides each screen among the children and
  // would take the new one too.
  if (hideAllFirst) HideAllChildScreens();
  const char* assetClass = AssetClassOf(key);
  if (assetClass == nullptr) return nullptr;
  auto screen = RecreateScreen(key, assetClass);
  // The screen is returned even when there is no controller to show it in, so a result that is not
  // null means it was made, not that it is visible.
  if (screen && instance != nullptr) screen->ShowScreen(*instance);
  return screen;
}

void Vandrelle::ShowSplashScreen() {
  // Takes the screen made at start-up. ShowNewScreen cannot serve here because the splash key is
  // not in its asset table.
  auto splash = RegisteredScreen(SPLASH_SCREEN);
  if (splash && instance != nullptr) splash->ShowScreen(*instance);
}

void Vandrelle::ShowMainMenuScreen() {
  ShowNewScreen(MAIN_MENU_SCREEN, true);
}

void Vandrelle::ShowContinueScreen() {
  ShowNewScreen(CONTINUE_SCREEN, true);
  ReportAlert("SHOW CONTINUE");
}

void Vandrelle::ShowCreditScreen() {
  // Reuses the registered screen and hides nothing, so the credits appear along with whatever is
  // already shown. The alert is sent even if the screen is missing. ShowInstructionsScreen works
  // the same way.
  auto credits = RegisteredScreen(CREDITS_SCREEN);
  if (credits && instance != nullptr) credits->ShowScreen(*instance);
  ReportAlert("SHOW CREDITS");
}

void Vandrelle::ShowInstructionsScreen() {
  auto instructions = RegisteredScreen(INSTRUCTIONS_SCREEN);
  if (instructions && instance != nullptr) instructions->ShowScreen(*instance);
  ReportAlert("SHOW INSTRUCTIONS");
}

void Vandrelle::ShowLevelPlayScreen() {
  BeginStretch();
  ShowNewScreen(LEVEL_PLAY_SCREEN, true);
}

void Vandrelle::ShowLevelPauseScreen() {
  // The other screens stay up, so the level remains on the display while paused. The win and lose
  // screens are added in the same way.
  ShowNewScreen(LEVEL_PAUSE_SCREEN, false);
}

void Vandrelle::HideLevelPauseScreen() {
  // The hidden screen stays registered until the next pause replaces it with a new one.
  if (auto pause = RegisteredScreen(LEVEL_PAUSE_SCREEN)) pause->HideScreen();
}

void Vandrelle::ShowLevelOverWinScreen() {
  ShowNewScreen(LEVEL_OVER_WIN_SCREEN, false);
}

void Vandrelle::ShowLevelOverLoseScreen() {
  ShowNewScreen(LEVEL_OVER_LOSE_SCREEN, false);
}

void Vandrelle::ShowShopScreen() {
  BeginStretch();
  ShowNewScreen(SHOP_SCREEN, true);
}

void Vandrelle::ShowGameCompleteScreen() {
  auto screen = ShowNewScreen(GAME_COMPLETE_SCREEN, true);
  // The screen copies the finished record when it joins the display, and the record is replaced
  // right after this call: the show must be over now, whatever animation it was given.
  if (screen && !screen->isIncomingDone()) screen->onIncomingAnimationComplete();
}

void Vandrelle::HideAllChildScreens() {
  if (instance == nullptr) return;
  // A snapshot: every hide takes a child out of the list.
  const std::vector<rt::DisplayObjectContainer::Ptr> children = instance->children();
  // Goes from the last child to the first, so the screens in front are hidden before those behind
  // them. Children that are not screens stay.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (auto screen = std::dynamic_pointer_cast<Screen>(*it)) screen->HideScreen();
  }
}

void Vandrelle::ShowNarrativeScreen(uint32_t index) {
  // Index 0, an index past the end and a narrative whose asset could not be made are all ignored
  // without an error.
  if (index == 0 || index >= narratives.size() || !narratives[index]) return;
  // The layer is looked up on each call because ShowLevelPlayScreen replaces the level screen, and
  // a remembered layer would belong to the old one.
  auto level = RegisteredScreen(LEVEL_PLAY_SCREEN);
  if (!level) return;
  auto layer = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(
      level->findDescendantByName(kNarrativeLayerName));
  if (layer) narratives[index]->ShowScreen(*layer);
}

// -------------------------------------------------------------------------------------------------
// Campaign.
// -------------------------------------------------------------------------------------------------

std::unique_ptr<PlayerData> Vandrelle::NewGameRecord() {
  // Works on a separate object and leaves `playerData` alone. GenerateNewPlayerData is what puts
  // the result in use.
  auto record = std::make_unique<PlayerData>();
  record->currentLevelIndex = 0;
  record->atShop = false;
  record->addPetType(Pet::PETTYPE_TURTLE, 1);
  record->addStickType(ChopStick::STICKTYPE_NORMAL);
  record->EarnCoins(15);
  return record;
}

void Vandrelle::GenerateNewPlayerData() {
  // Any record in memory is destroyed here, so pointers and references into it must not be used
  // afterwards.
  playerData = NewGameRecord();
  if (auto* keeper = GameServices::Current().proofKeeper) keeper->CampaignRestarts();
  SavePlayerData();
}

void Vandrelle::BeginStretch() {
  // Before the screen is made: it may draw from the random source the keeper reseeds.
  if (auto* keeper = GameServices::Current().proofKeeper; keeper != nullptr && playerData) {
    keeper->StretchBegins(*playerData);
  }
}

void Vandrelle::EndCampaign() {
  // Reads the finished record, so it has to run before ClearSavedPlayerData puts a new one in its
  // place.
  if (auto* keeper = GameServices::Current().proofKeeper; keeper != nullptr && playerData) {
    keeper->CampaignEnds(*playerData);
  }
}

void Vandrelle::SavePlayerData() {
  if (!playerData) return;
  rt::LocalStore& store = Store(kPlayerDataStore);
  store.set(kPlayerDataKey, playerData->toJSON());
  store.flush();
}

void Vandrelle::LoadPlayerData() {
  rt::LocalStore& store = Store(kPlayerDataStore);
  // Two shapes are accepted, the record's JSON text and a JSON object. A stored number, for
  // example, matches neither: `loaded` stays null, the store keeps a copy aside and a new game
  // begins.
  const auto stored = store.get(kPlayerDataKey);
  std::unique_ptr<PlayerData> loaded;
  bool salvaged = false;
  if (stored && stored->is_string()) {
    loaded = PlayerData::fromJSON(stored->get<std::string>(), &salvaged);
  } else if (stored && stored->is_object()) {
    // The record itself where its text belongs: read it all the same.
    loaded = PlayerData::fromJSON(stored->dump(), &salvaged);
    // Set whatever fromJSON reported, so a record found in this shape is copied aside even when it
    // was read completely.
    salvaged = true;
  }
  // A record that could not be read whole is kept before anything is saved over it. The empty
  // text is a cleared record, not a damaged one.
  const bool cleared = stored && stored->is_string() && stored->get<std::string>().empty();
  if (stored && !cleared && (!loaded || salvaged)) store.keepCopyAside();
  if (loaded) {
    // A salvaged record is played as it is and not written back here. It reaches the store with
    // the next save.
    playerData = std::move(loaded);
  } else {
    GenerateNewPlayerData();
  }
}

void Vandrelle::ClearSavedPlayerData() {
  rt::LocalStore& store = Store(kPlayerDataStore);
  store.set(kPlayerDataKey, "");
  store.flush();
  // Also saves, so both the memory and the store end up with a new game's record instead of an
  // empty entry.
  GenerateNewPlayerData();
}

LevelData* Vandrelle::GetCurrentLevelData() {
  // An index equal to the number of days means the campaign is over, and that gives null as well.
  // The pointer returned below is owned by `levelsData` and is valid only while that list holds
  // the day.
  if (!playerData || playerData->currentLevelIndex >= levelsData.size()) return nullptr;
  return levelsData[playerData->currentLevelIndex].get();
}

void Vandrelle::PlayCurrentLevel() {
  if (!playerData) GenerateNewPlayerData();
  // With 10 days, indexes 0 to 9 are played and index 10 goes to the end of the campaign.
  if (playerData->currentLevelIndex < levelsData.size()) {
    // Saved before the screen changes, so quitting during the day resumes from its start with the
    // record as it was.
    SavePlayerData();
    ShowLevelPlayScreen();
    if (auto* tracker = Tracker()) {
      const uint32_t day = playerData->currentLevelIndex;
      // Day 0 opens the game as well as the level, and the tracker hears of the game first.
      // Playing day 0 again reports a new game.
      if (day == 0) tracker->beginGame(TotalScore(), "", StateText());
      tracker->beginLevel(day, TotalScore(), "", StateText());
    }
  } else {
    // The proof keeper and the complete screen both need the finished record, so they come before
    // the call that replaces it.
    EndCampaign();
    ShowGameCompleteScreen();
    ClearSavedPlayerData();
    ReportEndGame();
  }
}

void Vandrelle::PlayCurrentShop() {
  if (!playerData) GenerateNewPlayerData();
  // The shop opens only if another day follows. With 10 days, it opens after index 8 (9 is below
  // 10) but not after index 9, where the campaign ends.
  if (static_cast<std::size_t>(playerData->currentLevelIndex) + 1 < levelsData.size()) {
    // Set before the save so that the stored record says the player is in the shop and not in the
    // day.
    playerData->atShop = true;
    SavePlayerData();
    ShowShopScreen();
    if (auto* tracker = Tracker()) tracker->endLevel(TotalScore(), "", StateText());
  } else {
    EndCampaign();
    ShowGameCompleteScreen();
    ClearSavedPlayerData();
    ReportEndGame();
  }
}

void Vandrelle::PlayNextLevel() {
  if (!playerData) GenerateNewPlayerData();
  playerData->atShop = false;
  // Not saved here: PlayCurrentLevel saves the new index if that day exists. Moving past the last
  // day makes the index equal to the number of days, which ends the campaign there.
  playerData->currentLevelIndex += 1;
  PlayCurrentLevel();
}

// -------------------------------------------------------------------------------------------------
// Settings.
// -------------------------------------------------------------------------------------------------

void Vandrelle::SetHasFinishedTutorial(bool value) {
  // Memory and store change together. GetHasFinishedTutorial can therefore answer from memory
  // without reading the store.
  hasFinishedTutorial = value;
  rt::LocalStore& store = Store(kTutorialStore);
  store.set(kTutorialKey, value);
  store.flush();
}

bool Vandrelle::GetHasFinishedTutorial() {
  return hasFinishedTutorial;
}

std::string Vandrelle::ToggleSound() {
  rt::AudioOutput& audio = rt::Runtime::current().audio();
  // Exactly full volume goes quiet; anything else (quiet or in between) comes back full.
  audio.setMasterVolume(audio.masterVolume() == 1.0 ? 0.0 : 1.0);
  ReportAlert("TOGGLE SOUND");
  return GetSoundState();
}

std::string Vandrelle::GetSoundState() {
  // Any volume other than exact zero counts as on, so 0.5 gives "On".
  return rt::Runtime::current().audio().masterVolume() == 0.0 ? "Off" : "On";
}

std::string Vandrelle::ToggleQuality(rt::Stage& stage) {
  // The next step follows from the stage's present quality, not from a remembered one, so a change
  // made elsewhere is respected. A stage at high goes to medium and "medium" is returned.
  const auto [quality, name] = NextQuality(rt::StageQualityName(stage.quality()));
  stage.setQuality(quality);
  return name;
}

// -------------------------------------------------------------------------------------------------
// Online and links.
// -------------------------------------------------------------------------------------------------

std::string Vandrelle::BoardIdentifier() {
  // The setting is read at each call, so a changed table gives a new identifier at once.
  return AppendBoardDigits(rt::Runtime::current().settings().getIntList(kBoardTableSetting), 0, "");
}

void Vandrelle::SubmitScore(double score, std::function<void()> onClose) {
  // With a leaderboard, `onClose` is handed over to it. Without one, it runs inside this call,
  // before the score goes to OrvelClient, so it must not count on that having happened.
  if (auto* leaderboard = GameServices::Current().leaderboard) {
    leaderboard->showLeaderboard(BoardIdentifier(), rt::ToUint32(score), std::move(onClose));
  } else if (onClose) {
    // No board to close: the player moves on at once, as after closing one.
    onClose();
  }
  // Receives the score as the double it came in as, while the leaderboard gets it converted to an
  // unsigned 32-bit number.
  OrvelClient::SubmitScore("", score);
  if (auto* tracker = Tracker()) tracker->checkpoint(TotalScore(), "SUBMIT SCORE", StateText());
}

void Vandrelle::ShowScores() {
  if (auto* leaderboard = GameServices::Current().leaderboard) {
    // No score and an empty callback: the board is opened for viewing, with nothing to submit and
    // nothing to run afterwards.
    leaderboard->showLeaderboard(BoardIdentifier(), std::nullopt, {});
  }
}

void Vandrelle::QuitGame() {
  rt::Runtime::current().log().write("QUIT");
  // The request goes through the stage, so without one only the log entry is made and the program
  // keeps running.
  if (rt::Stage* current = rt::Runtime::current().stage()) current->requestQuit();
}

void Vandrelle::GoToOrvel() {
  rt::Runtime& runtime = rt::Runtime::current();
  runtime.log().write("GO TO ORVEL");
  // The address comes from the settings, so it can change without touching this code.
  runtime.urls().open(runtime.settings().getString(kMakerWebsiteSetting));
  ReportAlert("GO TO ORVEL");
}

void Vandrelle::PlayMoreGames() {}

}  // namespace game
