#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/Entities/Chopsticks/ChopStick.h"

namespace game {

// One entry of a wave: bugs of one kind that fly in together when the wave starts.
struct LevelBugEntry {
  // A bug kind key.
  std::string bugType;
  // How many fly in; 0 is read as 1 (see Quantity).
  uint32_t bugQty = 1;
  // The entry's bugs are bosses, and a wave holding such an entry is a boss wave.
  bool isBoss = false;
  // A boss's health; 0 stands for its kind's own boss health.
  double bossHealth = 0;
  std::string bossLootType;
  uint32_t bossLootQty = 0;
  std::string bossLootString;

  // The number of bugs the entry brings in.
  [[nodiscard]] uint32_t Quantity() const { return bugQty == 0 ? 1 : bugQty; }
};

// One timed wave of a day.
struct LevelBugWave {
  // How long the wave lasts (the wave timer gives boss waves a length of their own).
  double durationMS = 10000;
  // The bugs that fly in when the wave starts, entry by entry; may be empty.
  std::vector<LevelBugEntry> bugsList;
  // The narrative shown when the wave starts while the tutorial is unfinished; 0 for none.
  uint32_t narrativeIndex = 0;

  // Whether any entry is a boss.
  [[nodiscard]] bool HasBoss() const;
};

// One day of the campaign: its opening texts, the stick in hand at the start, what it gives and
// what the shop after it offers, and its waves.
class LevelData {
 public:
  static constexpr double DEFAULT_WAVE_MS = 10000;

  LevelData() = default;

  // Appends a wave.
  void addBugWave(std::vector<LevelBugEntry> bugsList, double durationMS = DEFAULT_WAVE_MS,
                  uint32_t narrativeIndex = 0);

  // A day has no stored form, as the campaign is rebuilt at every start: there is nothing to
  // read (always nullptr) and nothing to write (always the empty text).
  [[nodiscard]] static std::unique_ptr<LevelData> fromJSON(const std::string& text);
  [[nodiscard]] std::string toJSON() const;

  // The shop's gifts after this day; an unset list gives nothing.
  [[nodiscard]] const std::vector<std::string>& ShopStartGifts() const;

  // Pets and sticks added to the player's working record when the day starts.
  std::vector<std::string> levelStartInventoryAdditions;
  // Pets and sticks given when the shop after this day opens; unset means nothing.
  std::optional<std::vector<std::string>> shopStartInventoryAdditions;
  std::vector<LevelBugWave> levelBugWaves;
  // The hint on the day's opening transition; "\n" breaks its line.
  std::string levelHint;
  // The day number as text.
  std::string levelName;
  bool showHintHeader = true;
  // Shop items shown out of stock in the shop after this day.
  std::vector<std::string> shopOutOfStockItems;
  std::string levelTitle;
  // The stick put in the ninja's hand when the day starts.
  std::string levelStartStickSelection = ChopStick::STICKTYPE_NORMAL;
};

}  // namespace game
