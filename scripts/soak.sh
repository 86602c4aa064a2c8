#!/usr/bin/env bash
# Runs the game for a long while and checks that its resident memory stays flat once the warm-up
# is over: whatever it holds after that must not grow with the length of the run.
#
#   bash scripts/soak.sh headless [FRAMES]    headless, virtual clock (default 2000000 frames)
#   bash scripts/soak.sh windowed [SECONDS]   a real window on the offscreen video driver, 24
#                                             frames a second (default 1800 s)
#   SOAK_WARMUP_SECONDS=90   when the baseline is taken (default 90 windowed, once the day's end
#                            has been shown; headless runs go tens of times faster than real
#                            time, so 5 there)
#   SOAK_MAX_GROWTH_MB=16    how far past the baseline the resident memory may go (default 16)
#   SOAK_SEED=N              the game's seed (default 1 headless, a random one windowed); the
#                            result line says which, so that a run can be played again
#   SOAK_BINARY=build/vandrelle
#   SOAK_LOG=build/soak-MODE.log  where the samples go (seconds, resident KB)
# The run clicks about the dojo all along (a generated input script), so that sounds play and
# bugs are caught: through the menu into the first day, and on to the day's end (about 70 s in a
# window), whose panel it stays on. The first time a screen is shown its art is rasterised and
# packed into the renderer's texture pages, so the windowed baseline is taken once every screen
# of the run has been shown. One line a sample goes to build/soak-MODE.log.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-headless}"
binary="${SOAK_BINARY:-build/vandrelle}"
warmup="${SOAK_WARMUP_SECONDS:-}"
limit_mb="${SOAK_MAX_GROWTH_MB:-16}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
case "$mode" in
  headless) frames="${2:-2000000}"; flags=(--headless); warmup="${warmup:-5}"
    seed="${SOAK_SEED:-1}" ;;
  windowed) frames=$(( ${2:-1800} * 24 )); flags=(); warmup="${warmup:-90}"
    seed="${SOAK_SEED:-$(( (RANDOM << 30) | (RANDOM << 15) | RANDOM ))}"
    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ;;
  *) echo "usage: $0 headless [FRAMES] | windowed [SECONDS]" >&2; exit 2 ;;
esac

# Moves every 7 frames and a press every 21, to the end of the run (2 million frames make a
# script of about 8 MB), all above the bottom row of buttons: Quit would end the run, and the
# sponsor's badge would open a browser.
script="$work/input.txt"
awk -v frames="$frames" 'BEGIN {
  for (f = 1; f <= frames; f += 7) {
    x = 40 + (f * 37) % 560; y = 60 + (f * 53) % 300;
    print f " move " x " " y;
    if (f % 21 == 1) { print f " down"; print (f + 3) " up" }
  }
}' >"$script"
log="${SOAK_LOG:-build/soak-$mode.log}"
mkdir -p build
"$binary" "${flags[@]}" --seed "$seed" --frames "$frames" --mute --assets assets \
  --data-dir "$work/data" --input "$script" \
  >"$work/out.txt" 2>&1 &
pid=$!
start=$(date +%s)
baseline=0
peak=0
: >"$log"
while kill -0 "$pid" 2>/dev/null; do
  rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  elapsed=$(( $(date +%s) - start ))
  echo "$elapsed $rss_kb" >>"$log"
  if (( elapsed >= warmup )); then
    (( baseline == 0 )) && baseline=$rss_kb
    (( rss_kb > peak )) && peak=$rss_kb
  fi
  sleep 1
done
status=0
wait "$pid" || status=$?
elapsed=$(( $(date +%s) - start ))
if (( status != 0 )); then
  cat "$work/out.txt" >&2
  echo "soak $mode: the run failed (exit $status)" >&2
  exit 1
fi
if (( baseline == 0 )); then
  echo "soak $mode: the run ended after ${elapsed} s, before the ${warmup} s warm-up: no figure" >&2
  exit 1
fi
growth=$(( (peak - baseline) / 1024 ))
echo "soak $mode: $frames frames (seed $seed) in ${elapsed} s; resident $(( baseline / 1024 )) MB at ${warmup} s," \
  "peak $(( peak / 1024 )) MB after it (+${growth} MB, limit +${limit_mb} MB); samples in $log"
(( growth <= limit_mb ))
