#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/platform/AudioOutput.h"

namespace rt {

// The audio output of headless runs and tests: plays nothing, records every call, and keeps the
// state of its channels so that a test can ask which sounds are playing now and how loud. Time
// moves only through advanceTime() (the headless loop calls it once a frame): a sound played a
// finite number of times ends once its duration times timesToPlay has passed; loops play until
// stopped. Channels are handed out as on the device: kChannelCount of them, the lowest free slot
// first, each play with a new serial. Only the latest kMaxEvents events are kept (older ones are
// dropped, so that a run of millions of frames holds no more), while playCount() counts every play
// since clearEvents(); the channel state holds only the latest sound of each slot.
class RecordingAudioOutput final : public AudioOutput {
 public:
  static constexpr std::size_t kMaxEvents = 4096;

  enum class EventKind { kPlay, kSetVolume, kStop, kSetMasterVolume };

  // One call, in the order made. Volumes are as clamped. For kPlay, channel is the handle that
  // was returned (invalid when the play was refused); for kSetVolume and kStop, the handle given.
  struct Event {
    EventKind kind = EventKind::kPlay;
    std::string clipClassName;
    int32_t timesToPlay = 0;
    double volume = 0;
    ChannelHandle channel;
  };

  struct Channel {
    ChannelHandle handle;
    std::shared_ptr<const SoundClip> clip;
    std::string clipClassName;
    int32_t timesToPlay = 0;
    double volume = 0;
    double elapsedMs = 0;
    bool playing = false;
  };

  ChannelHandle play(const std::shared_ptr<const SoundClip>& clip, int32_t timesToPlay,
                     double volume) override;
  void setVolume(ChannelHandle channel, double volume) override;
  void stop(ChannelHandle channel) override;
  void setMasterVolume(double volume) override;
  [[nodiscard]] double masterVolume() const override { return masterVolume_; }
  [[nodiscard]] bool isPlaying(ChannelHandle channel) const override;

  void advanceTime(double milliseconds);

  // The latest events, oldest first.
  [[nodiscard]] const std::deque<Event>& events() const { return events_; }
  void clearEvents() {
    events_.clear();
    playCounts_.clear();
  }
  // The channels sounding now, in play order.
  [[nodiscard]] std::vector<Channel> playingChannels() const;
  // The state behind a handle (playing or not), or null for a handle this output did not give
  // or whose slot has since been given to another sound.
  [[nodiscard]] const Channel* channel(ChannelHandle handle) const;
  // How many sounds of the clip class are sounding now.
  [[nodiscard]] std::size_t playingCount(const std::string& clipClassName) const;
  // How many recorded plays of the clip class were accepted (since the last clearEvents()).
  [[nodiscard]] std::size_t playCount(const std::string& clipClassName) const;

 private:
  Channel* find(ChannelHandle handle);
  void record(Event event);

  std::deque<Event> events_;
  std::map<std::string, std::size_t> playCounts_;  // accepted plays by clip class
  std::array<Channel, kChannelCount> slots_;
  uint64_t nextSerial_ = 1;
  double masterVolume_ = 1;
};

}  // namespace rt
