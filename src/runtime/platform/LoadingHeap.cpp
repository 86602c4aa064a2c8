/*
 * Sets malloc's growth step for the whole process, raised until GrowHeapsAsUsual() is called.
 */
#include "runtime/platform/LoadingHeap.h"

#include <malloc.h>

namespace rt {

void GrowHeapsForLoading() {
  mallopt(M_TOP_PAD, kLoadingTopPad);
}

void GrowHeapsAsUsual() {
  mallopt(M_TOP_PAD, kUsualTopPad);
  malloc_trim(0);
}

}  // namespace rt
