#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANDRELLE_TESTS=OFF -DVANDRELLE_BENCH=OFF >/dev/null
cmake --build build --target vandrelle -j"$(nproc)"
exec ./build/vandrelle "$@"
