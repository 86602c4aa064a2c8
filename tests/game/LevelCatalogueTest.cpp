/*
 * Pins down the campaign that GenerateNewLevelData builds: the totals over its 14 days, the texts,
 * sticks and shop lists of each day, and the rules its waves follow. The tests generate the list
 * afresh and walk it as days, waves and bug entries, so a change to the campaign data must be
 * matched here. Days are indexed from 0 in the code but named from 1, so days[5] is day 6. The
 * last test leaves the catalogue and checks the defaults of LevelData and its waves and entries.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/Entities/GenerateNewLevelData.h"
#include "game/Entities/LevelData.h"

namespace game {
namespace {

using Keys = std::vector<std::string>;

// Serves both as the list of valid kinds and as the exact set of bosses expected on the last day,
// so a new kind would need a boss there too.
const std::set<std::string> kBugKinds = {"ladybug", "bee",       "fly",          "dragonfly",
                                         "firefly", "cockroach", "goldencricket"};

uint32_t BugsIn(const LevelBugWave& wave) {
  uint32_t bugs = 0;
  // Quantity and not bugQty, because an entry with bugQty 0 still reports 1.
  for (const auto& entry : wave.bugsList) bugs += entry.Quantity();
  return bugs;
}

TEST(LevelCatalogueTest, TheCampaignHoldsItsWavesBugsAndBosses) {
  const auto days = GenerateNewLevelData();
  ASSERT_EQ(days.size(), 14u);
  uint32_t waves = 0;
  uint32_t bugs = 0;
  uint32_t bosses = 0;
  for (const auto& day : days) {
    for (const auto& wave : day.levelBugWaves) {
      ++waves;
      bugs += BugsIn(wave);
      // Bosses were already counted by BugsIn, so the 836 bugs include the 23 bosses.
      for (const auto& entry : wave.bugsList) bosses += entry.isBoss ? entry.Quantity() : 0;
    }
  }
  // The wave counts in the day table add up to the same number, 6 + 7 + 7 + 8 + 8 + 9 + 10 + 10 +
  // 10 + 12 + 11 + 12 + 12 + 9 = 131, so a wave added to a day has to be entered in both places.
  EXPECT_EQ(waves, 131u);
  EXPECT_EQ(bugs, 836u);
  EXPECT_EQ(bosses, 23u);
}

TEST(LevelCatalogueTest, GeneratingAgainReplacesTheListInsteadOfGrowingIt) {
  std::vector<LevelData> levelsData;
  GenerateNewLevelData(levelsData);
  // Fills the same vector a second time; appending instead of replacing would leave 28 days.
  GenerateNewLevelData(levelsData);
  ASSERT_EQ(levelsData.size(), 14u);
  EXPECT_EQ(levelsData.front().levelName, "1");
  EXPECT_EQ(levelsData.back().levelName, "14");
}

struct DayCase {
  const char* title;
  const char* hint;
  const char* startStick;
  // No list at all (nullopt) is kept apart from an empty one; days 6 to 14 have none.
  std::optional<Keys> shopGifts;
  Keys outOfStock;
  size_t waves;
  // Counts waves that hold a boss, not bosses. Eight days with 2 and one with 7 make 23, which
  // agrees with the campaign total.
  uint32_t bosses;
};

TEST(LevelCatalogueTest, EachDayHasItsTextsStickShopListsAndWaveCount) {
  const std::vector<DayCase> cases = {
      {"Slow But Steady.", "Don't forget to break your cookies!", "normal",
       Keys{"mantis", "shockstick"}, Keys{"frog", "fish", "stickystick", "boomstick", "dimmak"}, 6,
       0},
      {"Shock of the Mantis.", "Click, Hold and Wave special sticks for max effect", "shockstick",
       Keys{"boomstick"}, Keys{"frog", "fish", "stickystick", "dimmak"}, 7, 0},
      {"BIG BADA-BOOM!", "For best scores, buy, upgrade and feed all pets!", "boomstick",
       Keys{"frog", "dimmak"}, Keys{"fish", "stickystick"}, 7, 0},
      {"Crouching Frog, Inedible Cockroach.",
       "Hold bugs above the frog's head to feed him",
       "normal",
       Keys{"fish", "stickystick"},
       {},
       8,
       0},
      {"The Color of Money.",
       "Upgraded to level 6, the Turtle can eat Bad Bugs",
       "stickystick",
       Keys{"dimmak"},
       {},
       8,
       0},
      {"Big Boss!  HOO-HAH!",
       "You can change sticks with #'s 1-5 on the keyboard",
       "normal",
       std::nullopt,
       {},
       9,
       2},
      {"Day of the Ladybug.",
       "You didn't forget to buy more sticks...did you?",
       "normal",
       std::nullopt,
       {},
       10,
       2},
      {"Day of the Fly.", "Dim Mak Sticks are best for bosses", "normal", std::nullopt, {}, 10, 2},
      {"Day of the Bee.",
       "Sticky Sticks will slow bosses down, but won't hurt them.  AT ALL!",
       "normal",
       std::nullopt,
       {},
       10,
       2},
      {"Day of the Firefly.",
       "Firefly and Cockroach bosses drop cookies too!",
       "normal",
       std::nullopt,
       {},
       12,
       2},
      {"Day of the Dragonfly.",
       "Click BoomSticks over pet's heads\nfor premature evacuation.",
       "normal",
       std::nullopt,
       {},
       11,
       2},
      {"Day of the Cockroach.",
       "Upgraded to level 7, the frog is immune to bad bugs.",
       "normal",
       std::nullopt,
       {},
       12,
       2},
      {"Day of the Golden Cricket.",
       "The frog will help damage and\nslightly slow boss bugs!",
       "normal",
       std::nullopt,
       {},
       12,
       2},
      {"Day of the BOSS BUGS.",
       "Oh boy, I hope you bought\nsome Dim Mak Sticks...",
       "normal",
       std::nullopt,
       {},
       9,
       7},
  };
  const auto days = GenerateNewLevelData();
  ASSERT_EQ(days.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& day = days[i];
    const auto& expected = cases[i];
    SCOPED_TRACE("day " + std::to_string(i + 1));
    EXPECT_EQ(day.levelName, std::to_string(i + 1));
    EXPECT_EQ(day.levelTitle, expected.title);
    EXPECT_EQ(day.levelHint, expected.hint);
    EXPECT_EQ(day.levelStartStickSelection, expected.startStick);
    EXPECT_EQ(day.shopStartInventoryAdditions, expected.shopGifts);
    // The accessor flattens the optional: a day without a list gives an empty one here, while the
    // raw field above stays nullopt.
    EXPECT_EQ(day.ShopStartGifts(), expected.shopGifts.value_or(Keys{}));
    EXPECT_EQ(day.shopOutOfStockItems, expected.outOfStock);
    EXPECT_TRUE(day.levelStartInventoryAdditions.empty());
    EXPECT_TRUE(day.showHintHeader);
    EXPECT_EQ(day.levelBugWaves.size(), expected.waves);
    uint32_t bossWaves = 0;
    for (const auto& wave : day.levelBugWaves) bossWaves += wave.HasBoss() ? 1 : 0;
    EXPECT_EQ(bossWaves, expected.bosses);
  }
}

TEST(LevelCatalogueTest, DaysOpenShortAndEmptyAndCloseEmptyWithBattleWavesBetween) {
  for (const auto& day : GenerateNewLevelData()) {
    SCOPED_TRACE("day " + day.levelName);
    const auto& waves = day.levelBugWaves;
    ASSERT_GE(waves.size(), 6u);
    ASSERT_LE(waves.size(), 12u);
    EXPECT_DOUBLE_EQ(waves.front().durationMS, 3000);
    EXPECT_TRUE(waves.front().bugsList.empty());
    EXPECT_DOUBLE_EQ(waves.back().durationMS, 10000);
    EXPECT_TRUE(waves.back().bugsList.empty());
    // Skips the first and last wave, which are checked above: 6 waves leave w = 1 to 4. Written as
    // w + 1 so that nothing is subtracted from an unsigned size.
    for (size_t w = 1; w + 1 < waves.size(); ++w) {
      SCOPED_TRACE("wave " + std::to_string(w));
      EXPECT_DOUBLE_EQ(waves[w].durationMS, 10000);
      EXPECT_FALSE(waves[w].bugsList.empty());
      for (const auto& entry : waves[w].bugsList) {
        EXPECT_EQ(kBugKinds.count(entry.bugType), 1u) << entry.bugType;
        EXPECT_GE(entry.bugQty, 1u);
        // No day gives a boss health or loot of its own.
        EXPECT_EQ(entry.bossHealth, 0);
        EXPECT_TRUE(entry.bossLootType.empty());
        EXPECT_EQ(entry.bossLootQty, 0u);
        EXPECT_TRUE(entry.bossLootString.empty());
      }
    }
  }
}

TEST(LevelCatalogueTest, TutorialNarrativesRunFromOneToThirtyOneInOrderOverTheFirstSixDays) {
  const auto days = GenerateNewLevelData();
  std::vector<uint32_t> narratives;
  for (size_t d = 0; d < days.size(); ++d) {
    SCOPED_TRACE("day " + std::to_string(d + 1));
    const auto& waves = days[d].levelBugWaves;
    if (d < 6) {
      EXPECT_NE(waves.front().narrativeIndex, 0u);
    }
    for (const auto& wave : waves) {
      // 0 means that the wave has no narrative.
      if (wave.narrativeIndex == 0) continue;
      EXPECT_LT(d, 6u);
      narratives.push_back(wave.narrativeIndex);
    }
  }
  std::vector<uint32_t> expected;
  for (uint32_t n = 1; n <= 31; ++n) expected.push_back(n);
  // Comparing whole lists catches a gap, a repeat and a wrong order at once.
  EXPECT_EQ(narratives, expected);
  // The first five days close on the narrative that unlocks their shop.
  const std::vector<uint32_t> unlocks = {5, 11, 15, 20, 25, 0};
  for (size_t d = 0; d < unlocks.size(); ++d) {
    EXPECT_EQ(days[d].levelBugWaves.back().narrativeIndex, unlocks[d]) << "day " << d + 1;
  }
}

TEST(LevelCatalogueTest, EveryBossComesAloneAndIsFollowedByItsOwnKind) {
  const auto days = GenerateNewLevelData();
  std::set<std::string> lastDayBosses;
  for (size_t d = 0; d < days.size(); ++d) {
    for (const auto& wave : days[d].levelBugWaves) {
      const auto& entries = wave.bugsList;
      for (size_t e = 0; e < entries.size(); ++e) {
        if (!entries[e].isBoss) continue;
        SCOPED_TRACE("day " + std::to_string(d + 1) + " boss " + entries[e].bugType);
        EXPECT_GE(d, 5u);
        EXPECT_EQ(entries[e].bugQty, 1u);
        // Guards the two reads of entries[e + 1]: a boss at the end of its wave has no follower to
        // look at.
        ASSERT_LT(e + 1, entries.size());
        EXPECT_FALSE(entries[e + 1].isBoss);
        EXPECT_EQ(entries[e + 1].bugType, entries[e].bugType);
        // Index 13 is day 14, the day on which every kind must appear as a boss.
        if (d == 13) lastDayBosses.insert(entries[e].bugType);
      }
    }
  }
  EXPECT_EQ(lastDayBosses, kBugKinds);
}

TEST(LevelCatalogueTest, EachSpeciesDayHasItsKindInEveryBattleWave) {
  const std::vector<std::string> kinds = {"ladybug",   "fly",       "bee",          "firefly",
                                          "dragonfly", "cockroach", "goldencricket"};
  const auto days = GenerateNewLevelData();
  for (size_t i = 0; i < kinds.size(); ++i) {
    // The species days start at index 6: i = 0 is day 7 with the ladybug, i = 6 is day 13 with the
    // golden cricket.
    const auto& waves = days[6 + i].levelBugWaves;
    SCOPED_TRACE("day " + std::to_string(7 + i));
    for (size_t w = 1; w + 1 < waves.size(); ++w) {
      bool found = false;
      for (const auto& entry : waves[w].bugsList) found = found || entry.bugType == kinds[i];
      EXPECT_TRUE(found) << "wave " << w;
    }
  }
}

TEST(LevelCatalogueTest, EntriesOfTheSameKindInAWaveStaySeparate) {
  const auto days = GenerateNewLevelData();
  // The fifth wave of day 6. Its two fly entries of 3 and 2 must not be merged into one of 5.
  const auto& entries = days[5].levelBugWaves[4].bugsList;
  ASSERT_EQ(entries.size(), 3u);
  const std::vector<std::pair<std::string, uint32_t>> expected = {
      {"fly", 3}, {"fly", 2}, {"cockroach", 2}};
  for (size_t e = 0; e < expected.size(); ++e) {
    EXPECT_EQ(entries[e].bugType, expected[e].first);
    EXPECT_EQ(entries[e].bugQty, expected[e].second);
  }
}

TEST(LevelCatalogueTest, ARecordStartsWithItsDefaultsAndHasNoStoredForm) {
  LevelData day;
  EXPECT_TRUE(day.levelBugWaves.empty());
  EXPECT_FALSE(day.shopStartInventoryAdditions.has_value());
  EXPECT_TRUE(day.ShopStartGifts().empty());
  EXPECT_EQ(day.levelStartStickSelection, "normal");
  EXPECT_TRUE(day.showHintHeader);
  EXPECT_EQ(day.toJSON(), "");
  EXPECT_EQ(LevelData::fromJSON("{}"), nullptr);

  LevelBugEntry fly;
  fly.bugType = "fly";
  fly.bugQty = 0;
  // A bugQty of 0 is reported as one bug.
  EXPECT_EQ(fly.Quantity(), 1u);
  // Only the bugs are given, so the duration and narrative fall back to 10000 ms and 0; the next
  // call overrides both and passes no bugs.
  day.addBugWave({fly});
  day.addBugWave({}, 2500, 7);
  ASSERT_EQ(day.levelBugWaves.size(), 2u);
  EXPECT_DOUBLE_EQ(day.levelBugWaves[0].durationMS, 10000);
  EXPECT_EQ(day.levelBugWaves[0].narrativeIndex, 0u);
  EXPECT_EQ(day.levelBugWaves[0].bugsList.size(), 1u);
  EXPECT_DOUBLE_EQ(day.levelBugWaves[1].durationMS, 2500);
  EXPECT_EQ(day.levelBugWaves[1].narrativeIndex, 7u);
}

}  // namespace
}  // namespace game
