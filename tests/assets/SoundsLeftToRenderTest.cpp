// A library loaded without waiting for its sounds (a window's start) has the same sounds as one
// that waited: the same names, the same samples, whether they are asked for while they render,
// after, or after the library itself is gone.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runtime/assets/AssetLibrary.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/platform/DebugLog.h"

namespace rt {
namespace {

struct Folder {
  const char* name;
  std::string path;
};

class SoundsLeftToRender : public ::testing::TestWithParam<Folder> {
 protected:
  std::unique_ptr<AssetLibrary> library(bool waitForSounds) {
    auto made = std::make_unique<AssetLibrary>(GetParam().path, registry_, log_);
    if (waitForSounds) {
      made->loadAll();
    } else {
      made->loadAllButSounds();
    }
    return made;
  }
  // Every sound of a library that waited, by name.
  std::map<std::string, std::vector<int16_t>> expected() {
    std::map<std::string, std::vector<int16_t>> samples;
    auto waited = library(true);
    for (const std::string& name : waited->soundNames()) {
      auto clip = waited->sound(name);
      if (clip) samples[name] = clip->samples;
    }
    return samples;
  }

  ClassRegistry registry_;
  DebugLog log_;
};

TEST_P(SoundsLeftToRender, KnowsTheSameSoundsAtOnce) {
  auto waited = library(true);
  auto early = library(false);
  EXPECT_TRUE(early->loaded());
  EXPECT_EQ(early->soundNames(), waited->soundNames());
  EXPECT_EQ(early->classNames(), waited->classNames());
  EXPECT_EQ(early->problems().size(), waited->problems().size());
  for (const std::string& name : waited->soundNames()) EXPECT_TRUE(early->hasSound(name)) << name;
  EXPECT_FALSE(early->soundSource("No_Such_Sound"));
  EXPECT_EQ(early->sound("No_Such_Sound"), nullptr);
}

TEST_P(SoundsLeftToRender, GivesTheSameSamplesAskedAtOnce) {
  const auto samples = expected();
  auto early = library(false);
  // Asked for from the last one first: some have not begun, and render on this thread.
  std::vector<SoundSource> sources;
  for (auto it = samples.rbegin(); it != samples.rend(); ++it) {
    sources.push_back(early->soundSource(it->first));
    ASSERT_TRUE(sources.back()) << it->first;
  }
  std::size_t i = 0;
  for (auto it = samples.rbegin(); it != samples.rend(); ++it, ++i) {
    ASSERT_NE(sources[i].clip(), nullptr) << it->first;
    EXPECT_EQ(sources[i].clip()->className, it->first);
    EXPECT_EQ(sources[i].clip()->samples, it->second) << it->first;
    EXPECT_EQ(early->sound(it->first), sources[i].clip()) << "one render, whoever asks";
  }
}

TEST_P(SoundsLeftToRender, OnceLetGoTheWorkersRenderTheSameSamples) {
  const auto samples = expected();
  auto early = library(false);
  early->renderSounds();
  early->renderSounds();  // once is enough; again does nothing
  for (const auto& [name, want] : samples) {
    auto clip = early->sound(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->samples, want) << name;
  }
}

TEST_P(SoundsLeftToRender, SoundsHandedOutOutliveTheLibrary) {
  const auto samples = expected();
  auto early = library(false);
  std::map<std::string, SoundSource> sources;
  for (const auto& [name, unused] : samples) sources[name] = early->soundSource(name);
  early.reset();
  for (const auto& [name, want] : samples) {
    ASSERT_NE(sources[name].clip(), nullptr) << name;
    EXPECT_EQ(sources[name].clip()->samples, want) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SoundsLeftToRender,
    ::testing::Values(Folder{"fixtures", std::string(VANDRELLE_FIXTURES_DIR) + "/assets/good"},
                      Folder{"broken", std::string(VANDRELLE_FIXTURES_DIR) + "/assets/broken"},
                      Folder{"game", VANDRELLE_TEST_ASSETS_DIR}),
    [](const ::testing::TestParamInfo<Folder>& folder) { return std::string(folder.param.name); });

}  // namespace
}  // namespace rt
