// vandrelle_start_clock PROBE PROGRAM [ARGS...]: starts PROGRAM with the first-present probe
// preloaded and the start time in its environment, taken just before the exec, so that what the
// probe prints is the whole start: loading and linking the program, its own start and the first
// frame in the window.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vandrelle_start_clock PROBE.so PROGRAM [ARGS...]\n");
    return 2;
  }
  setenv("LD_PRELOAD", argv[1], 1);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  setenv("VANDRELLE_START_NS", std::to_string(ns).c_str(), 1);
  execv(argv[2], argv + 2);
  std::perror(argv[2]);
  return 127;
}
