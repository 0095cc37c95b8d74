#!/usr/bin/env python3
"""Writes a full-scale scenario source for benchmarks and scale tests.

The same file every time (a fixed seed). Its shape matches the built-in scenario's published
figures: 2,504 scenes, 11,528 lines with 741,885 bytes of code page 932 text, at most 48 lines in
one scene, 287 scenes without lines, 1,048 links (291 header targets and 757 link records, at most
38 after one header, in 268 scenes), link targets 7 to 2,500 with 5 links to scene 7, a longest line
of 458 bytes, a longest name of 98 bytes, one name shared by scenes 5 and 12, and 3,677 directive
lines (3,586 calls, 85 priority raises, 6 disables; 18 with conditions; 3 naming no scene).

How a run goes: scene 1 links to the first chapter; each chapter calls choosers, which have no
lines and link to episodes (the least visited one wins); episodes call short phrase scenes and
return; the chapters are chained by their header links, the last one leads to scene 2,500, after
which nothing is pending, so the run falls to scene 6, whose link ends it at scene 7.

Usage: generate_scenario.py [OUTPUT]   (standard output without OUTPUT)
"""

import random
import sys

SEED = 20240601

SCENES = 2504
TOTAL_LINES = 11528
TOTAL_BYTES = 741885
MOST_LINES = 48
LONGEST_LINE = 458
LONGEST_NAME = 98
CHOOSER_RECORDS = 757
MOST_RECORDS = 38
CALLS = 3586
RAISES = 85
DISABLES = 6
CONDITIONED = 18
UNKNOWN_NAMES = 3
TOP_CHOOSERS = 40  # called by the chapters; the other choosers are reached through links

CHAPTERS = list(range(8, 29))  # 21 chapters, chained by header links
CHOOSERS = list(range(29, 297))  # 268 scenes without lines, each with link records
ENDING_CHOOSERS = CHOOSERS[-4:]  # each also links to scene 7; called only under a condition
EMPTY = list(range(297, 315))  # 18 scenes without lines or links
# Episodes and phrases; scenes 2 to 5 are phrases (called by name, never linked to).
STORY_SCENES = [2, 3, 4, 5] + list(range(315, SCENES + 1))

WORDS = [
    "山", "川", "村", "里", "森", "峠", "道", "空", "風", "雨", "雪", "月", "星", "花", "鳥",
    "狐", "狸", "鬼", "竜", "侍", "爺さま", "婆さま", "娘", "若者", "旅人", "茶店", "宿", "寺",
    "社", "橋", "舟", "笠", "蓑", "餅", "団子", "握り飯", "薬", "宝", "鏡", "刀", "太鼓", "笛",
    "朝", "昼", "夕暮れ", "夜", "春", "夏", "秋", "冬", "むかし", "ある日", "その晩", "しばらく",
]
PARTICLES = ["は", "が", "を", "に", "へ", "と", "の", "で", "も", "から", "まで"]
VERBS = [
    "歩いた", "笑った", "泣いた", "眠った", "走った", "見上げた", "ふりかえった", "うなずいた",
    "たずねた", "こたえた", "わたった", "のぼった", "くだった", "さがした", "みつけた",
    "わけあった", "ささやいた", "おどろいた", "ためいきをついた", "手をあわせた",
]


def sjis_len(text):
    return len(text.encode("cp932"))


class Filler:
    """Japanese-looking prose of an exact number of characters (all two-byte)."""

    def __init__(self, rng):
        self.rng = rng

    def text(self, characters):
        out = ""
        while len(out) < characters:
            piece = self.rng.choice(WORDS) + self.rng.choice(PARTICLES)
            if self.rng.random() < 0.3:
                piece += self.rng.choice(VERBS) + "、"
            out += piece
        return out[:characters]


class TextLine:
    """A text line: fixed markup around a run of prose whose length the generator tunes."""

    def __init__(self, prefix, characters, suffix):
        self.prefix = prefix
        self.characters = characters
        self.suffix = suffix

    def fixed_bytes(self):
        return sjis_len(self.prefix) + sjis_len(self.suffix)

    def size(self):
        return self.fixed_bytes() + 2 * self.characters


def text_line(rng):
    """A random text line showing the markup: alternatives, groups, variables, conditions."""
    kind = rng.random()
    characters = rng.randint(8, 40)
    if kind < 0.30:
        return TextLine("", characters, "。")
    if kind < 0.45:
        return TextLine("[名前]は", characters, "。")
    if kind < 0.58:
        return TextLine("(朝|昼|夕暮れ)の", characters, "。")
    if kind < 0.68:
        return TextLine("", characters, "。[%日++]")
    if kind < 0.76:
        return TextLine("<%日>=3>", characters, "。;")
    if kind < 0.84:
        return TextLine("「", characters, "」|「(それは|これは)ありがたい」")
    if kind < 0.90:
        return TextLine("", characters, "。{作者の覚え書き}")
    if kind < 0.95:
        return TextLine("/", characters, "")
    return TextLine("#", 0, "")


def build():
    rng = random.Random(SEED)
    filler = Filler(rng)
    names = {}
    lines = {n: [] for n in range(1, SCENES + 1)}  # entries: str (directive) or TextLine
    links = {n: [] for n in range(1, SCENES + 1)}
    marks = {1: ["[始め]"], 7: ["[終わり]"]}

    names[1], names[6], names[7] = "始め", "結び", "終わり"
    for index, scene in enumerate(CHAPTERS):
        names[scene] = "旅の章その%d" % (index + 1)
    for index, scene in enumerate(CHOOSERS):
        names[scene] = "分かれ道_%03d" % index
    for index, scene in enumerate(EMPTY):
        names[scene] = "空き場面_%02d" % index
    for scene in STORY_SCENES:
        names[scene] = "%sの%s_%04d" % (rng.choice(WORDS), rng.choice(["話", "句", "段"]), scene)
    for index, scene in enumerate([2, 3, 4, 5]):
        names[scene] = "旅の始まり_%d" % index
    names[12] = names[5]  # the one shared name: a lookup finds scene 5, a link reaches 12
    long_name_scene = STORY_SCENES[100]
    base = "長い長い名前の場面"
    names[long_name_scene] = (base * 8)[: (LONGEST_NAME - 4) // 2] + "%04d" % long_name_scene
    assert sjis_len(names[long_name_scene]) == LONGEST_NAME

    # Links: scene 1 into the chapters, the chapter chain, the ending, the choosers.
    links[1] = [CHAPTERS[0]]
    for current, following in zip(CHAPTERS, CHAPTERS[1:]):
        links[current] = [following]
    links[CHAPTERS[-1]] = [2500]
    links[6] = [7]
    episodes = [s for s in STORY_SCENES if 7 < s < 2500]
    rng.shuffle(episodes)
    record_counts = [1] * len(CHOOSERS)
    record_counts[0] = MOST_RECORDS
    spare = CHOOSER_RECORDS - sum(record_counts)
    while spare > 0:
        k = rng.randrange(1, len(CHOOSERS))
        if record_counts[k] < MOST_RECORDS - 1:
            record_counts[k] += 1
            spare -= 1
    # The chapters call the top choosers; the others hang below them as link targets, each
    # reached from an earlier chooser, so a run meets a few dozen episodes, not every one.
    top_choosers = [s for s in CHOOSERS if s not in ENDING_CHOOSERS][:TOP_CHOOSERS]
    nested = [s for s in CHOOSERS if s not in top_choosers and s not in ENDING_CHOOSERS]
    link_targets = nested + episodes
    next_episode = 0
    for scene, records in zip(CHOOSERS, record_counts):
        ending = scene in ENDING_CHOOSERS
        targets = []
        for _ in range(records + 1 - ending):
            targets.append(link_targets[next_episode])
            next_episode += 1
        links[scene] = targets + [7] * ending
    linked_episodes = [t for t in link_targets[:next_episode] if t not in nested]
    phrases = [s for s in STORY_SCENES if s not in set(linked_episodes) and s != 2500]

    # Directive lines. Chapters call the choosers; episodes call phrases and empty scenes.
    directives = {n: [] for n in range(1, SCENES + 1)}
    for index, chooser in enumerate(top_choosers):
        directives[CHAPTERS[index % len(CHAPTERS)]].append("{%s}" % names[chooser])
    for index, chooser in enumerate(ENDING_CHOOSERS):
        directives[CHAPTERS[-1 - index]].append("{<%%日>=30>%s}" % names[chooser])
    calls_left = CALLS - len(top_choosers) - len(ENDING_CHOOSERS)
    callees = phrases + EMPTY
    hosts = linked_episodes + [2500]
    for index in range(calls_left):
        host = hosts[index % len(hosts)]
        if index < UNKNOWN_NAMES:
            directives[host].append("{まぼろしの話_%d}" % (9990 + index))
            continue
        first = callees[index % len(callees)]
        if index < UNKNOWN_NAMES + CONDITIONED - len(ENDING_CHOOSERS):
            second = callees[(index * 7) % len(callees)]
            directives[host].append("{<%%徳>=2>%s;%s}" % (names[first], names[second]))
        else:
            directives[host].append("{%s}" % names[first])
    for index in range(RAISES):
        host = hosts[(index * 13) % len(hosts)]
        directives[host].append("{&+%s}" % names[linked_episodes[(index * 29) % len(linked_episodes)]])
    for index in range(DISABLES):
        host = hosts[(index * 31 + 5) % len(hosts)]
        directives[host].append("{!%s}" % names[host])

    # Text lines: every scene with lines gets at least one; scenes 6 and 7 have exactly four.
    with_lines = sorted(set(CHAPTERS + STORY_SCENES + [6, 7]))
    for scene in with_lines:
        count = 4 if scene in (6, 7) else 1
        lines[scene] = [text_line(rng) for _ in range(count)]
    directive_total = sum(len(d) for d in directives.values())
    text_total = TOTAL_LINES - directive_total
    spare = text_total - sum(len(lines[s]) for s in with_lines)
    most_scene = CHAPTERS[0]
    lines[most_scene][0] = TextLine("[名前=(太郎|花子|与一)]むかし、[名前]という", 12, "がいた。")
    while len(lines[most_scene]) + len(directives[most_scene]) < MOST_LINES:
        lines[most_scene].append(text_line(rng))
        spare -= 1
    growable = [s for s in with_lines if s not in (6, 7, most_scene)]
    while spare > 0:
        scene = rng.choice(growable)
        if len(lines[scene]) + len(directives[scene]) < MOST_LINES - 1:
            lines[scene].append(text_line(rng))
            spare -= 1
    assert spare == 0

    # Interleave: directives spread among the text lines, a text line first where there is one.
    scene_lines = {}
    for scene in range(1, SCENES + 1):
        texts = lines[scene]
        calls = directives[scene]
        merged = list(texts)
        for index, directive in enumerate(calls):
            position = 1 + (index * (len(merged)) // max(1, len(calls)))
            merged.insert(min(position, len(merged)), directive)
        scene_lines[scene] = merged

    # Bytes: one line of exactly the longest length, then tune the prose to the exact total.
    all_text = [l for s in range(1, SCENES + 1) for l in scene_lines[s] if isinstance(l, TextLine)]
    longest = next(l for l in all_text if l.prefix == "" and l.suffix == "。")
    longest.characters = (LONGEST_LINE - longest.fixed_bytes()) // 2
    tunable = [l for l in all_text if l is not longest and l.prefix != "#"]
    directive_bytes = sum(sjis_len(d) for d in sum(directives.values(), []))
    current = directive_bytes + sum(l.size() for l in all_text)
    difference = TOTAL_BYTES - current
    if difference % 2 != 0:
        tunable[0].suffix += "!"
        difference -= 1
    step = 1 if difference > 0 else -1
    index = 0
    while difference != 0:
        line = tunable[index % len(tunable)]
        index += 1
        if step < 0 and line.characters <= 4:
            continue
        if step > 0 and line.size() + 2 > LONGEST_LINE - 40:
            continue
        line.characters += step
        difference -= 2 * step

    return names, scene_lines, links, marks, filler


def render(names, scene_lines, links, marks, filler):
    out = ["# A full-scale generated scenario for benchmarks (bench/generate_scenario.py).\n"]
    for scene in range(1, SCENES + 1):
        out.append("\nscene %d %s\n" % (scene, names[scene]))
        for mark in marks.get(scene, []):
            out.append("mark %s\n" % mark)
        for line in scene_lines[scene]:
            if isinstance(line, TextLine):
                text = line.prefix + filler.text(line.characters) + line.suffix
                out.append("line %s\n" % text)
            else:
                out.append("line %s\n" % line)
        for target in links[scene]:
            out.append("link %d\n" % target)
    return "".join(out)


def main():
    names, scene_lines, links, marks, filler = build()
    text = render(names, scene_lines, links, marks, filler)
    if len(sys.argv) > 1:
        with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as output:
            output.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
