#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Pets/Pet.h"

namespace game {

// The player's progress through the campaign: the day and whether the shop is open, the coins, the
// scores, the sticks and pets owned and the bugs killed. The controller keeps one record and saves
// it as JSON; screens that change progress work on a copy (a new record filled with
// UpdatePlayerData) and write it back only when they succeed.
//
// Coins, scores and counts are unsigned 32-bit and wrap. A record owns its stick and pet objects,
// so it is not copyable: UpdatePlayerData is the copy, and it never shares them.
class PlayerData {
 public:
  PlayerData();
  PlayerData(const PlayerData&) = delete;
  PlayerData& operator=(const PlayerData&) = delete;
  PlayerData(PlayerData&&) = default;
  PlayerData& operator=(PlayerData&&) = default;
  ~PlayerData() = default;

  // ---- Coins and scores ----------------------------------------------------------------------
  // Adds to the bank, the campaign's earnings and the day's earnings.
  void EarnCoins(uint32_t amount);
  // Takes from the bank without a check (it wraps below 0); callers ask CheckCoinBalance first.
  void SpendCoins(uint32_t amount);
  [[nodiscard]] bool CheckCoinBalance(uint32_t amount) const;
  [[nodiscard]] uint32_t GetCurrentCoins() const { return currentCoinBank; }
  [[nodiscard]] uint32_t GetCurrentLevelCoins() const { return currentLevelCoinBank; }
  [[nodiscard]] uint32_t GetCurrentLevelScore() const { return currentLevelScore; }
  [[nodiscard]] uint32_t GetTotalScore() const { return totalScore; }
  [[nodiscard]] uint32_t GetCurrentLevelPetLevelSum() const { return currentLevelPetLevelSum; }
  [[nodiscard]] uint32_t GetCurrentLevelBossKills() const { return currentLevelBossKills; }
  // Scores the day: the day's coins times the levels of the pets not dead plus the bosses killed
  // (at least 1), added to the day's and the campaign's score. Only while the day's score is
  // still 0, so a second call on the same day changes nothing.
  void CalculateLevelScore();
  // Zeroes the kill counts of the seven bug kinds and the day's coins, score, pet level sum and
  // boss kills.
  void ResetLevelStats();

  // ---- Kills ---------------------------------------------------------------------------------
  void addKilledBug(const std::string& kind, uint32_t count = 1);
  [[nodiscard]] uint32_t getKilledBugs(const std::string& kind) const;
  [[nodiscard]] uint32_t getTotalKilledBugs() const;
  void addKilledBoss(uint32_t count = 1);

  // ---- Sticks --------------------------------------------------------------------------------
  // An owned kind only gains `quantity` (its fuel stays; the count wraps as every count of the
  // record does); a new kind is made with `fuelRatio` and holds `quantity`. A key that names no
  // stick kind is ignored.
  void addStickType(const std::string& kind, double fuelRatio = 1, uint32_t quantity = 1);
  // Drops the kind, if owned. The second argument has no effect.
  void removeStickType(const std::string& kind, double ignored = 1);
  // 0 when not owned.
  [[nodiscard]] uint32_t getStickQuantity(const std::string& kind) const;

  // ---- Pets ----------------------------------------------------------------------------------
  // An owned pet gains `levels` (kept within the level bounds, and reviving it); a new kind is
  // made at level `levels`. Returns the kind's pet, or nullptr for a key that names no pet kind.
  std::shared_ptr<Pet> addPetType(const std::string& kind, int32_t levels = 1);
  void removePetType(const std::string& kind);
  // 0 when not owned.
  [[nodiscard]] int32_t getPetLevel(const std::string& kind) const;
  // The empty text when not owned.
  [[nodiscard]] std::string getPetState(const std::string& kind) const;
  // The frame of the pet token clip that shows the pet's condition (Pet::PET_TOKEN_...).
  [[nodiscard]] uint32_t getPetTokenFrame(const std::string& kind) const;

  // ---- Copying and saving --------------------------------------------------------------------
  // Takes over the source's progress: fresh sticks and fresh, idle pets of the same kinds,
  // quantities, fuel and levels; the source's kill counts added to this record's; every other
  // field copied.
  void UpdatePlayerData(const PlayerData& source);
  // The saved record as JSON text.
  [[nodiscard]] std::string toJSON() const;
  // A record rebuilt from saved text, or nullptr when the text is empty, not JSON or not a JSON
  // object; it never throws. Members are read one by one: numbers as unsigned 32-bit whole
  // numbers, a member of the wrong kind as its default. `salvaged`, when given, tells whether any
  // member took its default, so that the caller can keep the text before it is saved over.
  [[nodiscard]] static std::unique_ptr<PlayerData> fromJSON(const std::string& text,
                                                            bool* salvaged = nullptr);
  // The short state text that goes with every gameplay report.
  [[nodiscard]] std::string toString() const;

  // ---- The record ----------------------------------------------------------------------------
  uint32_t currentCoinBank = 0;
  // The current day, from 0, as an index into the campaign.
  uint32_t currentLevelIndex = 0;
  // The current day is won and the shop before the next one is open.
  bool atShop = false;
  uint32_t currentLevelScore = 0;
  uint32_t currentLevelCoinBank = 0;
  // Levels of the pets alive at the day's end, set by CalculateLevelScore; never saved.
  uint32_t currentLevelPetLevelSum = 0;
  // Never saved.
  uint32_t currentLevelBossKills = 0;
  // By bug kind.
  std::map<std::string, uint32_t> bugsKilled;
  uint32_t totalScore = 0;
  // One stick object per kind owned.
  std::map<std::string, std::shared_ptr<ChopStick>> chopstickInventory;
  uint32_t totalCoinsEarned = 0;
  // One pet object per kind owned.
  std::map<std::string, std::shared_ptr<Pet>> petInventory;
};

}  // namespace game
