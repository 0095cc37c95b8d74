#!/usr/bin/env python3
"""Checks that a manual page (scdoc source) lists exactly the options the program's --help lists.

    check_manpage.py PROGRAM PAGE.scd

The page writes each option as a term line starting "*-" under "# OPTIONS" (the program's own
options) or under "## COMMAND" in "# COMMANDS" (a command's options). --help is read as CLI11 and
QCommandLineParser print it: an "Options:" block of lines whose first column holds the option
names, and for programs with commands a "Subcommands:" block, each command asked for its own
--help. Prints every option or command that one side lists and the other does not, and exits 1.
"""
import os
import re
import subprocess
import sys

# An option name: -h, --help, --seed; not the dash inside a word such as utf-8.
OPTION = re.compile(r"(?<![\w-])--?[A-Za-z0-9][\w-]*")
# A heading of a --help block, such as "Options:" or "Subcommands:".
HELP_HEADING = re.compile(r"^([A-Za-z][\w ]*):\s*$")


def help_blocks(text):
    """Returns the lines under each heading of a --help text, by lower-case heading."""
    blocks = {}
    current = None
    for line in text.splitlines():
        heading = HELP_HEADING.match(line)
        if heading:
            current = blocks.setdefault(heading.group(1).strip().lower(), [])
        elif current is not None and line.strip():
            current.append(line)
    return blocks


def first_column(line):
    """The names column of a --help entry: up to the first run of two spaces."""
    return re.split(r"\s{2,}", line.strip(), maxsplit=1)[0]


def help_options(text):
    entries = help_blocks(text).get("options", [])
    return {name for line in entries if line.lstrip().startswith("-")
            for name in OPTION.findall(first_column(line))}


def help_commands(text):
    return [first_column(line).split()[0] for line in help_blocks(text).get("subcommands", [])]


def page_options(text):
    """Returns {"": the program's options, COMMAND: its options} from an scdoc page."""
    options = {"": set()}
    section = None
    command = None
    for line in text.splitlines():
        if line.startswith("# "):
            section = line[2:].strip()
            command = None
        elif line.startswith("## ") and section == "COMMANDS":
            command = line[3:].split()[0]
            options.setdefault(command, set())
        elif line.startswith("*-") and section in ("OPTIONS", "COMMANDS"):
            key = command if section == "COMMANDS" and command else ""
            options[key].update(OPTION.findall(line.replace("*", " ")))
    return options


def difference_lines(where, in_help, in_page, what="options"):
    lines = []
    missing = sorted(set(in_help) - set(in_page))
    extra = sorted(set(in_page) - set(in_help))
    if missing:
        lines.append(f"{where}: {what} in --help but not in the manual page: {' '.join(missing)}")
    if extra:
        lines.append(f"{where}: {what} in the manual page but not in --help: {' '.join(extra)}")
    return lines


def compare(program, help_of, page_text):
    """Lists every difference; help_of(arguments) returns the --help text for those arguments."""
    page = page_options(page_text)
    top_help = help_of([])
    top_options = help_options(top_help)
    problems = difference_lines(program, top_options, page[""])
    commands = help_commands(top_help)
    page_commands = [name for name in page if name]
    problems += difference_lines(program, commands, page_commands, "commands")
    for command in commands:
        if command not in page:
            continue
        # Every command repeats the program's own -h, --help; the page says so once.
        options = help_options(help_of([command])) - top_options
        problems += difference_lines(f"{program} {command}", options, page[command])
    return problems, sum(len(names) for names in page.values()), len(page_commands)


def run_help(program, arguments):
    result = subprocess.run([program, *arguments, "--help"], capture_output=True, text=True,
                            check=False)
    if result.returncode != 0:
        sys.exit(f"{program} {' '.join(arguments)} --help failed ({result.returncode}): "
                 f"{result.stderr.strip()}")
    return result.stdout


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    program, page_path = sys.argv[1:]
    name = os.path.basename(program)
    with open(page_path, encoding="utf-8") as page:
        page_text = page.read()
    problems, option_count, command_count = compare(
        name, lambda arguments: run_help(program, arguments), page_text)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{name}: update {page_path} (or the program's options) so that they agree")
        return 1
    print(f"{name}: the manual page and --help agree "
          f"({option_count} options, {command_count} commands)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
