/*
 * Plays the leaderboard overlay as a player would, with text, key and pointer input sent to the
 * stage, and checks the results where they end up: the name on the overlay, the rows in the SQLite
 * file, the remembered name in the local store and the count of close callbacks. A board shown
 * with a score asks for a name and can save; one shown without a score is only for viewing. Later
 * tests look at the pixels the board produces.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Button.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/LocalStore.h"
#include "runtime/render/CairoCompositor.h"
#include "runtime/render/Renderer.h"
#include "services/LeaderboardOverlay.h"
#include "services/LocalLeaderboard.h"
#include "services/SqliteLeaderboard.h"
#include "support/TestRuntime.h"

namespace services {
namespace {

constexpr const char* kBoard = "0123456789abcdef";

class LeaderboardOverlayTest : public ::testing::Test {
 protected:
  LeaderboardOverlayTest() : leaderboard(env.stores.directory() / "leaderboard.sqlite3") {}

  // Opens a board on the stage and hands back its overlay. Each close callback of a board opened
  // here raises closes, so a test can tell one close from two.
  std::shared_ptr<LeaderboardOverlay> show(std::optional<uint32_t> score) {
    leaderboard.showLeaderboard(kBoard, score, [this] { ++closes; });
    return leaderboard.overlay();
  }

  // Clicks a button of the stage by name, through the stage's own hit tests.
  void click(const std::string& name) {
    // A failed assertion in this helper returns from the helper only; the test that called it goes
    // on.
    auto found = env.stage->findDescendantByName(name);
    ASSERT_NE(found, nullptr) << name;
    // The bounds are taken in the stage's coordinates, and the click goes to their middle.
    const rt::Rect r = found->getBounds(env.stage.get());
    env.stage->pointerMove(r.x + r.width / 2, r.y + r.height / 2);
    // If something else covers the button, the hit test finds that instead and no press is sent.
    ASSERT_EQ(env.stage->targetAt(env.stage->pointer()), found.get()) << name;
    env.stage->pointerDown();
    env.stage->pointerUp();
  }

  // Must run before show to have an effect, since the overlay takes up the stored name when it
  // opens.
  void rememberName(const std::string& name) {
    auto& store = env.stores.store(LeaderboardOverlay::kLastUserStore);
    store.set(LeaderboardOverlay::kLastUserKey, name);
    store.flush();
  }

  [[nodiscard]] std::string storedName() {
    auto value =
        env.stores.store(LeaderboardOverlay::kLastUserStore).get(LeaderboardOverlay::kLastUserKey);
    // A missing value and one that is not a string both give a text that no test expects as a
    // name.
    return value && value->is_string() ? value->get<std::string>() : std::string("<none>");
  }

  // Declared before leaderboard because the constructor takes the database's folder from it.
  testsupport::TestRuntime env;
  LocalLeaderboard leaderboard;
  int closes = 0;
};

TEST_F(LeaderboardOverlayTest, TypedNameWithBackspaceIsSavedOnceAndRemembered) {
  auto overlay = show(1234);
  ASSERT_EQ(overlay->parent(), env.stage.get());
  EXPECT_EQ(env.stage->focus(), overlay.get());
  EXPECT_EQ(overlay->enteredName(), "");

  env.stage->textInput("Kirx");
  // The press erases at once: "Kirx" becomes "Kir", and the i typed next makes "Kiri".
  env.stage->keyDown(rt::keys::kBackspace);
  env.stage->keyUp(rt::keys::kBackspace);  // the release of the same key does not erase again
  env.stage->textInput("i\x01");           // a control character never enters
  EXPECT_EQ(overlay->enteredName(), "Kiri");
  env.stage->keyUp(rt::keys::kBackspace);  // a release alone (scripted input) erases
  EXPECT_EQ(overlay->enteredName(), "Kir");
  env.stage->textInput("i");

  env.stage->keyUp(rt::keys::kEnter);
  EXPECT_TRUE(overlay->submitted());
  click("closebutton");
  EXPECT_EQ(closes, 1);

  const auto top = leaderboard.scores().top(kBoard);
  // One row, although the board was first saved with Enter and then closed: closing does not save
  // again.
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].name, "Kiri");
  EXPECT_EQ(top[0].score, 1234u);
  EXPECT_EQ(storedName(), "Kiri");
}

TEST_F(LeaderboardOverlayTest, ClickedLettersSpaceAndDeleteMakeTheName) {
  auto overlay = show(77);
  for (const char* name :
       {"letter_K", "letter_O", "letter_X", "deletebutton", "spacebutton", "letter_Z"}) {
    click(name);
  }
  // K, O and X make "KOX", delete leaves "KO", then the space and Z give "KO Z".
  EXPECT_EQ(overlay->enteredName(), "KO Z");
  click("submitbutton");
  ASSERT_TRUE(overlay->submitted());
  // Saved once: the keys and the submit button are gone from the board.
  auto submit =
      std::dynamic_pointer_cast<rt::Button>(env.stage->findDescendantByName("submitbutton"));
  ASSERT_NE(submit, nullptr);
  EXPECT_FALSE(submit->enabled());
  // A second save is turned down with false, which keeps the score from being stored twice.
  EXPECT_FALSE(overlay->submit());
  env.stage->keyUp(rt::keys::kEnter);  // after the save, Enter closes
  EXPECT_EQ(closes, 1);
  const auto top = leaderboard.scores().top(kBoard);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].name, "KO Z");
}

TEST_F(LeaderboardOverlayTest, NameIsLimitedAndEmptyNameSavesAsAnonymous) {
  auto overlay = show(5);
  env.stage->textInput(std::string(40, 'w'));
  // Forty letters arrive in a single input and the first 16 are kept.
  EXPECT_EQ(overlay->enteredName(), std::string(16, 'w'));
  // Sixteen releases empty the name; the other four find nothing to erase and must do no harm.
  for (int i = 0; i < 20; ++i) env.stage->keyUp(rt::keys::kBackspace);
  EXPECT_EQ(overlay->enteredName(), "");
  overlay->submit();
  const auto top = leaderboard.scores().top(kBoard);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].name, "Anonymous");
}

TEST_F(LeaderboardOverlayTest, StartsWithTheLastNameUsed) {
  rememberName("Momo");
  auto overlay = show(10);
  EXPECT_EQ(overlay->enteredName(), "Momo");
  overlay->close();
  // The controller's default is no name of the player's.
  rememberName("Anonymous");
  EXPECT_EQ(show(10)->enteredName(), "");
}

TEST_F(LeaderboardOverlayTest, CloseButtonRemovesTheBoardThenCallsOnClose) {
  auto under = std::make_shared<rt::Button>();
  env.stage->addChild(under);
  // Given the focus first, so that the test can see it handed back when the board closes.
  env.stage->setFocus(under);
  int underClicks = 0;
  auto underListener =
      under->addEventListener(rt::EventType::Click, [&](rt::Event&) { ++underClicks; });

  bool removedFirst = false;
  leaderboard.showLeaderboard(kBoard, std::nullopt, [&] {
    // The callback still reaches the closed board through overlay(); a null parent shows that it
    // had already left the stage.
    removedFirst = leaderboard.overlay()->parent() == nullptr;
    ++closes;
  });
  auto overlay = leaderboard.overlay();
  EXPECT_EQ(env.stage->findDescendantByName("submitbutton"), nullptr);

  // The backdrop takes presses anywhere on the stage.
  env.stage->pointerMove(5, 5);
  EXPECT_EQ(env.stage->targetAt({5, 5}), overlay.get());
  env.stage->pointerDown();
  env.stage->pointerUp();
  EXPECT_EQ(underClicks, 0);

  click("closebutton");
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(removedFirst);
  EXPECT_EQ(overlay->parent(), nullptr);
  EXPECT_EQ(env.stage->focus(), under.get());  // the focus goes back where it was
  // Closing a closed board does nothing, so the callback does not run twice.
  overlay->close();
  EXPECT_EQ(closes, 1);
}

TEST_F(LeaderboardOverlayTest, EscapeClosesWithoutSavingAndKeysDoNotReachTheGame) {
  int gameKeys = 0;
  // Listens on the stage itself, where a key the overlay let through would be counted.
  auto gameListener =
      env.stage->addEventListener(rt::EventType::KeyUp, [&](rt::Event&) { ++gameKeys; });
  show(99);
  env.stage->textInput("Zed");
  env.stage->keyUp(rt::keys::kEscape);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(gameKeys, 0);
  EXPECT_TRUE(leaderboard.scores().top(kBoard).empty());
  env.stage->keyUp(rt::keys::kEscape);  // the board is gone: the game hears keys again
  EXPECT_EQ(gameKeys, 1);
}

TEST_F(LeaderboardOverlayTest, ShowingAnotherBoardClosesTheFirst) {
  show(1);
  show(std::nullopt);
  // The count belongs to the first board, closed by the second show; the second is still open.
  EXPECT_EQ(closes, 1);
  int boards = 0;
  for (const auto& child : env.stage->children()) {
    if (dynamic_cast<LeaderboardOverlay*>(child.get()) != nullptr) ++boards;
  }
  EXPECT_EQ(boards, 1);
}

// Writes pictures of the board for a person to look at; set VANDRELLE_OVERLAY_PNG to a folder.
TEST_F(LeaderboardOverlayTest, RendersToPng) {
  const char* folder = std::getenv("VANDRELLE_OVERLAY_PNG");
  const std::filesystem::path out = folder != nullptr ? folder : env.storeFolder.path();
  const char* names[] = {"Kiri", "Momo the Great", "Zed", "Anonymous", "x'); DROP TABLE", "Hana",
                         "Bo"};
  uint32_t score = 98760;
  for (const char* name : names) {
    leaderboard.scores().submit(kBoard, name, score);
    // Gives falling scores: 98760, 49397, 24715, 12374 and so on. The 31415 entered below
    // therefore ranks third.
    score = score / 2 + 17;
  }
  rememberName("Kiri");
  show(31415);
  // Typed after the remembered "Kiri", so the name in the picture is "Kirito".
  env.stage->textInput("to");
  ASSERT_TRUE(rt::WriteStagePng(*env.stage, 1, out / "leaderboard-entry.png"));
  leaderboard.overlay()->submit();
  ASSERT_TRUE(rt::WriteStagePng(*env.stage, 1, out / "leaderboard-saved.png"));
  show(std::nullopt);
  ASSERT_TRUE(rt::WriteStagePng(*env.stage, 1, out / "leaderboard-view.png"));
  EXPECT_TRUE(std::filesystem::file_size(out / "leaderboard-view.png") > 0);
}

TEST_F(LeaderboardOverlayTest, BackdropDimsTheWholeStage) {
  auto white = std::make_shared<rt::Shape>();
  white->graphics().beginFill(0xFFFFFF);
  white->graphics().drawRect(0, 0, rt::Stage::kWidth, rt::Stage::kHeight);
  white->graphics().endFill();
  env.stage->addChild(white);
  rt::Renderer renderer;
  rt::CairoCompositor compositor(1);
  // Takes bits 16 to 23 of the pixel. One channel is enough, because the white shape has 0xFF in
  // all of them.
  const auto red = [&](int x, int y) { return (compositor.pixel(x, y) >> 16) & 0xFFu; };
  compositor.composite(renderer.flatten(*env.stage, 1));
  // Without a stage known to be white first, a picture that was dark anyway would pass the check
  // below.
  ASSERT_EQ(red(2, 2), 0xFFu);
  show(std::nullopt);
  // The pixels belong to the last composite, so the stage has to be drawn again once the board is
  // up.
  compositor.composite(renderer.flatten(*env.stage, 1));
  for (auto [x, y] : {std::pair{2, 2}, std::pair{637, 477}, std::pair{2, 477}}) {
    // Below 0x80 means that less than about half of the white is left.
    EXPECT_LT(red(x, y), 0x80u) << x << "," << y;
  }
}

}  // namespace
}  // namespace services
