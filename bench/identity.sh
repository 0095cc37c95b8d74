#!/usr/bin/env bash
# Fingerprints of everything the programs print, for changes that must not change behaviour: run it
# on the build before and after, then diff the two outputs. Each line is "sha256  what".
#
#   bench/identity.sh BUILD > before.txt     (BUILD: a build folder holding cli/yarnloom-cli and
#                                             full_scale.scenario, e.g. build-bench)
#
# Covers stories of both scenarios at several seeds in both encodings, stories chained through a
# counts file (the file itself after each step too), --start, the trace, coverage, check (with and
# without --strict, on the built-in sources and the full-scale one) and the graph.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: bench/identity.sh BUILD}
cli="$build/cli/yarnloom-cli"
full="$build/full_scale.scenario"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# fingerprint WHAT COMMAND...: the sha256 of standard output and standard error together with the
# exit status.
fingerprint() {
  local what=$1
  shift
  local status=0
  "$@" >"$work/out" 2>"$work/err" || status=$?
  echo "status $status" >>"$work/out"
  printf '%s  %s\n' "$(cat "$work/out" "$work/err" | sha256sum | cut -d' ' -f1)" "$what"
}

for seed in 1 2 7 42 1000; do
  fingerprint "built-in run seed $seed cp932" "$cli" run --seed "$seed" --runs 200 --encoding cp932
  fingerprint "full-scale run seed $seed cp932" "$cli" run --scenario "$full" --seed "$seed" --runs 200 --encoding cp932
done
fingerprint "built-in run seed 3 utf-8" "$cli" run --seed 3 --runs 50
fingerprint "built-in run --start 話の形" "$cli" run --seed 5 --runs 20 --start 話の形

for scenario in built-in full-scale; do
  counts="$work/counts-$scenario"
  options=()
  [ "$scenario" = full-scale ] && options=(--scenario "$full")
  for step in 1 2 3; do
    fingerprint "$scenario counts chain step $step" "$cli" run "${options[@]}" --seed "$step" --runs 30 --counts "$counts" --encoding cp932
    printf '%s  %s\n' "$(sha256sum <"$counts" | cut -d' ' -f1)" "$scenario counts file after step $step"
  done
done

fingerprint "trace seed 9" "$cli" run --seed 9 --trace "$work/trace.jsonl"
printf '%s  %s\n' "$(sha256sum <"$work/trace.jsonl" | cut -d' ' -f1)" "trace file seed 9"
fingerprint "coverage 200 runs" "$cli" coverage --seed 1 --runs 200
fingerprint "coverage json" "$cli" coverage --seed 2 --runs 50 --format json
fingerprint "check built-in sources" "$cli" check scenario/*.scenario
fingerprint "check --strict built-in sources" "$cli" check --strict scenario/*.scenario
fingerprint "check full-scale" "$cli" check "$full"
fingerprint "graph built-in sources" "$cli" graph scenario/*.scenario
fingerprint "graph --counts" "$cli" graph --counts "$work/counts-built-in" scenario/*.scenario
fingerprint "check a broken file" "$cli" check tests/compiler/data/does-not-exist.scenario
