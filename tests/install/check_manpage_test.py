#!/usr/bin/env python3
"""Tests of check_manpage.py on help texts shaped as the two parsers print them."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_manpage  # noqa: E402

CLI_HELP = {
    (): """Prints stories.
Usage: tool [OPTIONS] SUBCOMMAND

Options:
  -h,--help                   Print this help message and exit
  --version                   Print the version and exit

Subcommands:
  run                         Generate stories.
  check                       Check files.
""",
    ("run",): """Generate stories.
Usage: tool run [OPTIONS]

Options:
  -h,--help                   Print this help message and exit
  --seed N                    Seed with N
  --encoding TEXT:{cp932,utf-8}
                              utf-8 or cp932
""",
    ("check",): """Check files.
Usage: tool check [OPTIONS] FILE...

Positionals:
  FILE TEXT ... REQUIRED      Scenario files

Options:
  -h,--help                   Print this help message and exit
""",
}

CLI_PAGE = """tool(1)

# SYNOPSIS

*tool* *run* [*--seed* _N_]

# OPTIONS

*-h*, *--help*
\tHelp. Each command also takes *--help*.

*--version*
\tVersion.

# COMMANDS

## run

*--seed* _N_
\tSeed.

*--encoding* _utf-8_|_cp932_
\tEncoding.

## check _FILE_...

Checks.

# SEE ALSO

*other*(1)
"""

QT_HELP = """Usage: window [options] [FILE]
Shows a story.

Options:
  -h, --help  Show this help and exit.
  --version   Show the version and exit.

Arguments:
  FILE        A file to show.
"""

QT_PAGE = """window(1)

# OPTIONS

*-h*, *--help*
\tHelp.

*--version*
\tVersion.

Qt's own options, such as *-platform* _NAME_, are understood too.
"""


def cli_help(arguments):
    return CLI_HELP[tuple(arguments)]


class CompareTest(unittest.TestCase):
    def test_pages_that_agree_report_nothing(self):
        for name, help_of, page, options, commands in [
            ("tool", cli_help, CLI_PAGE, 5, 2),
            ("window", lambda arguments: QT_HELP, QT_PAGE, 3, 0),
        ]:
            with self.subTest(name):
                self.assertEqual(check_manpage.compare(name, help_of, page),
                                 ([], options, commands))

    def test_each_difference_is_named_with_its_command(self):
        cases = [
            ("an option the page lacks",
             CLI_PAGE.replace("*--seed* _N_\n\tSeed.\n", ""),
             ["tool run: options in --help but not in the manual page: --seed"]),
            ("an option --help lacks",
             CLI_PAGE.replace("## check", "*--trace* _FILE_\n\tTrace.\n\n## check"),
             ["tool run: options in the manual page but not in --help: --trace"]),
            ("an option under the wrong command",
             CLI_PAGE.replace("*--seed* _N_\n\tSeed.\n", "").replace(
                 "Checks.", "*--seed* _N_\n\tSeed."),
             ["tool run: options in --help but not in the manual page: --seed",
              "tool check: options in the manual page but not in --help: --seed"]),
            ("a program option the page lacks",
             CLI_PAGE.replace("*--version*\n", "*--versions*\n"),
             ["tool: options in --help but not in the manual page: --version",
              "tool: options in the manual page but not in --help: --versions"]),
            ("a command the page lacks and one --help lacks",
             CLI_PAGE.replace("## check _FILE_...", "## coverage"),
             ["tool: commands in --help but not in the manual page: check",
              "tool: commands in the manual page but not in --help: coverage"]),
        ]
        for name, page, expected in cases:
            with self.subTest(name):
                self.assertEqual(check_manpage.compare("tool", cli_help, page)[0], expected)

    def test_option_names_are_not_taken_from_words_or_descriptions(self):
        self.assertEqual(check_manpage.help_options(CLI_HELP[("run",)]),
                         {"-h", "--help", "--seed", "--encoding"})
        self.assertEqual(check_manpage.page_options(QT_PAGE), {"": {"-h", "--help", "--version"}})


if __name__ == "__main__":
    unittest.main()
