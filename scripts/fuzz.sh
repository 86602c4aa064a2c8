#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz_* in tests/fuzz) with clang and runs each for a fixed time,
# several at once. A finding leaves its input in build-fuzz/findings/ and fails the run.
#
#   bash scripts/fuzz.sh [SECONDS]     each target for SECONDS (default 60)
#   FUZZ_TOTAL_SECONDS=120 bash scripts/fuzz.sh
#                                      the whole set in about that long: each target gets its share
#   FUZZ_JOBS=4                        targets run at once (default: the number of cores)
#   FUZZ_TARGETS="settings leaderboard" only these (names without fuzz_)
set -euo pipefail
cd "$(dirname "$0")/.."
VANDRELLE_WITH_CLANG=1 bash scripts/install-deps.sh
cores="$(nproc)"
jobs="${FUZZ_JOBS:-$cores}"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANDRELLE_FUZZ=ON -DVANDRELLE_TESTS=OFF -DVANDRELLE_BENCH=OFF >/dev/null

# Every fuzz target the build knows, or the ones asked for.
if [[ -n "${FUZZ_TARGETS:-}" ]]; then
  read -r -a names <<<"$FUZZ_TARGETS"
else
  mapfile -t names < <(cmake --build build-fuzz --target help | sed -n 's/^\(fuzz_[a-z0-9_]*\):.*/\1/p' |
    sed 's/^fuzz_//' | sort -u)
fi
if [[ ${#names[@]} -eq 0 ]]; then
  echo "fuzz: no fuzz_* targets found" >&2
  exit 1
fi
cmake --build build-fuzz -j"$cores" --target "${names[@]/#/fuzz_}"

(( jobs > ${#names[@]} )) && jobs=${#names[@]}
(( jobs < 1 )) && jobs=1
if [[ -n "${FUZZ_TOTAL_SECONDS:-}" ]]; then
  rounds=$(( (${#names[@]} + jobs - 1) / jobs ))
  seconds=$(( FUZZ_TOTAL_SECONDS / rounds ))
  (( seconds < 5 )) && seconds=5
else
  seconds="${1:-60}"
fi
echo "fuzz: ${#names[@]} targets, ${seconds} s each, ${jobs} at a time"
mkdir -p build-fuzz/findings
# Targets that read files write them to a scratch folder: in memory when the machine has one.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

# Runs one target from its seeds (tests/fixtures/fuzz/NAME) and what earlier runs found; its
# running commentary goes to a log, and the summary (or the finding) is printed.
run_one() {
  local name="$1" corpus="build-fuzz/corpus/$1" log="build-fuzz/fuzz_$1.log"
  local seeds="tests/fixtures/fuzz/$1"
  mkdir -p "$corpus"
  [[ -d "$seeds" ]] || seeds=""
  if "./build-fuzz/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$name-" \
    "$corpus" ${seeds:+"$seeds"} >"$log" 2>&1; then
    echo "fuzz_$name: no finding in ${seconds} s ($(grep -oE '^Done [0-9]+ runs' "$log" | tail -n 1 ||
      echo "no summary"))"
  else
    tail -n 60 "$log"
    echo "fuzz_$name: FINDING, input in build-fuzz/findings/"
    return 1
  fi
}

failed=0
running=0
for name in "${names[@]}"; do
  if (( running >= jobs )); then
    wait -n || failed=1
    running=$(( running - 1 ))
  fi
  run_one "$name" &
  running=$(( running + 1 ))
done
while (( running > 0 )); do
  wait -n || failed=1
  running=$(( running - 1 ))
done
exit "$failed"
