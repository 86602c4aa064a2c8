/*
 * Checks the export of game sounds as WAV at three levels: the bytes written for a handmade clip,
 * the lookup and rendering of registered sounds, and the command itself. The command is run both
 * as a function and as the built program in a shell. Its output goes to a temporary folder and is
 * compared with a clip rendered directly in the test.
 */
#include "app/SoundExport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/Utils/GameSounds.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Reads `count` bytes from `at`, least significant first, by starting at the last one: 44 AC 00 00
// gives 0xAC44, which is 44100. The unsigned char cast keeps bytes of 0x80 and above from
// sign-extending over the higher bits.
uint32_t Little(const std::string& bytes, std::size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TempDir {
 public:
  TempDir() {
    // The object's address in the name keeps folders that exist at the same time in one process
    // apart.
    path_ = fs::temp_directory_path() /
            ("vandrelle-sound-export-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(SoundExport, WritesACanonicalWavHeaderAndTheSamples) {
  rt::SoundClip clip;
  // Both 16-bit extremes are here, and 258 (0x0102) must be stored as 02 01: swapped bytes would
  // read back as 513.
  clip.samples = {0, 1, -1, 32767, -32768, 258};
  std::ostringstream out;
  ASSERT_TRUE(WriteWav(clip, out));
  const std::string wav = out.str();
  ASSERT_EQ(wav.size(), 44u + 12u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(Little(wav, 4, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Little(wav, 16, 4), 16u);
  EXPECT_EQ(Little(wav, 20, 2), 1u);  // PCM
  EXPECT_EQ(Little(wav, 22, 2), 2u);  // stereo
  EXPECT_EQ(Little(wav, 24, 4), 44100u);
  EXPECT_EQ(Little(wav, 28, 4), 44100u * 4);
  EXPECT_EQ(Little(wav, 32, 2), 4u);
  EXPECT_EQ(Little(wav, 34, 2), 16u);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(Little(wav, 40, 4), 12u);
  for (std::size_t i = 0; i < clip.samples.size(); ++i) {
    // A stored -1 comes out of Little as 65535; the cast to int16_t brings its sign back.
    EXPECT_EQ(static_cast<int16_t>(Little(wav, 44 + 2 * i, 2)), clip.samples[i]) << i;
  }
}

TEST(SoundExport, KeysResolveThroughTheGamesRegistrations) {
  EXPECT_EQ(SoundClassOfKey("levelmusic"), "LevelMusic");
  // The boom stick borrows the shock stick's hum; the dim mak keys read the other way round.
  EXPECT_EQ(SoundClassOfKey("boomstickhumlow"), "ShockStickHumLowSound");
  EXPECT_EQ(SoundClassOfKey("dimmakhumhigh"), "DimmakStickHumLowSound");
  EXPECT_EQ(SoundClassOfKey("frogidle"), std::nullopt);
  EXPECT_EQ(SoundClassOfKey("LevelMusic"), std::nullopt) << "keys, not asset classes";
}

TEST(SoundExport, EveryRegisteredKeyRenders) {
  for (const game::SoundRegistration& r : game::GameSoundRegistrations()) {
    std::string error;
    const auto clip = RenderSoundClass(VANDRELLE_TEST_ASSETS_DIR, r.assetClass, error);
    ASSERT_TRUE(clip) << r.key << ": " << error;
    EXPECT_GT(clip->frameCount(), 0u) << r.key;
  }
}

// Gives the program's exit code, or -1 when the shell did not exit normally. The arguments go to
// the shell unquoted, so a space in a path would split it.
int RunProgram(const std::string& arguments) {
  const std::string command = std::string(VANDRELLE_BINARY) + " " + arguments + " 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SoundExport, TheCommandWritesTheSoundOfAKey) {
  TempDir dir;
  const fs::path out = dir.path() / "bee.wav";
  ASSERT_EQ(RunProgram("--render-sound beebuzz " + out.string()), 0);
  const std::string wav = ReadFile(out);
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(Little(wav, 22, 2), 2u);
  EXPECT_EQ(Little(wav, 24, 4), 44100u);
  EXPECT_EQ(Little(wav, 34, 2), 16u);
  // The bee's drone is a two-second loop: its whole length, nothing more.
  std::string error;
  const auto clip = RenderSoundClass(VANDRELLE_TEST_ASSETS_DIR, "BeeBuzzSound", error);
  ASSERT_TRUE(clip) << error;
  // 88200 frames of two samples make 176400 samples, so the data chunk checked below holds 352800
  // bytes.
  EXPECT_EQ(clip->frameCount(), 2u * 44100);
  EXPECT_EQ(Little(wav, 40, 4), clip->samples.size() * 2);
  EXPECT_EQ(wav.size(), 44 + clip->samples.size() * 2);
  EXPECT_EQ(wav.substr(44), std::string(reinterpret_cast<const char*>(clip->samples.data()),
                                        clip->samples.size() * 2));
}

TEST(SoundExport, TheCommandRefusesAnUnknownKey) {
  TempDir dir;
  const fs::path out = dir.path() / "nothing.wav";
  std::ostringstream err;
  EXPECT_EQ(RenderSoundCommand("nosuchsound", out, VANDRELLE_TEST_ASSETS_DIR, err), 2);
  EXPECT_NE(err.str().find("unknown sound key 'nosuchsound'"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(out));
  // The same refusal through the real program, whose exit code must match the function's result.
  EXPECT_EQ(RunProgram("--render-sound nosuchsound " + out.string()), 2);
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace app
