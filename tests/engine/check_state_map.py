#!/usr/bin/env python3
"""Fails when the table of engine/state.h no longer matches the libraries' process-wide objects.

Every data or bss object that `nm` lists in the given static libraries must be named in a row of
the table whose owner is the object's source file, and each such row's bytes must be the sum of
its objects' sizes (an object named in several rows of one owner, as SceneState is, is shared out
evenly among them).

Usage: check_state_map.py --nm NM --header engine/state.h LIBRARY.a...
"""
import argparse
import os
import re
import subprocess
import sys

ROW = re.compile(r"^// \| (.*?) \| (.*?) \| (.*?) \| (.*?) \|$")


def read_rows(header):
    """The table's rows as [names text, owner, bytes]; continuation lines join the row above."""
    rows = []
    with open(header, encoding="utf-8") as text:
        for line in text:
            match = ROW.match(line.rstrip("\n"))
            if not match or set(match.group(1).strip()) <= {"-"} or match.group(1).strip() == "object":
                continue
            names, owner, size = (part.strip() for part in match.groups()[:3])
            if not owner and rows:
                rows[-1][0] += " " + names
            else:
                rows.append([names, owner, size])
    return rows


def read_objects(nm, libraries):
    """(source file name, object name, bytes) of every defined data or bss object."""
    output = subprocess.run([nm, "-A", "-C", "-S", "--defined-only", *libraries],
                            check=True, capture_output=True, text=True).stdout
    objects = []
    for line in output.splitlines():
        location, _, rest = line.rpartition(".o:")
        fields = rest.split(maxsplit=3)
        if len(fields) < 4 or fields[2] not in "bBdD":
            continue
        source = location.rsplit(":", 1)[-1]  # "story_text.cpp" from "lib.a:story_text.cpp"
        name = fields[3].rsplit("::", 1)[-1]
        objects.append((source, name, int(fields[1], 16)))
    return objects


def named_in(name, names):
    return re.search(r"(?<![\w])" + re.escape(name) + r"(?![\w])", names) is not None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--header", required=True)
    parser.add_argument("libraries", nargs="+")
    arguments = parser.parse_args()
    rows = read_rows(arguments.header)
    faults = []
    shares = [0.0] * len(rows)
    for source, name, size in read_objects(arguments.nm, arguments.libraries):
        matching = [index for index, (names, owner, _) in enumerate(rows)
                    if os.path.basename(owner) == source and named_in(name, names)]
        if not matching:
            faults.append(f"{name} ({source}, {size} bytes) has no row with owner .../{source}")
        for index in matching:
            shares[index] += size / len(matching)
    for index, (names, owner, size) in enumerate(rows):
        if owner.endswith(".cpp") and size != str(round(shares[index])):
            faults.append(f"the row of {names} ({owner}) says {size} bytes; the objects hold "
                          f"{round(shares[index])}")
    for fault in faults:
        print(f"{arguments.header}: {fault}")
    if not faults:
        print(f"check_state_map: {len(rows)} rows match the libraries' objects")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
