/*
 * Loads the assets folder once for the whole suite, then looks at the result from several sides:
 * no recorded problems, listed classes that can be made as clips, and the pieces of the
 * demonstration stage present and well formed. The tests share one library through static pointers
 * that are filled before the first test runs, so none of them relies on another having run. Counts
 * and the loading time are printed for information and not checked.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include "assets/SoundChecks.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/display/Button.h"
#include "runtime/display/Clip.h"
#include "runtime/display/TextLabel.h"
#include "runtime/platform/DebugLog.h"

namespace rt {
namespace {

// The asset checker: the game's own assets folder loads without a single problem.
class RealAssets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    log_ = new DebugLog();
    registry_ = new ClassRegistry();
    // The library is given the registry and the log by reference, so both must exist first; the
    // teardown deletes in the reverse order.
    library_ = new AssetLibrary(VANDRELLE_TEST_ASSETS_DIR, *registry_, *log_);
    const auto start = std::chrono::steady_clock::now();
    library_->loadAll();
    loadMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  static void TearDownTestSuite() {
    delete library_;
    delete registry_;
    delete log_;
  }

  static DebugLog* log_;
  static ClassRegistry* registry_;
  static AssetLibrary* library_;
  static double loadMs_;
};

DebugLog* RealAssets::log_ = nullptr;
ClassRegistry* RealAssets::registry_ = nullptr;
AssetLibrary* RealAssets::library_ = nullptr;
double RealAssets::loadMs_ = 0;

TEST_F(RealAssets, LoadWithoutProblems) {
  // Each problem becomes a failure that does not stop the test, so one run lists them all.
  for (const AssetLibrary::Problem& p : library_->problems()) {
    ADD_FAILURE() << p.file << " [" << p.entry << "]: " << p.message;
  }
  EXPECT_TRUE(library_->loaded());
  std::cout << "assets: " << library_->classNames().size() << " classes, "
            << library_->soundNames().size() << " sounds, " << library_->bytesTotal()
            << " units, loaded in " << loadMs_ << " ms\n";
  // Classes the manifests ask the game for; the game's own tests check them with its registry.
  for (const std::string& name : library_->codeClassesUsed()) {
    std::cout << "assets: code class used: " << name << "\n";
  }
}

TEST_F(RealAssets, EveryClipAndScreenCanBeMade) {
  for (const std::string& name : library_->classNames()) {
    EXPECT_NE(library_->createAs<Clip>(name), nullptr) << name;
  }
}

TEST_F(RealAssets, HaveWhatTheDemonstrationStageUses) {
  // Comparing with an empty list, instead of counting, makes a failure print the missing names.
  EXPECT_EQ(
      library_->missingClasses({"Demo_Stage", "LadyBugBuzzSound", "BeeBuzzSound", "FlyBuzzSound",
                                "NormalStickHitSound", "PickSticksSound", "MainMenuMusic"}),
      std::vector<std::string>{});
  auto stage = library_->createAs<Clip>("Demo_Stage");
  ASSERT_NE(stage, nullptr);
  auto toggle = std::dynamic_pointer_cast<Button>(stage->getChildByName("togglebutton"));
  ASSERT_NE(toggle, nullptr);
  auto notes = std::dynamic_pointer_cast<TextLabel>(stage->getChildByName("notes"));
  ASSERT_NE(notes, nullptr);
  EXPECT_NE(notes->text().find('\n'), std::string::npos);
  EXPECT_TRUE(notes->style().wordWrap);
  for (const char* loop : {"LadyBugBuzzSound", "BeeBuzzSound", "FlyBuzzSound", "MainMenuMusic"}) {
    // ExpectSeamless reports failures from its own header; the trace adds which loop was being
    // checked.
    SCOPED_TRACE(loop);
    auto sound = library_->sound(loop);
    ASSERT_NE(sound, nullptr);
    EXPECT_GE(sound->durationMs(), 900);
    ExpectSeamless(*sound);
  }
  // The pointer needs no check here: the loop above has already ended the test if this sound is
  // null.
  const double musicMs = library_->sound("MainMenuMusic")->durationMs();
  EXPECT_GE(musicMs, 16000);
  EXPECT_LE(musicMs, 24000);
}

}  // namespace
}  // namespace rt
