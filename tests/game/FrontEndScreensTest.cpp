#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Animation/ClipResource.h"
#include "game/Animation/RegisterAnimationClasses.h"
#include "game/Branding/BrandingManager.h"
#include "game/Entities/PlayerData.h"
#include "game/GameTestSupport.h"
#include "game/Services/GameServices.h"
#include "game/Services/InterstitialAdService.h"
#include "game/UI/Screen.h"
#include "game/UI/Screens/FrontEndScreenClasses.h"
#include "game/UI/Screens/MainMenuScreen.h"
#include "game/UI/Screens/NarrativeScreen.h"
#include "game/UI/Screens/PreloaderScreen.h"
#include "game/UI/Screens/SplashScreen.h"
#include "game/Vandrelle.h"
#include "game/orvel/v1_0/client/OrvelClient.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/display/Button.h"
#include "runtime/display/Clip.h"
#include "runtime/display/TextLabel.h"
#include "runtime/platform/LocalStore.h"
#include "runtime/platform/Settings.h"

namespace {

using nlohmann::json;

// A library that is only told what to load: the preloader's polls make the progress.
class UnloadedLibrary : public rt::AssetLibrary {
 public:
  using rt::AssetLibrary::AssetLibrary;
  // Starts the loading and returns, so loaded() is still false afterwards and a test can watch the
  // preloader finish the work.
  void loadAll() { beginLoading(); }
};

class RecordingAds : public game::InterstitialAdService {
 public:
  void connect(const std::string& gameId) override { connected.push_back(gameId); }
  void showInterstitial(const std::shared_ptr<rt::DisplayObjectContainer>& /*container*/,
                        const std::string& /*gameId*/, const std::string& /*resolution*/,
                        std::function<void()> onDone) override {
    ++shown;
    // Reports the end of the advert at once, so a test that shows one doesn't have to wait for it.
    if (onDone) onDone();
  }
  std::vector<std::string> connected;
  int shown = 0;
};

json Look(const std::string& clip) {
  return {{"clip", clip}};
}
// Two looks make a toggle readable: when a button swaps them, the class name of its up state
// changes, and UpLookOf returns that name.
json ButtonLayer(const std::string& name, const std::string& up, const std::string& down) {
  return {{"name", name}, {"button", {{"up", Look(up)}, {"down", Look(down)}}}};
}

// Small stand-ins of the front-end assets, with the children the screens look for, and the
// controller's other screens on the plain screen class.
json FrontEndManifest() {
  json m = json::object();
  for (const char* look : {"Look_On", "Look_Off", "Look_Plain"}) m[look] = {{"frames", 1}};
  // A hundred frames, so one frame stands for one per cent of loading.
  m["Test_Loaderbar"] = {{"frames", 100}};
  m["Preloader_Screen"] = {{"frames", 1},
                           {"layers",
                            {{{"name", "loaderbar"}, {"clip", "Test_Loaderbar"}},
                             ButtonLayer("playbutton", "Look_Plain", "Look_Plain")}}};
  // Short, so a test can play the splash to its end in a few frames.
  m["Splash_Screen"] = {{"frames", 12},
                        {"layers",
                         {ButtonLayer("OrvelLink", "Look_Plain", "Look_Plain"),
                          ButtonLayer("skipbutton", "Look_Plain", "Look_Plain")}}};
  json menuLayers = json::array();
  for (const char* name : {"playbutton", "instructionsbutton", "creditsbutton", "graphicsbutton"}) {
    menuLayers.push_back(ButtonLayer(name, "Look_Plain", "Look_Plain"));
  }
  // These two are toggles and get different looks; the other buttons share a plain one, since
  // nothing is read from it.
  menuLayers.push_back(ButtonLayer("soundbutton", "Look_On", "Look_Off"));
  menuLayers.push_back(ButtonLayer("tutorialbutton", "Look_On", "Look_Off"));
  menuLayers.push_back(
      {{"name", "graphicstext"}, {"label", {{"text", ""}, {"width", 80}, {"height", 20}}}});
  m["Main_Menu_Screen"] = {{"frames", 1}, {"base", "MainMenuScreen"}, {"layers", menuLayers}};
  m["Instructions_Screen"] = {{"frames", 1},
                              {"base", "InstructionsScreen"},
                              {"layers",
                               {ButtonLayer("playbutton", "Look_Plain", "Look_Plain"),
                                ButtonLayer("backbutton", "Look_Plain", "Look_Plain")}}};
  m["Credits_Screen"] = {{"frames", 1},
                         {"base", "CreditsScreen"},
                         {"layers",
                          {ButtonLayer("backbutton", "Look_Plain", "Look_Plain"),
                           {{"name", "OrvelLink"}, {"clip", "Look_Plain"}}}}};
  // Plain screens are enough here, as the tests ask whether these are shown and not what they do.
  for (const char* name : {"Level_Continue_Screen", "Level_Play_Screen", "Shop_Screen"}) {
    m[name] = {{"frames", 1}, {"base", "Screen"}};
  }
  return m;
}

// The splash sound, long enough to outlast a skip by far.
json FrontEndSounds() {
  // Two seconds is 48 frames at 24 a second, against the three that run in the skip test.
  return {{"SplashScreenSound",
           {{"duration", 2.0}, {"voices", {{{"wave", "sine"}, {"freq", 440}, {"gain", 0.5}}}}}}};
}

class FrontEndTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::Vandrelle::ResetForNewRun();
    game::BrandingManager::Reset();
    game::OrvelClient::Reset();
    game::PreloaderScreen::isAdFinished = false;
    // Replaced as a whole first, so no service set by an earlier test is left, and then given the
    // recording adverts.
    game::GameServices::Current() = game::GameServices{};
    game::GameServices::Current().interstitialAds = &ads;
    game::RegisterAnimationClasses(env.classes);
    game::RegisterFrontEndScreenClasses(env.classes);
    // An output file stream doesn't create folders, so they have to be there before the manifests
    // are written.
    std::filesystem::create_directories(folder.path() / "screens");
    std::filesystem::create_directories(folder.path() / "sounds");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the assets are loaded.
    std::ofstream(folder.path() / "screens" / "frontend.json") << FrontEndManifest().dump(1);
    std::ofstream(folder.path() / "sounds" / "frontend.json") << FrontEndSounds().dump(1);
  }

  void TearDown() override {
    env.stage->removeChildren();
    // The controller is released before the static state it shares with its screens is reset.
    controller.reset();
    game::Vandrelle::ResetForNewRun();
    // Drops the pointer to `ads`, a member of this fixture that would otherwise dangle in the
    // static services.
    game::GameServices::Current() = game::GameServices{};
    game::BrandingManager::Reset();
    game::OrvelClient::Reset();
    game::PreloaderScreen::isAdFinished = false;
    // This runtime was built on the services of the one beneath it, so it goes before the base
    // takes its own down.
    runtime.reset();
    GameTest::TearDown();
  }

  // The controller on the stage, as the preloader leaves it; the splash is showing.
  void StartController() {
    LoadAssets();
    controller = std::make_shared<game::Vandrelle>();
    env.stage->addChild(controller);
  }

  // The test assets, with the settings the screens read.
  template <class Library = rt::AssetLibrary>
  Library& LoadAssets() {
    auto& library = env.loadAssets<Library>(folder.path());
    // A copy of the current services with only the settings replaced, so the rest of the test
    // environment stays in use.
    rt::Runtime::Services services = rt::Runtime::current().services();
    services.settings = &settings;
    runtime = std::make_unique<rt::Runtime>(services);
    return library;
  }

  static std::shared_ptr<game::Screen> Registered(const std::string& key) {
    auto found = game::Vandrelle::screens.find(key);
    // Null for a key with no screen; the callers turn that into a failed check or a false and
    // don't follow it.
    return found == game::Vandrelle::screens.end() ? nullptr : found->second;
  }
  // Being registered isn't enough: a closed screen can stay in the map, so this asks whether the
  // controller is its parent now.
  bool IsShown(const std::string& key) const {
    auto screen = Registered(key);
    return screen && controller && screen->parent() == controller.get();
  }
  // Sends the event straight to the target, with no pointer position or hit test. A failed
  // assertion leaves this helper only, and the calling test runs on.
  static void Click(const std::shared_ptr<rt::DisplayObject>& target) {
    ASSERT_NE(target, nullptr);
    rt::Event click;
    click.type = rt::EventType::Click;
    target->dispatchEvent(click);
  }
  // Looks the menu up anew on each call, because the registered menu may have been replaced since
  // the last one.
  static std::shared_ptr<rt::Button> MenuButton(const std::string& name) {
    auto menu = Registered(game::Vandrelle::MAIN_MENU_SCREEN);
    return menu ? std::dynamic_pointer_cast<rt::Button>(menu->findDescendantByName(name)) : nullptr;
  }
  static std::string UpLookOf(const std::shared_ptr<rt::Button>& button) {
    auto look = button ? std::dynamic_pointer_cast<rt::Clip>(button->upState()) : nullptr;
    return look ? look->className() : "";
  }
  // From the splash to the main menu, by its skip button.
  void SkipToMainMenu() {
    auto splash =
        std::dynamic_pointer_cast<game::SplashScreen>(Registered(game::Vandrelle::SPLASH_SCREEN));
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->developerSplash(), nullptr);
    // The click only marks the splash as done; the frame below is what brings the menu.
    Click(splash->developerSplash()->findDescendantByName("skipbutton"));
    env.runFrames(1);
    ASSERT_TRUE(IsShown(game::Vandrelle::MAIN_MENU_SCREEN));
  }

  testsupport::TestRuntime::TemporaryFolder folder;
  // Declared before `runtime`, which holds a pointer to it, so it is destroyed after it.
  rt::Settings settings{json{{"makerWebsite", "https://maker.example/"},
                             {"gameTitle", "Vandrelle"},
                             {"interstitialGameId", "5e1a0c3b9d27f846"}}};
  std::unique_ptr<rt::Runtime> runtime;
  RecordingAds ads;
  std::shared_ptr<game::Vandrelle> controller;
};

// -------------------------------------------------------------------------------------------------
// Preloader.
// -------------------------------------------------------------------------------------------------

TEST_F(FrontEndTest, PreloaderMakesTheControllerOnTheFirstTickAtWhichLoadingIsComplete) {
  int controllersMade = 0;
  // Registers a bare container under the name the preloader creates its main class by, which lets
  // the test count how often that happens without starting the game.
  env.classes.registerClass(game::PreloaderScreen::MAIN_CLASS, [&controllersMade] {
    ++controllersMade;
    auto stand = std::make_shared<rt::DisplayObjectContainer>();
    stand->setName("controller");
    return stand;
  });
  auto& library = LoadAssets<UnloadedLibrary>();
  ASSERT_FALSE(library.loaded());

  auto preloader = std::make_shared<game::PreloaderScreen>();
  env.stage->addChild(preloader);
  // The start-up sponsor allows no advert: the game may start as soon as it is loaded.
  EXPECT_EQ(game::BrandingManager::GetCurrentSponsorKey(),
            game::PreloaderScreen::SPONSOR_KEY_FENNICK);
  EXPECT_FALSE(game::BrandingManager::GetCurrentSponsorAllowAds());
  // The phase counts as over although no advert was shown; otherwise the preloader would wait for
  // one that never comes.
  EXPECT_TRUE(game::PreloaderScreen::isAdFinished);
  EXPECT_EQ(ads.shown, 0);
  ASSERT_NE(preloader->preloaderTimer(), nullptr);
  EXPECT_TRUE(preloader->preloaderTimer()->running());

  int frames = 0;
  // The preloader's own polling moves the loading on; the limit of 500 frames keeps a stalled load
  // from hanging the test.
  while (!library.loaded() && frames < 500) {
    EXPECT_EQ(preloader->getChildByName("controller"), nullptr) << "before frame " << frames;
    env.runFrames(1);
    ++frames;
  }
  ASSERT_TRUE(library.loaded());
  // The tick that finished the loading made the controller, once, in place of the loading card.
  EXPECT_NE(preloader->getChildByName("controller"), nullptr);
  EXPECT_EQ(controllersMade, 1);
  EXPECT_FALSE(preloader->preloaderTimer()->running());
  ASSERT_NE(preloader->loadScreen(), nullptr);
  EXPECT_EQ(preloader->loadScreen()->parent(), nullptr);
  EXPECT_EQ(preloader->adBox()->parent(), nullptr);
  // More frames after the start: a timer left running would make a second controller here.
  env.runFrames(5);
  EXPECT_EQ(controllersMade, 1);
  // Only the controller is left, with the loading card and the advert box both taken off.
  EXPECT_EQ(preloader->numChildren(), 1u);
}

TEST_F(FrontEndTest, PreloaderWaitsForTheAdvertPhaseBeforeStarting) {
  env.classes.registerClass(game::PreloaderScreen::MAIN_CLASS, [] {
    auto stand = std::make_shared<rt::DisplayObjectContainer>();
    stand->setName("controller");
    return stand;
  });
  LoadAssets();
  auto preloader = std::make_shared<game::PreloaderScreen>();
  env.stage->addChild(preloader);
  // Cleared after the preloader is on the stage, because joining the stage sets the flag to true
  // when the sponsor allows no advert.
  game::PreloaderScreen::isAdFinished = false;
  // Loading is already complete, so these frames show that the advert flag alone holds the start
  // back.
  env.runFrames(3);
  EXPECT_EQ(preloader->getChildByName("controller"), nullptr);
  EXPECT_TRUE(preloader->preloaderTimer()->running());
  game::PreloaderScreen::isAdFinished = true;
  // The next poll (the 1000/24 ms timer may skip one frame of the rounded clock).
  env.runFrames(2);
  EXPECT_NE(preloader->getChildByName("controller"), nullptr);
}

// MAIN_CLASS isn't registered here. The preloader still stops its timer and clears its card, so it
// doesn't try again on each poll.
TEST_F(FrontEndTest, PreloaderWithoutAControllerClassAddsNothing) {
  LoadAssets();
  auto preloader = std::make_shared<game::PreloaderScreen>();
  env.stage->addChild(preloader);
  env.runFrames(2);
  EXPECT_FALSE(preloader->preloaderTimer()->running());
  EXPECT_EQ(preloader->numChildren(), 0u);
}

TEST_F(FrontEndTest, LoadPercentageShowsItsFrameOfTheLoaderBar) {
  LoadAssets();
  auto preloader = std::make_shared<game::PreloaderScreen>();
  ASSERT_NE(preloader->loadScreen(), nullptr);
  auto bar = std::dynamic_pointer_cast<rt::Clip>(
      preloader->loadScreen()->findDescendantByName("loaderbar"));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->totalFrames(), 100);
  const auto play = preloader->loadScreen()->findDescendantByName("playbutton");
  ASSERT_NE(play, nullptr);
  EXPECT_FALSE(play->visible());

  // The fraction is cut to a whole per cent and kept within 1 and 100: 0.999 gives 99 and not 100,
  // 0.005 gives 0 and so frame 1, and values outside 0 to 1 land on the end frames.
  const struct {
    double fraction;
    int frame;
  } cases[] = {{0.5, 50},   {1.0, 100}, {0.0, 1},   {0.005, 1},
               {0.999, 99}, {0.25, 25}, {1.7, 100}, {-0.3, 1}};
  for (const auto& c : cases) {
    preloader->SetLoadPercentage(c.fraction);
    EXPECT_EQ(bar->currentFrame(), c.frame) << c.fraction;
    // The bar must stand still, or it would run on by itself between two updates.
    EXPECT_FALSE(bar->isPlaying()) << c.fraction;
  }
}

// -------------------------------------------------------------------------------------------------
// Splash screen.
// -------------------------------------------------------------------------------------------------

TEST_F(FrontEndTest, SkippingTheSplashShowsTheMainMenuOnTheNextFrameWithTheSoundPlayingOn) {
  StartController();
  auto splash =
      std::dynamic_pointer_cast<game::SplashScreen>(Registered(game::Vandrelle::SPLASH_SCREEN));
  ASSERT_NE(splash, nullptr);
  ASSERT_TRUE(IsShown(game::Vandrelle::SPLASH_SCREEN));
  ASSERT_NE(splash->developerSplash(), nullptr);
  EXPECT_TRUE(splash->developerSplash()->isPlaying());
  ASSERT_EQ(Playing("SplashScreenSound").size(), 1u);

  // Far from the 12th and last frame, so it is the click that ends the splash and not its clip.
  env.runFrames(2);
  Click(splash->developerSplash()->findDescendantByName("skipbutton"));
  // Done at once, while the change of screen waits for a frame; the checks on both sides of the
  // next frame keep these two steps apart.
  EXPECT_TRUE(splash->isDone());
  EXPECT_FALSE(splash->developerSplash()->isPlaying());
  // Nothing moves until the next frame event.
  EXPECT_FALSE(IsShown(game::Vandrelle::MAIN_MENU_SCREEN));
  EXPECT_TRUE(IsShown(game::Vandrelle::SPLASH_SCREEN));

  env.runFrames(1);
  EXPECT_TRUE(IsShown(game::Vandrelle::MAIN_MENU_SCREEN));
  EXPECT_FALSE(IsShown(game::Vandrelle::SPLASH_SCREEN));
  EXPECT_EQ(splash->numChildren(), 0u) << "the backdrop is gone";
  EXPECT_EQ(Playing("SplashScreenSound").size(), 1u) << "a single play runs to its end";
}

TEST_F(FrontEndTest, TheSplashThatPlaysToItsEndLeadsToTheMainMenu) {
  StartController();
  auto splash =
      std::dynamic_pointer_cast<game::SplashScreen>(Registered(game::Vandrelle::SPLASH_SCREEN));
  ASSERT_NE(splash, nullptr);
  ASSERT_NE(splash->developerSplash(), nullptr);
  const int frames = splash->developerSplash()->totalFrames();
  // From frame 1 of 12, ten steps lead to frame 11, the eleventh reaches the last frame and marks
  // the splash done, and the twelfth brings the menu.
  env.runFrames(frames - 2);
  EXPECT_FALSE(splash->isDone());
  EXPECT_FALSE(IsShown(game::Vandrelle::MAIN_MENU_SCREEN));
  env.runFrames(1);  // reaches the last frame
  EXPECT_TRUE(splash->isDone());
  EXPECT_FALSE(IsShown(game::Vandrelle::MAIN_MENU_SCREEN));
  env.runFrames(1);
  EXPECT_TRUE(IsShown(game::Vandrelle::MAIN_MENU_SCREEN));
}

TEST_F(FrontEndTest, TheMakersLinkOnTheSplashOpensTheMakersSite) {
  StartController();
  auto splash =
      std::dynamic_pointer_cast<game::SplashScreen>(Registered(game::Vandrelle::SPLASH_SCREEN));
  ASSERT_NE(splash, nullptr);
  ASSERT_NE(splash->developerSplash(), nullptr);
  // Compared by difference, so an address opened earlier in the start-up wouldn't matter.
  const auto opened = env.urls.opened().size();
  Click(splash->developerSplash()->findDescendantByName("OrvelLink"));
  EXPECT_EQ(env.urls.opened().size(), opened + 1);
  // Following the link leaves the splash running; it isn't another way to skip.
  EXPECT_FALSE(splash->isDone());
}

// -------------------------------------------------------------------------------------------------
// Main menu.
// -------------------------------------------------------------------------------------------------

TEST_F(FrontEndTest, PlayOpensTheContinueScreenForARecordUnderWayElseStartsANewGame) {
  const struct {
    uint32_t day;
    bool atShop;
    bool continues;
  } cases[] = {{3, false, true}, {0, true, true}, {0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "day " << c.day << (c.atShop ? " at the shop" : ""));
    env.stage->removeChildren();
    // The old controller goes before the static state is reset and a new one is made, so each case
    // starts from its own splash. The assets are loaded once and kept.
    controller.reset();
    game::Vandrelle::ResetForNewRun();
    if (!env.assets) LoadAssets();
    controller = std::make_shared<game::Vandrelle>();
    env.stage->addChild(controller);
    SkipToMainMenu();
    ASSERT_NE(game::Vandrelle::playerData, nullptr);
    // Changed after the menu is up and before the click, which shows that the button reads the
    // record when pressed.
    game::Vandrelle::playerData->currentLevelIndex = c.day;
    game::Vandrelle::playerData->atShop = c.atShop;
    // Marks this record. In the last case the day is 0 before and after, so only the lost 999
    // tells a fresh record from the old one.
    game::Vandrelle::playerData->currentCoinBank = 999;

    Click(MenuButton("playbutton"));
    EXPECT_EQ(IsShown(game::Vandrelle::CONTINUE_SCREEN), c.continues);
    EXPECT_EQ(IsShown(game::Vandrelle::LEVEL_PLAY_SCREEN), !c.continues);
    EXPECT_FALSE(IsShown(game::Vandrelle::MAIN_MENU_SCREEN));
    if (c.continues) {
      EXPECT_EQ(game::Vandrelle::playerData->currentLevelIndex, c.day);
      EXPECT_EQ(game::Vandrelle::playerData->currentCoinBank, 999u);
    } else {
      // A fresh record, on day 1.
      EXPECT_EQ(game::Vandrelle::playerData->currentLevelIndex, 0u);
      EXPECT_NE(game::Vandrelle::playerData->currentCoinBank, 999u);
    }
  }
}

TEST_F(FrontEndTest, TheTutorialButtonFlipsTheStoredFlagAndTheNextMenuShowsIt) {
  StartController();
  SkipToMainMenu();
  ASSERT_FALSE(game::Vandrelle::GetHasFinishedTutorial());
  // The button reads as on while the tutorial has yet to be finished, so a flag of false goes with
  // Look_On.
  EXPECT_EQ(UpLookOf(MenuButton("tutorialbutton")), "Look_On");

  for (const bool finished : {true, false}) {
    Click(MenuButton("tutorialbutton"));
    EXPECT_EQ(game::Vandrelle::GetHasFinishedTutorial(), finished);
    // Opens the store anew from its folder, so the value comes from what was saved and not from
    // the controller's memory.
    const auto stored =
        rt::LocalStore(env.storeFolder.path(), "hasFinishedTutorial").get("hasFinishedTutorial");
    ASSERT_TRUE(stored && stored->is_boolean());
    EXPECT_EQ(stored->get<bool>(), finished);
    const char* expected = finished ? "Look_Off" : "Look_On";
    EXPECT_EQ(UpLookOf(MenuButton("tutorialbutton")), expected) << "this menu";

    // Shows the menu again, to check that it takes its look from the stored flag and not from the
    // last click.
    game::Vandrelle::ShowMainMenuScreen();
    ASSERT_TRUE(IsShown(game::Vandrelle::MAIN_MENU_SCREEN));
    EXPECT_EQ(UpLookOf(MenuButton("tutorialbutton")), expected) << "the next menu";
    // The neighbouring toggle keeps its look, so the flag has reached the right button.
    EXPECT_EQ(UpLookOf(MenuButton("soundbutton")), "Look_On");
  }
}

TEST_F(FrontEndTest, TheSoundButtonSilencesTheGameAndShowsItOnEveryMenu) {
  StartController();
  SkipToMainMenu();
  Click(MenuButton("soundbutton"));
  EXPECT_EQ(game::Vandrelle::GetSoundState(), "Off");
  EXPECT_EQ(UpLookOf(MenuButton("soundbutton")), "Look_Off");
  // Showing the menu again must keep the silenced look, though Look_Off is the down state in the
  // button's asset.
  game::Vandrelle::ShowMainMenuScreen();
  EXPECT_EQ(UpLookOf(MenuButton("soundbutton")), "Look_Off");
  Click(MenuButton("soundbutton"));
  EXPECT_EQ(game::Vandrelle::GetSoundState(), "On");
  EXPECT_EQ(UpLookOf(MenuButton("soundbutton")), "Look_On");
}

TEST_F(FrontEndTest, TheGraphicsButtonShowsTheQualityItChose) {
  StartController();
  SkipToMainMenu();
  auto menu = Registered(game::Vandrelle::MAIN_MENU_SCREEN);
  auto text = std::dynamic_pointer_cast<rt::TextLabel>(menu->findDescendantByName("graphicstext"));
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(text->mouseEnabled());
  // The label is compared with the stage's own quality, before and after the click, so the text
  // can't change while the stage stays as it was.
  EXPECT_EQ(text->text(), rt::StageQualityName(env.stage->quality()));
  const std::string before = text->text();
  Click(MenuButton("graphicsbutton"));
  EXPECT_NE(text->text(), before);
  EXPECT_EQ(text->text(), rt::StageQualityName(env.stage->quality()));
}

TEST_F(FrontEndTest, CreditsAndInstructionsOpenOverTheMenuAndCloseBackToIt) {
  StartController();
  SkipToMainMenu();
  const struct {
    const char* button;
    const char* key;
  } cases[] = {{"creditsbutton", game::Vandrelle::CREDITS_SCREEN},
               {"instructionsbutton", game::Vandrelle::INSTRUCTIONS_SCREEN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const auto screen = Registered(c.key);
    ASSERT_NE(screen, nullptr);
    // Visited twice, because the same screen object is used again and has to open and close as
    // well the second time.
    for (int visit = 0; visit < 2; ++visit) {
      Click(MenuButton(c.button));
      ASSERT_TRUE(IsShown(c.key));
      EXPECT_TRUE(IsShown(game::Vandrelle::MAIN_MENU_SCREEN)) << "the menu stays under it";
      EXPECT_EQ(Registered(c.key), screen) << "made once";
      Click(screen->findDescendantByName("backbutton"));
      EXPECT_FALSE(IsShown(c.key));
      EXPECT_TRUE(IsShown(game::Vandrelle::MAIN_MENU_SCREEN));
    }
  }
}

TEST_F(FrontEndTest, PlayOnTheInstructionsStartsTheCurrentDayAtOnce) {
  StartController();
  SkipToMainMenu();
  Click(MenuButton("instructionsbutton"));
  ASSERT_TRUE(IsShown(game::Vandrelle::INSTRUCTIONS_SCREEN));
  // With day 2 the main menu's play button would lead to the continue screen; from the
  // instructions the day starts without that question and keeps its number.
  game::Vandrelle::playerData->currentLevelIndex = 2;
  Click(Registered(game::Vandrelle::INSTRUCTIONS_SCREEN)->findDescendantByName("playbutton"));
  EXPECT_FALSE(IsShown(game::Vandrelle::INSTRUCTIONS_SCREEN));
  EXPECT_TRUE(IsShown(game::Vandrelle::LEVEL_PLAY_SCREEN));
  EXPECT_FALSE(IsShown(game::Vandrelle::CONTINUE_SCREEN));
  EXPECT_EQ(game::Vandrelle::playerData->currentLevelIndex, 2u);
}

// -------------------------------------------------------------------------------------------------
// Narratives.
// -------------------------------------------------------------------------------------------------

TEST_F(FrontEndTest, ANarrativePlaysOnceOnTopRemovesItselfAndPlaysAgainFromTheStart) {
  auto table = std::make_shared<rt::DisplayObjectContainer>();
  // A child already on the table, so index 1 shows that the narrative was put above it.
  table->addChild(std::make_shared<rt::DisplayObjectContainer>());
  env.stage->addChild(table);
  auto narrative = std::make_shared<game::NarrativeScreen>(gametest::Frames(5, "Test_Narrative"));

  // The second showing depends on the first having rewound the clip: left on frame 5, it would
  // have nothing to play.
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    narrative->ShowScreen(*table);
    ASSERT_EQ(narrative->parent(), table.get());
    EXPECT_EQ(table->getChildIndex(narrative.get()), 1) << "topmost";
    EXPECT_EQ(narrative->currentFrame(), 1);
    EXPECT_TRUE(narrative->isPlaying());
    // Three steps from frame 1 lead to 4 of 5; one more reaches the last frame, where the
    // narrative leaves its parent and goes back to frame 1 in the same step.
    env.runFrames(3);
    EXPECT_EQ(narrative->currentFrame(), 4);
    EXPECT_EQ(narrative->parent(), table.get());
    env.runFrames(1);  // the last frame
    EXPECT_EQ(narrative->parent(), nullptr);
    EXPECT_EQ(narrative->currentFrame(), 1);
    EXPECT_FALSE(narrative->isPlaying());
  }
}

// -------------------------------------------------------------------------------------------------
// The shipped screens carry what the code reaches for.
// -------------------------------------------------------------------------------------------------

TEST(FrontEndAssets, TheShippedScreensHaveTheirNamedChildren) {
  testsupport::TestRuntime env;
  // The sounds are static state, so they are forgotten here and again at the end, to keep this
  // test and its neighbours apart.
  game::SoundManager::ForgetAllSounds();
  game::RegisterAnimationClasses(env.classes);
  game::RegisterFrontEndScreenClasses(env.classes);
  env.loadAssets(VANDRELLE_TEST_ASSETS_DIR);
  const auto& assets = *env.assets;

  auto loading = assets.createAs<game::ClipResource>("Preloader_Screen");
  ASSERT_NE(loading, nullptr);
  auto bar = std::dynamic_pointer_cast<rt::Clip>(loading->findDescendantByName("loaderbar"));
  ASSERT_NE(bar, nullptr);
  // SetLoadPercentage uses per cent as the frame number, so a bar of another length would show the
  // wrong progress.
  EXPECT_EQ(bar->totalFrames(), 100);
  EXPECT_NE(std::dynamic_pointer_cast<rt::Button>(loading->findDescendantByName("playbutton")),
            nullptr);

  auto splash = assets.createAs<game::ClipResource>("Splash_Screen");
  ASSERT_NE(splash, nullptr);
  // 48 to 72 frames is two to three seconds at 24 frames a second.
  EXPECT_GE(splash->totalFrames(), 48);
  EXPECT_LE(splash->totalFrames(), 72);
  EXPECT_NE(std::dynamic_pointer_cast<rt::Button>(splash->findDescendantByName("skipbutton")),
            nullptr);
  EXPECT_NE(splash->findDescendantByName("OrvelLink"), nullptr);

  auto menu = assets.createAs<game::MainMenuScreen>("Main_Menu_Screen");
  ASSERT_NE(menu, nullptr);
  for (const char* name : {"playbutton", "instructionsbutton", "creditsbutton", "soundbutton",
                           "graphicsbutton", "tutorialbutton"}) {
    auto button = std::dynamic_pointer_cast<rt::Button>(menu->findDescendantByName(name));
    ASSERT_NE(button, nullptr) << name;
    // The two states must be separate objects: the sound and tutorial buttons show their setting
    // by which look is up.
    EXPECT_NE(button->upState(), button->downState()) << name;
  }
  EXPECT_NE(std::dynamic_pointer_cast<rt::TextLabel>(menu->findDescendantByName("graphicstext")),
            nullptr);

  auto instructions = assets.createAs<game::Screen>("Instructions_Screen");
  ASSERT_NE(instructions, nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<rt::Button>(instructions->findDescendantByName("playbutton")),
            nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<rt::Button>(instructions->findDescendantByName("backbutton")),
            nullptr);

  auto credits = assets.createAs<game::Screen>("Credits_Screen");
  ASSERT_NE(credits, nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<rt::Button>(credits->findDescendantByName("backbutton")),
            nullptr);
  // A clip in the credits, whereas the splash test above asks just for a child of this name.
  EXPECT_NE(std::dynamic_pointer_cast<rt::Clip>(credits->findDescendantByName("OrvelLink")),
            nullptr);
  env.stage->removeChildren();
  game::SoundManager::ForgetAllSounds();
}

}  // namespace
