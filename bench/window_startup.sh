#!/usr/bin/env bash
# Window start-up: starts the window RUNS times (default 20) in a scratch folder, each time until its
# first story is painted, and prints the median and the slowest time from entering main to that
# paint, and the median wall time of the whole process (start, first story, exit, counts saved).
# Uses the offscreen platform unless QT_QPA_PLATFORM says otherwise (under Xvfb: QT_QPA_PLATFORM=xcb).
#
#   bench/window_startup.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

runs=${1:-20}
build=${YARNLOOM_BENCH_BUILD:-build-bench-window}
cmake -S . -B "$build" -G Ninja "${YARNLOOM_LAUNCHER[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" -DYARNLOOM_BUILD_BENCH=ON -DYARNLOOM_BUILD_TESTS=OFF \
  >/dev/null
cmake --build "$build" --target yarnloom-window-startup >/dev/null
program=$(realpath "$build/bench/yarnloom-window-startup")

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
: >painted.txt
: >wall.txt
for _ in $(seq "$runs"); do
  begin=$(date +%s%N)
  "$program" 2>/dev/null | sed -n 's/^first story painted after \([0-9.]*\) ms$/\1/p' >>painted.txt
  end=$(date +%s%N)
  echo "$(((end - begin) / 1000000))" >>wall.txt
done
median() { sort -n "$1" | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
echo "runs: $runs"
echo "main to first painted story: median $(median painted.txt) ms, slowest $(sort -n painted.txt | tail -n 1) ms"
echo "whole process (start to exit): median $(median wall.txt) ms"
