#pragma once

#include <cstdint>
#include <optional>
#include <ostream>

#include "app/autoplay/Autoplayer.h"
#include "app/autoplay/GameViewReader.h"
#include "runtime/display/InputEvent.h"

namespace app::autoplay {

// The built-in player hooked into a run: before each frame it shows the player the game and lets
// it answer through the run's input; it tells a person's input from its own, and at the end it
// reports the campaign.
class AutoplayDriver {
 public:
  // A headless campaign that has neither ended nor stalled by this frame is stopped.
  static constexpr uint64_t kFrameLimit = 400000;

  AutoplayDriver(AutoplaySettings settings, Hand::Sink sink, GameViewReader::ButtonWalk buttons);

  // Called before every frame runs, with the number of frames run so far.
  void BeforeFrame(uint64_t framesRun);
  [[nodiscard]] bool Playing() const { return player_.State() == Autoplayer::Outcome::Playing; }
  [[nodiscard]] Autoplayer& Player() { return player_; }

  // An event from the window: whether it is a person's (a move of the real mouse, a press, a
  // key). If so the player lets go of the button, and the game is the person's again.
  bool IsPersonTakingOver(const rt::InputEvent& event);

  // Prints a line a day and the total to `out`, what went wrong to `err`; the exit code: 0 when
  // the game was completed, or when the run was stopped at the frame count asked for.
  int Finish(std::ostream& out, std::ostream& err, uint64_t framesRun, bool framesAsked) const;

 private:
  GameViewReader reader_;
  Autoplayer player_;
  std::optional<rt::Point> realPointer_;
};

}  // namespace app::autoplay
