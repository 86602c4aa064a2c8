#include "game/Utils/Tick.h"

#include <cstdint>

#include "runtime/Runtime.h"
#include "runtime/platform/Clock.h"
#include "runtime/platform/Numbers.h"

namespace game {
namespace {

int32_t ClockMS() {
  return rt::Runtime::current().clock().millisecondsSinceStart();
}

}  // namespace

Tick::Tick() : secs(ClockMS()) {}

void Tick::Reset() {
  oldtime = ClockMS();
  ftime = 0;
  fps = 0;
  secs = ClockMS();
  fps_txt = 0;
}

void Tick::getFtime() {
  const int32_t now = ClockMS();
  ftime = (static_cast<double>(now) - oldtime) / 1000;
  fps += 1;
  // Strictly more than a second: exactly 1000 ms does not yet close it.
  if (static_cast<int64_t>(now) - secs > 1000) {
    secs = rt::ToInt32(static_cast<double>(secs) + 1000);
    fps_txt = fps;
    fps = 0;
  }
  oldtime = now;
}

}  // namespace game
