#!/usr/bin/env bash
# Times the compositing of the busy table (day 14's busiest boss wave, bench_table's
# BM_TableSdlComposite) at device scales 1, 2 and 3 on Mesa's software GL, on two cores, and prints
# the median, fastest and slowest milliseconds a frame of each. Every run is a process of its own
# (the rasteriser's threads are chosen for the first window a process opens); naming several build
# folders compares them, taking turns:
#
#   bash scripts/measure-composite.sh 7 /path/to/old/build build
#
# RUNS defaults to 5 and the build to build.
#   MEASURE_CPUS=0,1      the cores the benchmark may use (taskset), "" for all of them
#   MEASURE_SCALES="2 3"  the scales to time
#   MEASURE_SECONDS=1     the least real time of each run
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-5}
shift || true
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build)
cpus=${MEASURE_CPUS-0,1}
scales=${MEASURE_SCALES:-1 2 3}
seconds=${MEASURE_SECONDS:-1}
for b in "${builds[@]}"; do
  [ -x "$b/bench/bench_table" ] || { echo "measure-composite: no $b/bench/bench_table" >&2; exit 2; }
done
pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")
export LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for _ in $(seq "$runs"); do
  for scale in $scales; do
    for n in "${!builds[@]}"; do
      "${pin[@]}" "${builds[$n]}/bench/bench_table" --benchmark_filter="TableSdlComposite/$scale(/real_time)?\$" \
        --benchmark_min_time="$seconds" --benchmark_format=csv 2>/dev/null |
        awk -F, '$1 ~ /TableSdlComposite/ {print $3}' >> "$scratch/$n.$scale" || true
    done
  done
done

for scale in $scales; do
  for n in "${!builds[@]}"; do
    file=$scratch/$n.$scale
    if [ ! -s "$file" ]; then
      echo "scale $scale  ${builds[$n]}: no figures"
      continue
    fi
    sort -n "$file" | awk -v s="$scale" -v b="${builds[$n]}" '
      { v[NR] = $1 }
      END { printf "scale %s  %-40s median %6.2f ms  fastest %6.2f  slowest %6.2f  (%d runs)\n",
            s, b, v[int((NR + 1) / 2)], v[1], v[NR], NR }'
  done
done
