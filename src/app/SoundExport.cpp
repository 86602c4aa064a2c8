/*
 * Turns a game sound key into a WAV file. The key gives an asset class through the game's
 * registrations, the class gives a recipe from the JSON files, and the synthesized clip is held in
 * memory until it is written. RenderSoundCommand runs these steps in order and stops at the first
 * that fails, so the output file is not opened before there is a clip to put in it.
 */
#include "app/SoundExport.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "game/Utils/GameSounds.h"
#include "runtime/assets/SoundRecipe.h"
#include "runtime/assets/Synthesizer.h"

namespace app {
namespace {

// Shifts the low byte out first, so the result does not depend on the machine's byte order: 0x1234
// in 4 bytes is 34 12 00 00. `bytes` must not exceed 4, the width of the value.
void PutLittle(std::ostream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

std::vector<std::filesystem::path> SoundFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // The error_code forms do not throw on a missing or unreadable directory: the loop ends with the
  // files found so far.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->path().extension() == ".json" && it->is_regular_file(typeError)) {
      files.push_back(it->path());
    }
  }
  // Directory order is unspecified; sorting is what makes the first match in RenderSoundClass the
  // same on every machine.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

bool WriteWav(const rt::SoundClip& clip, std::ostream& out) {
  constexpr uint32_t kBytesPerSample = 2;
  constexpr auto kChannels = static_cast<uint32_t>(rt::SoundClip::kChannels);
  constexpr auto kRate = static_cast<uint32_t>(rt::SoundClip::kSampleRate);
  const auto dataBytes = static_cast<uint32_t>(clip.samples.size() * kBytesPerSample);
  out.write("RIFF", 4);
  // The size of what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data
  // chunk's header, then the samples. 1000 samples give 2036.
  PutLittle(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLittle(out, 16, 4);  // the size of the format chunk
  PutLittle(out, 1, 2);   // integer PCM
  PutLittle(out, kChannels, 2);
  PutLittle(out, kRate, 4);
  PutLittle(out, kRate * kChannels * kBytesPerSample, 4);
  PutLittle(out, kChannels * kBytesPerSample, 2);
  PutLittle(out, 8 * kBytesPerSample, 2);
  out.write("data", 4);
  PutLittle(out, dataBytes, 4);
  // The cast keeps the two's complement bits: -2 is written as FE FF.
  for (int16_t sample : clip.samples) PutLittle(out, static_cast<uint16_t>(sample), 2);
  return static_cast<bool>(out);
}

bool WriteWav(const rt::SoundClip& clip, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  // A full disk may show only when the buffer is flushed, so the flush is part of the result.
  return out && WriteWav(clip, out) && out.flush();
}

std::optional<std::string> SoundClassOfKey(const std::string& key) {
  for (const game::SoundRegistration& r : game::GameSoundRegistrations()) {
    if (key == r.key) return std::string(r.assetClass);
  }
  return std::nullopt;
}

std::optional<rt::SoundClip> RenderSoundClass(const std::filesystem::path& assetsDir,
                                              const std::string& className, std::string& error) {
  for (const auto& path : SoundFiles(assetsDir / "sounds")) {
    std::ifstream in(path);
    // With exceptions off, a broken file parses to a discarded value, which is not an object and
    // is skipped below.
    const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
    if (!file.is_object() || !file.contains(className)) continue;
    std::vector<std::string> problems;
    const auto recipe = rt::SoundRecipe::Parse(className, file.at(className), problems);
    // The first file with the class decides: a bad recipe ends the search rather than falling
    // through to a later file.
    if (!recipe) {
      error = path.filename().string() + " [" + className +
              "]: " + (problems.empty() ? std::string("nothing in it sounds") : problems.front());
      return std::nullopt;
    }
    return rt::Synthesizer::Render(*recipe);
  }
  error = "no sound file in " + (assetsDir / "sounds").string() + " has " + className;
  return std::nullopt;
}

int RenderSoundCommand(const std::string& key, const std::filesystem::path& outPath,
                       const std::filesystem::path& assetsDir, std::ostream& err) {
  const auto className = SoundClassOfKey(key);
  if (!className) {
    err << "vandrelle: unknown sound key '" << key
        << "' (the keys are the game's, like \"levelmusic\" or \"beebuzz\")\n";
    return 2;
  }
  std::string error;
  const auto clip = RenderSoundClass(assetsDir, *className, error);
  if (!clip) {
    err << "vandrelle: " << key << ": " << error << '\n';
    return 1;
  }
  if (!WriteWav(*clip, outPath)) {
    err << "vandrelle: could not write " << outPath.string() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace app
