#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace game {

// A callback of the score service. The classic callbacks took one argument that was always none,
// so ours take nothing.
using OrvelCallback = std::function<void()>;

// The maker's score service module, as the client calls it. Every call is made on the frame
// thread and returns at once; the module does its work in the background and calls a
// submission's callbacks itself, later, on the frame thread. A call that cannot be made at all
// throws std::exception with a message saying why; the client writes it to the debug log.
class OrvelServices {
 public:
  virtual ~OrvelServices() = default;

  // Records that the game was opened; made once, when the module becomes ready.
  virtual void RecordGameView(const std::string& gameID) = 0;
  // Sends one score. The start callback runs when the submission begins, then exactly one of
  // the error or complete callbacks when it ends; each may be empty.
  virtual void SubmitScore(const std::string& gameID, const std::string& scoreName,
                           uint32_t scoreValue, const std::string& scoreMode,
                           double playedTimeSeconds, OrvelCallback startCallback,
                           OrvelCallback errorCallback, OrvelCallback completeCallback) = 0;
  // Shows the scores of a mode.
  virtual void ViewScores(const std::string& gameID, const std::string& scoreMode) = 0;
};

}  // namespace game
