#include "game/Utils/SoundManager.h"

#include <algorithm>
#include <limits>

#include "runtime/Runtime.h"

namespace game {
namespace {

// A loop is started as many times as the output can count: in effect, forever.
constexpr int32_t kLoopForever = std::numeric_limits<int32_t>::max();

}  // namespace

std::unordered_map<std::string, SoundEntry>& SoundManager::soundsDictionary() {
  static std::unordered_map<std::string, SoundEntry> dictionary;
  return dictionary;
}

void SoundManager::AddSoundLoopKey(const std::string& key, rt::SoundSource sound,
                                   double volumePerPlay, double maxVolume) {
  RemoveSoundLoopKey(key);
  auto& dictionary = soundsDictionary();
  if (!sound) {
    dictionary.erase(key);
    return;
  }
  volumePerPlay = std::max(0.0, volumePerPlay);
  volumePerPlay = std::min(maxVolume, volumePerPlay);
  dictionary[key] = SoundEntry{key, std::move(sound), std::nullopt, volumePerPlay, maxVolume, 0};
}

void SoundManager::RemoveSoundLoopKey(const std::string& key) {
  auto& dictionary = soundsDictionary();
  auto it = dictionary.find(key);
  if (it == dictionary.end() || !it->second.channel) return;
  rt::Runtime::current().audio().stop(*it->second.channel);
  dictionary.erase(it);
}

void SoundManager::AddSoundLoopPlay(const std::string& key, uint32_t count) {
  auto& dictionary = soundsDictionary();
  auto it = dictionary.find(key);
  if (it == dictionary.end()) return;
  SoundEntry& entry = it->second;
  entry.playCounter += count;
  const double volume = std::min(entry.maxVolume, entry.playCounter * entry.volumePerPlay);
  if (entry.channel) {
    SetChannelVolume(*entry.channel, volume);
  } else {
    // An output out of channels gives an invalid handle; the next user tries again.
    const rt::ChannelHandle started =
        rt::Runtime::current().audio().play(entry.sound.clip(), kLoopForever, volume);
    if (started.valid()) entry.channel = started;
  }
}

void SoundManager::SubtractSoundLoopPlay(const std::string& key, uint32_t count) {
  auto& dictionary = soundsDictionary();
  auto it = dictionary.find(key);
  if (it == dictionary.end()) return;
  SoundEntry& entry = it->second;
  entry.playCounter = std::max(0.0, entry.playCounter - count);
  const double volume = std::min(entry.maxVolume, entry.playCounter * entry.volumePerPlay);
  if (!entry.channel) return;
  SetChannelVolume(*entry.channel, volume);
  if (entry.playCounter == 0) {
    rt::Runtime::current().audio().stop(*entry.channel);
    entry.channel.reset();
  }
}

void SoundManager::PlaySingle(const std::string& key, double multiplier) {
  if (key.empty()) return;
  // Asked-for plays are reported even when the key is silent, so a run shows what it meant to play.
  std::vector<std::string>& played = singlesPlayed();
  played.push_back(key);
  // Only what the next state dump can show is kept: a run that never dumps (a window) plays on
  // for hours.
  if (played.size() > kMaxSinglesKept) {
    played.erase(played.begin(), played.begin() + static_cast<std::ptrdiff_t>(played.size() / 2));
  }
  auto& dictionary = soundsDictionary();
  auto it = dictionary.find(key);
  if (it == dictionary.end()) return;
  const SoundEntry& entry = it->second;
  const double volume = std::min(entry.maxVolume, multiplier * entry.volumePerPlay);
  // Single plays keep no channel: they overlap each other and the key's loop.
  (void)rt::Runtime::current().audio().play(entry.sound.clip(), 1, volume);
}

std::map<std::string, double> SoundManager::LoopCounters() {
  std::map<std::string, double> counters;
  for (const auto& [key, entry] : soundsDictionary()) {
    if (entry.playCounter > 0) counters[key] = entry.playCounter;
  }
  return counters;
}

std::vector<std::string> SoundManager::TakeSinglesPlayed() {
  std::vector<std::string> played;
  played.swap(singlesPlayed());
  return played;
}

std::vector<std::string>& SoundManager::singlesPlayed() {
  static std::vector<std::string> played;
  return played;
}

const SoundEntry* SoundManager::FindEntry(const std::string& key) {
  auto& dictionary = soundsDictionary();
  auto it = dictionary.find(key);
  return it == dictionary.end() ? nullptr : &it->second;
}

void SoundManager::ForgetAllSounds() {
  soundsDictionary().clear();
  singlesPlayed().clear();
}

void SoundManager::SetChannelVolume(rt::ChannelHandle channel, double volume) {
  rt::Runtime::current().audio().setVolume(channel, volume);
}

}  // namespace game
