#pragma once

namespace game {

class LevelData;
class PlayerData;

// What the shop needs of the game around it: the game's progress record, the day just played and
// the way on to the next day. In the game this is the controller; a test gives its own.
class ShopHost {
 public:
  virtual ~ShopHost() = default;
  // The game's record, which the shop copies when it opens and overwrites when it is left.
  virtual PlayerData* GameRecord() = 0;
  // The day whose shop this is (the controller has not moved on yet); null for none.
  virtual const LevelData* CurrentDay() = 0;
  // Leaves the shop for the next day.
  virtual void PlayNextLevel() = 0;
};

}  // namespace game
