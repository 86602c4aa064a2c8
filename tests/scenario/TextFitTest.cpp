/*
 * Rasterizes text labels and measures where their ink lands relative to their boxes, so a text
 * that grows too wide or too tall fails with its place and wording. The fixture brings a program
 * up to the main menu first, and the tests then read the current runtime's assets and the loaded
 * days. Labels arrive by two routes: a walk over a whole display tree with the texts it holds at
 * that moment, or a search of the asset classes for a label name, trying given texts in each
 * match. Both end in the same measurement, run once for each scale.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FrontEndSupport.h"
#include "ScenarioSupport.h"
#include "game/Entities/LevelData.h"
#include "game/UI/Screens/LevelOverWinScreen.h"
#include "game/UI/Screens/ShopScreen.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/display/Button.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/TextLabel.h"
#include "runtime/render/Bitmap.h"
#include "runtime/render/FilterChain.h"
#include "runtime/render/Rasterizer.h"
#include "services/LeaderboardOverlay.h"
#include "services/PlayerName.h"
#include "services/SqliteLeaderboard.h"

// Every text the game shows, laid out in its own box at scale 1 and 2: none may leave it.
namespace scenario {
namespace {

constexpr const char* kLargestCount = "4294967295";  // the largest unsigned 32-bit count

// Where the drawn text crosses the label's box at that scale ("" when it stays inside): every
// pixel with visible ink must lie within the box (half a stage pixel allowed for antialiasing).
std::string Overflow(const rt::TextLabel& label, double scale) {
  rt::Rasterizer rasterizer;
  // A label that yields no bitmap has no ink to measure and counts as fitting.
  const auto bitmap = rasterizer.text(label, scale, rt::StageQuality::Best, rt::FilterChain{});
  if (!bitmap) return {};
  // The tolerance is in label units and shrinks as the scale grows: 1.5 at scale 1, 1.0 at scale
  // 2.
  const double slack = 0.5 + 1.0 / scale;
  // The bounds start inside out, so the first inked pixel replaces all four, and left stays
  // greater than right when there is none.
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  for (int y = 0; y < bitmap->height(); ++y) {
    for (int x = 0; x < bitmap->width(); ++x) {
      // The top byte of the pixel is its opacity; faint edge pixels under 48 of 255 would
      // otherwise widen the measured bounds.
      if ((bitmap->pixel(x, y) >> 24) < 48) continue;
      // Takes the pixel's centre back to label coordinates, using the origin and scale the bitmap
      // itself reports. With an origin of 2 and a scale of 2, column 12 lies at (12 + 0.5 - 2) / 2
      // = 5.25.
      const double lx = (x + 0.5 - bitmap->origin().x) / bitmap->scale();
      const double ly = (y + 0.5 - bitmap->origin().y) / bitmap->scale();
      left = std::min(left, lx);
      top = std::min(top, ly);
      right = std::max(right, lx);
      bottom = std::max(bottom, ly);
    }
  }
  // No pixel was dark enough to count, as with an empty text, so nothing can have crossed the box.
  if (left > right) return {};
  if (left >= -slack && top >= -slack && right <= label.boxWidth() + slack &&
      bottom <= label.boxHeight() + slack) {
    return {};
  }
  std::ostringstream out;
  out << "ink " << left << "," << top << " to " << right << "," << bottom << " in a box of "
      << label.boxWidth() << " x " << label.boxHeight() << " at scale " << scale;
  return out.str();
}

// The data folder is declared before the program, so it is destroyed after it and outlives
// whatever the program does while closing. GoogleTest builds a new fixture for each test, which
// also starts the count of checked labels at zero.
class TextFit : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = std::make_unique<app::Program>(GameOptions(dir_));
    program_->start();
    ASSERT_TRUE(StepUntilScreen(*program_, "mainmenuscreen"));
  }

  void ExpectFits(const std::string& where, rt::TextLabel& label) {
    // Counts one label with one text, not one per scale.
    ++checked_;
    for (double scale : {1.0, 2.0}) {
      const std::string overflow = Overflow(label, scale);
      // A non-fatal check, so a single run reports every overflowing text instead of stopping at
      // the first.
      EXPECT_EQ(overflow, "") << where << " \"" << label.text() << "\"";
    }
  }
  void ExpectAllFit(const std::string& where, rt::DisplayObject& root) {
    // The collected pointers do not own their labels; the caller must keep the root alive and its
    // tree unchanged until the loop ends.
    std::vector<rt::TextLabel*> labels;
    CollectLabels(root, labels);
    for (rt::TextLabel* label : labels) ExpectFits(where + "/" + label->name(), *label);
  }
  // Every label of that name in every asset class, with each of the texts the game puts there.
  void ExpectFitsWherever(const std::string& labelName, const std::vector<std::string>& texts) {
    // Without this flag a renamed or removed label would match nothing and the test would pass
    // without measuring anything.
    bool found = false;
    for (const auto& className : rt::Runtime::current().assets().classNames()) {
      auto object = rt::Runtime::current().assets().create(className);
      auto* root = dynamic_cast<rt::DisplayObjectContainer*>(object.get());
      // Classes whose root is not a container are passed over here.
      if (root == nullptr) continue;
      std::vector<rt::TextLabel*> labels;
      CollectLabels(*root, labels);
      for (rt::TextLabel* label : labels) {
        if (label->name() != labelName) continue;
        found = true;
        for (const auto& text : texts) {
          label->setText(text);
          ExpectFits(className + "/" + labelName, *label);
        }
      }
    }
    EXPECT_TRUE(found) << "no label " << labelName;
  }

  DataDir dir_;
  std::unique_ptr<app::Program> program_;
  int checked_ = 0;
};

TEST_F(TextFit, EveryTextOfTheAssetsStaysInItsBox) {
  // Screens, narratives, buttons, clips: each label with the text it is drawn with.
  for (const auto& className : rt::Runtime::current().assets().classNames()) {
    auto object = rt::Runtime::current().assets().create(className);
    if (object) ExpectAllFit(className, *object);
  }
  // Guards against an empty pass: if the assets failed to load or the walk found few labels, the
  // loop above would have nothing to fail on.
  EXPECT_GT(checked_, 200);
}

TEST_F(TextFit, EveryDaysTitleHintAndNameStaysInItsBox) {
  std::vector<std::string> titles, hints, names;
  // Fatal, because with fewer days loaded the lists would be short and the checks below would
  // cover only part of the texts.
  ASSERT_EQ(game::Vandrelle::levelsData.size(), 14u);
  for (const auto& day : game::Vandrelle::levelsData) {
    titles.push_back(day->levelTitle);
    hints.push_back(day->levelHint);
    names.push_back(day->levelName);
  }
  ExpectFitsWherever("titlebox", titles);
  ExpectFitsWherever("hintbox", hints);
  ExpectFitsWherever("daynumber", names);
  ExpectFitsWherever("daydisplay", names);
}

TEST_F(TextFit, TheDaysTitlesStayOnTheirScrollInTheOpening) {
  // Day 4's title is the longest: the opening as it is played, with its texts filled in.
  for (const auto& day : game::Vandrelle::levelsData) {
    auto opening = rt::Runtime::current().assets().create("Day_Transition");
    ASSERT_TRUE(opening);
    auto* root = dynamic_cast<rt::DisplayObjectContainer*>(opening.get());
    ASSERT_NE(root, nullptr);
    // The cast gives null both when the name is missing and when it belongs to something other
    // than a label, so the assertion below covers both.
    auto title = std::dynamic_pointer_cast<rt::TextLabel>(root->findDescendantByName("titlebox"));
    ASSERT_TRUE(title);
    title->setText(day->levelTitle);
    ExpectFits("day " + day->levelName + " title", *title);
  }
}

TEST_F(TextFit, TheShopsTextsStayInTheirBoxes) {
  auto shop = rt::Runtime::current().assets().createAs<game::ShopScreen>("Shop_Screen");
  ASSERT_TRUE(shop);
  for (const char* pet : {"mantis", "turtle", "frog", "fish"}) {
    shop->ShowPet(pet);
    // Measures the whole shop again after each choice, since the same shop object carries its
    // state from one item to the next.
    ExpectAllFit(std::string("shop showing ") + pet, *shop);
  }
  for (const char* stick : {"shockstick", "boomstick", "stickystick", "dimmak"}) {
    shop->ShowSticks(stick);
    ExpectAllFit(std::string("shop showing ") + stick, *shop);
  }
  ExpectFitsWherever("statsheader", {"Sticks", "Level 10", "Buy!"});
  ExpectFitsWherever("stickrecharges", {kLargestCount});
  ExpectFitsWherever("usagetext", {"Out Of Stock"});
  ExpectFitsWherever("infotext", {"This item is not yet available"});
  for (const char* price :
       {"buymantisprice", "buyturtleprice", "buyfrogprice", "buyfishprice", "shockstickprice",
        "boomstickprice", "stickystickprice", "dimmakstickprice"}) {
    // Tries the dashes and the ten digits of the largest count in each price label.
    ExpectFitsWherever(price, {" - - ", kLargestCount});
  }
}

TEST_F(TextFit, EveryResultAndCountStaysInItsBox) {
  for (const char* result :
       {"goldearned", "petlevelsum", "bosskills", "levelscore", "totalscore", "cointotal"}) {
    ExpectFitsWherever(result, {"0", kLargestCount});
  }
  for (const char* level : {"mantislevel", "turtlelevel", "froglevel", "fishlevel"}) {
    ExpectFitsWherever(level, {"-", "10"});
  }
  for (const char* quantity :
       {"shockstickquantity", "boomstickquantity", "stickystickquantity", "dimmakquantity"}) {
    ExpectFitsWherever(quantity, {"-", "9999"});
  }
  ExpectFitsWherever("graphicstext", {"best", "high", "medium", "low"});
  ExpectFitsWherever("wonmessage", {"Well fought! That was the last day of your training."});
  ExpectFitsWherever("savefolder",
                     {"Your progress is kept in ~/.local/share/vandrelle",
                      "Your progress is kept in /home/a-long-user-name/.local/share/vandrelle"});
}

TEST_F(TextFit, TheLeaderboardsTextsStayInTheirBoxes) {
  auto board = std::make_shared<services::SqliteLeaderboard>(dir_.path / "board.sqlite");
  const std::string widest(services::kMaxPlayerNameLength, 'W');
  for (int i = 0; i < services::SqliteLeaderboard::kTopCount; ++i) {
    // Scores step down by one from 4294967295, so the rows pair the longest allowed name with
    // distinct scores near the top of the range.
    ASSERT_TRUE(board->submit("board", widest, UINT32_MAX - static_cast<uint32_t>(i)));
  }
  auto overlay =
      std::make_shared<services::LeaderboardOverlay>(board, "board", UINT32_MAX, nullptr);
  rt::Event typed;
  typed.type = rt::EventType::TextInput;
  typed.text = widest;
  // Hands the typed text straight to the overlay's listeners, which needs neither a stage nor
  // keyboard focus.
  overlay->invokeListeners(typed);
  // Confirms the full name was accepted; a shortened one would make the measurement below too
  // lenient.
  EXPECT_EQ(overlay->enteredName(), widest);
  ExpectAllFit("leaderboard entering a name", *overlay);
  ASSERT_TRUE(overlay->submit());
  ExpectAllFit("leaderboard saved", *overlay);
  // Passing no score opens the board just for viewing, a third layout besides entering and saved.
  auto viewing =
      std::make_shared<services::LeaderboardOverlay>(board, "board", std::nullopt, nullptr);
  ExpectAllFit("leaderboard viewed", *viewing);
}

}  // namespace
}  // namespace scenario
