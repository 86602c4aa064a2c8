#include "game/Entities/PlayerData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "runtime/platform/BoundedJson.h"
#include "runtime/platform/Numbers.h"

namespace game {
namespace {

using nlohmann::json;

// The bug kinds whose kill counts every record holds, as the bugs name themselves.
constexpr std::array<const char*, 7> kBugKinds{"bee",     "fly",       "ladybug",      "dragonfly",
                                               "firefly", "cockroach", "goldencricket"};

// The order in which pets count towards the day's score.
constexpr std::array<const char*, 4> kScoredPets{Pet::PETTYPE_MANTIS, Pet::PETTYPE_TURTLE,
                                                 Pet::PETTYPE_FROG, Pet::PETTYPE_FISH};

// A saved record is three levels deep. The JSON reader recurses once per level, so anything much
// deeper is refused before it is read rather than risk the stack on a damaged file.
constexpr int kMaxSavedNesting = 32;

// Reads a saved record member by member, the record's own way: every number of a whole-number
// member becomes unsigned 32-bit as any store does (truncated, wrapped modulo 2^32, NaN 0), and a
// member of the wrong kind takes its default, so that one odd value never costs the rest of the
// progress. It notes whether anything had to take a default.
class RecordReader {
 public:
  explicit RecordReader(PlayerData& record) : record_(record) {}

  void read(const json& saved) {
    record_.currentLevelIndex = whole(saved, "currentLevelIndex", 0);
    record_.currentCoinBank = whole(saved, "currentCoinBank", 0);
    record_.currentLevelCoinBank = whole(saved, "currentLevelCoinBank", 0);
    record_.totalCoinsEarned = whole(saved, "totalCoinsEarned", 0);
    record_.currentLevelScore = whole(saved, "currentLevelScore", 0);
    record_.totalScore = whole(saved, "totalScore", 0);
    if (const json* atShop = member(saved, "atShop")) {
      if (atShop->is_boolean()) {
        record_.atShop = atShop->get<bool>();
      } else {
        defaulted_ = true;
      }
    }
    each(saved, "sticks", [this](const std::string& kind, const json& entry) {
      // Kinds the factories do not make are skipped, as the record itself skips them.
      if (!ChopStick::IsStickType(kind)) return;
      const json& inner = entryObject(entry);
      record_.addStickType(kind, real(inner, "stickCharge", 1), whole(inner, "stickQuantity", 1));
    });
    each(saved, "pets", [this](const std::string& kind, const json& entry) {
      if (!Pet::IsPetType(kind)) return;
      // A level beyond the pet's bounds (a negative one wraps to a huge one) is brought within
      // them by the pet itself.
      const uint32_t level = whole(entryObject(entry), "petLevel", 1);
      record_.addPetType(kind, rt::ToInt32(static_cast<double>(level)));
    });
    each(saved, "bugsKilled", [this](const std::string& kind, const json& count) {
      record_.addKilledBug(kind, count.is_number() ? rt::ToUint32(count.get<double>()) : wrong(0u));
    });
  }

  [[nodiscard]] bool tookDefaults() const { return defaulted_; }

 private:
  template <typename T>
  T wrong(T fallback) {
    defaulted_ = true;
    return fallback;
  }

  static const json* member(const json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
  }

  uint32_t whole(const json& object, const char* key, uint32_t fallback) {
    const json* value = member(object, key);
    if (value == nullptr) return fallback;
    if (!value->is_number()) return wrong(fallback);
    return rt::ToUint32(value->get<double>());
  }

  double real(const json& object, const char* key, double fallback) {
    const json* value = member(object, key);
    if (value == nullptr) return fallback;
    if (!value->is_number()) return wrong(fallback);
    return value->get<double>();
  }

  // An entry of a map that is not an object reads as one with every inner member missing.
  const json& entryObject(const json& entry) {
    static const json kEmpty = json::object();
    if (entry.is_object()) return entry;
    defaulted_ = true;
    return kEmpty;
  }

  // Calls `read` for every member of the map `key`; a map of the wrong kind is an empty one.
  template <typename Read>
  void each(const json& saved, const char* key, Read read) {
    const json* map = member(saved, key);
    if (map == nullptr) return;
    if (!map->is_object()) {
      defaulted_ = true;
      return;
    }
    for (const auto& [kind, entry] : map->items()) read(kind, entry);
  }

  PlayerData& record_;
  bool defaulted_ = false;
};

}  // namespace

PlayerData::PlayerData() {
  ResetLevelStats();
}

void PlayerData::EarnCoins(uint32_t amount) {
  currentCoinBank += amount;
  totalCoinsEarned += amount;
  currentLevelCoinBank += amount;
}

void PlayerData::SpendCoins(uint32_t amount) {
  currentCoinBank -= amount;
}

bool PlayerData::CheckCoinBalance(uint32_t amount) const {
  return currentCoinBank >= amount;
}

void PlayerData::CalculateLevelScore() {
  if (currentLevelScore != 0) return;
  currentLevelPetLevelSum = 0;
  for (const char* kind : kScoredPets) {
    // A fatigued or dying pet still counts; only one lying dead does not.
    if (getPetState(kind) != Pet::STATE_DEADONTABLE) {
      currentLevelPetLevelSum += static_cast<uint32_t>(getPetLevel(kind));
    }
  }
  const double multiplier =
      std::max(1.0, static_cast<double>(currentLevelPetLevelSum) + currentLevelBossKills);
  const uint32_t dayScore = rt::ToUint32(static_cast<double>(currentLevelCoinBank) * multiplier);
  currentLevelScore += dayScore;
  totalScore += dayScore;
}

void PlayerData::ResetLevelStats() {
  for (const char* kind : kBugKinds) bugsKilled[kind] = 0;
  currentLevelCoinBank = 0;
  currentLevelScore = 0;
  currentLevelPetLevelSum = 0;
  currentLevelBossKills = 0;
}

void PlayerData::addKilledBug(const std::string& kind, uint32_t count) {
  bugsKilled[kind] += count;
}

uint32_t PlayerData::getKilledBugs(const std::string& kind) const {
  const auto found = bugsKilled.find(kind);
  return found == bugsKilled.end() ? 0 : found->second;
}

uint32_t PlayerData::getTotalKilledBugs() const {
  uint32_t total = 0;
  for (const auto& [kind, count] : bugsKilled) total += count;
  return total;
}

void PlayerData::addKilledBoss(uint32_t count) {
  currentLevelBossKills += count;
}

void PlayerData::addStickType(const std::string& kind, double fuelRatio, uint32_t quantity) {
  if (const auto owned = chopstickInventory.find(kind); owned != chopstickInventory.end()) {
    owned->second->stickQuantity += quantity;
    return;
  }
  auto stick = ChopStick::CreateSticks(kind, fuelRatio);
  if (!stick) return;
  stick->stickQuantity = quantity;
  chopstickInventory[kind] = std::move(stick);
}

void PlayerData::removeStickType(const std::string& kind, double /*ignored*/) {
  chopstickInventory.erase(kind);
}

uint32_t PlayerData::getStickQuantity(const std::string& kind) const {
  const auto found = chopstickInventory.find(kind);
  return found == chopstickInventory.end() ? 0 : found->second->stickQuantity;
}

std::shared_ptr<Pet> PlayerData::addPetType(const std::string& kind, int32_t levels) {
  if (const auto owned = petInventory.find(kind); owned != petInventory.end()) {
    Pet& pet = *owned->second;
    // A sum below 0 wraps to a huge level, which the bounds bring down to the top level.
    pet.SetPetLevel(rt::ToUint32(static_cast<double>(pet.petLevel) + static_cast<double>(levels)));
    return owned->second;
  }
  auto pet = Pet::CreatePet(kind, rt::ToUint32(static_cast<double>(levels)));
  if (!pet) return nullptr;
  petInventory[kind] = pet;
  return pet;
}

void PlayerData::removePetType(const std::string& kind) {
  petInventory.erase(kind);
}

int32_t PlayerData::getPetLevel(const std::string& kind) const {
  const auto found = petInventory.find(kind);
  return found == petInventory.end() ? 0
                                     : rt::ToInt32(static_cast<double>(found->second->petLevel));
}

std::string PlayerData::getPetState(const std::string& kind) const {
  const auto found = petInventory.find(kind);
  return found == petInventory.end() ? std::string() : found->second->petState;
}

uint32_t PlayerData::getPetTokenFrame(const std::string& kind) const {
  const std::string state = getPetState(kind);
  if (state == Pet::STATE_FATIGUE_IDLE || state == Pet::STATE_FATIGUE_MOVING) {
    return Pet::PET_TOKEN_FATIGUED_FRAME;
  }
  if (state == Pet::STATE_DEADONTABLE || state == Pet::STATE_FATIGUE_DYING) {
    return Pet::PET_TOKEN_DEAD_FRAME;
  }
  if (state.empty()) return Pet::PET_TOKEN_UNOWNED_FRAME;
  return Pet::PET_TOKEN_IDLE_FRAME;
}

void PlayerData::UpdatePlayerData(const PlayerData& source) {
  // Everything is read from the source before anything here changes, so a record may take over
  // its own progress.
  std::map<std::string, std::shared_ptr<ChopStick>> sticks;
  for (const auto& [kind, stick] : source.chopstickInventory) {
    auto copy = ChopStick::CreateSticks(stick->stickType, stick->getFuelCurrentRatio());
    if (!copy) continue;
    copy->stickQuantity = stick->stickQuantity;
    sticks[stick->stickType] = std::move(copy);
  }
  std::map<std::string, std::shared_ptr<Pet>> pets;
  for (const auto& [kind, pet] : source.petInventory) {
    auto fresh = Pet::CreatePet(pet->petType, pet->petLevel);
    if (fresh) pets[pet->petType] = std::move(fresh);
  }
  const std::map<std::string, uint32_t> kills = source.bugsKilled;

  chopstickInventory = std::move(sticks);
  petInventory = std::move(pets);
  for (const auto& [kind, count] : kills) addKilledBug(kind, count);
  currentCoinBank = source.currentCoinBank;
  totalCoinsEarned = source.totalCoinsEarned;
  currentLevelCoinBank = source.currentLevelCoinBank;
  currentLevelIndex = source.currentLevelIndex;
  atShop = source.atShop;
  currentLevelScore = source.currentLevelScore;
  totalScore = source.totalScore;
  currentLevelPetLevelSum = source.currentLevelPetLevelSum;
  currentLevelBossKills = source.currentLevelBossKills;
}

std::string PlayerData::toJSON() const {
  json saved = json::object();
  saved["currentLevelIndex"] = currentLevelIndex;
  saved["atShop"] = atShop;
  saved["currentCoinBank"] = currentCoinBank;
  saved["currentLevelCoinBank"] = currentLevelCoinBank;
  saved["totalCoinsEarned"] = totalCoinsEarned;
  saved["currentLevelScore"] = currentLevelScore;
  saved["totalScore"] = totalScore;
  json pets = json::object();
  for (const auto& [kind, pet] : petInventory) pets[kind] = {{"petLevel", pet->petLevel}};
  saved["pets"] = std::move(pets);
  json sticks = json::object();
  for (const auto& [kind, stick] : chopstickInventory) {
    sticks[kind] = {{"stickQuantity", stick->stickQuantity},
                    {"stickCharge", stick->getFuelCurrentRatio()}};
  }
  saved["sticks"] = std::move(sticks);
  json kills = json::object();
  for (const auto& [kind, count] : bugsKilled) kills[kind] = count;
  saved["bugsKilled"] = std::move(kills);
  // Kinds come from the game's own keys, but a stray byte must not stop a save.
  return saved.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::unique_ptr<PlayerData> PlayerData::fromJSON(const std::string& text, bool* salvaged) {
  if (salvaged != nullptr) *salvaged = false;
  if (text.empty()) return nullptr;
  try {
    const auto saved = rt::ParseBoundedJson(text, kMaxSavedNesting);
    if (!saved || !saved->is_object()) return nullptr;
    auto record = std::make_unique<PlayerData>();
    RecordReader reader(*record);
    reader.read(*saved);
    if (salvaged != nullptr) *salvaged = reader.tookDefaults();
    return record;
  } catch (const std::exception&) {
    // Out of memory while reading: no record, never a crash.
    return nullptr;
  }
}

std::string PlayerData::toString() const {
  std::string text = "L" + std::to_string(currentLevelIndex) + "S" + (atShop ? "1" : "0");
  text += "|C" + std::to_string(currentCoinBank);
  text += "|LC" + std::to_string(currentLevelCoinBank);
  text += "|TC" + std::to_string(totalCoinsEarned);
  text += "|LS" + std::to_string(currentLevelScore);
  text += "|TS" + std::to_string(totalScore);
  text += "|BK" + std::to_string(currentLevelBossKills);
  const auto pet = [this](const char* kind, const char* letter) {
    return std::to_string(getPetTokenFrame(kind)) + letter + std::to_string(getPetLevel(kind));
  };
  text += "|" + pet(Pet::PETTYPE_MANTIS, "M") + "," + pet(Pet::PETTYPE_TURTLE, "T") + "," +
          pet(Pet::PETTYPE_FISH, "Fi") + "," + pet(Pet::PETTYPE_FROG, "Fr");
  text += "|Sh" + std::to_string(getStickQuantity(ChopStick::STICKTYPE_SHOCKSTICK));
  text += ",St" + std::to_string(getStickQuantity(ChopStick::STICKTYPE_STICKYSTICK));
  text += ",B" + std::to_string(getStickQuantity(ChopStick::STICKTYPE_BOOMSTICK));
  text += ",D" + std::to_string(getStickQuantity(ChopStick::STICKTYPE_DIMMAKSTICK));
  return text;
}

}  // namespace game
