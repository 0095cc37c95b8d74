#!/usr/bin/env bash
# A long fuzzing campaign: runs each target for SECONDS under nice, at most JOBS at once, then
# minimises what it found together with the target's corpus in the tree and keeps the result there
# (fuzz/corpus/TARGET/), where the replay test runs it from then on.
#
#   fuzz/campaign.sh SECONDS [TARGET...]     default: every target; YARNLOOM_FUZZ_JOBS=2 at once
#
# Per target it prints one line of figures (and keeps them in BUILD/campaign/TARGET.summary):
# seconds, executions, executions per second, coverage (edges and features) at the start and at
# the end, corpus size before and after minimising, and findings. An input that makes a target
# fail is written to fuzz/crashes/TARGET/; commit it with the fix. Exit status 1 on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
source fuzz/options.sh

seconds=${1:?usage: fuzz/campaign.sh SECONDS [TARGET...]}
shift
build=${YARNLOOM_FUZZ_BUILD:-build-fuzz}
jobs=${YARNLOOM_FUZZ_JOBS:-2}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=("${YARNLOOM_ALL_FUZZ_TARGETS[@]}")
fi
fuzz_configure_and_build "$build" "${targets[@]}"

# campaign TARGET: the run, the minimisation and the summary line of one target.
campaign() {
  local target=$1
  local work="$build/campaign/$target"
  local log="$work.log"
  rm -rf "$work" "$work.merged"
  mkdir -p "$work" "$work.merged" "fuzz/crashes/$target" "fuzz/corpus/$target"
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                 -artifact_prefix="fuzz/crashes/$target/")
  mapfile -t -O "${#options[@]}" options < <(fuzz_options "$target")
  local before findings status=0
  before=$(find "fuzz/corpus/$target" -type f | wc -l)
  findings=$(find "fuzz/crashes/$target" -type f | wc -l)
  nice -n 19 "$build/fuzz/fuzz_$target" "${options[@]}" "$work" "fuzz/corpus/$target" \
    >"$log" 2>&1 || status=$?
  # Minimise the tree's corpus and the new inputs together into the smallest set with the same
  # coverage, and keep that in the tree.
  if nice -n 19 "$build/fuzz/fuzz_$target" -merge=1 "$(fuzz_options "$target" | grep max_len)" \
      "$work.merged" "fuzz/corpus/$target" "$work" >"$work.merge.log" 2>&1 &&
      [ -n "$(ls -A "$work.merged")" ]; then
    rm -f "fuzz/corpus/$target"/*
    cp "$work.merged"/* "fuzz/corpus/$target/"
  else
    echo "  minimising failed (see $work.merge.log); fuzz/corpus/$target/ left as it was"
  fi
  local inited done_line
  inited=$(grep -m1 -E '^#[0-9]+[[:space:]]+INITED' "$log" || true)
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" || true)
  findings=$(($(find "fuzz/crashes/$target" -type f | wc -l) - findings))
  {
    echo "target $target, $seconds s, exit $status"
    echo "  start: ${inited:-?}"
    echo "  end:   ${done_line:-$(tail -n 3 "$log")}"
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" |
      sed 's/^/  /'
    echo "  corpus: $before inputs before, $(find "fuzz/corpus/$target" -type f | wc -l) after minimising"
    echo "  findings: $findings (fuzz/crashes/$target/)"
  } | tee "$work.summary"
  [ "$status" -eq 0 ] && [ "$findings" -eq 0 ]
}

failed=()
pids=()
names=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  campaign "$target" &
  pids+=($!)
  names+=("$target")
done
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    failed+=("${names[$i]}")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Findings or failures: ${failed[*]} (inputs in fuzz/crashes/)"
  exit 1
fi
echo "Every target ran $seconds s without a finding."
