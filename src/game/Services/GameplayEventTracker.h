#pragma once

#include <cstdint>
#include <string>

namespace game {

// Receives the controller's reports of games, days, score submissions and menu actions. Every
// report carries the total score, a message and the progress record's state text, in that order.
// Reports are fire and forget: a tracker never throws and the game never checks an answer.
class GameplayEventTracker {
 public:
  virtual ~GameplayEventTracker() = default;

  virtual void beginGame(uint32_t score, const std::string& message, const std::string& state) = 0;
  virtual void beginLevel(uint32_t levelIndex, uint32_t score, const std::string& message,
                          const std::string& state) = 0;
  virtual void endLevel(uint32_t score, const std::string& message, const std::string& state) = 0;
  virtual void endGame(uint32_t score, const std::string& message, const std::string& state) = 0;
  virtual void checkpoint(uint32_t score, const std::string& message, const std::string& state) = 0;
  virtual void alert(uint32_t score, const std::string& message, const std::string& state) = 0;
};

}  // namespace game
