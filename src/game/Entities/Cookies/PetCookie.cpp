/*
 * Settles which pet a misfortune cookie serves and hands that pet to the player's record. The
 * choice waits until the cookie breaks, so it reflects the pets as they are then, and it comes
 * before the breaking clip is made because the clip depends on it. PayInto later uses the same
 * stored type and levels.
 */
#include "game/Entities/Cookies/PetCookie.h"

#include <array>

#include "game/Entities/Cookies/CookieHost.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/PlayerData.h"
#include "game/Vandrelle.h"

namespace game {
namespace {

// Order matters: the dead and weakest searches run forwards, the search for an unowned kind
// backwards.
constexpr std::array<const char*, 4> kPetOrder = {Pet::PETTYPE_MANTIS, Pet::PETTYPE_TURTLE,
                                                  Pet::PETTYPE_FROG, Pet::PETTYPE_FISH};

}  // namespace

PetCookie::PetCookie(const std::string& petType, int32_t petLevels)
    : PetType(petType), PetLevels(petLevels) {
  cookieType = COOKIETYPE_PET;
  applyOnFrame = 0;
  MakeClip(STATE_FALLING, "Cookie_Misfortune_Falling");
  MakeClip(STATE_ONTABLE, "Cookie_Misfortune_OnTable");
  SetUpKind(LargeScale);
}

PetCookie::Choice PetCookie::ChoosePet(const PlayerData& data) {
  for (const char* type : kPetOrder) {
    if (data.getPetState(type) == Pet::STATE_DEADONTABLE) return {type, 0};
  }
  const char* weakest = nullptr;
  int32_t weakestLevel = 0;
  // An empty state means the pet is not owned. The strict comparison keeps the earlier pet on a
  // tie: mantis 3, turtle 2 and frog 2 give the turtle one level. If the mantis is at the top
  // level and the rest are unowned, this finds nothing and the next loop returns the fish.
  for (const char* type : kPetOrder) {
    if (data.getPetState(type).empty()) continue;
    const int32_t level = data.getPetLevel(type);
    if (level >= static_cast<int32_t>(Pet::MAX_PET_LEVEL)) continue;
    if (weakest == nullptr || level < weakestLevel) {
      weakest = type;
      weakestLevel = level;
    }
  }
  if (weakest != nullptr) return {weakest, 1};
  for (auto it = kPetOrder.rbegin(); it != kPetOrder.rend(); ++it) {
    if (data.getPetState(*it).empty()) return {*it, 1};
  }
  return {Pet::PETTYPE_MANTIS, 1};
}

const char* PetCookie::BreakingClipFor(const std::string& petType) {
  if (petType == Pet::PETTYPE_MANTIS) return "Cookie_Misfortune_Breaking_Mantis";
  if (petType == Pet::PETTYPE_TURTLE) return "Cookie_Misfortune_Breaking_Turtle";
  if (petType == Pet::PETTYPE_FROG) return "Cookie_Misfortune_Breaking_Frog";
  if (petType == Pet::PETTYPE_FISH) return "Cookie_Misfortune_Breaking_Fish";
  return "Cookie_Misfortune_Breaking";
}

void PetCookie::SetState(const std::string& state) {
  if (state == STATE_BREAKING) {
    // A type given at construction is kept. Without a host or player data the type stays empty and
    // the plain clip is used.
    if (PetType.empty() && parentLevel != nullptr && parentLevel->WorkingPlayerData()) {
      const Choice choice = ChoosePet(*parentLevel->WorkingPlayerData());
      PetType = choice.petType;
      PetLevels = choice.petLevels;
    }
    MakeClip(STATE_BREAKING, BreakingClipFor(PetType), Vandrelle::SOUND_PET_UPGRADE);
    // The new clip has not been sized yet; the older ones just take the same scale again.
    PrepAnimations(LargeScale);
  }
  Cookie::SetState(state);
}

std::shared_ptr<Pet> PetCookie::PayInto(PlayerData& data) {
  return data.addPetType(PetType, PetLevels);
}

}  // namespace game
