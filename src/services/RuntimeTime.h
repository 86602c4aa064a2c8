#pragma once

#include <cstdint>

namespace services {

// Milliseconds of the current runtime's clock, or 0 when no runtime is installed, so that the
// logs of a headless run are the same at every run.
[[nodiscard]] int64_t RuntimeMilliseconds() noexcept;

}  // namespace services
