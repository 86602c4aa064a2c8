#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/Geometry2D.h"

namespace app::autoplay {

// What the player sees of the game in one frame: the screens, the buttons it can click, and on a
// day's table the bugs, pets and cookies with what their looks tell (kind, pose, place, size). It
// is a copy, so the player can remember earlier frames and never holds on to the game's objects.
struct ButtonView {
  std::string name;
  std::string screen;
  rt::Rect bounds;
  [[nodiscard]] rt::Point Middle() const {
    return {bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
  }
};

struct BugView {
  // Which bug this is from frame to frame (its address; never followed).
  uintptr_t id = 0;
  std::string type;
  std::string state;
  // Its registry place: "moving" (free), "captured", "falling", "deadontable", "flee".
  std::string place;
  double x = 0;
  double y = 0;
  double rotation = 0;
  rt::Rect hitRect;
  bool isBoss = false;
  bool isBad = false;
  bool beingEaten = false;
  double health = 1;  // a boss's share of its health

  // Whether a stage point falls on the bug's body as drawn (its box turns with it).
  [[nodiscard]] bool Covers(double px, double py, double margin = 0) const;
};

struct PetView {
  uintptr_t id = 0;
  std::string type;
  std::string state;
  uint32_t level = 1;
  double x = 0;
  double y = 0;
  bool facingLeft = false;
  bool alive = true;
  // The pet's reach on the stage (mirrored with it).
  rt::Rect reach;
};

struct CookieView {
  uintptr_t id = 0;
  std::string type;
  std::string state;
  double x = 0;
  double y = 0;
};

struct TableView {
  int32_t waveIndex = -1;
  int32_t waveCount = 0;
  // Which waves bring a boss, as the wave strip shows them.
  std::vector<bool> bossWaves;
  bool paused = false;
  std::string stickInHand;
  // Special sticks held, by kind, as the bandolier shows them.
  std::map<std::string, int32_t> sticks;
  double fuel = 1;  // share left in the stick in hand, as the meter shows it
  std::vector<BugView> bugs;
  std::vector<PetView> pets;
  std::vector<CookieView> cookies;

  // The bug of that id on this table, if it is there.
  [[nodiscard]] const BugView* Bug(uintptr_t id) const;
};

// The shop as its counter and price labels show it.
struct ShopView {
  uint32_t coins = 0;
  // Pets owned, by kind, with their levels; sticks held, by kind.
  std::map<std::string, int32_t> petLevels;
  std::map<std::string, int32_t> sticks;
  // The price shown for each item, or nothing when it cannot be bought.
  std::map<std::string, std::optional<uint32_t>> prices;
};

// The results a day-over screen shows.
struct DayResults {
  uint32_t coins = 0;
  uint32_t score = 0;
  uint32_t totalScore = 0;
  uint32_t bugsCaught = 0;
  uint32_t bossesKilled = 0;
  uint32_t petsAlive = 0;
};

struct GameView {
  uint64_t frame = 0;
  // Keys of the screens on display, bottom to top.
  std::vector<std::string> screens;
  // Not looked for while a day runs on top: nothing on the running table is a button to click.
  std::vector<ButtonView> buttons;
  // The day being played or just played, from 0, and how many days the campaign has.
  uint32_t dayIndex = 0;
  uint32_t dayCount = 0;
  // Boss waves of the day after the current one, and waves that bring a crowd of bugs at once,
  // as the campaign's days are known to a player.
  int bossesTomorrow = 0;
  int crowdsTomorrow = 0;
  std::optional<TableView> table;
  std::optional<ShopView> shop;
  std::optional<DayResults> dayOver;
  std::optional<uint32_t> completeTotal;  // the game-complete screen's total

  [[nodiscard]] std::string TopScreen() const {
    return screens.empty() ? std::string() : screens.back();
  }
  [[nodiscard]] const ButtonView* Button(const std::string& name,
                                         const std::string& screen = "") const;
};

}  // namespace app::autoplay
