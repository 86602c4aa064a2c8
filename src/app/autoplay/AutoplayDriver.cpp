/*
 * Joins the view reader to the player: before a frame the reader's snapshot goes straight into the
 * player, whose answers leave through the sink given at construction. An event judged to be a
 * person's makes the player release the button. At the end the player's state decides the exit
 * code.
 */
#include "app/autoplay/AutoplayDriver.h"

#include <cmath>

namespace app::autoplay {

AutoplayDriver::AutoplayDriver(AutoplaySettings settings, Hand::Sink sink,
                               GameViewReader::ButtonWalk buttons)
    : reader_(std::move(buttons)), player_(std::move(settings), std::move(sink)) {}

void AutoplayDriver::BeforeFrame(uint64_t framesRun) {
  player_.Act(reader_.Read(framesRun));
}

bool AutoplayDriver::IsPersonTakingOver(const rt::InputEvent& event) {
  bool person = false;
  switch (event.kind) {
    case rt::InputEvent::Kind::Move:
      // The window reports where the real pointer rests when it opens; only a move after that
      // is a hand on the mouse.
      person = realPointer_ && std::hypot(event.x - realPointer_->x, event.y - realPointer_->y) > 2;
      // Stored after the comparison, so a move is measured from the one just before it: steps of 2
      // pixels or less do not count as a person, even when they add up to a long way.
      realPointer_ = rt::Point{event.x, event.y};
      break;
    case rt::InputEvent::Kind::Down:
    case rt::InputEvent::Kind::Click:
    case rt::InputEvent::Kind::KeyDown:
    case rt::InputEvent::Kind::KeyUp:
    case rt::InputEvent::Kind::Text:
      person = true;
      break;
    default:
      break;
  }
  if (person) player_.LetGo();
  return person;
}

int AutoplayDriver::Finish(std::ostream& out, std::ostream& err, uint64_t framesRun,
                           bool framesAsked) const {
  player_.Report().Print(out);
  switch (player_.State()) {
    case Autoplayer::Outcome::Complete:
      return 0;
    case Autoplayer::Outcome::Failed:
      err << "vandrelle: autoplay: " << player_.Failure() << '\n';
      return 1;
    case Autoplayer::Outcome::Playing:
      break;
  }
  err << "vandrelle: autoplay: stopped after " << framesRun << " frames, on day " << player_.Day()
      << '\n';
  return framesAsked ? 0 : 1;
}

}  // namespace app::autoplay
