#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs each
# for a bounded time.
#
#   fuzz/run_all.sh [SECONDS] [TARGET...]     SECONDS per target, default 60; default all targets
#
# New coverage is kept in BUILD/corpus/TARGET (outside the repository); an input that makes a
# target fail is written to fuzz/crashes/TARGET/, where the replay test in the normal build runs it
# from then on. Commit it with the fix. Exit status 1 when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."
source fuzz/options.sh

seconds=${1:-60}
shift || true
build=${YARNLOOM_FUZZ_BUILD:-build-fuzz}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=("${YARNLOOM_ALL_FUZZ_TARGETS[@]}")
fi
fuzz_configure_and_build "$build" "${targets[@]}"

failed=()
for target in "${targets[@]}"; do
  echo "== fuzz_$target for $seconds s"
  work="$build/corpus/$target"
  mkdir -p "$work" "fuzz/crashes/$target"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="fuzz/crashes/$target/")
  mapfile -t -O "${#options[@]}" options < <(fuzz_options "$target")
  if ! "$build/fuzz/fuzz_$target" "${options[@]}" "$work" "fuzz/corpus/$target" \
      >"$build/fuzz_$target.log" 2>&1; then
    failed+=("$target")
    tail -n 40 "$build/fuzz_$target.log"
  fi
  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::peak_rss_mb)' \
    "$build/fuzz_$target.log" || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed: ${failed[*]} (inputs in fuzz/crashes/)"
  exit 1
fi
echo "All fuzz targets ran $seconds s without a failure."
