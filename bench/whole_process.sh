#!/bin/bash
# Whole-process figures of the converter programs on the dense benchmark
# songs: wall time (median, least and most of RUNS runs) and peak memory
# (/usr/bin/time -v). The songs are written by write_dense_songs of the same
# build, so anyone can repeat the figures.
# Usage: bench/whole_process.sh [BIN_DIR] [RUNS]   (default build-rel/bin, 15)
# Build first: cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release &&
#              cmake --build build-rel -j8
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build-rel/bin}
runs=${2:-15}
for p in write_dense_songs rcptomid midtorcp rcptowav; do
  [ -x "$bin/$p" ] || { echo "whole_process.sh: $bin/$p is missing (build first)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "whole_process.sh: /usr/bin/time is missing (Debian package time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/write_dense_songs" "$work"

# Runs the command RUNS times; prints the wall times in milliseconds, sorted.
times_ms() {
  local i t0 t1
  for ((i = 0; i < runs; ++i)); do
    t0=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    t1=$EPOCHREALTIME
    echo "$t0 $t1"
  done | awk '{ printf "%.2f\n", ($2 - $1) * 1000 }' | sort -n
}

peak_mb() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }'
}

row() {
  local name=$1 input=$2
  shift 2
  local sorted
  sorted=$(times_ms "$@")
  local median least most
  median=$(echo "$sorted" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  least=$(echo "$sorted" | head -1)
  most=$(echo "$sorted" | tail -1)
  printf "%-26s %9s %10s %10s %10s %9s\n" "$name" "$(stat -c %s "$input")" "$median" "$least" "$most" "$(peak_mb "$@")"
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)   runs: $runs   cores: $(nproc)"
printf "%-26s %9s %10s %10s %10s %9s\n" "program and song" "bytes" "median ms" "least ms" "most ms" "peak MB"
row "rcptomid dense18.rcp" "$work/dense18.rcp" "$bin/rcptomid" "$work/dense18.rcp" "$work/out18.mid"
row "rcptomid dense36.r36" "$work/dense36.r36" "$bin/rcptomid" "$work/dense36.r36" "$work/out36.mid"
row "midtorcp dense18.mid" "$work/dense18.mid" "$bin/midtorcp" "$work/dense18.mid" "$work/back.rcp"
row "midtorcp dense0.mid" "$work/dense0.mid" "$bin/midtorcp" "$work/dense0.mid" "$work/back0.rcp"
row "rcptowav dense16.rcp" "$work/dense16.rcp" "$bin/rcptowav" "$work/dense16.rcp" "$work/out16.wav"
wav=$(stat -c %s "$work/out16.wav")
echo "dense16.rcp renders $(awk -v b="$wav" 'BEGIN { printf "%.1f", (b - 44) / 4 / 44100 }') s of audio"
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
