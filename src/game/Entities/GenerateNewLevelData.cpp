/*
 * Builds the game's fixed script of 14 days as a list of LevelData, in playing order. Day starts a
 * record with its empty opening wave, Battle adds waves of bugs and Close adds the empty last one,
 * so the order of the calls is the order of the waves. Three builders append the teaching days,
 * the days of a single bug kind and the boss day to one shared vector, and must run in that order.
 * Nothing here is random: each call gives the same days.
 */
#include "game/Entities/GenerateNewLevelData.h"

#include <cstdint>
#include <string>
#include <utility>

#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Pets/Pet.h"

namespace game {
namespace {

// Bug kind keys, as the bugs name themselves.
constexpr const char* kLadybug = "ladybug";
constexpr const char* kBee = "bee";
constexpr const char* kFly = "fly";
constexpr const char* kDragonfly = "dragonfly";
constexpr const char* kFirefly = "firefly";
constexpr const char* kCockroach = "cockroach";
constexpr const char* kGoldenCricket = "goldencricket";

// Pet and stick keys come from the classes that own them, so the shop lists follow a change there.
// The bug keys above are written out and have to be kept in step by hand.
constexpr const char* kMantis = Pet::PETTYPE_MANTIS;
constexpr const char* kFrog = Pet::PETTYPE_FROG;
constexpr const char* kFish = Pet::PETTYPE_FISH;
constexpr const char* kShock = ChopStick::STICKTYPE_SHOCKSTICK;
constexpr const char* kBoom = ChopStick::STICKTYPE_BOOMSTICK;
constexpr const char* kSticky = ChopStick::STICKTYPE_STICKYSTICK;
constexpr const char* kDimmak = ChopStick::STICKTYPE_DIMMAKSTICK;

// Every day opens with a short empty wave, so the player sees the table before the first bugs.
constexpr double kOpeningWaveMS = 3000;

using Wave = std::vector<LevelBugEntry>;

// Fields not set here keep the defaults of LevelBugEntry, so a plain entry is just a kind and a
// count.
LevelBugEntry Bugs(uint32_t quantity, const char* kind) {
  LevelBugEntry entry;
  entry.bugType = kind;
  entry.bugQty = quantity;
  return entry;
}

// A boss comes alone in its entry and takes its kind's own health and no loot.
LevelBugEntry Boss(const char* kind) {
  // Built on a plain entry with a count of 1. Bugs of the same kind listed beside a boss are
  // extra: Boss(kLadybug) with Bugs(3, kLadybug) makes four ladybugs.
  LevelBugEntry entry = Bugs(1, kind);
  entry.isBoss = true;
  return entry;
}

// A day with its opening wave in place.
LevelData Day(std::string name, std::string title, std::string hint, uint32_t openingNarrative = 0,
              const char* startStick = ChopStick::STICKTYPE_NORMAL) {
  // The opening narrative belongs to the empty first wave, not to the first battle. On day 1,
  // narrative 1 therefore comes with the bare table and the first ladybugs bring none of their
  // own.
  LevelData day;
  day.levelName = std::move(name);
  day.levelTitle = std::move(title);
  day.levelHint = std::move(hint);
  day.levelStartStickSelection = startStick;
  day.addBugWave({}, kOpeningWaveMS, openingNarrative);
  return day;
}

// A narrative of 0, the default, marks a wave that brings no message.
void Battle(LevelData& day, Wave bugs, uint32_t narrative = 0) {
  day.addBugWave(std::move(bugs), LevelData::DEFAULT_WAVE_MS, narrative);
}

// The empty wave that lets the last bugs be dealt with before the day is won.
void Close(LevelData& day, uint32_t narrative = 0) {
  // Call this last for a day, as waves are kept in the order they are added. Day 1 ends up with
  // six: the opening, four battles and this one.
  day.addBugWave({}, LevelData::DEFAULT_WAVE_MS, narrative);
}

// Days 1 to 6 teach the game: their narratives run from 1 to 31 in order, and each of days 1 to 5
// closes with the narrative that unlocks what its shop brings.
void AddTutorialDays(std::vector<LevelData>& days) {
  // New kinds come in one at a time: ladybugs alone, then bees, then flies, then dragonflies. A
  // narrative goes with each of the last three arrivals.
  LevelData day1 = Day("1", "Slow But Steady.", "Don't forget to break your cookies!", 1);
  Battle(day1, {Bugs(3, kLadybug)});
  Battle(day1, {Bugs(2, kLadybug), Bugs(2, kBee)}, 2);
  Battle(day1, {Bugs(2, kLadybug), Bugs(1, kFly), Bugs(1, kBee)}, 3);
  Battle(day1, {Bugs(1, kFly), Bugs(1, kBee), Bugs(1, kDragonfly)}, 4);
  Close(day1, 5);
  // The two shop lists work as a pair. Additions name what this day brings, and the out-of-stock
  // list names what is still to come. When an item is added on a later day, it must also leave
  // that day's out-of-stock list, as kBoom does on day 2.
  day1.shopStartInventoryAdditions = std::vector<std::string>{kMantis, kShock};
  day1.shopOutOfStockItems = {kFrog, kFish, kSticky, kBoom, kDimmak};
  days.push_back(std::move(day1));

  // The day starts with the shock stick in hand, which day 1's shop brought in. Days 3 and 5
  // likewise start with a stick from the shop of the day before.
  LevelData day2 = Day("2", "Shock of the Mantis.",
                       "Click, Hold and Wave special sticks for max effect", 6, kShock);
  Battle(day2, {Bugs(6, kLadybug)});
  Battle(day2, {Bugs(4, kLadybug), Bugs(2, kFly)}, 7);
  Battle(day2, {Bugs(3, kFly), Bugs(2, kBee)}, 8);
  Battle(day2, {Bugs(5, kBee), Bugs(2, kDragonfly)}, 9);
  Battle(day2, {Bugs(5, kDragonfly)}, 10);
  Close(day2, 11);
  day2.shopStartInventoryAdditions = std::vector<std::string>{kBoom};
  day2.shopOutOfStockItems = {kFrog, kFish, kSticky, kDimmak};
  days.push_back(std::move(day2));

  // Narratives go on from 12, as day 2 ended with 11. Adding one in an early day means renumbering
  // those after it.
  LevelData day3 =
      Day("3", "BIG BADA-BOOM!", "For best scores, buy, upgrade and feed all pets!", 12, kBoom);
  Battle(day3, {Bugs(8, kBee)});
  Battle(day3, {Bugs(6, kFly)}, 13);
  Battle(day3, {Bugs(3, kLadybug), Bugs(3, kDragonfly)});
  Battle(day3, {Bugs(6, kDragonfly)}, 14);
  Battle(day3, {Bugs(4, kFly), Bugs(2, kBee)});
  Close(day3, 15);
  // Frog and dimmak leave the out-of-stock list here, so just fish and sticky remain on it.
  day3.shopStartInventoryAdditions = std::vector<std::string>{kFrog, kDimmak};
  day3.shopOutOfStockItems = {kFish, kSticky};
  days.push_back(std::move(day3));

  LevelData day4 = Day("4", "Crouching Frog, Inedible Cockroach.",
                       "Hold bugs above the frog's head to feed him", 16);
  Battle(day4, {Bugs(3, kFly), Bugs(3, kBee)});
  Battle(day4, {Bugs(2, kLadybug), Bugs(4, kDragonfly)});
  Battle(day4, {Bugs(4, kLadybug), Bugs(2, kFly)}, 17);
  // Cockroaches appear for the first time, with narrative 18; fireflies follow in the next wave
  // without one.
  Battle(day4, {Bugs(4, kLadybug), Bugs(3, kCockroach)}, 18);
  Battle(day4, {Bugs(5, kBee), Bugs(2, kFirefly)});
  Battle(day4, {Bugs(4, kLadybug), Bugs(2, kFirefly), Bugs(2, kCockroach)}, 19);
  Close(day4, 20);
  // These are the last two held-back items, so from this day on no out-of-stock list is set.
  day4.shopStartInventoryAdditions = std::vector<std::string>{kFish, kSticky};
  days.push_back(std::move(day4));

  LevelData day5 = Day("5", "The Color of Money.",
                       "Upgraded to level 6, the Turtle can eat Bad Bugs", 21, kSticky);
  Battle(day5, {Bugs(3, kLadybug), Bugs(3, kDragonfly)});
  Battle(day5, {Bugs(6, kFly)}, 22);
  Battle(day5, {Bugs(4, kLadybug), Bugs(2, kCockroach)});
  Battle(day5, {Bugs(3, kDragonfly), Bugs(4, kFirefly)}, 23);
  Battle(day5, {Bugs(4, kFly), Bugs(4, kBee), Bugs(4, kDragonfly)});
  // The golden cricket makes its first appearance in a wave of its own, so narrative 24 has
  // nothing else to compete with.
  Battle(day5, {Bugs(3, kGoldenCricket)}, 24);
  Close(day5, 25);
  day5.shopStartInventoryAdditions = std::vector<std::string>{kDimmak};
  days.push_back(std::move(day5));

  // From this day on the shop lists are left at their defaults, and the day starts with the normal
  // stick.
  LevelData day6 =
      Day("6", "Big Boss!  HOO-HAH!", "You can change sticks with #'s 1-5 on the keyboard", 26);
  Battle(day6, {Bugs(3, kLadybug), Bugs(4, kFly), Bugs(2, kFirefly)}, 27);
  Battle(day6, {Bugs(2, kBee), Bugs(4, kDragonfly)});
  // The first boss of the game, with three ordinary ladybugs beside it. The bee boss closes the
  // day's battles in the same pattern.
  Battle(day6, {Boss(kLadybug), Bugs(3, kLadybug)}, 28);
  // Two entries of flies on purpose: they arrive as two groups.
  Battle(day6, {Bugs(3, kFly), Bugs(2, kFly), Bugs(2, kCockroach)});
  Battle(day6, {Bugs(4, kLadybug), Bugs(4, kBee)}, 29);
  Battle(day6, {Bugs(3, kDragonfly), Bugs(3, kFirefly)}, 30);
  Battle(day6, {Boss(kBee), Bugs(3, kBee)}, 31);
  // No narrative here: 31, the last one, was used by the bee boss wave, and later days have none.
  Close(day6);
  days.push_back(std::move(day6));
}

// Days 7 to 13 each belong to one bug kind, which is in every battle wave, with two bosses of it.
void AddSpeciesDays(std::vector<LevelData>& days) {
  // Days 7 to 13 share a shape: the first boss comes in the third or fourth battle and the second
  // in the last one, just before the closing wave. Keep the day's own kind in each battle when
  // changing the counts.
  LevelData day7 =
      Day("7", "Day of the Ladybug.", "You didn't forget to buy more sticks...did you?");
  Battle(day7, {Bugs(6, kLadybug)});
  Battle(day7, {Bugs(3, kLadybug), Bugs(2, kFly), Bugs(2, kFirefly)});
  Battle(day7, {Bugs(3, kLadybug), Bugs(2, kBee), Bugs(3, kCockroach)});
  Battle(day7, {Boss(kLadybug), Bugs(2, kLadybug)});
  Battle(day7, {Bugs(4, kLadybug), Bugs(2, kBee), Bugs(4, kCockroach)});
  Battle(day7, {Bugs(2, kLadybug), Bugs(3, kDragonfly)});
  // Days 7 to 11 slip in a single golden cricket once, and day 12 does so twice.
  Battle(day7, {Bugs(5, kLadybug), Bugs(1, kGoldenCricket), Bugs(5, kFirefly)});
  Battle(day7, {Boss(kLadybug), Bugs(7, kLadybug), Bugs(4, kCockroach)});
  Close(day7);
  days.push_back(std::move(day7));

  LevelData day8 = Day("8", "Day of the Fly.", "Dim Mak Sticks are best for bosses");
  Battle(day8, {Bugs(2, kLadybug), Bugs(4, kFly), Bugs(2, kDragonfly)});
  Battle(day8, {Bugs(6, kFly), Bugs(5, kFirefly)});
  Battle(day8, {Bugs(3, kFly), Bugs(3, kBee), Bugs(4, kCockroach)});
  Battle(day8, {Boss(kFly), Bugs(5, kFly), Bugs(3, kFirefly)});
  Battle(day8, {Bugs(1, kLadybug), Bugs(4, kFly), Bugs(3, kDragonfly)});
  Battle(day8, {Bugs(4, kFly), Bugs(1, kGoldenCricket), Bugs(3, kCockroach)});
  Battle(day8, {Bugs(3, kFly), Bugs(6, kFirefly)});
  Battle(day8, {Boss(kFly), Bugs(2, kFly), Bugs(4, kCockroach)});
  Close(day8);
  days.push_back(std::move(day8));

  // This day's first boss comes in the third battle, one earlier than on days 7 and 8.
  LevelData day9 = Day("9", "Day of the Bee.",
                       "Sticky Sticks will slow bosses down, but won't hurt them.  AT ALL!");
  Battle(day9, {Bugs(2, kLadybug), Bugs(5, kBee), Bugs(4, kFirefly)});
  Battle(day9, {Bugs(2, kFly), Bugs(3, kBee)});
  Battle(day9, {Boss(kBee), Bugs(5, kBee), Bugs(3, kCockroach)});
  Battle(day9, {Bugs(2, kBee), Bugs(3, kDragonfly), Bugs(2, kFirefly)});
  Battle(day9, {Bugs(4, kFly), Bugs(4, kBee), Bugs(2, kCockroach)});
  Battle(day9, {Bugs(6, kBee), Bugs(1, kGoldenCricket), Bugs(4, kFirefly)});
  Battle(day9, {Bugs(3, kBee), Bugs(4, kFirefly), Bugs(4, kCockroach)});
  Battle(day9, {Boss(kBee), Bugs(1, kBee)});
  Close(day9);
  days.push_back(std::move(day9));

  LevelData day10 =
      Day("10", "Day of the Firefly.", "Firefly and Cockroach bosses drop cookies too!");
  Battle(day10, {Bugs(3, kFly), Bugs(3, kFirefly)});
  Battle(day10, {Bugs(3, kDragonfly), Bugs(5, kFirefly), Bugs(2, kCockroach)});
  Battle(day10, {Bugs(2, kLadybug), Bugs(2, kBee), Bugs(4, kFirefly)});
  // The boss wave also holds the day's one golden cricket, and the boss has ten fireflies of its
  // own kind with it.
  Battle(day10, {Bugs(1, kGoldenCricket), Boss(kFirefly), Bugs(10, kFirefly)});
  Battle(day10, {Bugs(5, kFly), Bugs(2, kFirefly), Bugs(4, kCockroach)});
  Battle(day10, {Bugs(4, kBee), Bugs(2, kDragonfly), Bugs(4, kFirefly)});
  Battle(day10, {Bugs(2, kFly), Bugs(6, kFirefly)});
  Battle(day10, {Bugs(2, kBee), Bugs(2, kDragonfly), Bugs(2, kFirefly)});
  Battle(day10, {Bugs(3, kFly), Bugs(5, kFirefly)});
  Battle(day10, {Bugs(4, kBee), Boss(kFirefly), Bugs(5, kFirefly)});
  Close(day10);
  days.push_back(std::move(day10));

  LevelData day11 = Day("11", "Day of the Dragonfly.",
                        "Click BoomSticks over pet's heads\nfor premature evacuation.");
  Battle(day11, {Bugs(4, kDragonfly), Bugs(2, kFirefly)});
  Battle(day11, {Bugs(2, kLadybug), Bugs(2, kDragonfly), Bugs(4, kCockroach)});
  Battle(day11, {Bugs(3, kBee), Bugs(3, kDragonfly)});
  Battle(day11, {Boss(kDragonfly), Bugs(4, kDragonfly), Bugs(5, kCockroach)});
  Battle(day11, {Bugs(4, kFly), Bugs(1, kDragonfly), Bugs(3, kFirefly)});
  Battle(day11, {Bugs(2, kDragonfly), Bugs(3, kCockroach)});
  Battle(day11, {Bugs(6, kDragonfly), Bugs(1, kGoldenCricket), Bugs(2, kFirefly)});
  Battle(day11, {Bugs(3, kDragonfly), Bugs(4, kFirefly), Bugs(4, kCockroach)});
  Battle(day11, {Boss(kDragonfly), Bugs(2, kDragonfly), Bugs(3, kCockroach)});
  Close(day11);
  days.push_back(std::move(day11));

  // Ten battles, as on days 10 and 13; the other days in this group have eight or nine.
  LevelData day12 =
      Day("12", "Day of the Cockroach.", "Upgraded to level 7, the frog is immune to bad bugs.");
  Battle(day12, {Bugs(4, kFly), Bugs(6, kCockroach)});
  Battle(day12, {Bugs(5, kDragonfly), Bugs(2, kFirefly), Bugs(4, kCockroach)});
  Battle(day12, {Bugs(3, kLadybug), Bugs(1, kGoldenCricket), Bugs(4, kCockroach)});
  Battle(day12, {Bugs(3, kBee), Boss(kCockroach), Bugs(3, kCockroach)});
  Battle(day12, {Bugs(2, kFly), Bugs(2, kDragonfly), Bugs(5, kCockroach)});
  Battle(day12, {Bugs(2, kLadybug), Bugs(3, kFirefly), Bugs(3, kCockroach)});
  Battle(day12, {Bugs(4, kBee), Bugs(5, kCockroach)});
  Battle(day12, {Bugs(4, kDragonfly), Bugs(3, kFirefly), Bugs(2, kCockroach)});
  Battle(day12, {Bugs(3, kFly), Bugs(1, kGoldenCricket), Bugs(1, kCockroach)});
  Battle(day12, {Bugs(3, kFly), Boss(kCockroach), Bugs(10, kCockroach)});
  Close(day12);
  days.push_back(std::move(day12));

  // Golden crickets were single guests on the days before; here they come in twos to sixes in each
  // battle.
  LevelData day13 = Day("13", "Day of the Golden Cricket.",
                        "The frog will help damage and\nslightly slow boss bugs!");
  Battle(day13, {Bugs(3, kLadybug), Bugs(6, kGoldenCricket), Bugs(2, kFirefly)});
  Battle(day13, {Bugs(4, kDragonfly), Bugs(4, kGoldenCricket), Bugs(4, kCockroach)});
  Battle(day13, {Boss(kGoldenCricket), Bugs(4, kGoldenCricket), Bugs(5, kCockroach)});
  Battle(day13, {Bugs(4, kFly), Bugs(5, kGoldenCricket), Bugs(3, kFirefly)});
  Battle(day13, {Bugs(2, kDragonfly), Bugs(4, kGoldenCricket), Bugs(3, kCockroach)});
  Battle(day13, {Bugs(4, kBee), Bugs(5, kGoldenCricket), Bugs(4, kFirefly)});
  Battle(day13, {Bugs(2, kBee), Bugs(3, kDragonfly), Bugs(3, kGoldenCricket)});
  Battle(day13, {Bugs(3, kFly), Bugs(2, kGoldenCricket), Bugs(4, kCockroach)});
  Battle(day13, {Bugs(3, kGoldenCricket), Bugs(5, kFirefly), Bugs(5, kCockroach)});
  Battle(day13, {Boss(kGoldenCricket), Bugs(6, kGoldenCricket), Bugs(6, kCockroach)});
  Close(day13);
  days.push_back(std::move(day13));
}

// The last day sends a boss of every kind, one in each battle wave.
void AddBossDay(std::vector<LevelData>& days) {
  // Seven battles cover the seven bug kinds, and each boss brings ordinary bugs of its own kind,
  // from 7 bees up to 12 fireflies or cockroaches. With the golden crickets added to two of the
  // waves, the day sends 81 bugs, bosses included.
  LevelData day14 =
      Day("14", "Day of the BOSS BUGS.", "Oh boy, I hope you bought\nsome Dim Mak Sticks...");
  Battle(day14, {Boss(kLadybug), Bugs(8, kLadybug)});
  Battle(day14, {Boss(kFly), Bugs(10, kFly)});
  Battle(day14, {Boss(kBee), Bugs(7, kBee)});
  Battle(day14, {Boss(kDragonfly), Bugs(8, kDragonfly)});
  Battle(day14, {Bugs(4, kGoldenCricket), Boss(kFirefly), Bugs(12, kFirefly)});
  Battle(day14, {Bugs(3, kGoldenCricket), Boss(kCockroach), Bugs(12, kCockroach)});
  Battle(day14, {Boss(kGoldenCricket), Bugs(10, kGoldenCricket)});
  Close(day14);
  days.push_back(std::move(day14));
}

}  // namespace

std::vector<LevelData> GenerateNewLevelData() {
  std::vector<LevelData> days;
  // Six teaching days, seven kind days and one boss day make 14. The reserve spares the vector
  // from moving finished days as it grows; a different count would still work.
  days.reserve(14);
  // The position in the list follows from this order: day "1" is at index 0 and day "14" at index
  // 13.
  AddTutorialDays(days);
  AddSpeciesDays(days);
  AddBossDay(days);
  return days;
}

void GenerateNewLevelData(std::vector<LevelData>& levelsData) {
  // Replaces whatever the list held instead of adding to it. The new days are complete before the
  // assignment, so if building them throws, the caller's list is unchanged.
  levelsData = GenerateNewLevelData();
}

}  // namespace game
