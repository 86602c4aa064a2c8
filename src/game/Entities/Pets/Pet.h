#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "game/Utils/Timer.h"

namespace game {

// A pet kind owned by the player: its kind, level and condition. The progress record keeps one per
// kind owned and makes them with CreatePet.
//
// For now this is the pet's record only. The pet on the table (its clips, walking, eating and
// pooping) builds on it: SetPetLevel and SetState are the points where the kinds and the table add
// their own work, and the fields below stay public, as the level reads and writes them.
class Pet {
 public:
  // Kind keys; the same keys name pets in the shop, the days, pet cookies and the save.
  static constexpr const char* PETTYPE_MANTIS = "mantis";
  static constexpr const char* PETTYPE_FROG = "frog";
  static constexpr const char* PETTYPE_FISH = "fish";
  static constexpr const char* PETTYPE_TURTLE = "turtle";

  // States.
  static constexpr const char* STATE_IDLE = "idle";
  static constexpr const char* STATE_MOVING = "moving";
  static constexpr const char* STATE_EATING = "eating";
  static constexpr const char* STATE_POOPING = "pooping";
  static constexpr const char* STATE_FATIGUE_IDLE = "fatigueidle";
  static constexpr const char* STATE_FATIGUE_MOVING = "fatiguewalking";
  static constexpr const char* STATE_FATIGUE_DYING = "fatiguedying";
  static constexpr const char* STATE_DEADONTABLE = "deadontable";

  // Timer keys.
  static constexpr const char* PETTIMER_IDLE = "idletimer";
  static constexpr const char* PETTIMER_POOP = "pooptimer";
  static constexpr const char* PETTIMER_FATIGUE = "fatiguetimer";
  static constexpr const char* PETTIMER_DEATH = "deathtimer";

  static constexpr uint32_t MAX_PET_LEVEL = 10;

  // Frames of the pet token clip, which shows a pet's condition.
  static constexpr uint32_t PET_TOKEN_IDLE_FRAME = 1;
  static constexpr uint32_t PET_TOKEN_UNOWNED_FRAME = 2;
  static constexpr uint32_t PET_TOKEN_FATIGUED_FRAME = 3;
  static constexpr uint32_t PET_TOKEN_DEAD_FRAME = 4;

  Pet();
  Pet(const Pet&) = delete;
  Pet& operator=(const Pet&) = delete;
  virtual ~Pet() = default;

  // A new, idle pet of the kind at `level` (kept within 1..MAX_PET_LEVEL); nullptr for a key that
  // names no pet kind.
  [[nodiscard]] static std::shared_ptr<Pet> CreatePet(const std::string& kind, uint32_t level = 1);
  // Whether CreatePet makes this kind.
  [[nodiscard]] static bool IsPetType(const std::string& kind);

  // Sets the level, 0 giving 1 and anything above MAX_PET_LEVEL giving MAX_PET_LEVEL, and brings a
  // fatigued or dead pet back to health: that is how a level-up revives a pet. Stopping the
  // fatigue and death timers reads the runtime's clock, so a revival needs a runtime.
  virtual void SetPetLevel(uint32_t level);
  // Enters the state.
  virtual void SetState(const std::string& state);

  // ---- The pet's data ------------------------------------------------------------------------
  std::string petType = PETTYPE_MANTIS;
  uint32_t petLevel = 1;
  std::string petState = STATE_IDLE;
  bool isFatigued = false;
  bool isDead = false;
  // The four timers, by PETTIMER_ key, all stopped at creation.
  std::map<std::string, Timer> timersDict;
};

}  // namespace game
