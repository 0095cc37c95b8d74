#!/usr/bin/env python3
"""Fails when a product file includes a header of a layer it may not use.

The layers, bottom up, and what each folder may include besides itself. A folder includes only
folders below it; the three bottom folders (base, fileio, codec) are independent of one another.
Tests, fuzz targets and benchmarks may include anything and are not checked.

Usage: scripts/check_layers.py [--root DIR]   (prints FILE:LINE: message for each fault)
"""
import argparse
import os
import re
import sys

MAY_INCLUDE = {
    "base": [],
    "fileio": [],
    "codec": [],
    "expr": ["base"],
    "markup": ["base", "expr"],
    "engine": ["base", "expr", "markup"],
    "session": ["base", "expr", "markup", "engine", "fileio"],
    "compiler": ["base", "expr", "markup", "engine", "codec", "fileio"],
    "cli": ["base", "expr", "markup", "engine", "session", "codec", "fileio", "compiler"],
    "app": ["base", "expr", "markup", "engine", "session", "codec", "fileio", "compiler"],
}

SOURCE_SUFFIXES = (".cpp", ".h", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folders_of_tree(root):
    return {entry for entry in os.listdir(root) if os.path.isdir(os.path.join(root, entry))}


def faults_in_file(path, shown_path, folder, tree_folders):
    allowed = set(MAY_INCLUDE[folder]) | {folder}
    faults = []
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, start=1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue  # a file beside this one, or a generated header from the build
            included = match.group(1).split("/", 1)[0]
            if included in tree_folders and included not in allowed:
                faults.append(f'{shown_path}:{number}: {folder}/ may not include "{match.group(1)}" '
                              f"({folder}/ may include: {', '.join(sorted(allowed))})")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    root = os.path.abspath(parser.parse_args().root)
    tree_folders = folders_of_tree(root)
    missing = sorted(folder for folder in MAY_INCLUDE if folder not in tree_folders)
    if missing:
        print(f"check_layers: the layer table names folders that do not exist: {missing}")
        return 1
    faults = []
    checked = 0
    for folder in MAY_INCLUDE:
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(directory, name)
                    checked += 1
                    faults += faults_in_file(path, os.path.relpath(path, root), folder, tree_folders)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} include(s) against the layer order")
        return 1
    print(f"check_layers: {checked} files follow the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
