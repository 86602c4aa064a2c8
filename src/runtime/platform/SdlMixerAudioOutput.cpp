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

// A clip as the mixer plays it: its own samples when the device takes them as they are (the
// chunk then keeps the clip alive), else a converted copy in pcm. The chunk does not own either.
struct CachedChunk {
  std::weak_ptr<const SoundClip> clip;
  std::shared_ptr<const SoundClip> played;  // when the chunk reads the clip's own samples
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

  // Each playing sound goes into the mix at the limiter's headroom (the mixer hands an effect its
  // own copy of the channel's samples), so clips need no attenuated copy of their own.
  static void OnAttenuate(int, void* stream, int length, void*) {
    auto* bytes = static_cast<Uint8*>(stream);
    for (int offset = 0; offset + 1 < length; offset += 2) {
      int16_t sample;
      std::memcpy(&sample, bytes + offset, sizeof sample);
      sample = SoftLimiter::attenuate(sample);
      std::memcpy(bytes + offset, &sample, sizeof sample);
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

    auto made = std::make_shared<CachedChunk>();
    made->clip = clip;
    const std::size_t byteCount = clip->samples.size() * sizeof(int16_t);
    SDL_AudioCVT cvt;
    const int needed =
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, SoundClip::kChannels, SoundClip::kSampleRate, format,
                          static_cast<Uint8>(channels), frequency);
    if (needed < 0 || byteCount > static_cast<std::size_t>(INT32_MAX / 8)) return nullptr;
    if (needed == 0) {
      // Played from the clip itself, which the mixer only reads: no copy, nothing cached (a copy
      // of every sound ever played would double the memory the sounds take).
      made->played = clip;
      auto* samples = const_cast<Uint8*>(reinterpret_cast<const Uint8*>(clip->samples.data()));
      made->chunk = Mix_QuickLoad_RAW(samples, static_cast<Uint32>(byteCount));
      return made->chunk != nullptr ? made : nullptr;
    }
    made->pcm.resize(byteCount * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(made->pcm.data(), clip->samples.data(), byteCount);
    cvt.buf = made->pcm.data();
    cvt.len = static_cast<int>(byteCount);
    if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
    made->pcm.resize(static_cast<std::size_t>(cvt.len_cvt));
    if (made->pcm.empty()) return nullptr;
    made->chunk = Mix_QuickLoad_RAW(made->pcm.data(), static_cast<Uint32>(made->pcm.size()));
    if (made->chunk == nullptr) return nullptr;
    cache[clip.get()] = made;
    return made;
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
  // The mixer drops a channel's effects when its sound ends, so each sound registers its own (and
  // only its own: one attenuation).
  Mix_UnregisterAllEffects(free);
  if ((device_->limited && Mix_RegisterEffect(free, &Device::OnAttenuate, nullptr, nullptr) == 0) ||
      Mix_PlayChannel(free, chunk->chunk, ToMixerLoops(timesToPlay)) < 0) {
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
