#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "app/autoplay/GameView.h"
#include "app/autoplay/Hand.h"
#include "runtime/platform/Random.h"

namespace app::autoplay {

// What the player remembers of the table it saw: the frame it saw it after, and the two frames
// before that, so that it can judge how things move.
struct TableSight {
  uint64_t frame = 0;  // the frame after which `now` was seen
  const TableView* now = nullptr;
  const TableView* before = nullptr;
  const TableView* earlier = nullptr;
};

// One day on the table, played with the hand: catch the good bugs and carry them over the pets
// that are hungriest, break every cookie, fight bosses with the best stick held, and never kill
// a bad bug where a pet could eat it. It sees the table a few frames late (the reaction time) and
// guesses where things have gone since.
class TablePlayer {
 public:
  TablePlayer(Hand& hand, rt::Random& random, double frameRate, int reactionFrames);

  // One frame's decision, from what was last seen.
  void Act(const TableSight& sight, uint64_t frame);

 private:
  enum class Task { None, Catch, Carry, Strike, Boss };

  void Reset(uint64_t frame);
  void KeepTrackOfPets(const TableView& table, uint64_t frame);
  void ChooseStick(const TableView& table, uint64_t frame, bool bossOnTable);
  void StartSomething(const TableSight& sight, uint64_t frame);
  bool StartCatch(const TableSight& sight, uint64_t frame, bool onlyForTheNeedy);
  bool StartStrike(const TableView& table);
  void Catch(const TableSight& sight, uint64_t frame);
  void Carry(const TableSight& sight, uint64_t frame);
  void Strike(const TableView& table);
  void FightBoss(const TableSight& sight, uint64_t frame);
  void Rest();

  // The pet that most needs a meal, if any is alive; `needyOnly` asks only for one that is
  // hungry by now.
  [[nodiscard]] const PetView* HungriestPet(const TableView& table, uint64_t frame,
                                            bool needyOnly) const;
  [[nodiscard]] double Hunger(const PetView& pet, uint64_t frame) const;
  // Where to let a bug go so that the pet gets it, as a pointer position.
  [[nodiscard]] rt::Point DropPointFor(const PetView& pet) const;
  [[nodiscard]] static const BugView* Find(const TableView* table, uintptr_t id);
  [[nodiscard]] bool IsCatchable(const BugView& bug) const;
  // Whether a bad bug would be under the sticks at that point when the press lands.
  [[nodiscard]] bool BadBugNear(const TableSight& sight, rt::Point at) const;
  [[nodiscard]] rt::Point ClampToCapture(rt::Point p) const;

  Hand& hand_;
  rt::Random& random_;
  double frameRate_;
  int reaction_;

  Task task_ = Task::None;
  uintptr_t target_ = 0;   // the bug or cookie being worked on
  uintptr_t feeding_ = 0;  // the pet a carried bug is for
  uint64_t taskStart_ = 0;
  uint64_t pressFrame_ = 0;
  int waitFrames_ = 0;
  uint64_t stickKeyFrame_ = 0;
  uint64_t dayStart_ = 0;
  int32_t lastWave_ = -2;
  bool stillOnce_ = false;

  // Per pet: when it was last seen eating, and when a meal was last carried to it.
  std::map<uintptr_t, uint64_t> lastMeal_;
  std::map<uintptr_t, uint64_t> lastCarried_;
};

}  // namespace app::autoplay
