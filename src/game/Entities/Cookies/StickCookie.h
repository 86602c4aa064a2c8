#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/Entities/Cookies/Cookie.h"

namespace game {

// The fortune cookie: pays sticks of one special kind when its breaking clip reaches frame 10. A
// cookie of no given kind draws one from stickTypes as it breaks.
class StickCookie : public Cookie {
 public:
  explicit StickCookie(const std::string& stickType = "", uint32_t stickQty = 1);

  void SetState(const std::string& state) override;
  std::shared_ptr<Pet> PayInto(PlayerData& data) override;

  // The breaking clip's asset and sound for a stick kind; the plain clip and no sound for others.
  [[nodiscard]] static const char* BreakingClipFor(const std::string& stickType);
  [[nodiscard]] static const char* BreakingSoundFor(const std::string& stickType);

  std::string StickType;
  uint32_t StickQty = 1;
};

}  // namespace game
