#pragma once

#include <cstdint>

#include "game/Entities/Pets/Pet.h"

namespace game {

class Bug;

// The frog: sits, now and then hops a cycle of its move clip, and takes with its tongue any live
// bug in the tall zone above and in front of it: held in the sticks, falling, flying or resting,
// bosses too, which it bites and slows instead of swallowing. It passes bad bugs by at a chance
// that grows with its level; from level 7 they cannot harm it.
class Frog : public Pet {
 public:
  static constexpr double Scale = 1;
  // The tongue's length at scale 1, drawn along its x axis.
  static constexpr double TONGUE_BASE_LENGTH = 28;
  // How long a bitten boss is slowed.
  static constexpr double BossSlowMS = 1000;
  static constexpr const char* TONGUE_NAME = "frogtongue";

  explicit Frog(uint32_t level = 1);

  void SetPetLevel(uint32_t level) override;
  // The base eating step, then the tongue stretched out to the bug until the bite.
  void doEat() override;

  // Health a bite takes from a boss.
  double BossDamage = 5;
  // The chance of passing by a bad bug seen for the first time.
  double badBugIgnoreChance = 0.1;

 protected:
  void BiteEatingBug() override;
  [[nodiscard]] bool CanEatBosses() const override { return true; }
  bool PassesBugBy(Bug& bug, double r) override;

 private:
  void AimTongue();
};

}  // namespace game
