// The commands of yarnloom-cli: run, check and graph.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace yarnloom::cli {

// Exit statuses.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitScenarioError = 1;  // the scenario cannot be compiled or read
// A file other than the scenario could not be used: the stories' output, the counts file (saved,
// or read by graph), the trace or the report file. The same status as a scenario error; the name
// says which failure a return means.
inline constexpr int kExitFileError = 1;
inline constexpr int kExitUsageError = 2;
// A run stopped by a signal (SIGINT 130, SIGTERM 143) or by its closed output (141, as SIGPIPE):
// 128 plus the signal's number, as a shell reports a process that signal ended.
inline constexpr int kExitSignalBase = 128;

struct RunOptions {
  std::vector<std::string> scenarioFiles;  // empty: the built-in scenario
  std::optional<int64_t> seed;             // replaces the clock of the start-up seeding
  int64_t runs = 1;
  std::optional<std::string> countsFile;
  std::string startText;                 // code page 932, at most kStartTextBytes - 1 bytes
  bool utf8 = true;                      // false: the story's code page 932 bytes unchanged
  std::optional<std::string> traceFile;  // JSON Lines: where every story line came from
};

struct CoverageOptions {
  std::vector<std::string> scenarioFiles;  // empty: the built-in scenario
  int64_t runs = 1000;
  std::optional<int64_t> seed;
  std::optional<std::string> countsFile;  // read before the first story, never written
  std::string startText;                  // code page 932, as for run
  std::string format = "text";            // text, json or html
  std::optional<std::string> outputFile;  // empty: standard output
  bool progress = false;                  // a progress bar on err while the stories run
};

// Generates the stories to out, one form feed between two of them. Messages go to err. SIGINT or
// SIGTERM ends the run after the story being written, and a closed output ends it at once, quietly;
// either way the counts are saved.
int Run(const RunOptions& options, std::ostream& out, std::ostream& err);

// Runs the stories and reports what the scenario never reached, in the chosen format, to out or
// the output file. Messages (and the progress bar) go to err.
int Coverage(const CoverageOptions& options, std::ostream& out, std::ostream& err);

// Compiles the files, prints every message to err and then (without errors) the statistics to
// out. strict: a warning fails the check as an error does.
int Check(const std::vector<std::string>& files, bool strict, std::ostream& out, std::ostream& err);

struct GraphOptions {
  std::vector<std::string> files;
  std::optional<std::string> countsFile;  // colours the scenes by the visits it holds
};

// Compiles the files and prints the scene graph in DOT; messages go to err.
int Graph(const GraphOptions& options, std::ostream& out, std::ostream& err);

}  // namespace yarnloom::cli
