#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/Entities/Cookies/Cookie.h"

namespace game {

// The misfortune cookie: pays in its first breaking frame a revival of a dead pet, a level for the
// weakest pet, or a new pet. A cookie of no given pet chooses one from the day's pets as it
// breaks.
class PetCookie : public Cookie {
 public:
  explicit PetCookie(const std::string& petType = "", int32_t petLevels = 1);

  void SetState(const std::string& state) override;
  std::shared_ptr<Pet> PayInto(PlayerData& data) override;

  // The pet a cookie picks from the record, and the levels it then gives (0 for a revival): the
  // first dead pet; else the lowest-levelled pet below the top level; else the last unowned kind;
  // else the mantis. Pets are looked at in the order mantis, turtle, frog, fish.
  struct Choice {
    std::string petType;
    int32_t petLevels = 1;
  };
  [[nodiscard]] static Choice ChoosePet(const PlayerData& data);

  // The breaking clip's asset for a pet kind; the plain clip for others.
  [[nodiscard]] static const char* BreakingClipFor(const std::string& petType);

  std::string PetType;
  int32_t PetLevels = 1;
};

}  // namespace game
