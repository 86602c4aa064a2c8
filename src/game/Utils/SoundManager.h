#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/platform/AudioOutput.h"
#include "runtime/platform/SoundSource.h"

namespace game {

// One registered sound key.
struct SoundEntry {
  std::string key;
  rt::SoundSource sound;
  // The key's one looping channel; empty while nobody uses the loop.
  std::optional<rt::ChannelHandle> channel;
  double volumePerPlay = 1;
  double maxVolume = 1;
  // Current users of the loop; never below 0.
  double playCounter = 0;
};

// The registry of every sound of the game under its key, for the whole run. A key is played once
// at a time (PlaySingle, overlapping freely) or as a counted loop: however many users a key has,
// it sounds on one channel whose volume follows the number of users, and it stops when the last
// user leaves. Unknown keys are ignored without a word. Sounds go out through the current
// runtime's audio output.
class SoundManager {
 public:
  SoundManager() = delete;

  // Registers or replaces `key`. A playing loop of the key is stopped first; the new entry is
  // silent. volumePerPlay is held within [0, maxVolume]. A null sound (a missing asset) leaves the
  // key unregistered. A sound still rendering is waited for when it first plays.
  static void AddSoundLoopKey(const std::string& key, rt::SoundSource sound,
                              double volumePerPlay = 1, double maxVolume = 1);
  // Stops and forgets a key that is looping; a silent key stays registered.
  static void RemoveSoundLoopKey(const std::string& key);
  // Adds users to the key's loop, starting its channel on the first one.
  static void AddSoundLoopPlay(const std::string& key, uint32_t count = 1);
  // Takes users from the key's loop, stopping its channel when none is left.
  static void SubtractSoundLoopPlay(const std::string& key, uint32_t count = 1);
  // Plays the key's sound once at min(maxVolume, multiplier x volumePerPlay).
  static void PlaySingle(const std::string& key, double multiplier = 1);

  // The entry of a key, or null; for reading only.
  [[nodiscard]] static const SoundEntry* FindEntry(const std::string& key);
  // The keys whose loops have users now, with their counts (for the state dump).
  [[nodiscard]] static std::map<std::string, double> LoopCounters();
  // The keys asked to play once since the last call (registered or not), in order, and forgets
  // them: the latest kMaxSinglesKept of them at most (at least half that many once it is full).
  static std::vector<std::string> TakeSinglesPlayed();
  static constexpr std::size_t kMaxSinglesKept = 4096;
  // Forgets every entry without touching any audio output, whose channels may belong to a run
  // that is over; a fresh start for the next run in the same process.
  static void ForgetAllSounds();

 private:
  static void SetChannelVolume(rt::ChannelHandle channel, double volume);
  static std::unordered_map<std::string, SoundEntry>& soundsDictionary();
  static std::vector<std::string>& singlesPlayed();
};

}  // namespace game
