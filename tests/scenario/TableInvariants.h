/*
 * Audits a level screen between frames and reports each broken rule as a line of text. A check
 * walks the bug, pet, cookie and coin registries and then the player record, comparing an object's
 * tags with its own state and with the layer that draws it. Failures are gathered rather than
 * thrown, so one pass can report several, and an empty result means that every rule held. The
 * checker only refers to its level, so the level must outlive it.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Cookies/CoinBreak.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/PlayerData.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/UI/Widgets/NinjaArm.h"

namespace scenario {

// A count at or above this has wrapped below zero or run away.
inline constexpr double kCountCeiling = 1e7;

namespace invariants {

using game::Bug;
using game::LevelPlayScreen;
using TagSet = game::LevelPlayScreen::Registry::TagSet;

// The set comes in by value, so erasing touches a copy and the registry keeps its tags. Dropping a
// tag that is not there does nothing.
inline TagSet Without(TagSet tags, std::initializer_list<const char*> dropped) {
  for (const char* tag : dropped) tags.erase(tag);
  return tags;
}

// Sorted first, so equal sets read the same whatever order they iterate in: b and a give "{a,b}",
// and an empty set gives "{}".
inline std::string Describe(const TagSet& tags) {
  std::vector<std::string> sorted(tags.begin(), tags.end());
  std::sort(sorted.begin(), sorted.end());
  std::string text = "{";
  // A length above 1 means that a tag already follows the brace, so the first tag gets no comma.
  for (const auto& tag : sorted) text += (text.size() > 1 ? "," : "") + tag;
  return text + "}";
}

// Everything that must hold on the table between two frames; each broken rule is one line.
class TableInvariants {
 public:
  explicit TableInvariants(const LevelPlayScreen& level) : level_(level) {}

  // Clearing first lets one checker serve frame after frame without repeating old problems. The
  // caller gets a copy, which the next call leaves alone.
  std::vector<std::string> Check() {
    problems_.clear();
    CheckBugs();
    CheckPets();
    CheckCookiesAndCoins();
    CheckRecord();
    return problems_;
  }

 private:
  // Streams its parts left to right into a single line, so names and numbers can be mixed without
  // converting them first.
  template <class... Parts>
  void Fail(const Parts&... parts) {
    std::ostringstream text;
    (text << ... << parts);
    problems_.push_back(text.str());
  }

  // A registered object must be drawn on its own layer; a layer must draw no object of its kind
  // that the registry forgot.
  void CheckOnLayer(const char* what, const rt::DisplayObjectContainer* layer,
                    const rt::DisplayObject& object) {
    // Only the direct parent counts; an object nested one container deeper on the right layer
    // still fails.
    if (object.parent() != layer) Fail(what, " registered but not on its layer");
  }
  // Covers the direction that a walk over the registry cannot see. The cast passes over children
  // of other kinds, which matters on the cookie layer, where cookies and coins lie together.
  template <class T>
  void CheckNoStrays(const LevelPlayScreen::Registry& registry, const char* what,
                     const rt::DisplayObjectContainer& layer) {
    for (const auto& child : layer.children()) {
      if (dynamic_cast<const T*>(child.get()) != nullptr &&
          !registry.Has(child.get(), LevelPlayScreen::Registry::ALL_TAG)) {
        Fail(what, " on its layer but forgotten by the registry");
      }
    }
  }

  void CheckBugs() {
    // The tags that say where a bug is. The eaten tag is left out because it comes in addition to
    // a place.
    static const std::unordered_set<std::string> kPlaces = {
        LevelPlayScreen::TAG_MOVING, LevelPlayScreen::TAG_CAPTURED, LevelPlayScreen::TAG_FALLING,
        LevelPlayScreen::TAG_DEAD_ON_TABLE, LevelPlayScreen::TAG_FLEE};
    for (const auto& object : level_.allBugs.GetDictForTag("all").snapshot()) {
      const auto* bug = dynamic_cast<const Bug*>(object.get());
      if (bug == nullptr) {
        Fail("a bug registry member that is no bug");
        continue;
      }
      const std::string who =
          bug->bugType + (bug->isBoss ? " boss" : "") + " in state " + bug->bugState + " tagged ";
      CheckOnLayer("bug", level_.bugLayer.get(), *bug);
      if (bug->parentLevel != &level_)
        Fail(who, Describe(level_.allBugs.GetTagsForObj(object)), ": owned by another table");
      const TagSet& tags = level_.allBugs.GetTagsForObj(object);
      // With "all" and the eaten tag set aside, exactly one place must be left. The size is tested
      // before begin() is dereferenced, so an empty set is reported and not read.
      const TagSet places = Without(tags, {"all", LevelPlayScreen::TAG_EATEN});
      if (places.size() != 1 || !kPlaces.contains(*places.begin())) {
        Fail(who, Describe(tags), ": not in exactly one place on the table");
        // The comparison with the state below needs one definite place.
        continue;
      }
      const std::string& place = *places.begin();
      const std::string& state = bug->bugState;
      const bool beingEaten = tags.contains(LevelPlayScreen::TAG_EATEN);
      // Place tags and bug states are compared as strings. A bug being eaten may instead be in the
      // eaten state while it keeps its place tag.
      bool fits = state == place || (beingEaten && state == Bug::STATE_EATEN);
      if (place == LevelPlayScreen::TAG_MOVING) {
        // A live bug flies, rests or comes in; a boss is also stunned or dying in place.
        fits = fits || state == Bug::STATE_IDLE || state == Bug::STATE_INCOMING ||
               (bug->isBoss && (state == Bug::STATE_CAPTURED || state == Bug::STATE_BOSSDEAD));
      }
      if (!fits) Fail(who, Describe(tags), ": tags and state disagree");
      // A boss the frog bit keeps the tag after the bite, no longer marked eaten.
      if (beingEaten && !bug->isEaten && !bug->isBoss) {
        Fail(who, Describe(tags), ": tagged eaten, not being eaten");
      }
    }
    CheckNoStrays<Bug>(level_.allBugs, "a bug", *level_.bugLayer);
  }

  void CheckPets() {
    for (const auto& object : level_.allPets.GetDictForTag("all").snapshot()) {
      const auto* pet = dynamic_cast<const game::Pet*>(object.get());
      if (pet == nullptr) {
        Fail("a pet registry member that is no pet");
        continue;
      }
      const TagSet& tags = level_.allPets.GetTagsForObj(object);
      const std::string who = pet->petType + " in state " + pet->petState + " tagged " +
                              Describe(tags) + (pet->isDead ? " (dead)" : " (alive)");
      const TagSet places = Without(tags, {"all"});
      // Whole sets are compared, so one extra tag makes both moving and dead false.
      const bool moving = places == TagSet{LevelPlayScreen::TAG_MOVING};
      const bool dead = places == TagSet{LevelPlayScreen::TAG_DEAD_ON_TABLE};
      if (!moving && !dead) Fail(who, ": not in exactly one place on the table");
      // The two must be opposites, so equality is the failure: moving and dead, or neither moving
      // nor dead.
      if (moving == pet->isDead) Fail(who, ": tags and isDead disagree");
      if (dead && pet->petState != game::Pet::STATE_DEADONTABLE) Fail(who, ": a body not dead");
      if (pet->petLevel < 1 || pet->petLevel > game::Pet::MAX_PET_LEVEL) {
        Fail(who, ": level ", pet->petLevel);
      }
      // Fish, frog and mantis each have a layer of their own; every other kind belongs on the pet
      // layer.
      const rt::DisplayObjectContainer* layer = level_.petLayer.get();
      if (pet->petType == game::Pet::PETTYPE_FISH) layer = level_.fishLayer.get();
      if (pet->petType == game::Pet::PETTYPE_FROG) layer = level_.frogLayer.get();
      if (pet->petType == game::Pet::PETTYPE_MANTIS) layer = level_.mantisLayer.get();
      CheckOnLayer("pet", layer, *pet);
    }
    for (const auto& layer :
         {level_.fishLayer, level_.frogLayer, level_.petLayer, level_.mantisLayer}) {
      CheckNoStrays<game::Pet>(level_.allPets, "a pet", *layer);
    }
  }

  void CheckCookiesAndCoins() {
    const TagSet falling{LevelPlayScreen::TAG_FALLING};
    const TagSet onTable{LevelPlayScreen::TAG_ON_TABLE};
    for (const auto& object : level_.allCookies.GetDictForTag("all").snapshot()) {
      const auto* cookie = dynamic_cast<const game::Cookie*>(object.get());
      if (cookie == nullptr) {
        Fail("a cookie registry member that is no cookie");
        continue;
      }
      const TagSet& tags = level_.allCookies.GetTagsForObj(object);
      const TagSet places = Without(tags, {"all"});
      const std::string& state = cookie->cookieState;
      const std::string who =
          cookie->cookieType + " cookie in state " + state + " tagged " + Describe(tags);
      // Starts out false, so a cookie in a state not listed below is reported too.
      bool fits = false;
      if (state == game::Cookie::STATE_FALLING) fits = places == falling;
      if (state == game::Cookie::STATE_ONTABLE) fits = places == onTable;
      if (state == game::Cookie::STATE_BREAKING) {
        // Struck while still in the air, it keeps falling as it breaks.
        fits = places == TagSet{LevelPlayScreen::TAG_BREAKING} ||
               places == TagSet{LevelPlayScreen::TAG_BREAKING, LevelPlayScreen::TAG_FALLING};
      }
      if (!fits) Fail(who, ": tags and state disagree");
      CheckOnLayer("cookie", level_.cookieLayer.get(), *cookie);
    }
    CheckNoStrays<game::Cookie>(level_.allCookies, "a cookie", *level_.cookieLayer);
    for (const auto& object : level_.allCoins.GetDictForTag("all").snapshot()) {
      if (dynamic_cast<const game::CoinBreak*>(object.get()) == nullptr) {
        Fail("a coin registry member that is no coin");
        continue;
      }
      // A coin has no place or state tag, so anything beside "all" is a failure. Coins are drawn
      // on the cookies' layer.
      if (level_.allCoins.GetTagsForObj(object) != TagSet{"all"}) Fail("a coin with tags");
      CheckOnLayer("coin", level_.cookieLayer.get(), *object);
    }
    CheckNoStrays<game::CoinBreak>(level_.allCoins, "a coin", *level_.cookieLayer);
  }

  void CheckCount(const char* what, double value) {
    // Written as a negated range so that NaN, which fails every comparison, is reported as well.
    // Here 0 passes, while -1 and 1e7 fail.
    if (!(value >= 0 && value < kCountCeiling)) Fail(what, " is ", value);
  }

  void CheckStick(const char* where, const game::ChopStick& stick) {
    const std::string what = std::string(where) + " " + stick.stickType;
    CheckCount((what + " quantity").c_str(), stick.stickQuantity);
    // An empty and a full stick both pass, and so does 0 of 0. A negative total fails whatever the
    // current fuel is.
    if (!(stick.fuelCurrent >= 0 && stick.fuelCurrent <= stick.fuelTotal)) {
      Fail(what, " fuel ", stick.fuelCurrent, " of ", stick.fuelTotal);
    }
  }

  void CheckRecord() {
    const auto& record = level_.WorkingPlayerData();
    if (!record) {
      Fail("the table has no record");
      // Everything below reads through the record.
      return;
    }
    CheckCount("the coin bank", record->currentCoinBank);
    CheckCount("the day's coins", record->currentLevelCoinBank);
    CheckCount("the coins earned", record->totalCoinsEarned);
    CheckCount("the day's score", record->currentLevelScore);
    CheckCount("the total score", record->totalScore);
    CheckCount("the kills", record->getTotalKilledBugs());
    for (const auto& [kind, count] : record->bugsKilled) CheckCount(kind.c_str(), count);
    for (const auto& [kind, stick] : record->chopstickInventory) {
      // An inventory entry may be null; it is passed over, not reported.
      if (stick) CheckStick("the owned", *stick);
    }
    for (const auto& [kind, pet] : record->petInventory) {
      if (pet && (pet->petLevel < 1 || pet->petLevel > game::Pet::MAX_PET_LEVEL)) {
        Fail("the owned ", kind, " is level ", pet->petLevel);
      }
    }
    // The cast allows Arm() to be called through the const reference; the check only reads what
    // comes back. A missing arm or an empty hand is no failure.
    auto* arm = const_cast<LevelPlayScreen&>(level_).Arm();
    if (arm != nullptr && arm->currentHand) CheckStick("the hand's", *arm->currentHand);
  }

  const LevelPlayScreen& level_;
  // Filled by Fail during a check and emptied at the start of the next.
  std::vector<std::string> problems_;
};

}  // namespace invariants

using invariants::TableInvariants;

}  // namespace scenario
