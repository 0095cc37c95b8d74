#!/usr/bin/env python3
"""Measures how long the built-in scenario stays fresh for a reader who keeps a counts file.

Runs `yarnloom-cli run --seed N --runs K --counts FILE --trace TRACE` (one process, one counts file,
as a reader's window would over K evenings) and reports:
  - after how many stories 90 % of the episode scenes had been seen (an episode scene is one that
    prints a line in some story of a long reference run);
  - per block of stories, the share of printed sentences that no earlier story had, exactly and
    with the hero's, village's and companion's names masked.

Usage: variety.py --cli PATH [--scenario-dir DIR] [--seed N] [--runs K] [--reference K]
"""
import argparse
import collections
import json
import pathlib
import re
import subprocess
import sys
import tempfile

BLOCKS = [(1, 1), (2, 10), (11, 30), (31, 60), (61, 100), (101, 200), (201, 300)]


def traced_lines(cli, scenario_args, seed, runs, counts=None):
    with tempfile.TemporaryDirectory() as work:
        trace = pathlib.Path(work) / "trace.jsonl"
        command = [cli, "run", *scenario_args, "--seed", str(seed), "--runs", str(runs),
                   "--trace", str(trace)]
        if counts:
            command += ["--counts", str(pathlib.Path(work) / "counts.dat")]
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        stories = collections.defaultdict(list)
        with open(trace, encoding="utf-8") as records:
            for line in records:
                record = json.loads(line)
                if record["event"] == "line":
                    stories[record["story"]].append(record)
        return [stories[key] for key in sorted(stories)]


def masker(scenario_dir):
    """A function that masks the names scene 2 draws (heroes, villages, companions)."""
    names = set()
    for path in pathlib.Path(scenario_dir).glob("*.scenario"):
        for found in re.findall(r"\[(?:名前|村|連れ)=([^\]]+)\]", path.read_text(encoding="utf-8")):
            names.update(part for part in re.split(r"[()|]", found) if len(part) >= 2)
    pattern = re.compile("|".join(sorted(map(re.escape, names), key=len, reverse=True)))
    return lambda text: pattern.sub("＊", text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--cli", required=True)
    parser.add_argument("--scenario-dir", default="scenario",
                        help="the sources, for masking names (and run with --scenario when --sources)")
    parser.add_argument("--sources", action="store_true",
                        help="run the numbered files in --scenario-dir instead of the built-in tables")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--runs", type=int, default=300)
    parser.add_argument("--reference", type=int, default=3000)
    args = parser.parse_args()
    scenario_args = []
    if args.sources:
        for path in sorted(pathlib.Path(args.scenario_dir).glob("*.scenario")):
            scenario_args += ["--scenario", str(path)]

    reference = traced_lines(args.cli, scenario_args, 7, args.reference)
    episodes = {r["scene"] for story in reference for r in story if r["text"]}
    stories = traced_lines(args.cli, scenario_args, args.seed, args.runs, counts=True)
    seen, ninety = set(), None
    for number, story in enumerate(stories, start=1):
        seen.update(r["scene"] for r in story if r["text"] and r["scene"] in episodes)
        if ninety is None and len(seen) >= 0.9 * len(episodes):
            ninety = number
    print(f"episode scenes: {len(episodes)}; seen after {len(stories)} stories: {len(seen)} "
          f"({len(seen) / len(episodes):.0%}); 90 % seen after story "
          f"{ninety if ninety else f'>{len(stories)}'}")

    mask = masker(args.scenario_dir)
    exact, masked = set(), set()
    for first, last in BLOCKS:
        if first > len(stories):
            break
        block = stories[first - 1:min(last, len(stories))]
        new_exact = new_masked = total = 0
        for story in block:
            texts = [r["text"].strip("　 ") for r in story if r["text"].strip("　 ")]
            total += len(texts)
            new_exact += sum(1 for t in texts if t not in exact)
            new_masked += sum(1 for t in texts if mask(t) not in masked)
            exact.update(texts)
            masked.update(mask(t) for t in texts)
        print(f"stories {first}-{min(last, len(stories))}: new sentences {new_exact / total:.0%} "
              f"exact, {new_masked / total:.0%} with names masked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
