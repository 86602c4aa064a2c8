/*
 * Builds a crowded table before each test and measures how it is laid out and drawn. The fixture
 * fills the table through the helper and the level itself, and the tests then look figures up by
 * name and compare their rectangles in stage coordinates. Where two figures may overlap, their
 * order in the display tree decides which is on top. Other tests strike the cookies, change sticks
 * by key, or save a screenshot on request.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ScenarioSupport.h"
#include "TableSupport.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Cookies/CoinBreak.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/Entities/Pets/Pet.h"
#include "game/UI/Widgets/ChopstickBandolier.h"
#include "game/UI/Widgets/CoinCounter.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextLabel.h"
#include "runtime/render/TextLayout.h"

namespace scenario {
namespace {

using game::Bug;
using game::ChopStick;
using game::Cookie;
using game::LevelPlayScreen;

// Sticks of every kind, up to two figures.
const std::vector<std::pair<std::string, int32_t>> kSticksHeld = {
    {ChopStick::STICKTYPE_SHOCKSTICK, 3},
    {ChopStick::STICKTYPE_BOOMSTICK, 12},
    {ChopStick::STICKTYPE_STICKYSTICK, 1},
    {ChopStick::STICKTYPE_DIMMAKSTICK, 20},
};

// A day late in a good campaign, its table line full: a cookie every 40 pixels, boss loot among
// them, coins bursting, a dead bug between every two cookies, and all four pets walking.
class AFullTableLine : public ::testing::Test {
 protected:
  // A fatal failure in here keeps the test body from running, so the tests can rely on the level
  // being set.
  void SetUp() override {
    ASSERT_TRUE(table.StartOnAnEmptyTable());
    level = table.level();
    table.ClearPets();
    // The pets start at x 60, 200, 340 and 480.
    double x = 60;
    for (const char* kind : {game::Pet::PETTYPE_MANTIS, game::Pet::PETTYPE_TURTLE,
                             game::Pet::PETTYPE_FROG, game::Pet::PETTYPE_FISH}) {
      table.AddPet(kind, x, 10);
      x += 140;
    }
    level->UpdatePetLevelDisplay();
    // Fourteen cookies, from x 40 to 560. Those at 120, 240, 360 and 480 divide by 120 and become
    // the boss loot.
    for (double at = 40; at <= 560; at += 40) {
      const bool loot = static_cast<int>(at) % 120 == 0;
      auto cookie = loot ? Cookie::CreateCookie(Cookie::COOKIETYPE_COIN, "", 0, true)
                         : Cookie::CreateCookie(Cookie::COOKIETYPE_COIN, "", 5);
      cookie->setPosition(at, Cookie::TABLE_LINE);
      level->AddPoop(cookie);
      // Settled by hand, so the cookie need not fall to the table first; the striking test
      // requires it to be resting.
      level->SettlePoop(*cookie);
      cookies.push_back(cookie);
    }
    // Thirteen bugs from x 60 to 540, each midway between two cookies: the first lies between
    // those at 40 and 80.
    for (double at = 60; at <= 540; at += 40) {
      auto bug =
          table.PlaceBug(Bug::BUGTYPE_LADYBUG, at, LevelPlayScreen::BugDeadBoundBox.bottom());
      level->KillBug(*bug);
    }
    // Earns only the difference, so the bank comes to 98765 whatever it held before; from 100 it
    // would earn 98665.
    table.record().EarnCoins(98765 - table.record().GetCurrentCoins());
    if (auto* counter =
            dynamic_cast<game::CoinCounter*>(level->findDescendantByName("coincounter").get())) {
      counter->SetCoins(table.record().GetCurrentCoins());
    }
    for (const auto& [kind, quantity] : kSticksHeld) table.GiveSticks(kind, quantity);
    // This is the key for digit 2, which takes up the shock stick given just above. The meter test
    // relies on a special stick being in hand.
    table.Key(rt::keys::kDigit1 + 1);
    table.Step(12);
    // Coins bursting from broken cookies, settled on the table line.
    for (double at = 50; at <= 570; at += 20) {
      auto coin = std::make_shared<game::CoinBreak>();
      coin->setX(at);
      level->AddCoin(coin);
      // Cleared after AddCoin, so any motion the coin had by then is overwritten. The coins also
      // come after the last step, so no frame of this setup moves them.
      coin->moveVector = game::Vector(0, 0);
    }
  }

  // The stage box of a named figure of the table.
  [[nodiscard]] rt::Rect BoundsOf(const std::string& name) {
    // An unknown name gives an empty rectangle, which Overlap counts as touching nothing. Tests
    // that need the figure to be there assert that its box is not empty.
    const auto object = level->findDescendantByName(name);
    return object ? object->getBounds(&program.stage()) : rt::Rect{};
  }
  // Writes the table's picture when VANDRELLE_SCREENSHOT_DIR names a folder (to look at it).
  void Picture(const std::string& name) {
    const char* folder = std::getenv("VANDRELLE_SCREENSHOT_DIR");
    if (folder == nullptr) return;
    EXPECT_TRUE(program.writeScreenshot(std::filesystem::path(folder) / (name + ".png")));
  }

  // The pictures are taken at the scale VANDRELLE_SCREENSHOT_SCALE gives, 1 by default.
  static app::Options PictureOptions(const DataDir& folder) {
    app::Options options = GameOptions(folder);
    if (const char* scale = std::getenv("VANDRELLE_SCREENSHOT_SCALE")) {
      options.scale = std::atof(scale);
    }
    return options;
  }

  // The order of these members matters: the program is built from the folder and the table from
  // the program, and they are destroyed in reverse.
  DataDir dir;
  app::Program program{PictureOptions(dir)};
  Table table{program};
  std::shared_ptr<LevelPlayScreen> level;
  // The resting cookies from left to right, kept so that tests can strike them and read their
  // state.
  std::vector<std::shared_ptr<Cookie>> cookies;
};

// The figures of the table's trays: the day, the pets' tokens and levels, the coins.
const char* const kTrayFigures[] = {
    "daydisplay", "mantistoken", "mantislevel", "turtletoken", "turtlelevel",
    "frogtoken",  "froglevel",   "fishtoken",   "fishlevel",   "coincounter",
};

// The comparisons are strict, so boxes that merely share an edge do not overlap: one ending at x
// 10 is clear of one starting at x 10.
bool Overlap(const rt::Rect& a, const rt::Rect& b) {
  return !a.isEmpty() && !b.isEmpty() && a.left() < b.right() && b.left() < a.right() &&
         a.top() < b.bottom() && b.top() < a.bottom();
}

std::string Describe(const rt::Rect& r) {
  std::ostringstream out;
  out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
  return out.str();
}

TEST_F(AFullTableLine, LeavesEveryFigureOfTheTraysInTheClear) {
  std::vector<std::pair<std::string, rt::Rect>> resting;
  // Bounds are taken in stage coordinates because the objects and the tray figures sit in
  // different containers.
  auto collect = [&](const char* what, LevelPlayScreen::Registry& registry) {
    for (const auto& object : registry.GetDictForTag("all").snapshot()) {
      resting.emplace_back(what, object->getBounds(&program.stage()));
    }
  };
  collect("a cookie", level->allCookies);
  collect("a coin", level->allCoins);
  collect("a bug", level->allBugs);
  collect("a pet", level->allPets);
  // Without coins on the table, the loop below would pass without having tested them.
  ASSERT_GT(level->allCoins.GetDictForTag("all").size(), 0U);
  for (const char* name : kTrayFigures) {
    const rt::Rect figure = BoundsOf(name);
    ASSERT_FALSE(figure.isEmpty()) << name;
    for (const auto& [what, bounds] : resting) {
      EXPECT_FALSE(Overlap(figure, bounds))
          << name << " " << Describe(figure) << " lies under " << what << " " << Describe(bounds);
    }
  }
}

TEST_F(AFullTableLine, ShowsEveryRestingCookieAndBreaksItWhenStruck) {
  // Nothing of the table's own art lies over a resting cookie.
  for (const auto& cookie : cookies) {
    const rt::Rect seen = cookie->getBounds(&program.stage());
    for (const auto& child : level->children()) {
      if (child == level->cookieLayer) break;  // what follows is drawn over the cookies
      if (child.get() == level->frontUILayer.get()) {
        for (const auto& figure : level->frontUILayer->children()) {
          EXPECT_FALSE(Overlap(figure->getBounds(&program.stage()), seen))
              << figure->name() << " and the cookie at x " << cookie->x();
        }
      }
    }
  }
  for (const auto& cookie : cookies) {
    // Asserted just before each strike, so a cookie already disturbed by an earlier strike is
    // caught here and not mistaken for a hit.
    ASSERT_EQ(cookie->cookieState, Cookie::STATE_ONTABLE);
    table.PressAt(cookie->x(), 472);
    table.Release();
    // The blow is judged after a single step, so breaking must begin within it.
    table.Step();
    EXPECT_EQ(cookie->cookieState, Cookie::STATE_BREAKING) << "the cookie at x " << cookie->x();
  }
}

// ---- The bandolier and the meter ---------------------------------------------------------------

const char* const kQuantityLabels[] = {"normalstickquantity", "shockstickquantity",
                                       "boomstickquantity", "stickystickquantity",
                                       "dimmakquantity"};

// How tall the figures of a label stand on the stage at scale 1, its outline ring left out.
double FigureHeight(const rt::TextLabel& label, const rt::Stage& stage) {
  // Measures a label of all ten digits in the same style, so the result does not depend on the
  // quantity shown. The box is four times as wide to give them room.
  rt::TextLabel figures("0123456789", label.style(), label.boxWidth() * 4, label.boxHeight());
  const rt::TextLayout layout(figures);
  // The ring adds to the ink at the top and at the bottom, so it is taken off twice below.
  const double ring = label.style().outline ? rt::TextLayout::OutlineWidth(label.style().size) : 0;
  // Maps a vertical unit of the label to the stage; the length of the result is the label's scale,
  // even if it is rotated. Ink 34 high with a ring of 2 at scale 0.5 gives (34 - 4) * 0.5 = 15.
  const rt::Point top = label.localToGlobal({0, 0});
  const rt::Point bottom = label.localToGlobal({0, 1});
  (void)stage;
  return (layout.inkBounds().height - 2 * ring) * std::hypot(bottom.x - top.x, bottom.y - top.y);
}

// Weighs the channels by how bright they look and ignores the bits above red. Pure red comes to
// about 76 and counts as dark; pure green comes to about 150 and does not.
bool IsDark(uint32_t colour) {
  const double r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  return 0.299 * r + 0.587 * g + 0.114 * b < 80;
}

TEST_F(AFullTableLine, ShowsTheQuantitiesLargeWithADarkOutline) {
  for (const char* name : kQuantityLabels) {
    const auto* label = dynamic_cast<rt::TextLabel*>(level->findDescendantByName(name).get());
    ASSERT_NE(label, nullptr) << name;
    EXPECT_GE(FigureHeight(*label, program.stage()), 12) << name;
    // Must hold before the next line dereferences the outline.
    ASSERT_TRUE(label->style().outline.has_value()) << name;
    EXPECT_TRUE(IsDark(*label->style().outline)) << name;
    // The figures fit their box: "20" is as wide as a quantity gets in practice.
    rt::TextLabel widest("20", label->style(), label->boxWidth(), label->boxHeight());
    EXPECT_LE(widest.textWidth(), label->boxWidth()) << name;
  }
}

TEST_F(AFullTableLine, KeepsTheNinjasFaceAndTorsoInTheClear) {
  const rt::Rect head = BoundsOf("ninjahead");
  const rt::Rect torso = BoundsOf("ninjabody");
  ASSERT_FALSE(head.isEmpty());
  ASSERT_FALSE(torso.isEmpty());
  for (const char* name : {"chopstickbandolier", "chopstickmeter", "pausebutton", "coincounter"}) {
    EXPECT_FALSE(Overlap(BoundsOf(name), head))
        << name << " " << Describe(BoundsOf(name)) << " over the head " << Describe(head);
  }
  // The torso is compared with the meter alone; the other figures are only kept off the head.
  EXPECT_FALSE(Overlap(BoundsOf("chopstickmeter"), torso))
      << "the meter " << Describe(BoundsOf("chopstickmeter")) << " over the torso "
      << Describe(torso);
  // Shows that the meter was measured while actually in use, thanks to the stick chosen in the
  // setup.
  EXPECT_TRUE(level->findDescendantByName("chopstickmeter")->visible())
      << "a special stick is in hand";
}

TEST_F(AFullTableLine, HangsTheSoundOffSignClearOfTheTraysAndThePauseButton) {
  const rt::Rect sign = BoundsOf("soundoffsign");
  ASSERT_FALSE(sign.isEmpty());
  for (const char* name :
       {"cointray", "pettray", "coincounter", "pausebutton", "ninjahead", "bossbar"}) {
    // An empty box would pass the overlap test unnoticed, so each figure must first prove to be
    // there.
    ASSERT_FALSE(BoundsOf(name).isEmpty()) << name;
    EXPECT_FALSE(Overlap(BoundsOf(name), sign))
        << "the sound-off sign " << Describe(sign) << " over " << name << " "
        << Describe(BoundsOf(name));
  }
}

TEST_F(AFullTableLine, MarksThePocketOfTheStickInHand) {
  auto* bandolier = level->Bandolier();
  const auto marker = bandolier->getChildByName(game::ChopstickBandolier::IN_HAND_MARKER);
  ASSERT_NE(marker, nullptr);
  // Listed in the order of the digit keys, from 1 for the normal stick to 5 for the last; the loop
  // derives the key from the index.
  const std::vector<std::string> kinds = {
      ChopStick::STICKTYPE_NORMAL, ChopStick::STICKTYPE_SHOCKSTICK, ChopStick::STICKTYPE_BOOMSTICK,
      ChopStick::STICKTYPE_STICKYSTICK, ChopStick::STICKTYPE_DIMMAKSTICK};
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    table.Key(rt::keys::kDigit1 + static_cast<int>(i));
    table.Step();
    const auto pocket = bandolier->ButtonFor(kinds[i]);
    // Makes sure the key really changed the stick before its pocket is judged.
    ASSERT_EQ(table.level()->currentStickType, kinds[i]);
    // The button of the stick in hand is hidden, and the marker takes its exact position.
    EXPECT_FALSE(pocket->visible());
    EXPECT_TRUE(marker->visible()) << kinds[i];
    EXPECT_DOUBLE_EQ(marker->x(), pocket->x()) << kinds[i];
    EXPECT_DOUBLE_EQ(marker->y(), pocket->y()) << kinds[i];
  }
}

// Whether `over` is drawn after `under`: the later of the two branches of their nearest common
// container.
bool DrawnOver(const rt::DisplayObject& over, const rt::DisplayObject& under) {
  // Lists the object first, then each parent up to the root.
  auto chain = [](const rt::DisplayObject& object) {
    std::vector<const rt::DisplayObject*> up{&object};
    while (up.back()->parent() != nullptr) up.push_back(up.back()->parent());
    return up;
  };
  const auto a = chain(over);
  const auto b = chain(under);
  // Climbing from the object upwards makes the first match the nearest common container.
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      // At index 0 there is no child below the match to compare, so such a pair is passed over.
      if (i == 0 || j == 0 || a[i] != b[j]) continue;
      const auto* common = a[i]->asContainer();
      // Later children are drawn on top: if the branch of one is child 5 and that of the other
      // child 2, the first covers the second.
      return common->getChildIndex(a[i - 1]) > common->getChildIndex(b[j - 1]);
    }
  }
  // Reached when the two share no container. If one contains the other, the answer is false as
  // well.
  return false;
}

TEST_F(AFullTableLine, DrawsTheFiguresOfTheTableOverThePetsWalkingUnderThem) {
  // A pet at either end of its walk passes under the bandolier and the meter; neither is hidden
  // by it.
  table.ClearPets();
  for (const char* kind : {game::Pet::PETTYPE_MANTIS, game::Pet::PETTYPE_TURTLE,
                           game::Pet::PETTYPE_FROG, game::Pet::PETTYPE_FISH}) {
    for (const double x :
         {LevelPlayScreen::PetAliveBoundBox.left(), LevelPlayScreen::PetAliveBoundBox.right()}) {
      auto pet = table.AddPet(kind, x);
      // Set again so that the pet stands exactly at the end of its walk, wherever AddPet put it.
      pet->setX(x);
      for (const char* name : {"chopstickbandolier", "chopstickmeter"}) {
        const auto figure = level->findDescendantByName(name);
        ASSERT_NE(figure, nullptr) << name;
        // Drawing order only matters where the two boxes meet.
        if (!Overlap(figure->getBounds(&program.stage()), pet->getBounds(&program.stage()))) {
          continue;
        }
        EXPECT_TRUE(DrawnOver(*figure, *pet)) << "the " << kind << " at x " << x << " hides "
                                              << name << " " << Describe(BoundsOf(name));
      }
      // Leaves one pet on the table at a time, so each is judged alone.
      table.ClearPets();
    }
  }
}

// Checks nothing unless a screenshot folder is named; then writing the picture must succeed.
TEST_F(AFullTableLine, Picture) {
  Picture("full-table-line");
}

}  // namespace
}  // namespace scenario
