#include "game/Entities/Chopsticks/ChopStick.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game {
namespace {

// The parameters that tell the kinds apart as far as fuel and bosses go.
struct StickKind {
  const char* stickType;
  double fuelTotal;
  double fuelPerClick;
  double fuelPerDownTick;
  double bossDamage;
};

// The normal stick never wears out; the boom stick pays per click, the others per held frame.
constexpr std::array<StickKind, 5> kStickKinds{{
    {ChopStick::STICKTYPE_NORMAL, 100, 0, 0, 5},
    {ChopStick::STICKTYPE_SHOCKSTICK, 20, 0, 1, 5},
    {ChopStick::STICKTYPE_BOOMSTICK, 25, 1, 0, 5},
    {ChopStick::STICKTYPE_STICKYSTICK, 20, 0, 1, 0},
    {ChopStick::STICKTYPE_DIMMAKSTICK, 15, 0, 1, 10},
}};

const StickKind* FindKind(const std::string& kind) {
  for (const auto& entry : kStickKinds) {
    if (kind == entry.stickType) return &entry;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<ChopStick> ChopStick::CreateSticks(const std::string& kind, double fuelRatio) {
  const StickKind* found = FindKind(kind);
  if (found == nullptr) return nullptr;
  auto stick = std::make_shared<ChopStick>();
  stick->stickType = found->stickType;
  stick->fuelTotal = found->fuelTotal;
  stick->fuelPerClick = found->fuelPerClick;
  stick->fuelPerDownTick = found->fuelPerDownTick;
  stick->bossDamage = found->bossDamage;
  stick->setFuelCurrentRatio(fuelRatio);
  return stick;
}

bool ChopStick::IsStickType(const std::string& kind) {
  return FindKind(kind) != nullptr;
}

double ChopStick::getFuelCurrentRatio() const {
  if (!(fuelTotal > 0)) return 0;
  return fuelCurrent / fuelTotal;
}

void ChopStick::setFuelCurrentRatio(double ratio) {
  if (std::isnan(ratio)) ratio = 1;
  fuelCurrent = std::clamp(ratio, 0.0, 1.0) * fuelTotal;
}

}  // namespace game
