#!/usr/bin/env python3
"""Numbers the scenes of scenario/*.scenario 1..N and resolves links written by scene name.

Authors may write a new scene as `scene * NAME` and a link as `link @NAME` or
`link @NAME CONDITION` (NAME without spaces). This tool gives every scene its
number in file order (files sorted by name; scenes 1 to 7 keep their reserved
numbers), rewrites numeric links to follow the renumbering and turns `@NAME`
links into numbers, then writes the files back. Running it on numbered files
changes nothing but gaps, so it is safe to run after every edit.

Usage: tools/scenario/number_scenes.py [SCENARIO_DIR]
"""
import pathlib
import sys

# A copy of kReservedScenes in engine/scenario.h: scenes 1 (start), 6 (ending) and 7 (stop) have
# fixed roles, and every scenario has scenes 1 to 7.
RESERVED_SCENES = 7
RESERVED = range(1, RESERVED_SCENES + 1)


def main():
    folder = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "scenario")
    files = sorted(folder.glob("*.scenario"))
    texts = {f: f.read_text(encoding="utf-8").split("\n") for f in files}

    # First pass: collect scenes in order, with their old numbers and names.
    scenes = []  # (file, index, old, name)
    for f in files:
        for i, line in enumerate(texts[f]):
            if line.startswith("scene "):
                rest = line[6:]
                old, _, name = rest.partition(" ")
                scenes.append((f, i, old, name))

    new_of_old = {}
    number_of_name = {}
    next_number = 8
    assigned = []
    for f, i, old, name in scenes:
        if old.isdigit() and int(old) in RESERVED:
            number = int(old)
        else:
            number = next_number
            next_number += 1
        if old.isdigit():
            if old in new_of_old:
                sys.exit(f"{f}:{i + 1}: scene number {old} used twice")
            new_of_old[old] = number
        number_of_name.setdefault(name, number)
        assigned.append((f, i, number, name))

    found = {n for _, _, n, _ in assigned}
    missing = [n for n in RESERVED if n not in found]
    if missing:
        sys.exit(f"reserved scenes missing: {missing}")

    for f, i, number, name in assigned:
        texts[f][i] = f"scene {number} {name}" if name else f"scene {number}"

    errors = []
    for f in files:
        lines = texts[f]
        for i, line in enumerate(lines):
            if not line.startswith("link "):
                continue
            target, sep, condition = line[5:].partition(" ")
            if target.startswith("@"):
                if target[1:] not in number_of_name:
                    errors.append(f"{f}:{i + 1}: no scene named {target[1:]}")
                    continue
                number = number_of_name[target[1:]]
            elif target == "0":
                number = 0
            elif target in new_of_old:
                number = new_of_old[target]
            else:
                errors.append(f"{f}:{i + 1}: link to unknown scene {target}")
                continue
            lines[i] = f"link {number}{sep}{condition}"
    if errors:
        sys.exit("\n".join(errors))

    for f in files:
        f.write_text("\n".join(texts[f]), encoding="utf-8")
    print(f"{len(assigned)} scenes numbered 1..{len(assigned)}")


if __name__ == "__main__":
    main()
