#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "runtime/platform/SoundSource.h"

namespace game {

// One sound registration of the game: the key (a Vandrelle::SOUND_ constant), the sound asset
// class played for it, and the volume of one play (capped at 1 by the registry).
struct SoundRegistration {
  const char* key;
  const char* assetClass;
  double volumePerPlay;
};

// Every registration, in a fixed order. The frog's idle key has none on purpose.
[[nodiscard]] std::span<const SoundRegistration> GameSoundRegistrations();

using SoundLookup = std::function<rt::SoundSource(const std::string&)>;

// Registers every game sound with the SoundManager, taking each asset from the current runtime's
// asset library (a sound it still renders plays once it is done). A missing asset leaves its key
// unregistered, so that key is silent.
void RegisterGameSounds();
// The same with another source of sounds.
void RegisterGameSounds(const SoundLookup& lookup);

}  // namespace game
