#include "runtime/platform/ThreadNumbers.h"

namespace rt {
namespace {

// Made once and kept for the life of the process, as every thread may hold it.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

CNumbersInThisThread::CNumbersInThisThread() : previous_(static_cast<locale_t>(nullptr)) {
  if (const locale_t c = CLocale(); c != static_cast<locale_t>(nullptr)) previous_ = uselocale(c);
}

CNumbersInThisThread::~CNumbersInThisThread() {
  if (previous_ != static_cast<locale_t>(nullptr)) uselocale(previous_);
}

}  // namespace rt
