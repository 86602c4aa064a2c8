#!/usr/bin/env bash
# Times the whole start of the game: from the exec of the program to its first frame presented in
# a window, as a player waits for it. Each program named is started RUNS times, taking turns, in
# a window of its own (Xvfb, or SDL's offscreen driver) with the sound on SDL's dummy device, and
# the median, fastest and slowest starts are printed. Naming two builds compares them in one run:
#
#   bash scripts/measure-start.sh 21 /path/to/old/vandrelle build/vandrelle
#
# RUNS defaults to 15 and the program to build/vandrelle. The probe that sees the first present
# comes from this build (build/tools); the programs themselves are not changed for it.
#   MEASURE_CPUS=0,1     the cores the games may use (taskset), "" for all of them
#   MEASURE_DRIVER=x11   x11 (a private Xvfb) or offscreen
#   MEASURE_FIRST_BMP=F  also writes the first frame of the last run as F.N.bmp (N: the program)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-15}
shift || true
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(build/vandrelle)
cpus=${MEASURE_CPUS-0,1}
driver=${MEASURE_DRIVER:-x11}

clock=build/tools/vandrelle_start_clock
probe=$PWD/build/tools/vandrelle_first_present_probe.so
if [ ! -x "$clock" ] || [ ! -f "$probe" ]; then
  echo "measure-start: build first (cmake --build build --target vandrelle_start_clock" \
    "vandrelle_first_present_probe)" >&2
  exit 2
fi
for program in "${programs[@]}"; do
  [ -x "$program" ] || { echo "measure-start: $program is not a program" >&2; exit 2; }
done

scratch=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

if [ "$driver" = x11 ]; then
  # A display number of its own, away from the low ones that desktops and other tools take.
  display=$((200 + $$ % 500))
  while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
    display=$((display + 1))
  done
  # -noreset: a server that resets as its last client leaves refuses the next one meanwhile.
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
  [ -e "/tmp/.X11-unix/X$display" ] || { echo "measure-start: Xvfb did not start" >&2; exit 2; }
  export DISPLAY=":$display"
  export SDL_VIDEODRIVER=x11
else
  export SDL_VIDEODRIVER=offscreen
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")

# One start of program number $1; prints its milliseconds to the first present.
start_once() {
  local n=$1 bmp=${2:-}
  local dir=$scratch/$n
  local line
  line=$(env XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" \
    ${bmp:+VANDRELLE_FIRST_BMP=$bmp} "${pin[@]}" "$clock" "$probe" "${programs[$n]}" \
    --data-dir "$dir/data" ${MEASURE_ARGS:-} 2>&1 | tee -a "$scratch/log" | grep "^first present" || true)
  [ -n "$line" ] || { echo "measure-start: ${programs[$n]} presented nothing:" >&2; tail -5 "$scratch/log" >&2; exit 1; }
  echo "$line" | awk '{print $3}'
}

# A first start of each makes its data folder and warms the file cache; it is not counted.
for n in "${!programs[@]}"; do
  mkdir -p "$scratch/$n/config" "$scratch/$n/data"
  start_once "$n" >/dev/null
done
for i in $(seq "$runs"); do
  for n in "${!programs[@]}"; do
    bmp=
    [ "$i" = "$runs" ] && [ -n "${MEASURE_FIRST_BMP:-}" ] && bmp=$MEASURE_FIRST_BMP.$n.bmp
    start_once "$n" "$bmp" >> "$scratch/times.$n"
  done
done

echo "start to first present, $runs runs each, ${SDL_VIDEODRIVER}${cpus:+, cores $cpus}:"
for n in "${!programs[@]}"; do
  sort -n "$scratch/times.$n" | awk -v name="${programs[$n]}" '
    { t[NR] = $1 }
    END {
      median = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
      printf "  %-40s median %6.1f ms   fastest %6.1f   slowest %6.1f\n", name, median, t[1], t[NR]
    }'
done
