/*
 * Defers fetching a clip until clip() first needs it, then drops the callback and keeps the
 * result.
 */
#include "runtime/platform/SoundSource.h"

namespace rt {

SoundSource SoundSource::WhenRendered(Later later) {
  SoundSource source;
  source.later_ = std::move(later);
  return source;
}

const std::shared_ptr<const SoundClip>& SoundSource::clip() const {
  if (later_) {
    clip_ = later_();
    later_ = nullptr;
  }
  return clip_;
}

}  // namespace rt
