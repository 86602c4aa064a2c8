#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "runtime/platform/SoundClip.h"

namespace rt {

// A sound to play: one that is rendered, or one that may still be rendering on another thread.
// A later one is asked for when it is first played, and the answer is kept: the asking thread
// waits for the render, or does it itself when no worker has begun it. Copies share nothing of
// that answer, so a copy asks again (the render is done once all the same).
class SoundSource {
 public:
  using Later = std::function<std::shared_ptr<const SoundClip>()>;

  SoundSource() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): no sound.
  SoundSource(std::nullptr_t) {}
  // NOLINTNEXTLINE(google-explicit-constructor): a rendered clip is a source as it stands.
  SoundSource(std::shared_ptr<const SoundClip> clip) : clip_(std::move(clip)) {}
  [[nodiscard]] static SoundSource WhenRendered(Later later);

  // False when there is no sound at all (no clip and nothing rendering).
  explicit operator bool() const { return clip_ != nullptr || later_ != nullptr; }
  // The clip, once rendered; null when there is none or its render failed.
  [[nodiscard]] const std::shared_ptr<const SoundClip>& clip() const;

 private:
  mutable std::shared_ptr<const SoundClip> clip_;
  mutable Later later_;
};

}  // namespace rt
