/*
 * Exercises the static sponsor registry: an address is matched against registered patterns to
 * choose a sponsor key, and that key then decides whether adverts are allowed and which display
 * object a screen receives. Tests register keys first, add materials to them next, and choose the
 * sponsor last, before asking for materials. Some use bare containers to isolate one rule, while
 * others run the game's own registrations over the real assets and follow clicks to an opened
 * address or to the maker action. The registry is shared static state, which the base fixture
 * resets around each test.
 */
#include "game/Branding/BrandingManager.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BrandingTestSupport.h"
#include "game/Animation/ClipResource.h"
#include "game/Animation/RegisterAnimationClasses.h"
#include "game/Vandrelle.h"
#include "runtime/display/Clip.h"
#include "runtime/display/DisplayObjectContainer.h"

namespace {

using game::BrandingManager;
using game::Vandrelle;

constexpr const char* kMakerDomain = "orvelgames.example";
constexpr const char* kSponsorSite = "https://www.fennick.example/";

const nlohmann::json& GameSettings() {
  static const nlohmann::json settings = {{"makerDomain", kMakerDomain},
                                          {"sponsorWebsite", kSponsorSite}};
  return settings;
}

// Offers two ways to fill the registry: keys alone for tests of address matching, and the full
// registration for tests that need real clips, positions and click handlers.
class BrandingManagerTest : public gametest::BrandingTest {
 protected:
  // The two sponsors as the controller registers them, without materials.
  static void AddGameSponsorKeys(const std::string& domain) {
    // Both patterns match a maker address, since the second one accepts anything. The tests expect
    // such an address to give "sample", so the narrow pattern is registered ahead of the
    // catch-all.
    BrandingManager::AddSponsorKey("sample", BrandingManager::MakerSitePattern(domain), true);
    BrandingManager::AddSponsorKey("fennick", ".*", true);
    BrandingManager::SetDefaultSponsorKey("fennick");
  }

  // The controller's registrations over the real assets.
  void RegisterWithAssets() {
    // The order matters: the animation classes are registered before the assets are loaded, and
    // UseSettings comes after loadAssets as the base fixture demands. The sponsors are registered
    // last, with the maker domain and the sponsor site already in the settings.
    game::RegisterAnimationClasses(env.classes);
    env.loadAssets(VANDRELLE_TEST_ASSETS_DIR);
    UseSettings(GameSettings());
    makerVisits = 0;
    BrandingManager::RegisterGameSponsors();
    // Counting here takes the place of the default action, which opens the maker's website. A
    // maker click therefore shows up in makerVisits, and a sponsor click in the list of opened
    // addresses.
    BrandingManager::SetGoToMakerAction([this] { ++makerVisits; });
  }

  // A null object also gives "(not a clip)", because the cast of a null pointer is null. A wrong
  // material then fails as a readable text mismatch.
  static std::string ClassOf(const std::shared_ptr<rt::DisplayObject>& object) {
    auto clip = std::dynamic_pointer_cast<rt::Clip>(object);
    return clip ? clip->className() : std::string("(not a clip)");
  }

  // Raised by the action set in RegisterWithAssets, and left at 0 in tests that don't call it.
  int makerVisits = 0;
};

struct AddressCase {
  const char* address;
  const char* sponsor;
};

TEST_F(BrandingManagerTest, ChoosesTheSponsorFromTheAddressStart) {
  AddGameSponsorKeys(kMakerDomain);
  const AddressCase cases[] = {
      {"", "fennick"},
      {"HTTPS://WWW.ORVELGAMES.EXAMPLE/games/vandrelle", "sample"},
      {"http://orvelgames.example", "sample"},
      {"https://www.OrvelGames.Example/", "sample"},
      {"see HTTPS://WWW.ORVELGAMES.EXAMPLE/", "fennick"},
      {"https://portal.example/?from=https://orvelgames.example", "fennick"},
      {"ftp://orvelgames.example/", "fennick"},
      {"https://orvelgamesXexample/", "fennick"},  // the dot is a dot
      {"https://wwwXorvelgames.example/", "fennick"},
      {"https://www.fennick.example/", "fennick"},
  };
  for (const AddressCase& c : cases) {
    BrandingManager::SetCurrentSponsor(c.address);
    EXPECT_EQ(BrandingManager::GetCurrentSponsorKey(), c.sponsor) << "address: " << c.address;
  }
}

TEST_F(BrandingManagerTest, DomainSettingIsMatchedLiterally) {
  struct Case {
    const char* domain;
    const char* address;
    bool matches;
  };
  // These domains hold characters with a meaning in regular expressions. Unescaped, "a+b.example"
  // would match "aab.example" and "x.*" would match "xyz.example", so the rows pair a literal
  // match with a near miss that an unescaped pattern would accept.
  const Case cases[] = {
      {"a+b.example", "http://a+b.example/", true},
      {"a+b.example", "http://aab.example/", false},
      {"x.*", "https://x.*", true},
      {"x.*", "https://xyz.example/", false},
      {"(a|b)", "https://(a|b)", true},
      {"(a|b)", "https://a", false},
      {"^$[]{}?\\", "http://^$[]{}?\\", true},
      {"my-site.example", "http://www.MY-SITE.example", true},
  };
  for (const Case& c : cases) {
    // Without the reset, the pattern of an earlier row would stay registered and could match the
    // address of a later one.
    BrandingManager::Reset();
    BrandingManager::AddSponsorKey("sample", BrandingManager::MakerSitePattern(c.domain), true);
    // No package is registered under "none". The default key is handed back as it was given, which
    // makes it a plain marker for "no pattern matched".
    BrandingManager::SetDefaultSponsorKey("none");
    BrandingManager::SetCurrentSponsor(c.address);
    EXPECT_EQ(BrandingManager::GetCurrentSponsorKey(), c.matches ? "sample" : "none")
        << c.domain << " / " << c.address;
  }
}

TEST_F(BrandingManagerTest, MakerPatternReadsTheDomainSetting) {
  UseSettings({{"makerDomain", "maker.test"}});
  // With no argument the pattern is built from the makerDomain setting, so UseSettings has to come
  // before this call.
  BrandingManager::AddSponsorKey("sample", BrandingManager::MakerSitePattern(), false);
  BrandingManager::SetDefaultSponsorKey("fallback");
  BrandingManager::SetCurrentSponsor("https://www.maker.test/");
  EXPECT_EQ(BrandingManager::GetCurrentSponsorKey(), "sample");
  BrandingManager::SetCurrentSponsor("https://www.orvelgames.example/");
  EXPECT_EQ(BrandingManager::GetCurrentSponsorKey(), "fallback");
}

TEST_F(BrandingManagerTest, PreloaderRegistrationChoosesFennickWithoutAds) {
  BrandingManager::AddSponsorKey("fennick", ".*", false);
  // The default differs from the registered key on purpose. If ".*" failed to match, even for the
  // empty address, the result would be "sample" and the test would fail.
  BrandingManager::SetDefaultSponsorKey("sample");
  for (const char* address : {"", "https://www.orvelgames.example/", "file:///home/me/game"}) {
    BrandingManager::SetCurrentSponsor(address);
    EXPECT_EQ(BrandingManager::GetCurrentSponsorKey(), "fennick") << address;
    EXPECT_FALSE(BrandingManager::GetCurrentSponsorAllowAds());
  }
}

TEST_F(BrandingManagerTest, CurrentKeyWithoutPackageGivesNoMaterialAndNoAds) {
  // This pattern can't match the empty address used below, so the choice falls to the default key,
  // which has no package. The material registered here under "sample" must not be handed out in
  // its place.
  BrandingManager::AddSponsorKey("sample", "https://never", true);
  BrandingManager::AddSponsorMaterials("sample", "mainmenuscreen",
                                       std::make_shared<rt::DisplayObjectContainer>());
  BrandingManager::SetDefaultSponsorKey("ghost");
  BrandingManager::SetCurrentSponsor("");
  EXPECT_EQ(BrandingManager::GetCurrentSponsorKey(), "ghost");
  EXPECT_FALSE(BrandingManager::GetCurrentSponsorAllowAds());
  rt::DisplayObjectContainer screen;
  EXPECT_EQ(BrandingManager::GetCurrentSponsorMaterial(&screen, "mainmenuscreen"), nullptr);
  // A failed lookup must also leave the container untouched.
  EXPECT_EQ(screen.numChildren(), 0U);
}

TEST_F(BrandingManagerTest, MaterialGoesOnTopOfTheContainerAndMovesBetweenScreens) {
  BrandingManager::AddSponsorKey("fennick", ".*", true);
  auto logo = std::make_shared<rt::DisplayObjectContainer>();
  // One object is registered for two screens, which is how the game shares its level-over logo. A
  // display object has a single parent, so showing it on one screen takes it off the other.
  BrandingManager::AddSponsorMaterials("fennick", "leveloverwinscreen", logo, 26, 400);
  BrandingManager::AddSponsorMaterials("fennick", "leveloverlosescreen", logo, 26, 400);
  BrandingManager::SetCurrentSponsor("");

  rt::DisplayObjectContainer won;
  // Two children go in first, so that finding the logo at index 2 proves it was added on top and
  // not at the bottom.
  won.addChild(std::make_shared<rt::DisplayObjectContainer>());
  won.addChild(std::make_shared<rt::DisplayObjectContainer>());
  EXPECT_EQ(BrandingManager::GetCurrentSponsorMaterial(&won, "leveloverwinscreen"), logo);
  ASSERT_EQ(won.numChildren(), 3U);
  EXPECT_EQ(won.getChildAt(2), logo);
  EXPECT_DOUBLE_EQ(logo->x(), 26);
  EXPECT_DOUBLE_EQ(logo->y(), 400);

  rt::DisplayObjectContainer lost;
  EXPECT_EQ(BrandingManager::GetCurrentSponsorMaterial(&lost, "leveloverlosescreen"), logo);
  // The count falls from 3 to 2 because giving the logo to the second container removed it from
  // the first.
  EXPECT_EQ(won.numChildren(), 2U);
  EXPECT_EQ(logo->parent(), &lost);

  // Without a container the material is only handed out.
  EXPECT_EQ(BrandingManager::GetCurrentSponsorMaterial(nullptr, "leveloverwinscreen"), logo);
  EXPECT_EQ(logo->parent(), &lost);
  // The sponsor has a package but nothing registered for this screen, which gives null just as a
  // missing package does.
  EXPECT_EQ(BrandingManager::GetCurrentSponsorMaterial(&lost, "shopscreen"), nullptr);
}

TEST_F(BrandingManagerTest, ReplacingAPackageDropsItsMaterialsAndClickHandlers) {
  BrandingManager::AddSponsorKey("fennick", ".*", false);
  auto logo = std::make_shared<rt::DisplayObjectContainer>();
  int clicks = 0;
  BrandingManager::AddSponsorMaterials("fennick", "mainmenuscreen", logo, 4, 375,
                                       [&clicks](rt::Event&) { ++clicks; });
  BrandingManager::SetCurrentSponsor("");
  Click(*logo);
  EXPECT_EQ(clicks, 1);

  // Registering the same key again replaces the package: the advert flag changes from false to
  // true and the old materials are gone. The sponsor is then chosen again before the new package
  // is queried.
  BrandingManager::AddSponsorKey("fennick", ".*", true);
  BrandingManager::SetCurrentSponsor("");
  EXPECT_TRUE(BrandingManager::GetCurrentSponsorAllowAds());
  EXPECT_EQ(BrandingManager::GetCurrentSponsorMaterial(nullptr, "mainmenuscreen"), nullptr);
  // The test still holds the logo, so it can still receive events. The count staying at 1 shows
  // that the handler was taken off the object itself, not merely forgotten by the registry.
  Click(*logo);
  EXPECT_EQ(clicks, 1);
}

TEST_F(BrandingManagerTest, ClickHandlerListensOnTheClickTargetWhenGiven) {
  BrandingManager::AddSponsorKey("fennick", ".*", true);
  auto logo = std::make_shared<rt::DisplayObjectContainer>();
  auto part = std::make_shared<rt::DisplayObjectContainer>();
  auto other = std::make_shared<rt::DisplayObjectContainer>();
  logo->addChild(part);
  logo->addChild(other);
  int clicks = 0;
  BrandingManager::AddSponsorMaterials(
      "fennick", "levelpausescreen", logo, 10, 5, [&clicks](rt::Event&) { ++clicks; }, part.get());
  // A click bubbles from its target up through the parents. One on the sibling or on the logo
  // never passes through the part, so neither may count when the handler listens on the part.
  Click(*other);
  Click(*logo);
  EXPECT_EQ(clicks, 0);
  Click(*part);
  EXPECT_EQ(clicks, 1);
}

TEST_F(BrandingManagerTest, MaterialsForAnUnknownKeyAreIgnored) {
  BrandingManager::AddSponsorMaterials("nobody", "mainmenuscreen",
                                       std::make_shared<rt::DisplayObjectContainer>());
  // Adding materials must not create a package as a side effect.
  EXPECT_EQ(BrandingManager::GetSponsorPackage("nobody"), nullptr);
}

TEST_F(BrandingManagerTest, GameRegistrationsGiveEachPlaceItsLogo) {
  RegisterWithAssets();
  EXPECT_EQ(BrandingManager::GetCurrentSponsorKey(), "fennick");
  EXPECT_EQ(BrandingManager::GetDefaultSponsorKey(), "fennick");
  EXPECT_TRUE(BrandingManager::GetCurrentSponsorAllowAds());

  struct Place {
    const char* screenKey;
    const char* sample;
    const char* fennick;
    double x;
    double y;
  };
  // The positions are shared by both sponsors, so a row holds one x and y. A null class name means
  // that the sponsor has nothing for that screen, which is the case for the splash of the second
  // sponsor.
  const Place places[] = {
      {Vandrelle::MAIN_MENU_SCREEN, "Sponsor_Sample_MainMenuLogo", "Sponsor_Fennick_MainMenuLogo",
       4, 375},
      {Vandrelle::LEVEL_PAUSE_SCREEN, "Sponsor_Sample_PauseLogo", "Sponsor_Fennick_PauseLogo", 10,
       5},
      {Vandrelle::LEVEL_OVER_WIN_SCREEN, "Sponsor_Sample_LevelOverLogo",
       "Sponsor_Fennick_LevelOverLogo", 26, 400},
      {Vandrelle::LEVEL_OVER_LOSE_SCREEN, "Sponsor_Sample_LevelOverLogo",
       "Sponsor_Fennick_LevelOverLogo", 26, 400},
      {Vandrelle::GAME_COMPLETE_SCREEN, "Sponsor_Sample_GameOverLogo",
       "Sponsor_Fennick_GameOverLogo", 188, 398},
      {Vandrelle::SCORE_SUBMIT_SCREEN, "Sponsor_Sample_ScoreScreenLogo",
       "Sponsor_Fennick_ScoreScreenLogo", 188, 398},
      {Vandrelle::SPLASH_SCREEN, "Sponsor_Sample_Splash", nullptr, 0, 0},
  };
  for (const char* address : {"", "https://www.orvelgames.example/"}) {
    BrandingManager::SetCurrentSponsor(address);
    const bool sample = BrandingManager::GetCurrentSponsorKey() == "sample";
    // Guards the loop itself: if both addresses chose the same sponsor, one column of the table
    // would go unchecked.
    EXPECT_EQ(sample, std::string(address) != "");
    for (const Place& place : places) {
      auto material = BrandingManager::GetCurrentSponsorMaterial(nullptr, place.screenKey);
      const char* expected = sample ? place.sample : place.fennick;
      if (expected == nullptr) {
        EXPECT_EQ(material, nullptr) << place.screenKey;
        // There is no position to compare when no material is expected.
        continue;
      }
      ASSERT_NE(material, nullptr) << place.screenKey;
      EXPECT_EQ(ClassOf(material), expected);
      EXPECT_DOUBLE_EQ(material->x(), place.x) << expected;
      EXPECT_DOUBLE_EQ(material->y(), place.y) << expected;
    }
    // Winning and losing share one object, not two clips of the same class.
    EXPECT_EQ(
        BrandingManager::GetCurrentSponsorMaterial(nullptr, Vandrelle::LEVEL_OVER_WIN_SCREEN),
        BrandingManager::GetCurrentSponsorMaterial(nullptr, Vandrelle::LEVEL_OVER_LOSE_SCREEN));
  }
  // Counts the screens, not the distinct objects: the seven rows above give 7 here, and 6 for the
  // other sponsor, which has no splash.
  EXPECT_EQ(BrandingManager::GetSponsorPackage("sample")->materials.size(), 7U);
  EXPECT_EQ(BrandingManager::GetSponsorPackage("fennick")->materials.size(), 6U);
}

TEST_F(BrandingManagerTest, LogoClicksOpenTheSponsorSiteOrGoToTheMaker) {
  RegisterWithAssets();
  // The splash screen is left out because one of the sponsors has no material there, and a null
  // would be dereferenced by the second loop.
  const char* keys[] = {Vandrelle::MAIN_MENU_SCREEN,      Vandrelle::LEVEL_PAUSE_SCREEN,
                        Vandrelle::LEVEL_OVER_WIN_SCREEN, Vandrelle::LEVEL_OVER_LOSE_SCREEN,
                        Vandrelle::GAME_COMPLETE_SCREEN,  Vandrelle::SCORE_SUBMIT_SCREEN};
  BrandingManager::SetCurrentSponsor("");
  for (const char* key : keys) {
    auto logo = BrandingManager::GetCurrentSponsorMaterial(nullptr, key);
    ASSERT_NE(logo, nullptr);
    // This sponsor's handler listens on the child named "logobutton", so the click has to start
    // there. The maker's logos are clicked directly further down, as their handler listens on the
    // whole logo.
    auto button =
        std::static_pointer_cast<rt::DisplayObjectContainer>(logo)->getChildByName("logobutton");
    ASSERT_NE(button, nullptr) << key;
    Click(*button);
  }
  // Expects one opening per key, six copies of the same address, with the maker action not called.
  EXPECT_EQ(env.urls.opened(), std::vector<std::string>(std::size(keys), kSponsorSite));
  EXPECT_EQ(makerVisits, 0);

  BrandingManager::SetCurrentSponsor("http://orvelgames.example/");
  for (const char* key : keys) Click(*BrandingManager::GetCurrentSponsorMaterial(nullptr, key));
  EXPECT_EQ(makerVisits, static_cast<int>(std::size(keys)));
  // The number of opened addresses hasn't grown, so the maker clicks went through the replaced
  // action and opened nothing.
  EXPECT_EQ(env.urls.opened().size(), std::size(keys));
}

TEST_F(BrandingManagerTest, SkippingTheSampleSplashEndsItWithoutClickingThrough) {
  RegisterWithAssets();
  BrandingManager::SetCurrentSponsor("https://orvelgames.example/");
  rt::DisplayObjectContainer backdrop;
  auto splash = std::dynamic_pointer_cast<game::ClipResource>(
      BrandingManager::GetCurrentSponsorMaterial(&backdrop, Vandrelle::SPLASH_SCREEN));
  ASSERT_NE(splash, nullptr);
  // The range of 24 to 48 frames lets the art change a little without breaking the test.
  EXPECT_GE(splash->totalFrames(), 24);
  EXPECT_LE(splash->totalFrames(), 48);
  int done = 0;
  // Set before play, so that no end of the splash can go uncounted.
  splash->doneCallback = [&done](game::ClipResource&) { ++done; };
  splash->play();

  auto skip = splash->findDescendantByName("skipbutton");
  ASSERT_NE(skip, nullptr);
  // The button lies inside the splash, whose own click handler goes to the maker, and clicks
  // bubble. The skip must therefore end the splash and also keep the event from reaching that
  // handler, which is why makerVisits has to stay at 0.
  Click(*skip);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(splash->isPlaying());
  EXPECT_EQ(makerVisits, 0);

  // A click anywhere else on the splash is a click on the maker's material.
  Click(*splash);
  EXPECT_EQ(makerVisits, 1);
  // Still 1: a click on the splash outside the button doesn't end it a second time.
  EXPECT_EQ(done, 1);
}

}  // namespace

namespace {

TEST_F(BrandingManagerTest, MakerClickGoesThroughTheControllerUnlessReplaced) {
  // No sponsor is registered here, as going to the maker needs the makerWebsite setting and not a
  // current sponsor.
  UseSettings({{"makerWebsite", "https://www.orvelgames.example/"}});
  BrandingManager::GoToMaker();
  EXPECT_EQ(env.urls.opened(), std::vector<std::string>{"https://www.orvelgames.example/"});
  int visits = 0;
  BrandingManager::SetGoToMakerAction([&visits] { ++visits; });
  BrandingManager::GoToMaker();
  EXPECT_EQ(visits, 1);
  // The size is still 1, so the replacement runs instead of the default action and not in addition
  // to it.
  EXPECT_EQ(env.urls.opened().size(), 1U);
}

}  // namespace
