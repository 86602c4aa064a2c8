// Feeds arbitrary bytes as an --input script: parsing gives a script or says why not, never a
// crash, and a script that parses is written in the --record form to a text that reads back as
// itself, so a recorded run replays as it was played.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/InputScript.h"

namespace {

// Scripts are written back frame by frame; one that reaches far frames is only checked as read.
constexpr uint64_t kMaxWalkedFrames = 1 << 16;

std::string Recorded(const app::InputScript& script) {
  std::ostringstream out;
  for (uint64_t frame = 0; frame <= script.lastFrame(); ++frame) {
    for (const rt::InputEvent& e : script.eventsAt(frame)) app::InputScript::Write(out, frame, e);
  }
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string error;
  const auto script = app::InputScript::Parse(in, error);
  if (!script) {
    if (error.empty()) std::abort();  // a refused script always says why
    return 0;
  }
  if (script->lastFrame() > kMaxWalkedFrames) return 0;
  const std::string recorded = Recorded(*script);
  std::istringstream again(recorded);
  const auto replay = app::InputScript::Parse(again, error);
  if (!replay || replay->size() != script->size() || Recorded(*replay) != recorded) std::abort();
  return 0;
}
