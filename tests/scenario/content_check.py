#!/usr/bin/env python3
"""Reads many built-in stories as a proof-reader would and fails on the faults a machine can see.

The stories come from `yarnloom-cli run --trace`, which names the scene and source line of every
printed line. The scenes' `mark` lines in scenario/*.scenario tag them (docs/built-in-scenario.md):

  mark 季節 X      the scene belongs to season X        mark 語り        a tale told at night
  mark 夜 宿       a night with a host                  mark 夜 野宿     a night outdoors
  mark 行き X      sets the memory 行X                  mark 帰り X      recalls the memory 行X
  mark 仲間 X      one of a family of overlapping episodes
  mark 拍 X        a beat of the journey (教え 恩 宝 難)

Faults: a known bad phrase (tests/scenario/content/*.txt), full-width digits, leaked markup, a tale
outside a night with a host or right after a sleeping line, two seasons in one story, a memory
recalled that was never made, two episodes of one family, a beat met twice, a story under the
minimum length, and a share of failed or partial endings outside the range the scenario promises.

Usage: content_check.py --cli PATH [--root DIR] [--seeds N] [--runs K] [--report]
"""
import argparse
import collections
import json
import pathlib
import re
import subprocess
import sys
import tempfile

MIN_LINES = 150
FAILURE_SHARE = (0.10, 0.30)
FULL_WIDTH_DIGITS = re.compile("[０-９]")
LEAKED_MARKUP = re.compile(r"[\[\]{}()<>|~]|not found")
SLEEP_WORDS = re.compile("眠った|眠りに|眠りこ|寝入|寝息をたて|ねむった|夜が明け|朝になっ|目をさますと")
CALLBACK_WORDS = re.compile("行きに")
MEMORY_SET = re.compile(r"\[行([^\]=%]+)=")


class Scenario:
    """Scene marks and source lines of scenario/*.scenario, looked up by scene name."""

    def __init__(self, folder, prefix="scenario/"):
        self.marks = collections.defaultdict(list)  # scene name -> [(kind, value)]
        self.sources = {}  # "scenario/FILE:LINE" -> source text after the keyword
        self.names = {}  # scene number -> name, where the sources are numbered
        self.memories = collections.defaultdict(set)  # scene name -> 行* memories its lines set
        name = None
        for path in sorted(folder.glob("*.scenario")):
            lines = path.read_text(encoding="utf-8").split("\n")
            relative = f"{prefix}{path.name}"
            for number, text in enumerate(lines, start=1):
                if text.startswith("scene "):
                    number_text, _, name = text[6:].partition(" ")
                    self.marks.setdefault(name, [])
                    if number_text.isdigit():
                        self.names[int(number_text)] = name
                elif text.startswith("mark ") and name is not None:
                    kind, _, value = text[5:].partition(" ")
                    self.marks[name].append((kind, value))
                elif text.startswith("line"):
                    self.sources[f"{relative}:{number}"] = text[5:]
                    if name is not None:
                        self.memories[name].update(MEMORY_SET.findall(text))

    def tagged(self, name, kind):
        return [value for k, value in self.marks.get(name, []) if k == kind]


def read_phrases(folder):
    phrases = []
    for path in sorted(folder.glob("*.txt")):
        for number, text in enumerate(path.read_text(encoding="utf-8").split("\n"), start=1):
            text = text.strip()
            if text and not text.startswith("#"):
                phrases.append((text, f"{path.name}:{number}"))
    return phrases


def run_traced(cli, extra):
    with tempfile.NamedTemporaryFile(suffix=".jsonl") as trace:
        subprocess.run([cli, "run", "--trace", trace.name, *extra], check=True,
                       stdout=subprocess.DEVNULL)
        records = [json.loads(line) for line in open(trace.name, encoding="utf-8") if line.strip()]
    stories = collections.defaultdict(list)
    for record in records:
        stories[record["story"]].append(record)
    return [stories[key] for key in sorted(stories)]


class Checker:
    def __init__(self, scenario, phrases):
        self.scenario = scenario
        self.phrases = phrases
        self.faults = []

    def fault(self, label, record, message):
        where = record.get("source", "?")
        self.faults.append(f"{where}: {label}, line {record.get('line', '?')}: {message}: "
                           f"「{record.get('text', '')}」")

    def check_story(self, label, records):
        lines = [r for r in records if r["event"] == "line"]
        called = [self.scene_name(r["to"]) for r in records if r["event"] == "call"]
        if len(lines) < MIN_LINES:
            self.faults.append(f"{label}: only {len(lines)} lines (at least {MIN_LINES})")
        seasons, families, beats, memories = {}, {}, collections.defaultdict(set), set()
        previous_text, previous_scene = "", None
        for record in lines:
            text, scene = record["text"], record["name"]
            opens_scene = record["scene"] != previous_scene
            previous_scene = record["scene"]
            self.check_text(label, record)
            stack_names = [self.scene_name(n) for n in record.get("stack", [])] + [scene]
            for name in dict.fromkeys(stack_names):
                for season in self.scenario.tagged(name, "季節"):
                    seasons.setdefault(season, name)
                for family in self.scenario.tagged(name, "仲間"):
                    families.setdefault(family, set()).add(name)
                memories.update(self.scenario.tagged(name, "行き"))
                memories.update(self.scenario.memories.get(name, ()))
            for beat, name in self.outermost_beats(stack_names):
                beats[beat].add(name)
            if self.scenario.tagged(scene, "語り") and opens_scene:
                self.check_tale(label, record, stack_names, previous_text)
            for memory in self.scenario.tagged(scene, "帰り"):
                if memory not in memories:
                    self.fault(label, record, f"recalls 行{memory}, which no scene set")
            if CALLBACK_WORDS.search(text) and not self.callback_guarded(record, scene):
                self.fault(label, record, "recalls the way out without a 行* memory guarding it")
            if text:
                previous_text = text
        for name in called:
            for season in self.scenario.tagged(name, "季節"):
                seasons.setdefault(season, name)
        if len(seasons) > 1:
            self.faults.append(f"{label}: seasons {sorted(seasons.items())} in one story")
        for family, names in families.items():
            if len(names) > 1:
                self.faults.append(f"{label}: family {family} told {len(names)} times: {sorted(names)}")
        for beat, names in beats.items():
            if len(names) > 1:
                self.faults.append(f"{label}: beat {beat} met {len(names)} times: {sorted(names)}")

    def outermost_beats(self, stack_names):
        """The outermost scene of each beat on the stack: a beat scene may call scenes of its own."""
        found = {}
        for name in stack_names:
            for beat in self.scenario.tagged(name, "拍"):
                found.setdefault(beat, name)
        return found.items()

    def check_text(self, label, record):
        text = record["text"]
        for phrase, origin in self.phrases:
            if phrase in text:
                self.fault(label, record, f"known bad phrase 「{phrase}」 ({origin})")
        if FULL_WIDTH_DIGITS.search(text):
            self.fault(label, record, "a number printed in digits")
        if LEAKED_MARKUP.search(text):
            self.fault(label, record, "markup reached the story")

    def check_tale(self, label, record, stack_names, previous_text):
        hosts = [name for name in stack_names if "宿" in self.scenario.tagged(name, "夜")]
        if not hosts:
            self.fault(label, record, "a tale outside a night with a host")
        if SLEEP_WORDS.search(previous_text):
            self.fault(label, record, f"a tale right after the hero slept: 「{previous_text}」")

    def callback_guarded(self, record, scene):
        if self.scenario.tagged(scene, "帰り"):
            return True
        source = self.scenario.sources.get(record.get("source", ""), "")
        return "<行" in source

    def scene_name(self, number):
        return self.names.get(number) or self.scenario.names.get(number, "")

    def learn_names(self, stories):
        self.names = {}
        for records in stories:
            for record in records:
                if record["event"] == "line":
                    self.names[record["scene"]] = record["name"]


def story_facts(checker, records):
    """The shape, season, region and outcome of one story, read from the scenes it passed through."""
    facts = {"形": "?", "季節": "?", "国": "?", "結果": "?"}
    names = [checker.scene_name(r["to"]) for r in records if r["event"] == "call"]
    for record in records:
        if record["event"] == "line":
            names += [checker.scene_name(n) for n in record.get("stack", [])] + [record["name"]]
    for name in dict.fromkeys(names):
        for kind in facts:
            for value in checker.scenario.tagged(name, kind):
                if facts[kind] == "?":
                    facts[kind] = value
    return facts


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--cli", required=True)
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parents[2])
    parser.add_argument("--seeds", type=int, default=300, help="fresh stories at seeds 1..N")
    parser.add_argument("--runs", type=int, default=1000, help="stories of one process at seed 1")
    parser.add_argument("--scenario", action="store_true",
                        help="run the source files with --scenario instead of the built-in tables")
    parser.add_argument("--report", action="store_true", help="print the figures even on success")
    args = parser.parse_args()
    root = pathlib.Path(args.root)
    with tempfile.TemporaryDirectory() as work:
        return check(args, root, pathlib.Path(work))


def check(args, root, work):
    source_args = []
    if args.scenario:
        # The sources may name scenes instead of numbering them: number a copy, as the build does.
        for path in (root / "scenario").glob("*.scenario"):
            (work / path.name).write_bytes(path.read_bytes())
        subprocess.run([sys.executable, str(root / "tools/scenario/number_scenes.py"), str(work)],
                       check=True, stdout=subprocess.DEVNULL)
        scenario = Scenario(work, f"{work}/")
        for path in sorted(work.glob("*.scenario")):
            source_args += ["--scenario", str(path)]
    else:
        scenario = Scenario(root / "scenario")
    checker = Checker(scenario, read_phrases(root / "tests/scenario/content"))

    fresh = [run_traced(args.cli, [*source_args, "--seed", str(seed)])[0]
             for seed in range(1, args.seeds + 1)]
    chained = run_traced(args.cli, [*source_args, "--seed", "1", "--runs", str(args.runs)])
    checker.learn_names(fresh + chained)
    for seed, records in enumerate(fresh, start=1):
        checker.check_story(f"seed {seed}", records)
    for number, records in enumerate(chained, start=1):
        checker.check_story(f"--seed 1 --runs {args.runs}, story {number}", records)

    facts = [story_facts(checker, records) for records in fresh]
    outcomes = collections.Counter(f["結果"] for f in facts)
    failed_share = (outcomes["半"] + outcomes["なし"]) / max(1, len(fresh))
    if args.seeds >= 100 and not FAILURE_SHARE[0] <= failed_share <= FAILURE_SHARE[1]:
        checker.faults.append(f"seeds 1-{args.seeds}: {failed_share:.0%} of stories end in failure "
                              f"or partial success (expected {FAILURE_SHARE[0]:.0%}-{FAILURE_SHARE[1]:.0%})")
    if args.report or checker.faults:
        print_report(fresh, facts)
    for fault in checker.faults[:200]:
        print(fault)
    if checker.faults:
        print(f"{len(checker.faults)} faults in {len(fresh) + len(chained)} stories")
        return 1
    print(f"content check: {len(fresh) + len(chained)} stories read, no fault")
    return 0


def print_report(fresh, facts):
    line_counts = [sum(1 for r in records if r["event"] == "line") for records in fresh]
    characters = [sum(len(r["text"]) for r in records if r["event"] == "line") for records in fresh]
    texts = {"\n".join(r["text"] for r in records if r["event"] == "line") for records in fresh}
    print(f"stories at seeds 1-{len(fresh)}: lines {min(line_counts)}-{max(line_counts)} "
          f"(mean {sum(line_counts) / len(fresh):.1f}), characters {min(characters)}-{max(characters)} "
          f"(mean {sum(characters) / len(fresh):.0f}), distinct stories {len(texts)}")
    for kind in ("形", "季節", "国", "結果"):
        shares = collections.Counter(f[kind] for f in facts)
        print(f"{kind}: " + ", ".join(f"{key} {count / len(facts):.0%}" for key, count in shares.most_common()))
    by_shape = collections.defaultdict(collections.Counter)
    for f in facts:
        by_shape[f["形"]][f["結果"]] += 1
    for shape, counts in sorted(by_shape.items()):
        total = sum(counts.values())
        print(f"結果 of {shape} ({total} stories): " +
              ", ".join(f"{key} {count / total:.0%}" for key, count in counts.most_common()))


if __name__ == "__main__":
    sys.exit(main())
