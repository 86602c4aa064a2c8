/*
 * Checks that a runtime is installed before reading its clock, and keeps no state.
 */
#include "services/RuntimeTime.h"

#include "runtime/Runtime.h"
#include "runtime/platform/Clock.h"

namespace services {

int64_t RuntimeMilliseconds() noexcept {
  if (!rt::Runtime::installed()) return 0;
  return rt::Runtime::current().clock().millisecondsSinceStart();
}

}  // namespace services
