#include <malloc.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "app/AssetsLocation.h"
#include "app/Options.h"
#include "app/Program.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/platform/DataFolderLock.h"
#include "runtime/platform/LoadingHeap.h"
#include "runtime/render/MessageBox.h"

int main(int argc, char** argv) {
  // Large blocks (bitmaps, sounds, the software renderer's buffers) are mapped on their own and
  // given back when freed. By default the threshold for that rises to the largest block freed so
  // far; past it such blocks come from the heap, and a burst of them leaves holes there that keep
  // the resident memory up for the rest of the run.
  mallopt(M_MMAP_THRESHOLD, 512 * 1024);
  // Until the assets have loaded (Program::start).
  rt::GrowHeapsForLoading();
  app::Options options;
  if (auto exitCode = app::ParseCommandLine(argc, argv, options)) return *exitCode;
  // Without its assets the game cannot start: one line says where it looked.
  const auto assets = app::AssetsLocation::Find(options.assetsDir);
  if (!assets.found()) {
    std::cerr << "vandrelle: " << assets.failure() << '\n';
    return 2;
  }
  options.assetsDir = assets.folder().string();
  // One game per data folder: a second copy says so and goes before it has written anything.
  // Writing a sound out is a tool's job, not a game, and may run beside one.
  std::string refusal;
  std::optional<rt::DataFolderLock> lock;
  if (options.renderSound.empty()) {
    lock = rt::DataFolderLock::Acquire(app::Program::DataDirFor(options), refusal);
  }
  if (options.renderSound.empty() && !lock) {
    std::cerr << "vandrelle: " << refusal << '\n';
    if (!options.headless && !options.control) rt::ShowErrorMessageBox("Vandrelle", refusal);
    return 3;
  }
  int exitCode = 1;
  try {
    app::Program program(options);
    exitCode = program.run();
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
    // Everything that must reach the disk has: saves are flushed as they are made, logs line by
    // line, the window's size as it closes. Freeing the rest piece by piece only delays the exit.
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(exitCode);
#endif
  } catch (const std::exception& e) {
    std::cerr << "vandrelle: " << e.what() << '\n';
  }
#ifndef NDEBUG
  // Display objects still alive once the program is gone are leaks, most often a listener that
  // holds a shared_ptr to its own object.
  if (const auto alive = rt::DisplayObject::LiveCount(); alive != 0) {
    std::cerr << "vandrelle: " << alive << " display objects were never freed\n";
  }
#endif
  return exitCode;
}
