#pragma once

namespace rt {

// SDL's video subsystem, started while this lives. SDL counts the starts, so that what asks the
// desktop for its size and then opens a window, each starting video in turn, starts it once
// (starting it connects to the display and opens its input method: tens of milliseconds).
class VideoSubsystem {
 public:
  VideoSubsystem();
  ~VideoSubsystem();
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
  [[nodiscard]] bool started() const { return started_; }

 private:
  bool started_ = false;
};

}  // namespace rt
