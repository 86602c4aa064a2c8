#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "runtime/platform/SoundClip.h"

namespace app {

// `vandrelle --render-sound KEY out.wav`: the sound a game key plays, as a WAV file, so that it
// can be listened to and measured outside the game.

// Writes a rendered sound as a 16-bit PCM WAV at its own rate and channel count.
bool WriteWav(const rt::SoundClip& clip, std::ostream& out);
bool WriteWav(const rt::SoundClip& clip, const std::filesystem::path& path);

// The sound asset class a game key plays (through the game's registrations), or none.
[[nodiscard]] std::optional<std::string> SoundClassOfKey(const std::string& key);

// Renders the asset of the sound class from the recipes in `assetsDir`/sounds, the first file
// (in name order) that has it winning, as the asset library does; none when no file has it.
[[nodiscard]] std::optional<rt::SoundClip> RenderSoundClass(const std::filesystem::path& assetsDir,
                                                            const std::string& className,
                                                            std::string& error);

// The whole command: 0 when written; 2 for an unknown key; 1 when the sound or the file fails.
// Messages go to `err`.
int RenderSoundCommand(const std::string& key, const std::filesystem::path& outPath,
                       const std::filesystem::path& assetsDir, std::ostream& err);

}  // namespace app
