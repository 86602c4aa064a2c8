#pragma once

#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "game/Branding/SponsorPackage.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/Event.h"

namespace rt {
class DisplayObjectContainer;
}  // namespace rt

namespace game {

// The sponsor registry (all static, lives for the whole run). It holds one package per sponsor,
// picks the current sponsor from the address the game was loaded from and hands each screen the
// current sponsor's material for its screen key (the controller's screen names).
class BrandingManager {
 public:
  using ClickHandler = std::function<void(rt::Event&)>;

  // Sponsor keys of this game.
  static constexpr const char* SPONSOR_FENNICK = "fennick";
  static constexpr const char* SPONSOR_SAMPLE = "sample";

  // Creates the package for `key` with no materials, replacing (and dropping the materials and
  // click handlers of) any package already held under that key. The text form is an ECMAScript
  // regular expression, case sensitive.
  static void AddSponsorKey(const std::string& key, const std::string& pattern, bool allowAds);
  static void AddSponsorKey(const std::string& key, const std::regex& pattern, bool allowAds,
                            const std::string& patternText = "");

  // Stores `object` as the package's material for `screenKey` and places it at (x, y). A click
  // handler, when given, listens for clicks on `clickTarget` when one is given, else on the object.
  // Does nothing (but log) when the key has no package or the object is null.
  static void AddSponsorMaterials(const std::string& key, const std::string& screenKey,
                                  const std::shared_ptr<rt::DisplayObject>& object, double x = 0,
                                  double y = 0, ClickHandler clickHandler = {},
                                  rt::DisplayObject* clickTarget = nullptr);

  static void SetDefaultSponsorKey(const std::string& key);

  // Picks the current sponsor: the package whose pattern, searched in `address`, first matches at
  // position 0 (the last such package in key order wins), else the default key.
  static void SetCurrentSponsor(const std::string& address);

  // The current sponsor's material for `screenKey`, or null. When there is one and a container is
  // given, the material is first added to it as its topmost child (leaving any screen it was on).
  static std::shared_ptr<rt::DisplayObject> GetCurrentSponsorMaterial(
      rt::DisplayObjectContainer* container, const std::string& screenKey);

  // The current package's allowAds; false when the current key has no package.
  [[nodiscard]] static bool GetCurrentSponsorAllowAds();

  [[nodiscard]] static const std::string& GetCurrentSponsorKey();
  [[nodiscard]] static const std::string& GetDefaultSponsorKey();
  // The package held under `key`, or null.
  [[nodiscard]] static const SponsorPackage* GetSponsorPackage(const std::string& key);

  // The maker's site pattern: the plain or secure web scheme, an optional "www." host label, then
  // `domain` taken literally, case ignored. The no-argument form reads the setting "makerDomain".
  [[nodiscard]] static std::regex MakerSitePattern(const std::string& domain);
  [[nodiscard]] static std::regex MakerSitePattern();
  // The same pattern as text (ECMAScript syntax, without the case flag).
  [[nodiscard]] static std::string MakerSitePatternText(const std::string& domain);

  // The controller's registrations: "sample" with its seven materials (clicks go to the maker's
  // site through the Orvel action), "fennick" again with allowAds true and its six materials
  // (clicks open the setting "sponsorWebsite"), the default "fennick", then the current sponsor
  // for the empty address. The materials are made from the runtime's asset library.
  static void RegisterGameSponsors();

  // The action behind a click on a "sample" material: Vandrelle::GoToOrvel(), unless replaced
  // (tests); an empty function restores it.
  static void SetGoToMakerAction(std::function<void()> action);
  // Opens the setting "sponsorWebsite" in a new browser window.
  static void OpenSponsorWebsite();
  static void GoToMaker();

  // Forgets every package and key (tests; the game never calls it).
  static void Reset();

  // The static state, visible for tests and the log.
  static std::map<std::string, SponsorPackage> sponsorPackages;
  static std::string currentSponsorKey;
  static std::string defaultSponsorKey;
};

}  // namespace game
