#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a fixed time (default 60 s, or the first
# argument). A finding leaves its input in build-fuzz/findings/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
VANDRELLE_WITH_CLANG=1 bash scripts/install-deps.sh
seconds="${1:-60}"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANDRELLE_FUZZ=ON -DVANDRELLE_TESTS=OFF -DVANDRELLE_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzz_player_data -j"$(nproc)"
mkdir -p build-fuzz/corpus/player_data build-fuzz/findings
# Start from real records: a new game and the test fixtures.
cp tests/fixtures/fuzz/player_data/* build-fuzz/corpus/player_data/ 2>/dev/null || true
# The fuzzer's running commentary goes to a log; its summary (or the finding) is printed.
log=build-fuzz/fuzz_player_data.log
if ./build-fuzz/tests/fuzz/fuzz_player_data -max_total_time="$seconds" -max_len=65536 \
  -artifact_prefix=build-fuzz/findings/ build-fuzz/corpus/player_data >"$log" 2>&1; then
  grep -E "^Done [0-9]+ runs" "$log" || tail -n 3 "$log"
  echo "fuzz_player_data: no finding in ${seconds} s"
else
  tail -n 60 "$log"
  echo "fuzz_player_data: FINDING, input in build-fuzz/findings/"
  exit 1
fi
