/*
 * Keeps a table of sponsors, chooses one by matching an address against their patterns, and lends
 * that sponsor's logos to the screens. RegisterGameSponsors fills the table: AddSponsorKey has to
 * come before AddSponsorMaterials for the same key, and the choice of the current sponsor comes
 * last. The getters look the current key up in the table at each call, so they follow a later
 * registration or choice. Clicks on the logos end in GoToMaker or OpenSponsorWebsite.
 */
#include "game/Branding/BrandingManager.h"

#include <string_view>
#include <utility>

#include "game/Animation/ClipResource.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/Settings.h"
#include "runtime/platform/UrlOpener.h"

namespace game {

std::map<std::string, SponsorPackage> BrandingManager::sponsorPackages;
std::string BrandingManager::currentSponsorKey;
std::string BrandingManager::defaultSponsorKey;

namespace {

// A function-local static is built on first use, so it is ready whatever the order in which other
// static objects are initialised. Empty means that no replacement is set.
std::function<void()>& GoToMakerAction() {
  static std::function<void()> action;
  return action;
}

void Log(const std::string& line) {
  // Without an installed runtime the line is dropped, so the registry calls that log can run
  // without one.
  if (rt::Runtime::installed()) rt::Runtime::current().log().write(line);
}

// Every character that means something to an ECMAScript pattern, outside or inside a class.
bool IsPatternMetaChar(char c) {
  static constexpr std::string_view kMetaChars = R"(\^$.|?*+()[]{}-/)";
  return kMetaChars.find(c) != std::string_view::npos;
}

// One logo, one screen key: where it stands and which asset it is.
struct Place {
  const char* screenKey;
  const char* sampleAsset;
  const char* fennickAsset;
  double x;
  double y;
};

}  // namespace

void BrandingManager::AddSponsorKey(const std::string& key, const std::string& pattern,
                                    bool allowAds) {
  std::regex compiled;
  try {
    compiled = std::regex(pattern, std::regex::ECMAScript);
  } catch (const std::regex_error&) {
    // A pattern that does not compile matches nothing rather than stopping the game.
    Log("BrandingManager: bad pattern for sponsor " + key);
    compiled = std::regex("$^");
  }
  // The text is passed along because a compiled std::regex cannot give its source back.
  AddSponsorKey(key, compiled, allowAds, pattern);
}

void BrandingManager::AddSponsorKey(const std::string& key, const std::regex& pattern,
                                    bool allowAds, const std::string& patternText) {
  SponsorPackage package;
  package.sponsorKey = key;
  package.regex = pattern;
  package.patternText = patternText;
  package.allowAds = allowAds;
  // The old package, its materials and their click handlers go.
  sponsorPackages.insert_or_assign(key, std::move(package));
}

// A second object under the same screen key replaces the first in the map, while click connections
// only add up until the whole package is dropped.
void BrandingManager::AddSponsorMaterials(const std::string& key, const std::string& screenKey,
                                          const std::shared_ptr<rt::DisplayObject>& object,
                                          double x, double y, ClickHandler clickHandler,
                                          rt::DisplayObject* clickTarget) {
  auto found = sponsorPackages.find(key);
  if (found == sponsorPackages.end()) {
    Log("BrandingManager: no sponsor " + key + " for material " + screenKey);
    return;
  }
  if (!object) {
    Log("BrandingManager: no material object for " + key + " " + screenKey);
    return;
  }
  SponsorPackage& package = found->second;
  package.materials[screenKey] = object;
  object->setPosition(x, y);
  if (clickHandler) {
    rt::DisplayObject* target = clickTarget ? clickTarget : object.get();
    package.clickConnections.add(
        target->addEventListener(rt::EventType::Click, std::move(clickHandler)));
  }
}

void BrandingManager::SetDefaultSponsorKey(const std::string& key) {
  defaultSponsorKey = key;
}

// The loop has no early exit, so a later key overrides an earlier match. With the game's two
// sponsors, an address on the maker's site matches ".*" under "fennick" first and then the pattern
// of "sample", and "sample" is kept; another address matches "fennick" alone.
void BrandingManager::SetCurrentSponsor(const std::string& address) {
  currentSponsorKey.clear();
  for (const auto& [key, package] : sponsorPackages) {
    std::smatch match;
    // The position test turns away an address that merely contains the pattern further along, for
    // instance inside its query. Nothing anchors the end, so any path may follow the match.
    if (std::regex_search(address, match, package.regex) && match.position(0) == 0) {
      currentSponsorKey = key;
    }
  }
  if (currentSponsorKey.empty()) currentSponsorKey = defaultSponsorKey;
}

// A package holds one object per screen key, and adding it to a container takes it from its former
// parent. A screen that shares its logo with another therefore has to ask again each time it is
// shown. With a null container this is a plain lookup.
std::shared_ptr<rt::DisplayObject> BrandingManager::GetCurrentSponsorMaterial(
    rt::DisplayObjectContainer* container, const std::string& screenKey) {
  auto package = sponsorPackages.find(currentSponsorKey);
  if (package == sponsorPackages.end()) return nullptr;
  auto material = package->second.materials.find(screenKey);
  if (material == package->second.materials.end()) return nullptr;
  std::shared_ptr<rt::DisplayObject> object = material->second;
  // addChild takes the object off whatever screen showed it before.
  if (container) container->addChild(object);
  return object;
}

bool BrandingManager::GetCurrentSponsorAllowAds() {
  auto package = sponsorPackages.find(currentSponsorKey);
  return package != sponsorPackages.end() && package->second.allowAds;
}

const std::string& BrandingManager::GetCurrentSponsorKey() {
  return currentSponsorKey;
}
const std::string& BrandingManager::GetDefaultSponsorKey() {
  return defaultSponsorKey;
}

// The pointer leads into the map: registering other keys leaves it valid, registering the same key
// again changes the package it points at, and Reset() leaves it dangling.
const SponsorPackage* BrandingManager::GetSponsorPackage(const std::string& key) {
  auto found = sponsorPackages.find(key);
  return found == sponsorPackages.end() ? nullptr : &found->second;
}

std::string BrandingManager::MakerSitePatternText(const std::string& domain) {
  std::string escaped;
  escaped.reserve(domain.size() * 2);
  for (char c : domain) {
    // The escape makes the domain literal: "a.b" becomes "a\.b", giving "https?://(www\.)?a\.b",
    // where a bare dot would also let "axb" match.
    if (IsPatternMetaChar(c)) escaped += '\\';
    escaped += c;
  }
  return "https?://(www\\.)?" + escaped;
}

std::regex BrandingManager::MakerSitePattern(const std::string& domain) {
  // Case is ignored through the flag alone, so compiling the text form without it gives a stricter
  // pattern.
  return std::regex(MakerSitePatternText(domain), std::regex::ECMAScript | std::regex::icase);
}

std::regex BrandingManager::MakerSitePattern() {
  return MakerSitePattern(rt::Runtime::current().settings().getString("makerDomain"));
}

void BrandingManager::SetGoToMakerAction(std::function<void()> action) {
  GoToMakerAction() = std::move(action);
}

void BrandingManager::GoToMaker() {
  if (GoToMakerAction()) {
    GoToMakerAction()();
    return;
  }
  Vandrelle::GoToOrvel();
}

void BrandingManager::OpenSponsorWebsite() {
  rt::Runtime& runtime = rt::Runtime::current();
  runtime.urls().open(runtime.settings().getString("sponsorWebsite"));
}

void BrandingManager::RegisterGameSponsors() {
  // The lost level-over screen has no row because registerLogos gives it the won screen's object.
  // Five rows and that one make six materials per sponsor; the splash is the seventh of "sample".
  static constexpr Place kPlaces[] = {
      {Vandrelle::MAIN_MENU_SCREEN, "Sponsor_Sample_MainMenuLogo", "Sponsor_Fennick_MainMenuLogo",
       4, 375},
      {Vandrelle::LEVEL_PAUSE_SCREEN, "Sponsor_Sample_PauseLogo", "Sponsor_Fennick_PauseLogo", 10,
       5},
      {Vandrelle::LEVEL_OVER_WIN_SCREEN, "Sponsor_Sample_LevelOverLogo",
       "Sponsor_Fennick_LevelOverLogo", 26, 400},
      {Vandrelle::GAME_COMPLETE_SCREEN, "Sponsor_Sample_GameOverLogo",
       "Sponsor_Fennick_GameOverLogo", 188, 398},
      {Vandrelle::SCORE_SUBMIT_SCREEN, "Sponsor_Sample_ScoreScreenLogo",
       "Sponsor_Fennick_ScoreScreenLogo", 188, 398},
  };
  const rt::AssetLibrary& assets = rt::Runtime::current().assets();
  // The action is looked up at the click, not here, so one set after registration still takes
  // effect.
  auto toMaker = [](rt::Event&) { BrandingManager::GoToMaker(); };
  auto toSponsor = [](rt::Event&) { BrandingManager::OpenSponsorWebsite(); };

  // Registers the logos of one sponsor; both level-over screens share one object.
  auto registerLogos = [&](const char* key, bool sample, const ClickHandler& onClick) {
    for (const Place& place : kPlaces) {
      // A null logo is passed on as it is: AddSponsorMaterials logs it and leaves that screen
      // without a material.
      auto logo = assets.create(sample ? place.sampleAsset : place.fennickAsset);
      AddSponsorMaterials(key, place.screenKey, logo, place.x, place.y, onClick);
      if (std::string_view(place.screenKey) == Vandrelle::LEVEL_OVER_WIN_SCREEN && logo) {
        // The same object, so the logo moves from the won to the lost screen; one click handler.
        AddSponsorMaterials(key, Vandrelle::LEVEL_OVER_LOSE_SCREEN, logo, place.x, place.y);
      }
    }
  };

  const std::string domain = rt::Runtime::current().settings().getString("makerDomain");
  AddSponsorKey(SPONSOR_SAMPLE, MakerSitePattern(domain), true, MakerSitePatternText(domain));
  registerLogos(SPONSOR_SAMPLE, true, toMaker);
  auto splash = assets.createAs<ClipResource>("Sponsor_Sample_Splash");
  AddSponsorMaterials(SPONSOR_SAMPLE, Vandrelle::SPLASH_SCREEN, splash, 0, 0, toMaker);
  if (splash) {
    if (auto skip = splash->findDescendantByName("skipbutton")) {
      // A raw pointer is enough because the package holds both the splash and this connection, and
      // the button sits inside the splash. Owning the splash from a handler on its own descendant
      // could keep it alive for good.
      ClipResource* clip = splash.get();
      sponsorPackages.at(SPONSOR_SAMPLE)
          .clickConnections.add(skip->addEventListener(rt::EventType::Click, [clip](rt::Event& e) {
            // Skipping ends the splash now; the click must not count as a click on the splash.
            e.stopPropagation();
            clip->stop();
            // A copy: the callback may replace itself while it runs.
            if (auto done = clip->doneCallback) done(*clip);
          }));
    }
  }

  AddSponsorKey(SPONSOR_FENNICK, ".*", true);
  registerLogos(SPONSOR_FENNICK, false, toSponsor);

  SetDefaultSponsorKey(SPONSOR_FENNICK);
  // The empty address matches ".*" but not the maker's pattern, so "fennick" becomes current by
  // its pattern, before the default is needed.
  SetCurrentSponsor("");
}

void BrandingManager::Reset() {
  // The click connections go with their packages. Clearing the action below as well sends
  // GoToMaker back to Vandrelle::GoToOrvel().
  sponsorPackages.clear();
  currentSponsorKey.clear();
  defaultSponsorKey.clear();
  GoToMakerAction() = nullptr;
}

}  // namespace game
