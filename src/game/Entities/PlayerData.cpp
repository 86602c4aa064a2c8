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

// The game writes only whole numbers from 0 to 2^32 - 1 here; a negative or larger number, or
// anything but a number, means the text is not one of ours. A fraction is dropped, as in every
// unsigned store.
std::optional<uint32_t> ReadUnsigned(const json& value) {
  if (value.is_number_unsigned()) {
    const auto whole = value.get<uint64_t>();
    if (whole > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    return static_cast<uint32_t>(whole);
  }
  if (value.is_number_integer()) {
    if (value.get<int64_t>() != 0) return std::nullopt;
    return 0u;
  }
  if (value.is_number_float()) {
    const double real = value.get<double>();
    if (!std::isfinite(real) || real < 0 || real >= 4294967296.0) return std::nullopt;
    return rt::ToUint32(real);
  }
  return std::nullopt;
}

// A member of `object` read as unsigned, `fallback` when absent; false when present but unreadable.
bool ReadMember(const json& object, const char* key, uint32_t fallback, uint32_t& out) {
  const auto found = object.find(key);
  if (found == object.end()) {
    out = fallback;
    return true;
  }
  const auto value = ReadUnsigned(*found);
  if (!value) return false;
  out = *value;
  return true;
}

// Kinds the factories do not make are skipped; everything else must read cleanly.
bool ReadSticks(const json& sticks, PlayerData& record) {
  if (!sticks.is_object()) return false;
  for (const auto& [kind, entry] : sticks.items()) {
    if (!ChopStick::IsStickType(kind)) continue;
    if (!entry.is_object()) return false;
    uint32_t quantity = 0;
    if (!ReadMember(entry, "stickQuantity", 1, quantity)) return false;
    double charge = 1;
    const auto found = entry.find("stickCharge");
    if (found != entry.end()) {
      if (!found->is_number()) return false;
      charge = found->get<double>();
    }
    record.addStickType(kind, charge, quantity);
  }
  return true;
}

bool ReadPets(const json& pets, PlayerData& record) {
  if (!pets.is_object()) return false;
  for (const auto& [kind, entry] : pets.items()) {
    if (!Pet::IsPetType(kind)) continue;
    if (!entry.is_object()) return false;
    uint32_t level = 0;
    if (!ReadMember(entry, "petLevel", 1, level)) return false;
    record.addPetType(kind, rt::ToInt32(static_cast<double>(level)));
  }
  return true;
}

bool ReadKills(const json& kills, PlayerData& record) {
  if (!kills.is_object()) return false;
  for (const auto& [kind, count] : kills.items()) {
    const auto value = ReadUnsigned(count);
    if (!value) return false;
    record.addKilledBug(kind, *value);
  }
  return true;
}

bool ReadRecord(const json& saved, PlayerData& record) {
  if (!ReadMember(saved, "currentLevelIndex", 0, record.currentLevelIndex) ||
      !ReadMember(saved, "currentCoinBank", 0, record.currentCoinBank) ||
      !ReadMember(saved, "currentLevelCoinBank", 0, record.currentLevelCoinBank) ||
      !ReadMember(saved, "totalCoinsEarned", 0, record.totalCoinsEarned) ||
      !ReadMember(saved, "currentLevelScore", 0, record.currentLevelScore) ||
      !ReadMember(saved, "totalScore", 0, record.totalScore)) {
    return false;
  }
  if (const auto atShop = saved.find("atShop"); atShop != saved.end()) {
    if (!atShop->is_boolean()) return false;
    record.atShop = atShop->get<bool>();
  }
  if (const auto sticks = saved.find("sticks"); sticks != saved.end()) {
    if (!ReadSticks(*sticks, record)) return false;
  }
  if (const auto pets = saved.find("pets"); pets != saved.end()) {
    if (!ReadPets(*pets, record)) return false;
  }
  if (const auto kills = saved.find("bugsKilled"); kills != saved.end()) {
    if (!ReadKills(*kills, record)) return false;
  }
  return true;
}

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

std::unique_ptr<PlayerData> PlayerData::fromJSON(const std::string& text) {
  if (text.empty()) return nullptr;
  try {
    const auto saved = rt::ParseBoundedJson(text, kMaxSavedNesting);
    if (!saved || !saved->is_object()) return nullptr;
    auto record = std::make_unique<PlayerData>();
    if (!ReadRecord(*saved, *record)) return nullptr;
    return record;
  } catch (const std::exception&) {
    // A damaged save starts a new game, never a crash.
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
