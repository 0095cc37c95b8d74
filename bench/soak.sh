#!/usr/bin/env bash
# Soak: one million stories of the built-in scenario in one process, one after another as in the
# window (one seeding, visit counts growing). Passes when every run ends with a whole story and
# resident memory after the last run is within 1 MB of what it was after the first thousand.
# Not part of the test suite (it takes minutes).
#
#   bench/soak.sh [--sanitize] [RUNS]      default 1000000
#
# --sanitize builds the workload with clang, AddressSanitizer and UndefinedBehaviorSanitizer (in
# build-soak-sanitize unless YARNLOOM_BENCH_BUILD names another folder), where any finding stops the
# run and fails the soak.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--sanitize" ]; then
  shift
  YARNLOOM_BENCH_BUILD=${YARNLOOM_BENCH_BUILD:-build-soak-sanitize}
  workload_options=(-DCMAKE_CXX_COMPILER=clang++ -DYARNLOOM_SANITIZE=ON)
fi
runs=${1:-1000000}
source bench/build_workload.sh
build_workload yarnloom-stories

# A run that never ended would hang here; a million runs take well under two hours.
report=$(timeout 7200 "$build/bench/yarnloom-stories" --scenario built-in --runs "$runs" --seed 1)
echo "$report"
warm=$(sed -n 's/^resident kb after [0-9]* runs: //p' <<<"$report")
end=$(sed -n 's/^resident kb at the end: //p' <<<"$report")
if [ $((end - warm)) -gt 1024 ]; then
  echo "Soak failed: resident memory grew from $warm kb to $end kb"
  exit 1
fi
echo "Soak passed: $runs runs ended, resident memory $warm kb -> $end kb"
