/*
 * Checks which class a clip gets when it is made from a timeline or from an asset file.
 * Registration sets a default class for clips that name none and adds a second class that a clip
 * can ask for by name. The first test asks the registry directly; the second goes through the
 * asset library.
 */
#include "game/Animation/RegisterAnimationClasses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "GameTestSupport.h"
#include "game/Animation/ClipResource.h"
#include "game/UI/Screen.h"
#include "runtime/assets/ClassRegistry.h"

namespace game {
namespace {

class RegisterAnimationClassesTest : public gametest::GameTest {};

TEST_F(RegisterAnimationClassesTest, ClipsAreClipResourcesUnlessTheyAskForAScreen) {
  rt::ClassRegistry registry;
  RegisterAnimationClasses(registry);
  EXPECT_EQ(registry.defaultClipClass(), "ClipResource");
  EXPECT_TRUE(registry.hasClipClass("ClipResource"));
  EXPECT_TRUE(registry.hasClipClass("Screen"));

  auto timeline = gametest::Frames(6, "BeeFlying");
  auto unnamed = registry.createClip("", timeline);
  auto resource = std::dynamic_pointer_cast<ClipResource>(unnamed);
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(resource->totalFrames(), 6);
  // A clip resource also carries a script on its last frame, here frame 6 of 6.
  EXPECT_FALSE(resource->isPlaying());  // made stopped, as every clip resource is
  EXPECT_TRUE(resource->hasFrameScript(6));

  auto screen = std::dynamic_pointer_cast<Screen>(registry.createClip("Screen", timeline));
  ASSERT_NE(screen, nullptr);
  // A Screen is not a kind of ClipResource, so the cast must give null.
  EXPECT_EQ(std::dynamic_pointer_cast<ClipResource>(registry.createClip("Screen", timeline)),
            nullptr);
}

TEST_F(RegisterAnimationClassesTest, TheAssetLibraryMakesClipsOfTheRegisteredClasses) {
  RegisterAnimationClasses(env.classes);
  testsupport::TestRuntime::TemporaryFolder folder;
  std::filesystem::create_directories(folder.path() / "clips");
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before loadAssets() reads it.
  std::ofstream(folder.path() / "clips" / "some.json") << R"({
    "Sparkle": { "frames": 4 },
    "PlainScreen": { "frames": 1, "base": "Screen" }
  })";
  env.loadAssets(folder.path());
  auto sparkle = env.assets->createAs<ClipResource>("Sparkle");
  ASSERT_NE(sparkle, nullptr) << "a clip asset without a base is a ClipResource";
  EXPECT_EQ(sparkle->totalFrames(), 4);
  EXPECT_NE(env.assets->createAs<Screen>("PlainScreen"), nullptr);
}

}  // namespace
}  // namespace game
