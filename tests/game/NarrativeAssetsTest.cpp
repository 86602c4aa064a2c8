/*
 * Checks the art of the tutorial narratives and of the registry's cards as loaded, with no
 * controller running. The fixture registers the classes and loads the assets; the tests make a
 * fresh clip by name and use CardOf to reach its card, title and sentence. Text and length are
 * read straight from the clip, while place and size need the clip on the stage, since bounds are
 * taken in stage coordinates. Two lists of names drive the loops, so a new narrative is covered
 * once its name is added.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/Animation/ClipResource.h"
#include "game/Animation/RegisterAnimationClasses.h"
#include "game/UI/Screen.h"
#include "game/UI/Screens/FrontEndScreenClasses.h"
#include "game/UI/Screens/NarrativeScreen.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextLabel.h"
#include "runtime/render/CairoCompositor.h"
#include "support/TestRuntime.h"

namespace game {
namespace {

// The narratives by their index in the controller's list (index 0 is empty).
const std::vector<std::string> kNarratives = {
    "Intro1_1", "Intro1_2",       "Intro1_3",       "Intro1_4", "Intro_Unlock_1", "Intro2_1",
    "Intro2_2", "Intro2_3",       "Intro2_4",       "Intro2_5", "Intro_Unlock_2", "Intro3_1",
    "Intro3_2", "Intro3_3",       "Intro_Unlock_3", "Intro4_1", "Intro4_2",       "Intro4_3",
    "Intro4_4", "Intro_Unlock_4", "Intro5_1",       "Intro5_2", "Intro5_3",       "Intro5_4",
    "Intro5_5", "Intro6_1",       "Intro6_2",       "Intro6_3", "Intro6_4",       "Intro6_5",
    "Intro6_6"};

// The screen registry's narrative screens, held but never shown.
const std::vector<std::string> kRegistryCards = {
    "Intro_1_Feeding",    "Intro_2_Turtle",    "Intro_3_Stickmeter", "Intro_4_Mantis",
    "Intro_5_BoomSticky", "Intro_6_Sticky",    "Intro_7_Frog",       "Intro_8_BadDimMak",
    "Intro_9_Fish",       "Intro_10_BugTimer", "Intro_11_Cricket",   "Intro_12_Boss"};

constexpr double kStageWidth = 640;
constexpr double kStageHeight = 480;

int WordCount(const std::string& text) {
  std::istringstream words(text);
  // Splits on white space, so punctuation stays with its word and empty text gives 0; the loop
  // ends at the first read that finds no word.
  int count = 0;
  for (std::string word; words >> word;) ++count;
  return count;
}

class NarrativeAssetsTest : public ::testing::Test {
 protected:
  NarrativeAssetsTest() {
    RegisterAnimationClasses(env.classes);
    RegisterFrontEndScreenClasses(env.classes);
    env.loadAssets(VANDRELLE_TEST_ASSETS_DIR);
  }

  // The card of a narrative or registry screen, with its title and sentence.
  struct Card {
    std::shared_ptr<rt::DisplayObjectContainer> card;
    std::shared_ptr<rt::TextLabel> title;
    std::shared_ptr<rt::TextLabel> text;
  };
  // The card must be a direct child of the clip, while the title and sentence may lie deeper
  // inside it. Without a card all three pointers stay null; a card without a title or sentence
  // leaves that pointer null.
  static Card CardOf(const rt::DisplayObjectContainer& clip) {
    Card c;
    c.card = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(clip.getChildByName("card"));
    if (c.card) {
      c.title = std::dynamic_pointer_cast<rt::TextLabel>(c.card->findDescendantByName("title"));
      c.text = std::dynamic_pointer_cast<rt::TextLabel>(c.card->findDescendantByName("text"));
    }
    return c;
  }

  // The stage area the scroll covers at the clip's current frame.
  rt::Rect CardOnStage(const rt::DisplayObjectContainer& clip) const {
    // Needs a clip on the stage with a card that holds a scroll. Only the scroll is measured, not
    // the rest of the card.
    return CardOf(clip).card->getChildByName("scroll")->getBounds(env.stage.get());
  }

  testsupport::TestRuntime env;
};

TEST_F(NarrativeAssetsTest, EveryNarrativeIsANarrativeClipOfAFewSeconds) {
  // The message reads front() only when the check fails, as GoogleTest evaluates streamed text
  // only then, so an empty list is not touched.
  ASSERT_TRUE(env.assets->problems().empty()) << env.assets->problems().front().message;
  for (const std::string& name : kNarratives) {
    SCOPED_TRACE(name);
    auto clip = env.assets->createAs<NarrativeScreen>(name);
    ASSERT_NE(clip, nullptr) << "not made as a narrative";
    EXPECT_GE(clip->totalFrames(), 72) << "shorter than three seconds at 24 frames a second";
    EXPECT_LE(clip->totalFrames(), 120) << "longer than five seconds";
    const Card card = CardOf(*clip);
    ASSERT_NE(card.card, nullptr);
    ASSERT_NE(card.title, nullptr);
    ASSERT_NE(card.text, nullptr);
    EXPECT_FALSE(card.title->text().empty());
    EXPECT_GE(WordCount(card.text->text()), 4);
    EXPECT_LE(WordCount(card.text->text()), 12) << card.text->text();
    EXPECT_EQ(card.title->style().font, "display");
    EXPECT_EQ(card.text->style().font, "plain");
    EXPECT_GE(card.text->style().size, 14);
    EXPECT_LE(card.text->style().size, 18);
  }
}

TEST_F(NarrativeAssetsTest, NarrativesTeachDifferentThings) {
  std::vector<std::string> sentences;
  for (const std::string& name : kNarratives) {
    auto clip = env.assets->createAs<rt::Clip>(name);
    ASSERT_NE(clip, nullptr) << name;
    const std::string text = CardOf(*clip).text->text();
    // Comparing with the sentences before it is enough to meet every pair once; the name reported
    // is the later of the two.
    EXPECT_EQ(std::count(sentences.begin(), sentences.end(), text), 0) << name << ": " << text;
    sentences.push_back(text);
  }
}

TEST_F(NarrativeAssetsTest, RegistryCardsAreOneFrameScreens) {
  for (const std::string& name : kRegistryCards) {
    SCOPED_TRACE(name);
    auto screen = env.assets->createAs<Screen>(name);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->totalFrames(), 1);
    const Card card = CardOf(*screen);
    ASSERT_NE(card.text, nullptr);
    EXPECT_FALSE(card.title->text().empty());
    EXPECT_LE(WordCount(card.text->text()), 12);
  }
}

// A narrative comes in unseen, holds near the top of the table, clear of the pets' floor and the
// sticks, and leaves unseen; on the display it plays through and loops back to its start.
TEST_F(NarrativeAssetsTest, CardsComeInHoldAtTheTopAndGoOut) {
  for (const std::string& name : kNarratives) {
    SCOPED_TRACE(name);
    auto clip = env.assets->createAs<rt::Clip>(name);
    ASSERT_NE(clip, nullptr);
    auto card = CardOf(*clip).card;
    env.stage->addChild(clip);
    const int frames = clip->totalFrames();

    clip->gotoAndStop(1);
    const rt::Rect first = CardOnStage(*clip);
    // Three ways of being unseen are accepted: faded out, above the stage's top edge, or shrunk to
    // less than 200 wide, against at least 300 when held.
    EXPECT_TRUE(card->alpha() < 0.05 || first.bottom() < 0 || first.width < 200)
        << "the card is already fully there on its first frame";

    // The card must be fully in by frame 10 and still be there ten frames before the end: frames
    // 10, 36 and 62 for a clip of 72. The limits keep it between x = 120 and 520 and in the upper
    // half of the stage.
    for (int frame : {10, frames / 2, frames - 10}) {
      clip->gotoAndStop(frame);
      const rt::Rect held = CardOnStage(*clip);
      EXPECT_DOUBLE_EQ(card->alpha(), 1.0) << "frame " << frame;
      EXPECT_GE(held.left(), 120) << "frame " << frame;
      EXPECT_LE(held.right(), kStageWidth - 120) << "frame " << frame;
      EXPECT_GE(held.top(), 16) << "frame " << frame;
      EXPECT_LE(held.bottom(), kStageHeight / 2) << "frame " << frame;
      EXPECT_GE(held.width, 300) << "frame " << frame;
      EXPECT_GE(held.height, 150) << "frame " << frame;
    }
    // The last frame belongs to the code (it ends the narrative), so the card is gone before.
    clip->gotoAndStop(frames - 1);
    EXPECT_LT(card->alpha(), 0.05) << "the card has not gone by the end";

    env.stage->removeChild(clip.get());

    // A second clip is needed because gotoAndStop left the first one stopped. From frame 1 of 72,
    // 70 steps reach frame 71, and the next step reads 1 rather than 72, so the last frame sends
    // the clip back as soon as it is entered.
    auto shown = env.assets->createAs<rt::Clip>(name);
    env.stage->addChild(shown);
    env.runFrames(frames - 2);
    EXPECT_EQ(shown->currentFrame(), frames - 1);
    env.runFrames(1);
    EXPECT_EQ(shown->currentFrame(), 1) << "a narrative starts again from its first frame";
    env.stage->removeChild(shown.get());
  }
}

// Pictures of the narratives over the table, for a person to look at: set
// VANDRELLE_NARRATIVE_PNG to a folder to have every narrative drawn at a few frames.
TEST_F(NarrativeAssetsTest, DrawsOverTheTable) {
  const char* folder = std::getenv("VANDRELLE_NARRATIVE_PNG");
  const std::filesystem::path out = folder != nullptr ? folder : env.storeFolder.path();
  auto backdrop = env.assets->createAs<rt::Clip>("Level_Backdrop");
  ASSERT_NE(backdrop, nullptr);
  env.stage->addChild(backdrop);
  std::vector<std::string> names = kNarratives;
  // Without a folder only one narrative is drawn, into the test's own store folder.
  if (folder == nullptr) names = {kNarratives.front()};
  for (const std::string& name : names) {
    auto clip = env.assets->createAs<rt::Clip>(name);
    ASSERT_NE(clip, nullptr) << name;
    env.stage->addChild(clip);
    for (int frame : {4, 30, 46, clip->totalFrames() - 3}) {
      // The frames must rise, since running the stage only plays the clip forward. At 72 frames
      // the steps are 3, 26, 16 and 23; a clip of at least that length keeps the last stop, at 69
      // or later, beyond 46.
      env.runFrames(frame - clip->currentFrame());
      const auto file = out / (name + "-" + std::to_string(frame) + ".png");
      ASSERT_TRUE(rt::WriteStagePng(*env.stage, 1, file)) << file;
      EXPECT_GT(std::filesystem::file_size(file), 0u);
    }
    env.stage->removeChild(clip.get());
  }
  if (folder != nullptr) {
    for (const std::string& name : kRegistryCards) {
      auto card = env.assets->createAs<rt::Clip>(name);
      ASSERT_NE(card, nullptr) << name;
      // With a single frame there is nothing to run first, so the card is drawn as soon as it is
      // added.
      env.stage->addChild(card);
      ASSERT_TRUE(rt::WriteStagePng(*env.stage, 1, out / (name + ".png")));
      env.stage->removeChild(card.get());
    }
  }
}

}  // namespace
}  // namespace game
