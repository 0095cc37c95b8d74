#!/usr/bin/env bash
# Counts the instructions the story engine executes, with valgrind's callgrind: per story, per step
# (one scenario line taken) and per byte of story text, on the built-in and the full-scale scenario
# at fixed seeds. Instruction counts do not depend on the machine's load, unlike timings.
#
#   bench/callgrind.sh [RUNS]      stories per scenario (default 20), from seeds 1..RUNS
#
# Only RunStory and what it calls is counted (the start-up, the scenario's compilation and the
# fixed-seed resets between stories are not). Builds yarnloom-stories in build-bench unless
# YARNLOOM_BENCH_BUILD names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-20}
source bench/build_workload.sh
build_workload yarnloom-stories

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-11s %8s %14s %10s %12s %14s %12s %10s\n' scenario stories instructions steps \
  "instr/story" "instr/step" "out bytes" "instr/byte"
for scenario in built-in full-scale; do
  valgrind --tool=callgrind --callgrind-out-file="$out/$scenario.out" \
    --toggle-collect='yarnloom::RunStory(char const*)' \
    "$build/bench/yarnloom-stories" --scenario "$scenario" --runs "$runs" --seed 1 --fresh \
    >"$out/$scenario.txt" 2>"$out/$scenario.log"
  python3 - "$out/$scenario.out" "$out/$scenario.txt" "$scenario" "$runs" <<'PYTHON'
import re
import sys

profile, summary, scenario, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
instructions = 0
steps = 0
names = {}
calling_parse = False
with open(profile) as data:
    for line in data:
        if line.startswith("summary:") or line.startswith("totals:"):
            instructions = max(instructions, int(line.split()[1]))
        # Every step parses its line as a possible directive exactly once: the calls of
        # ParseDirective count the steps.
        # Function names are compressed: the first fn= or cfn= of an id names it.
        match = re.match(r"(c?)fn=\((\d+)\)(?: (.*))?", line)
        if match:
            if match.group(3):
                names[match.group(2)] = match.group(3)
            calling_parse = bool(match.group(1)) and names.get(match.group(2), "").startswith(
                "yarnloom::ParseDirective")
            continue
        if line.startswith("calls=") and calling_parse:
            steps += int(line.split()[0][len("calls="):])
            calling_parse = False
output = 0
with open(summary) as text:
    for line in text:
        if line.startswith("output bytes:"):
            output = int(line.split(":")[1])
print("%-11s %8d %14d %10d %12.0f %14.1f %12d %10.1f" % (
    scenario, runs, instructions, steps, instructions / runs, instructions / max(steps, 1),
    output, instructions / max(output, 1)))
PYTHON
done
