#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (fuzz/corpus/NAME/) from the built-in scenario's source
files, the tests' scenario fixtures and golden stories, and a few hand-made inputs for each surface. Run it again after the scenario changes much;
the replay test runs whatever is in the corpus folders."""

import glob
import hashlib
import os
import re
import shutil
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")


def sjis(text):
    return text.encode("cp932")


def unescape(text):
    """A scenario text (after its keyword) as code page 932 bytes: \\\\ and \\xHH escapes."""
    out = bytearray()
    for part in re.split(r"(\\\\|\\x[0-9A-Fa-f]{2})", text):
        if part == "\\\\":
            out += b"\\"
        elif part.startswith("\\x") and len(part) == 4:
            out.append(int(part[2:], 16))
        else:
            out += sjis(part)
    return bytes(out)


def read_scenario():
    """Scenes of the built-in scenario: {number: {name, lines, links, marks}}."""
    scenes = {}
    current = None
    for path in sorted(glob.glob(os.path.join(ROOT, "scenario", "*.scenario"))):
        with open(path, encoding="utf-8-sig") as source:
            for raw in source:
                line = raw.rstrip("\r\n")
                if not line.strip() or line.startswith("#"):
                    continue
                keyword, _, rest = line.partition(" ")
                if keyword == "scene":
                    number, _, name = rest.partition(" ")
                    current = {"name": unescape(name), "lines": [], "links": [], "marks": []}
                    scenes[int(number)] = current
                elif keyword == "line":
                    current["lines"].append(unescape(rest))
                elif keyword == "mark":
                    current["marks"].append(unescape(rest))
                elif keyword == "link":
                    target, _, condition = rest.partition(" ")
                    current["links"].append((int(target), unescape(condition) if condition else None))
    return scenes


def write(name, data):
    folder = os.path.join(CORPUS, name)
    os.makedirs(folder, exist_ok=True)
    digest = hashlib.sha1(data).hexdigest()[:16]
    with open(os.path.join(folder, digest), "wb") as seed:
        seed.write(data)


def story_input(scenes, start=b"", start_scene=0, steps=0xFF):
    """The story target's input format (see fuzz/story_fuzzer.cpp); steps 0xFF is the longest walk."""
    count = len(scenes)
    out = bytearray([steps, count - 7, start_scene])
    if start_scene == 0:
        out += start + b"\n"
    for scene in scenes:
        lines = scene["lines"][:7]
        links = scene["links"][:4]
        flags = (1 if scene.get("absent") else 0) | (len(lines) << 1) | (len(links) << 4)
        out += scene["name"][:32] + b"\n" + bytes([flags])
        for line in lines:
            out += line + b"\n"
        for target, condition in links:
            out.append(target if target <= count else 0)
            if condition is None:
                out.append(0)
            else:
                out += b"\x01" + condition + b"\n"
    return bytes(out)


def line_seeds(scenes):
    markup = [
        b"", b"/", b"/[a]~{x}<y", b"#", b"#indent", b"{a}", b"{a", b"{}", b"{;a}", b"{;;a}",
        b"{<1==1>a;b}", b"{<1==2>a<2==2>b}", b"{&+a}", b"{&-b}", b"{!c}", b"{#c}", b"{*a}", b"{&e}",
        b"{&+nothing}", b"{a}tail", b"[x=3][%x=4][%x++][%x--][x][%x][%Dx]", b"<$x==0>seen;[x]",
        b"<%x>=2>yes;no", b"<a!=b>on<c<d>x<e>f>y", b"text{hidden<1==1>}shown", b"}a{b",
        b"(a|(b|c))|d", b"(((", b")))|", b"a|b|c|d|e|f", b"[%y=1e308][%y++][%Dy]", b"~~;~",
        b"[" + b"n" * 200 + b"=" + b"v" * 200 + b"]", b"<" + b"l" * 300 + b"==" + b"r" * 900 + b">x",
        b"x" * 2047, b"\x88\x9f" * 1023 + b"\x81", b"\x83\x5d]\x83\x7c|\x83\x7b{",
        sjis("(山|川)へ[名前]は<目的==薬>行った;帰った"),
    ]
    for seed in markup:
        write("line", seed)
    texts = [line for scene in scenes.values() for line in scene["lines"]]
    for line in texts[:: max(1, len(texts) // 40)]:
        write("line", line)


def story_seeds(scenes):
    first = [scenes[n] for n in sorted(scenes)[:32]]
    write("story", story_input(first))
    write("story", story_input(first, first[2]["name"]))
    write("story", story_input(first[:7], first[6]["name"]))
    tiny = [
        {"name": b"one", "lines": [], "links": [(2, None)], "absent": True},
        {"name": b"two", "lines": [b"{three}", b"[x=1]a", b"{two}", b"b[x]"], "links": []},
        {"name": b"three", "lines": [b"#", b"c|d", b"{!three}"], "links": [(4, b"x==1>")]},
        {"name": b"four", "lines": [b"{&+five}", b"e"], "links": [(5, None), (6, None), (0, b"a")]},
        {"name": b"five", "lines": [b"f"], "links": []},
        {"name": b"six", "lines": [b"g", b"h"], "links": [(7, None)]},
        {"name": b"seven", "lines": [b"i", b"{two}"], "links": []},
    ]
    write("story", story_input(tiny))
    write("story", story_input(tiny, b"seven"))
    write("story", story_input(tiny, start_scene=7))
    write("story", story_input(first, start_scene=4))
    write("story", story_input(first, steps=40))
    write("story", story_input(tiny, steps=5))


def counts_seeds():
    rows = b"".join(b"%12d%12d\r\n" % (n * 3, n) for n in range(1, 12))
    for seed in [
        b"", rows, rows + b"%12d%12d\r\n" % (1, 1), rows[:-26], rows.replace(b"\r\n", b" "),
        b"%12d%12d\r\n" % (-2147483648, 2147483647) * 11, b"1234567890123 1\r\n" * 11,
        b"+5 -5\n" * 11, b"x\n", b"7\n" * 11, rows + b"trailing words",
    ]:
        write("counts", seed)


def counts_merge_seeds():
    """Input format in fuzz/counts_merge_fuzzer.cpp: 12 scenes, so 11 rows."""
    rows = b"".join(b"%12d%12d\r\n" % (n * 3, n) for n in range(1, 12))
    visits = bytes([0, 1, 0, 2, 0, 0, 0, 3]) * 11
    for file, other in [
        (rows, b"\x00"), (b"", b"\x00"), (b"junk", b"\x00"), (rows, b"\x03"),
        (rows, b"\x02junk\xff"), (rows, b"\x02" + rows + b"\xff"),
        (rows, b"\x01" + b"".join(bytes([0, 0, 0, n, 0, 0, 0, 1, n % 4]) for n in range(11))),
        (b"%12d%12d\r\n" % (2147483647, 2147483647) * 11, b"\x00"),
    ]:
        write("counts_merge", bytes([12 - 7]) + file + b"\xff" + other + visits)


def codec_seeds(scenes):
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "*", "golden", "*.txt"))):
        with open(path, "rb") as story:
            write("codec", story.read()[:65536])
    texts = [line for scene in scenes.values() for line in scene["lines"]]
    write("codec", b"\r\n".join(texts[:60]))
    write("codec", bytes(range(256)))
    write("codec", b"\x81\x40\x82\xa0\x87\x40\xed\x40\xfa\x40\xf0\x40\x80\xa0\xfd\xfe\xff\x81")
    write("codec", b"\x81")
    write("codec", b"\x82\x7f\x85\x40\xeb\x40\x88\x9f\x00\x8d\x40")


def compiler_seeds():
    sources = sorted(glob.glob(os.path.join(ROOT, "scenario", "*.scenario")))
    whole = b""
    for path in sources:
        with open(path, "rb") as source:
            data = source.read()
        write("compiler", data)
        whole += data + b"\n"
    write("compiler", whole)
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "*", "data", "*.scenario"))):
        with open(path, "rb") as source:
            write("compiler", source.read())
    small = (
        "\ufeffscene 1 始め\nmark [始め]\nlink 2\n"
        "scene 2 道\nline [x=1](a|b)\nline {三}\nlink 3 x==1>\nlink 4\nlink 0\nlink 5\n"
        "scene 3 三\nline \\x81\\x40text\\\\\nline\n"
        "scene 4 \nline {}\r\n"
        "scene 5 five\nscene 6 end\nline fin\nlink 7\n"
        "scene 7 stop\nline stop\n"
    )
    write("compiler", small.encode("utf-8"))
    for broken in [
        "line before scene\n", "scene 1 a\nbogus x\n", "scene 2 a\n", "scene 1 a\nlink 9\n",
        "scene 1 a\nline \\q\n", "scene 1 a\nline \\x00\n", "scene 1 a\nlink 1 \n",
        "scene 1 a\nline \U0001F600\n", "scene 1 a\nline " + "x" * 2100 + "\n",
    ]:
        write("compiler", broken.encode("utf-8"))


def main():
    """make_seeds.py [TARGET...]: rewrites those targets' folders (default all) from scratch,
    dropping whatever a campaign kept there; run it when a target's input format changes."""
    scenes = read_scenario()
    writers = {
        "line": lambda: line_seeds(scenes), "story": lambda: story_seeds(scenes),
        "counts": counts_seeds, "counts_merge": counts_merge_seeds,
        "codec": lambda: codec_seeds(scenes), "compiler": compiler_seeds,
    }
    for name in sys.argv[1:] or list(writers):
        folder = os.path.join(CORPUS, name)
        if os.path.isdir(folder):
            shutil.rmtree(folder)
        writers[name]()


if __name__ == "__main__":
    main()
