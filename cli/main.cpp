// yarnloom-cli: stories, scenario checks and the scene graph from the command line.
//
// Exit status: 0 success, 1 a scenario error (its messages are printed), 2 a usage error (one
// line saying what was wrong).
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "base/limits.h"
#include "cli/commands.h"
#include "codec/cp932.h"
#include "yarnloom_version.h"

namespace {

using yarnloom::cli::kExitUsageError;

// A usage error found after parsing: reported like the parser's own.
struct UsageError {
  // Holds only what was wrong; ReportUsageError adds the program's name in front and the hint
  // about --help behind.
  std::string message;
};

// The start text in code page 932, within the shell's start text buffer.
std::string ConvertStartText(const std::string& utf8) {
  // kStop ends the conversion at the first character without a form, so a name is never passed on
  // with '?' in place of a character. An empty name converts to an empty string and passes both
  // checks below.
  const yarnloom::codec::EncodeResult converted =
      yarnloom::codec::Utf8ToCp932(utf8, yarnloom::codec::Unmappable::kStop);
  if (!converted.ok()) {
    // firstUnmappable is an index into the UTF-8 input counted from 0, so one is added for the
    // reader: a refused character after three ASCII letters is reported as byte 4.
    throw UsageError{"--start: the name holds a character with no code page 932 form (byte " +
                     std::to_string(converted.firstUnmappable + 1) + ")"};
  }
  // The limit applies to the converted bytes, not to the UTF-8 that was typed: a hiragana letter
  // takes three bytes there but two here. A name of exactly kStartTextBytes - 1 bytes is still
  // accepted.
  if (converted.bytes.size() > static_cast<size_t>(yarnloom::kStartTextBytes - 1)) {
    throw UsageError{"--start: the name is " + std::to_string(converted.bytes.size()) +
                     " bytes in code page 932 (limit is " +
                     std::to_string(yarnloom::kStartTextBytes - 1) + ")"};
  }
  return converted.bytes;
}

// Writes to standard error, so standard output holds nothing but a command's own output, and
// returns the exit status for main to pass on.
int ReportUsageError(const std::string& message) {
  std::cerr << "yarnloom-cli: " << message << " (see yarnloom-cli --help)\n";
  return kExitUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Yarnloom without a window: prints stories, checks scenario files, draws the scene "
      "graph.",
      "yarnloom-cli"};
  // At least one and at most one subcommand. The dispatch after parsing relies on this when it
  // takes graph as the only case left.
  app.require_subcommand(1, 1);
  app.set_version_flag("--version", std::string("yarnloom-cli ") + yarnloom::kVersion,
                       "Print the program's version and exit");

  // The parser keeps references to these variables and fills them in during app.parse, so they
  // must stay alive until then. An option that is not given leaves its variable at the initial
  // value.
  yarnloom::cli::RunOptions run;
  // Kept apart from run.startText because the argument arrives as UTF-8 and its conversion, which
  // can fail, has to wait until parsing is done.
  std::string startUtf8;
  std::string encoding = "utf-8";
  CLI::App* runCommand = app.add_subcommand("run", "Generate stories and print them.");
  // expected(1) makes each --scenario take a single file, so a word after it is not swallowed as
  // another one. TakeAll then gathers the files of repeated options in the order given.
  runCommand
      ->add_option("--scenario", run.scenarioFiles,
                   "Use this scenario file instead of the built-in scenario (repeatable)")
      ->type_name("FILE")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  runCommand->add_option("--seed", run.seed, "Seed the random source with N instead of the clock")
      ->type_name("N");
  // Both bounds are included: 0 and 1000001 are refused while parsing. The literals are int64_t so
  // that the range is checked in that type.
  runCommand->add_option("--runs", run.runs, "Stories to generate, separated by a form feed")
      ->type_name("K")
      ->check(CLI::Range(int64_t{1}, int64_t{1000000}));
  runCommand
      ->add_option(
          "--counts", run.countsFile,
          "Load visit counts from FILE before the first story and save them after the last")
      ->type_name("FILE");
  runCommand->add_option("--start", startUtf8, "Start every story at the scene with this name")
      ->type_name("NAME");
  // The match is exact, so "UTF-8" is refused. After parsing the value is one of these two, and a
  // single comparison is enough to tell them apart.
  runCommand->add_option("--encoding", encoding, "Output encoding: utf-8 (default) or cp932")
      ->check(CLI::IsMember({"utf-8", "cp932"}));
  runCommand
      ->add_option("--trace", run.traceFile,
                   "Write where every story line came from to FILE (JSON Lines, one object per "
                   "line printed or dropped, link chosen and scene called)")
      ->type_name("FILE");

  yarnloom::cli::CoverageOptions coverage;
  std::string coverageStartUtf8;
  CLI::App* coverageCommand = app.add_subcommand(
      "coverage",
      "Run many stories and report what the scenario never reached: scenes never entered, lines "
      "never printed, alternatives and options never chosen, conditions never true or false, "
      "links never taken, names called but never found.");
  coverageCommand
      ->add_option("--scenario", coverage.scenarioFiles,
                   "Use this scenario file instead of the built-in scenario (repeatable)")
      ->type_name("FILE")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  coverageCommand->add_option("--runs", coverage.runs, "Stories to run (default 1000)")
      ->type_name("K")
      ->check(CLI::Range(int64_t{1}, int64_t{1000000}));
  coverageCommand
      ->add_option("--seed", coverage.seed, "Seed the random source with N instead of the clock")
      ->type_name("N");
  coverageCommand
      ->add_option("--counts", coverage.countsFile,
                   "Start from the visit counts in FILE (the file is read, never written)")
      ->type_name("FILE");
  coverageCommand
      ->add_option("--start", coverageStartUtf8, "Start every story at the scene with this name")
      ->type_name("NAME");
  coverageCommand
      ->add_option("--format", coverage.format,
                   "text (FILE:LINE: never ... lines, then the figures), json or html")
      ->check(CLI::IsMember({"text", "json", "html"}));
  coverageCommand->add_option("--output", coverage.outputFile, "Write the report to FILE")
      ->type_name("FILE");

  std::vector<std::string> checkFiles;
  bool strict = false;
  CLI::App* checkCommand = app.add_subcommand(
      "check",
      "Compile scenario files; print every error and warning (standard error), then the "
      "statistics.");
  checkCommand->add_option("FILE", checkFiles, "Scenario files")->required();
  checkCommand->add_flag("--strict", strict, "Fail (exit 1) on warnings as on errors");

  yarnloom::cli::GraphOptions graph;
  CLI::App* graphCommand = app.add_subcommand(
      "graph", "Compile scenario files and print the scene graph in Graphviz DOT.");
  graphCommand->add_option("FILE", graph.files, "Scenario files")->required();
  graphCommand
      ->add_option("--counts", graph.countsFile,
                   "Colour the scenes by the visits this counts file holds")
      ->type_name("FILE");

  // The try block covers parsing, the conversion of the start text and the command itself, so a
  // UsageError thrown after parsing still ends in the one-line report.
  try {
    app.parse(argc, argv);
    if (runCommand->parsed()) {
      run.utf8 = encoding == "utf-8";
      // Converted before the command starts, so a bad name ends the program with status 2 before
      // Run is called.
      run.startText = ConvertStartText(startUtf8);
      return yarnloom::cli::Run(run, std::cout, std::cerr);
    }
    if (coverageCommand->parsed()) {
      coverage.startText = ConvertStartText(coverageStartUtf8);
      // The bar is for a person watching a long run, never for a file or a pipe.
      coverage.progress = isatty(STDERR_FILENO) == 1 && coverage.runs >= 100;
      return yarnloom::cli::Coverage(coverage, std::cout, std::cerr);
    }
    if (checkCommand->parsed()) {
      return yarnloom::cli::Check(checkFiles, strict, std::cout, std::cerr);
    }
    // No test is needed here: one subcommand was required and the other three have returned.
    return yarnloom::cli::Graph(graph, std::cout, std::cerr);
  } catch (const CLI::ParseError& error) {
    // The parser also throws for --help and --version, with exit code 0. app.exit prints their
    // text and returns 0. Real errors do not go that way, because it would return the library's
    // own codes instead of kExitUsageError.
    if (error.get_exit_code() == 0) {
      return app.exit(error);
    }
    std::string message = error.what();
    // Some parser messages span lines; the report is one line.
    for (char& c : message) {
      if (c == '\n') {
        c = ' ';
      }
    }
    return ReportUsageError(message);
  } catch (const UsageError& error) {
    return ReportUsageError(error.message);
  }
}
