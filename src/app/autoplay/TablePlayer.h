#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/GameView.h"
#include "app/autoplay/Hand.h"
#include "app/autoplay/TableSight.h"
#include "runtime/platform/Random.h"

namespace app::autoplay {

// One day on the table, played with the hand: catch the good bugs and carry them over the pets
// that are hungriest, break every cookie, fight bosses with the best stick held, and never kill
// a bad bug where a pet could eat it. A crowd of good bugs gets a special stick: the sticky stick
// gathers it and carries it to a pet that waits for its food (the frog, the fish), the boom stick
// blows it onto the table for the pets that hunt there (and frightens the pets near into their
// next cookie). It sees the table a few frames late (the reaction time) and guesses where things
// have gone since.
class TablePlayer {
 public:
  TablePlayer(Hand& hand, rt::Random& random, double frameRate, int reactionFrames);

  // One frame's decision, from what was last seen.
  void Act(const TableSight& sight, uint64_t frame);

 private:
  enum class Task { None, Catch, Carry, Strike, Boss, Boom, Sweep };

  void Reset(uint64_t frame);
  void KeepTrackOfPets(const TableView& table, uint64_t frame);
  void ChooseStick(const TableView& table, uint64_t frame, bool bossOnTable);
  [[nodiscard]] std::string WantedStick(const TableView& table, bool bossOnTable) const;
  [[nodiscard]] static bool Holds(const TableView& table, const std::string& kind);
  // Whether the stick is in hand as seen, and no key sent since may have changed it.
  [[nodiscard]] bool InHand(const TableView& table, const std::string& kind, uint64_t frame) const;
  void StartSomething(const TableSight& sight, uint64_t frame);
  bool StartCatch(const TableSight& sight, uint64_t frame, bool onlyForTheNeedy);
  bool StartStrike(const TableView& table);
  bool StartSwarm(const TableSight& sight, uint64_t frame);
  void Catch(const TableSight& sight, uint64_t frame);
  void Carry(const TableSight& sight, uint64_t frame);
  void Strike(const TableView& table);
  void FightBoss(const TableSight& sight, uint64_t frame);
  void Boom(const TableSight& sight, uint64_t frame);
  void Sweep(const TableSight& sight, uint64_t frame);
  void Rest();

  // The pet that most needs a meal, if any is alive; `needyOnly` asks only for one that is
  // hungry by now, `huntersOnly` for one that eats the bugs lying on the table.
  [[nodiscard]] const PetView* HungriestPet(const TableView& table, uint64_t frame, bool needyOnly,
                                            bool huntersOnly = false) const;
  [[nodiscard]] double Hunger(const PetView& pet, uint64_t frame) const;
  // Where to let a bug go so that the pet gets it, as a pointer position.
  [[nodiscard]] rt::Point DropPointFor(const PetView& pet) const;
  [[nodiscard]] bool IsCatchable(const BugView& bug) const;
  // Whether a bad bug would be under the sticks at that point when the press lands.
  [[nodiscard]] bool BadBugNear(const TableSight& sight, rt::Point at) const;
  [[nodiscard]] rt::Point ClampToCapture(rt::Point p) const;
  // Where the tips of the sticks are, and where the pointer goes to bring them to a point.
  [[nodiscard]] rt::Point Tip() const;
  [[nodiscard]] static rt::Point PointerFor(rt::Point tip);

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
  bool fired_ = false;  // the boom stick's click is down
  uint64_t swarmAfter_ = 0;
  // The crowd a sticky stroke is after, less those that came within reach of the tips.
  std::vector<uintptr_t> sweepBugs_;

  // Per pet: when it was last seen eating, and when a meal was last carried to it.
  std::map<uintptr_t, uint64_t> lastMeal_;
  std::map<uintptr_t, uint64_t> lastCarried_;
};

}  // namespace app::autoplay
