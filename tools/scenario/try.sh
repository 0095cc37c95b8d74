#!/usr/bin/env bash
# Runs yarnloom-cli on a numbered copy of scenario/, so that scenes written as `scene * NAME` and
# links written as `link @NAME` can be tried before tools/scenario/number_scenes.py numbers them.
#
#   tools/scenario/try.sh check               # errors, warnings and figures
#   tools/scenario/try.sh run --seed 5        # one story (any `run` option may follow)
#   tools/scenario/try.sh graph > scenes.dot
#
# YARNLOOM_CLI names the program (default build/cli/yarnloom-cli of this checkout).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="${YARNLOOM_CLI:-$root/build/cli/yarnloom-cli}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root"/scenario/*.scenario "$work"/
python3 "$root/tools/scenario/number_scenes.py" "$work" >/dev/null
files=("$work"/*.scenario)
command=${1:?usage: try.sh check|run|graph [OPTIONS]}
shift
case "$command" in
  run)
    scenario_args=()
    for file in "${files[@]}"; do scenario_args+=(--scenario "$file"); done
    "$cli" run "${scenario_args[@]}" "$@"
    ;;
  *)
    "$cli" "$command" "$@" "${files[@]}" 2>&1 | sed "s|$work/|scenario/|g"
    ;;
esac
