#include "game/Entities/Pets/Pet.h"

#include <algorithm>
#include <array>

namespace game {
namespace {

constexpr std::array<const char*, 4> kPetTypes{Pet::PETTYPE_MANTIS, Pet::PETTYPE_FROG,
                                               Pet::PETTYPE_FISH, Pet::PETTYPE_TURTLE};

}  // namespace

Pet::Pet()
    : timersDict{{PETTIMER_IDLE, Timer(10000)},
                 {PETTIMER_POOP, Timer(10000)},
                 {PETTIMER_FATIGUE, Timer(10000)},
                 {PETTIMER_DEATH, Timer(5000)}} {}

std::shared_ptr<Pet> Pet::CreatePet(const std::string& kind, uint32_t level) {
  if (!IsPetType(kind)) return nullptr;
  auto pet = std::make_shared<Pet>();
  pet->petType = kind;
  pet->SetPetLevel(level);
  pet->SetState(STATE_IDLE);
  return pet;
}

bool Pet::IsPetType(const std::string& kind) {
  return std::any_of(kPetTypes.begin(), kPetTypes.end(),
                     [&kind](const char* known) { return kind == known; });
}

void Pet::SetPetLevel(uint32_t level) {
  petLevel = std::clamp<uint32_t>(level, 1, MAX_PET_LEVEL);
  if (!isDead && !isFatigued) return;
  isDead = false;
  isFatigued = false;
  timersDict.at(PETTIMER_FATIGUE).StopAndReset();
  timersDict.at(PETTIMER_DEATH).StopAndReset();
  // A fatigued walker walks on healthy; a pet resting or dying stands up.
  SetState(petState == STATE_FATIGUE_MOVING ? STATE_MOVING : STATE_IDLE);
}

void Pet::SetState(const std::string& state) {
  petState = state;
}

}  // namespace game
