#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test.
# VANDRELLE_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANDRELLE_WERROR=ON)
if [[ "${VANDRELLE_SANITIZE:-0}" == 1 ]]; then
  build=build-sanitize
  flags+=(-DVANDRELLE_SANITIZE=ON -DVANDRELLE_BENCH=OFF)
  # The system libraries' own lifetime caches are not the game's leaks.
  export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
fi
cmake -S . -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
# Tests run headless: SDL's offscreen video and dummy audio drivers, no X server, no sound card.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600
