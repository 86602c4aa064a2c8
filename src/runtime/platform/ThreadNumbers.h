#pragma once

#include <clocale>
#include <locale.h>

namespace rt {

// While it lives, the thread it was made on reads and writes numbers the C way ("0.5"), whatever
// the process's locale does meanwhile. The window's video start switches the whole process to the
// user's locale for a moment (to open the input method), and loading runs beside it: without this
// a "0.5" parsed then in a German locale would read as 0.
class CNumbersInThisThread {
 public:
  CNumbersInThisThread();
  ~CNumbersInThisThread();
  CNumbersInThisThread(const CNumbersInThisThread&) = delete;
  CNumbersInThisThread& operator=(const CNumbersInThisThread&) = delete;

 private:
  locale_t previous_;
};

}  // namespace rt
