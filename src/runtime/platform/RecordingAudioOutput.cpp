/*
 * Simulates a bank of sound channels in memory. play(), setVolume() and stop() first change a slot
 * where they can, then record an event whether or not anything changed. Handles are checked in
 * channel(), on which find() and isPlaying() rest, so a stale handle alters no slot. A sound ends
 * by its playing flag being cleared, in stop() or advanceTime(), and its slot stays readable until
 * play() overwrites it.
 */
#include "runtime/platform/RecordingAudioOutput.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace rt {

ChannelHandle RecordingAudioOutput::play(const std::shared_ptr<const SoundClip>& clip,
                                         int32_t timesToPlay, double volume) {
  Event event{EventKind::kPlay, clip ? clip->className : std::string(), timesToPlay,
              clampVolume(volume), ChannelHandle{}};
  // A null clip, a clip without samples or a full bank leaves event.channel at its default, and
  // that handle is both recorded and returned.
  if (clip && !clip->samples.empty()) {
    const auto free =
        std::find_if(slots_.begin(), slots_.end(), [](const Channel& c) { return !c.playing; });
    if (free != slots_.end()) {
      const int slot = static_cast<int>(free - slots_.begin());
      *free = Channel{ChannelHandle{slot, nextSerial_++},
                      clip,
                      clip->className,
                      timesToPlay,
                      event.volume,
                      0,
                      true};
      event.channel = free->handle;
    }
  }
  const ChannelHandle handle = event.channel;
  // Counted here because record() takes the event by move, after which its class name can no
  // longer be relied on.
  if (handle.valid()) ++playCounts_[event.clipClassName];
  record(std::move(event));
  return handle;
}

void RecordingAudioOutput::setVolume(ChannelHandle channel, double volume) {
  Event event{EventKind::kSetVolume, {}, 0, clampVolume(volume), channel};
  if (Channel* target = find(channel)) {
    event.clipClassName = target->clipClassName;
    // A sound that has ended keeps its last volume, yet the event still carries its clip name.
    if (target->playing) target->volume = event.volume;
  }
  record(std::move(event));
}

void RecordingAudioOutput::stop(ChannelHandle channel) {
  Event event{EventKind::kStop, {}, 0, 0, channel};
  if (Channel* target = find(channel)) {
    event.clipClassName = target->clipClassName;
    event.volume = target->volume;
    target->playing = false;
  }
  record(std::move(event));
}

void RecordingAudioOutput::setMasterVolume(double volume) {
  masterVolume_ = clampVolume(volume);
  record(Event{EventKind::kSetMasterVolume, {}, 0, masterVolume_, ChannelHandle{}});
}

void RecordingAudioOutput::record(Event event) {
  events_.push_back(std::move(event));
  while (events_.size() > kMaxEvents) events_.pop_front();
}

bool RecordingAudioOutput::isPlaying(ChannelHandle channel) const {
  const Channel* target = this->channel(channel);
  return target != nullptr && target->playing;
}

void RecordingAudioOutput::advanceTime(double milliseconds) {
  for (Channel& sounding : slots_) {
    if (!sounding.playing || playsForever(sounding.timesToPlay)) continue;
    sounding.elapsedMs += milliseconds;
    // A finite count below 1 is treated as one play. A 500 ms clip with timesToPlay 3 ends once
    // elapsedMs reaches 1500.
    const double plays = std::max(1, sounding.timesToPlay);
    if (sounding.elapsedMs >= sounding.clip->durationMs() * plays) sounding.playing = false;
  }
}

std::vector<RecordingAudioOutput::Channel> RecordingAudioOutput::playingChannels() const {
  std::vector<Channel> playing;
  std::copy_if(slots_.begin(), slots_.end(), std::back_inserter(playing),
               [](const Channel& c) { return c.playing; });
  // Slot order is not play order once a slot is reused: if slot 0 now holds serial 3 and slot 1
  // serial 2, slot 1 comes first.
  std::sort(playing.begin(), playing.end(),
            [](const Channel& a, const Channel& b) { return a.handle.serial < b.handle.serial; });
  return playing;
}

const RecordingAudioOutput::Channel* RecordingAudioOutput::channel(ChannelHandle handle) const {
  // The bounds are tested before the slot is used as an index. Serials start at 1, so 0 belongs to
  // no accepted play.
  if (!handle.valid() || handle.slot >= kChannelCount || handle.serial == 0) return nullptr;
  const Channel& inSlot = slots_[static_cast<std::size_t>(handle.slot)];
  return inSlot.handle == handle ? &inSlot : nullptr;
}

RecordingAudioOutput::Channel* RecordingAudioOutput::find(ChannelHandle handle) {
  if (channel(handle) == nullptr) return nullptr;
  return &slots_[static_cast<std::size_t>(handle.slot)];
}

std::size_t RecordingAudioOutput::playingCount(const std::string& clipClassName) const {
  return static_cast<std::size_t>(std::count_if(
      slots_.begin(), slots_.end(),
      [&](const Channel& c) { return c.playing && c.clipClassName == clipClassName; }));
}

std::size_t RecordingAudioOutput::playCount(const std::string& clipClassName) const {
  const auto found = playCounts_.find(clipClassName);
  return found == playCounts_.end() ? 0 : found->second;
}

}  // namespace rt
