#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Connection.h"
#include "runtime/display/DisplayObjectContainer.h"

namespace rt {
class ClassRegistry;
class Stage;
}  // namespace rt

namespace game {

class FPSCounter;
class LevelData;
class PlayerData;
class Screen;
class NarrativeScreen;

// The game controller and the root of the game's display: one instance, made by the preloader
// once the game is loaded, into which every screen is shown. Everything else reaches it through
// its statics: the progress record, the days, the screen registry, the narratives, the keys, and
// the operations that move the player from screen to screen and through the campaign.
class Vandrelle : public rt::DisplayObjectContainer {
 public:
  Vandrelle();
  ~Vandrelle() override;

  // ---------------------------------------------------------------------------------------------
  // Screen keys (they also name the sponsor places).
  // ---------------------------------------------------------------------------------------------
  static constexpr const char* SPLASH_SCREEN = "splashscreen";
  static constexpr const char* MAIN_MENU_SCREEN = "mainmenuscreen";
  static constexpr const char* CONTINUE_SCREEN = "continuescreen";
  static constexpr const char* CREDITS_SCREEN = "creditsscreen";
  static constexpr const char* INSTRUCTIONS_SCREEN = "instructionsscreen";
  static constexpr const char* LEVEL_PLAY_SCREEN = "levelplayscreen";
  static constexpr const char* LEVEL_PAUSE_SCREEN = "levelpausescreen";
  static constexpr const char* LEVEL_OVER_LOSE_SCREEN = "leveloverlosescreen";
  static constexpr const char* LEVEL_OVER_WIN_SCREEN = "leveloverwinscreen";
  static constexpr const char* SHOP_SCREEN = "shopscreen";
  static constexpr const char* GAME_COMPLETE_SCREEN = "gamecompletescreen";
  static constexpr const char* SCORE_SUBMIT_SCREEN = "scoresubmitscreen";
  static constexpr const char* NARRATIVE_SCREEN_1 = "narrativescreen1";
  static constexpr const char* NARRATIVE_SCREEN_2 = "narrativescreen2";
  static constexpr const char* NARRATIVE_SCREEN_3 = "narrativescreen3";
  static constexpr const char* NARRATIVE_SCREEN_4 = "narrativescreen4";
  static constexpr const char* NARRATIVE_SCREEN_5 = "narrativescreen5";
  static constexpr const char* NARRATIVE_SCREEN_6 = "narrativescreen6";
  static constexpr const char* NARRATIVE_SCREEN_7 = "narrativescreen7";
  static constexpr const char* NARRATIVE_SCREEN_8 = "narrativescreen8";
  static constexpr const char* NARRATIVE_SCREEN_9 = "narrativescreen9";
  static constexpr const char* NARRATIVE_SCREEN_10 = "narrativescreen10";
  static constexpr const char* NARRATIVE_SCREEN_11 = "narrativescreen11";
  static constexpr const char* NARRATIVE_SCREEN_12 = "narrativescreen12";

  // ---------------------------------------------------------------------------------------------
  // Statics reached from everywhere.
  // ---------------------------------------------------------------------------------------------
  static std::unique_ptr<PlayerData> playerData;
  static std::vector<std::shared_ptr<NarrativeScreen>> narratives;  // index 0 holds nothing
  static Vandrelle* instance;
  static std::map<std::string, std::shared_ptr<Screen>> screens;
  static std::vector<std::shared_ptr<LevelData>> levelsData;
  static bool hasFinishedTutorial;
  // Made on first use (it reads the runtime's clock), kept for the whole run.
  [[nodiscard]] static const std::shared_ptr<FPSCounter>& fpsCounter();

  // Screens.
  static void ShowSplashScreen();
  static void ShowMainMenuScreen();
  static void ShowContinueScreen();
  static void ShowCreditScreen();
  static void ShowInstructionsScreen();
  static void ShowLevelPlayScreen();
  static void ShowLevelPauseScreen();
  static void HideLevelPauseScreen();
  static void ShowLevelOverWinScreen();
  static void ShowLevelOverLoseScreen();
  static void ShowShopScreen();
  static void ShowGameCompleteScreen();
  static void HideAllChildScreens();
  static void ShowNarrativeScreen(uint32_t index = 1);

  // Campaign.
  static void GenerateNewPlayerData();
  // The record a new game starts from (a turtle, one normal stick, 15 coins), not saved.
  [[nodiscard]] static std::unique_ptr<PlayerData> NewGameRecord();
  static void SavePlayerData();
  static void LoadPlayerData();
  static void ClearSavedPlayerData();
  [[nodiscard]] static LevelData* GetCurrentLevelData();
  static void PlayCurrentLevel();
  static void PlayCurrentShop();
  static void PlayNextLevel();

  // Settings.
  static void SetHasFinishedTutorial(bool value = true);
  [[nodiscard]] static bool GetHasFinishedTutorial();
  static std::string ToggleSound();
  [[nodiscard]] static std::string GetSoundState();
  static std::string ToggleQuality(rt::Stage& stage);
  // Ends the program, as closing its window does (every save is already on disk).
  static void QuitGame();

  // Online and links.
  static void SubmitScore(double score, std::function<void()> onClose = {});
  void ShowScores();
  static void GoToOrvel();
  static void PlayMoreGames();
  // The leaderboard's board identifier: sixteen lower-case hexadecimal digits from the setting.
  [[nodiscard]] static std::string BoardIdentifier();

  void onAddedToStage(rt::Event& event);

  // Registers the controller as the plain class "Vandrelle", which the preloader makes by name.
  static void RegisterControllerClass(rt::ClassRegistry& registry);
  // Forgets every static (record, days, registry, narratives, frame-rate counter, instance) so that
  // a fresh controller starts from nothing; the destruction of the instance does it too.
  static void ResetForNewRun();

  // ---------------------------------------------------------------------------------------------
  // Sound keys. Code always names a sound by its constant; the texts are the registry's keys and
  // must stay exactly as they are ("stickystikhumhigh", and the dim mak hums whose texts read the
  // reverse of their constants, included).
  // ---------------------------------------------------------------------------------------------

  // Screens and music.
  static constexpr const char* SOUND_SPLASH_SCREEN = "splashscreensound";
  static constexpr const char* SOUND_LEVEL_MUSIC = "levelmusic";
  static constexpr const char* SOUND_SHOP_MUSIC = "shopmusic";
  static constexpr const char* SOUND_MAIN_MENU_MUSIC = "mainmenumusic";

  // Bugs.
  static constexpr const char* SOUND_BUG_LADYBUG_BUZZ = "ladybugbuzz";
  static constexpr const char* SOUND_BUG_BEE_BUZZ = "beebuzz";
  static constexpr const char* SOUND_BUG_FLY_BUZZ = "flybuzz";
  static constexpr const char* SOUND_BUG_FIREFLY_BUZZ = "fireflybuzz";
  static constexpr const char* SOUND_BUG_COCKROACH_BUZZ = "cockroachbuzz";
  static constexpr const char* SOUND_BUG_DRAGONFLY_BUZZ = "dragonflybuzz";
  static constexpr const char* SOUND_BUG_DRAGONFLY_MOVE = "dragonflymove";
  static constexpr const char* SOUND_BUG_GOLDENCRICKET_BUZZ = "goldencricketbuzz";
  static constexpr const char* SOUND_BUG_GOLDENCRICKET_MOVE = "goldencricketmove";
  static constexpr const char* SOUND_BUG_BOUNCE = "bugbounce";
  static constexpr const char* SOUND_BUG_BOSS_DEATH = "bossdeath";

  // Cookies and the table.
  static constexpr const char* SOUND_COOKIE_BOUNCE = "cookiebounce";
  static constexpr const char* SOUND_COOKIE_BREAK = "cookiebreak";
  static constexpr const char* SOUND_COOKIE_COINS = "cookiecoins";
  static constexpr const char* SOUND_TABLE_STRIKE = "tablestrike";

  // Pets. The frog's idle key is never registered, so the idle frog is silent.
  static constexpr const char* SOUND_PET_TURTLE_MOVE = "turtlemove";
  static constexpr const char* SOUND_PET_TURTLE_EAT = "turtleeat";
  static constexpr const char* SOUND_PET_MANTIS_MOVE = "mantismove";
  static constexpr const char* SOUND_PET_MANTIS_EAT = "mantiseat";
  static constexpr const char* SOUND_PET_FROG_MOVE = "frogmove";
  static constexpr const char* SOUND_PET_FROG_IDLE = "frogidle";
  static constexpr const char* SOUND_PET_FROG_EAT = "frogeat";
  static constexpr const char* SOUND_PET_FISH_EAT = "fisheat";
  static constexpr const char* SOUND_PET_POOP = "petpoop";
  static constexpr const char* SOUND_PET_DEATH = "petdeath";
  static constexpr const char* SOUND_PET_FATIGUED = "petfatigued";
  static constexpr const char* SOUND_PET_UPGRADE = "petupgrade";

  // Chopsticks.
  static constexpr const char* SOUND_STICK_HOVER = "stickhover";
  static constexpr const char* SOUND_STICK_SELECT = "stickselect";
  static constexpr const char* SOUND_STICK_NORMAL_HIT = "normalstickhit";
  static constexpr const char* SOUND_STICK_NORMAL_MISS = "normalstickmiss";
  static constexpr const char* SOUND_STICK_BOOMSTICK_HUM_LOW = "boomstickhumlow";
  static constexpr const char* SOUND_STICK_BOOMSTICK_HUM_HIGH = "boomstickhumhigh";
  static constexpr const char* SOUND_STICK_BOOMSTICK_HIT = "boomstickhit";
  static constexpr const char* SOUND_STICK_SHOCKSTICK_HUM_LOW = "shockstickhumlow";
  static constexpr const char* SOUND_STICK_SHOCKSTICK_HUM_HIGH = "shockstickhumhigh";
  static constexpr const char* SOUND_STICK_SHOCKSTICK_HIT = "shockstickhit";
  static constexpr const char* SOUND_STICK_STICKYSTICK_HUM_LOW = "stickystickhumlow";
  static constexpr const char* SOUND_STICK_STICKYSTICK_HUM_HIGH = "stickystikhumhigh";
  static constexpr const char* SOUND_STICK_STICKYSTICK_HIT = "stickystickhit";
  static constexpr const char* SOUND_STICK_DIMMAKSTICK_HUM_LOW = "dimmakhumhigh";
  static constexpr const char* SOUND_STICK_DIMMAKSTICK_HUM_HIGH = "dimmakhumlow";
  static constexpr const char* SOUND_STICK_DIMMAKSTICK_HIT = "dimmakhit";

  // Shop.
  static constexpr const char* SOUND_SHOP_BUY_PET = "shopbuypet";
  static constexpr const char* SOUND_SHOP_BUY_STICKS = "shopbuysticks";
  static constexpr const char* SOUND_SHOP_BUZZ = "shopbuzz";
  static constexpr const char* SOUND_SHOP_ENTER = "shopenter";
  static constexpr const char* SOUND_SHOP_LEAVE = "shopleave";

  // Days and waves.
  static constexpr const char* SOUND_LEVEL_START = "levelstart";
  static constexpr const char* SOUND_LEVEL_BUG_WAVE = "newbugwave";
  static constexpr const char* SOUND_LEVEL_BOSS_WAVE = "newbosswave";
  static constexpr const char* SOUND_LEVEL_END = "levelend";

 private:
  // The sponsors' packages and materials, through the sponsor registry.
  static void RegisterSponsors();
  // A new screen of `assetClass` stored under `key` (or the key emptied when there is none).
  static std::shared_ptr<Screen> RecreateScreen(const std::string& key,
                                                const std::string& assetClass);
  // Tells the proof keeper, if any, that a day or the shop begins from the record.
  static void BeginStretch();
  // Tells the proof keeper, if any, that the campaign ended with the record.
  static void EndCampaign();
  // Hides every screen (when asked), then recreates the screen of `key` and shows it.
  static std::shared_ptr<Screen> ShowNewScreen(const std::string& key, bool hideAllFirst);
  // The registry's screen under `key`, or null.
  static std::shared_ptr<Screen> RegisteredScreen(const std::string& key);

  rt::Connection addedConnection_;
  rt::Connection soundKeyConnection_;
};

}  // namespace game
