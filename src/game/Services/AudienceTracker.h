#pragma once

#include <string>

namespace game {

// The audience-measurement service: told once per run that the game is being played.
class AudienceTracker {
 public:
  virtual ~AudienceTracker() = default;

  // `media` is "game" for this program.
  virtual void reportPlayed(const std::string& publisherId, const std::string& media,
                            const std::string& title, const std::string& videoId) = 0;
};

}  // namespace game
