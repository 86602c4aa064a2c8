#include "runtime/platform/SdlMixerAudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/platform/DebugLog.h"
#include "runtime/platform/SoftLimiter.h"

namespace rt {

namespace {

// One converted clip. The mixer reads pcm while the chunk plays; the chunk does not own it.
struct CachedChunk {
  std::weak_ptr<const SoundClip> clip;
  std::vector<Uint8> pcm;
  Mix_Chunk* chunk = nullptr;

  CachedChunk() = default;
  CachedChunk(const CachedChunk&) = delete;
  CachedChunk& operator=(const CachedChunk&) = delete;
  ~CachedChunk() {
    // Mix_FreeChunk also halts any channel still playing the chunk.
    if (chunk != nullptr) Mix_FreeChunk(chunk);
  }
};

int ToMixerVolume(double volume) {
  return static_cast<int>(std::lround(AudioOutput::clampVolume(volume) * MIX_MAX_VOLUME));
}

int ToMixerLoops(int32_t timesToPlay) {
  if (timesToPlay <= 1) return 0;
  if (AudioOutput::playsForever(timesToPlay)) return -1;
  return timesToPlay - 1;
}

bool SameOwner(const std::weak_ptr<const SoundClip>& a, const std::shared_ptr<const SoundClip>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

void Report(DebugLog* log, const std::string& line) {
  if (log != nullptr) {
    log->write(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

}  // namespace

struct SdlMixerAudioOutput::Device {
  struct Slot {
    // Serial of the sound in the slot, 0 once it has ended. Written by the mixer's
    // channel-finished callback on the audio thread, hence atomic.
    std::atomic<uint64_t> serial{0};
    // Main thread only: keeps the chunk alive until the slot is seen to be free.
    std::shared_ptr<CachedChunk> chunk;
  };

  std::array<Slot, kChannelCount> slots;
  std::unordered_map<const SoundClip*, std::shared_ptr<CachedChunk>> cache;
  uint64_t nextSerial = 1;
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  bool limited = false;
  SoftLimiter limiter;

  // The mixer's callbacks carry no user data for channel ends, so the open device is global.
  static std::atomic<Device*> active;

  static void OnChannelFinished(int channel) {
    Device* device = active.load();
    if (device != nullptr && channel >= 0 && channel < kChannelCount) {
      device->slots[static_cast<std::size_t>(channel)].serial.store(0);
    }
  }

  static void OnPostMix(void* userData, Uint8* stream, int length) {
    const auto* limiter = static_cast<const SoftLimiter*>(userData);
    for (int offset = 0; offset + 1 < length; offset += 2) {
      int16_t sample;
      std::memcpy(&sample, stream + offset, sizeof sample);
      sample = limiter->apply(sample);
      std::memcpy(stream + offset, &sample, sizeof sample);
    }
  }

  bool opened = false;

  Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  bool open(DebugLog* log) {
    const auto giveUp = [log](const char* what) {
      Report(log, std::string("Sound is off: ") + what + " (" + SDL_GetError() + ").");
      return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return giveUp("no audio driver");
    if (Mix_OpenAudio(SoundClip::kSampleRate, AUDIO_S16SYS, SoundClip::kChannels, 1024) != 0) {
      giveUp("the audio device could not be opened");
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    opened = true;
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_AllocateChannels(kChannelCount);
    Mix_ChannelFinished(&OnChannelFinished);
    // The limiter's curve is made for 16-bit samples; another format plays without it.
    limited = format == AUDIO_S16SYS;
    if (limited) Mix_SetPostMix(&OnPostMix, &limiter);
    return true;
  }

  ~Device() {
    if (!opened) return;
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    // Chunks go before the device closes.
    for (Slot& slot : slots) slot.chunk.reset();
    cache.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    active.store(nullptr);
  }

  [[nodiscard]] bool isPlaying(ChannelHandle handle) const {
    if (!handle.valid() || handle.slot >= kChannelCount || handle.serial == 0) return false;
    return slots[static_cast<std::size_t>(handle.slot)].serial.load() == handle.serial;
  }

  // Lets go of the chunks of ended sounds and of clips that no longer exist.
  void collect() {
    for (Slot& slot : slots) {
      if (slot.serial.load() == 0) slot.chunk.reset();
    }
    std::erase_if(cache, [](const auto& entry) { return entry.second->clip.expired(); });
  }

  std::shared_ptr<CachedChunk> chunkFor(const std::shared_ptr<const SoundClip>& clip) {
    auto found = cache.find(clip.get());
    if (found != cache.end() && SameOwner(found->second->clip, clip)) return found->second;

    auto converted = std::make_shared<CachedChunk>();
    converted->clip = clip;
    std::vector<int16_t> samples = clip->samples;
    if (limited) {
      for (int16_t& sample : samples) sample = SoftLimiter::attenuate(sample);
    }
    const std::size_t byteCount = samples.size() * sizeof(int16_t);
    SDL_AudioCVT cvt;
    const int needed =
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, SoundClip::kChannels, SoundClip::kSampleRate, format,
                          static_cast<Uint8>(channels), frequency);
    if (needed < 0 || byteCount > static_cast<std::size_t>(INT32_MAX / 8)) return nullptr;
    converted->pcm.resize(byteCount * static_cast<std::size_t>(needed > 0 ? cvt.len_mult : 1));
    std::memcpy(converted->pcm.data(), samples.data(), byteCount);
    if (needed > 0) {
      cvt.buf = converted->pcm.data();
      cvt.len = static_cast<int>(byteCount);
      if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
      converted->pcm.resize(static_cast<std::size_t>(cvt.len_cvt));
    }
    if (converted->pcm.empty()) return nullptr;
    converted->chunk =
        Mix_QuickLoad_RAW(converted->pcm.data(), static_cast<Uint32>(converted->pcm.size()));
    if (converted->chunk == nullptr) return nullptr;
    cache[clip.get()] = converted;
    return converted;
  }
};

std::atomic<SdlMixerAudioOutput::Device*> SdlMixerAudioOutput::Device::active{nullptr};

SdlMixerAudioOutput::SdlMixerAudioOutput(DebugLog* log) {
  auto device = std::make_unique<Device>();
  Device* none = nullptr;
  if (!Device::active.compare_exchange_strong(none, device.get())) {
    Report(log, "Sound is off: another audio output already holds the mixer.");
    return;
  }
  if (!device->open(log)) {
    Device::active.store(nullptr);
    return;
  }
  Mix_MasterVolume(ToMixerVolume(masterVolume_));
  device_ = std::move(device);
}

SdlMixerAudioOutput::~SdlMixerAudioOutput() = default;

ChannelHandle SdlMixerAudioOutput::play(const std::shared_ptr<const SoundClip>& clip,
                                        int32_t timesToPlay, double volume) {
  if (!device_ || !clip || clip->samples.empty()) return {};
  device_->collect();
  int free = -1;
  for (int slot = 0; slot < kChannelCount; ++slot) {
    if (device_->slots[static_cast<std::size_t>(slot)].serial.load() == 0 &&
        Mix_Playing(slot) == 0) {
      free = slot;
      break;
    }
  }
  if (free < 0) return {};
  std::shared_ptr<CachedChunk> chunk = device_->chunkFor(clip);
  if (!chunk) return {};

  Device::Slot& slot = device_->slots[static_cast<std::size_t>(free)];
  const uint64_t serial = device_->nextSerial++;
  // The serial goes in before the sound starts, so the end of even the shortest sound clears it.
  slot.chunk = chunk;
  slot.serial.store(serial);
  Mix_Volume(free, ToMixerVolume(volume));
  if (Mix_PlayChannel(free, chunk->chunk, ToMixerLoops(timesToPlay)) < 0) {
    slot.serial.store(0);
    slot.chunk.reset();
    return {};
  }
  return {free, serial};
}

void SdlMixerAudioOutput::setVolume(ChannelHandle channel, double volume) {
  // A stale handle fails this test, so the sound now in its slot keeps its volume.
  if (!isPlaying(channel)) return;
  Mix_Volume(channel.slot, ToMixerVolume(volume));
}

void SdlMixerAudioOutput::stop(ChannelHandle channel) {
  if (!isPlaying(channel)) return;
  // If the sound ended just now, halting the idle channel does nothing; slots are only reused
  // from this thread, so no other sound can be in it.
  Mix_HaltChannel(channel.slot);
}

void SdlMixerAudioOutput::setMasterVolume(double volume) {
  masterVolume_ = clampVolume(volume);
  if (device_) Mix_MasterVolume(ToMixerVolume(masterVolume_));
}

double SdlMixerAudioOutput::masterVolume() const {
  return masterVolume_;
}

bool SdlMixerAudioOutput::isPlaying(ChannelHandle channel) const {
  return device_ && device_->isPlaying(channel);
}

bool SdlMixerAudioOutput::hasDevice() const {
  return device_ != nullptr;
}

std::optional<int> SdlMixerAudioOutput::mixerVolume(ChannelHandle channel) const {
  if (!isPlaying(channel)) return std::nullopt;
  return Mix_Volume(channel.slot, -1);
}

int SdlMixerAudioOutput::mixerMasterVolume() const {
  return device_ ? Mix_MasterVolume(-1) : ToMixerVolume(masterVolume_);
}

std::size_t SdlMixerAudioOutput::cachedClipCount() const {
  if (!device_) return 0;
  std::size_t alive = 0;
  for (const auto& entry : device_->cache) {
    if (!entry.second->clip.expired()) ++alive;
  }
  return alive;
}

}  // namespace rt
