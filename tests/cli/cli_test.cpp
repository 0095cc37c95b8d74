// yarnloom-cli as a user runs it: stories, counts, usage errors, scenario errors, check and graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/support/test_support.h"
#include "yarnloom_version.h"

namespace yarnloom::test {
namespace {

namespace fs = std::filesystem;

// These tests drive the built command-line program as a child process and check its exit code, its
// standard output and its standard error. The test data comes from paths fixed at build time,
// while files a run creates land in the test's own working folder, where a later run in the same
// test can read them. Stories, figures and graphs are expected on standard output, diagnostics on
// standard error. The expected exit codes are 0 for success, 1 for a bad scenario or unreadable
// input and 2 for wrong usage.
std::string Data(const std::string& name) {
  return std::string(YARNLOOM_CLI_TEST_DATA) + "/" + name;
}

// A fresh, empty working folder for each test, so that no counts file leaks between tests.
using CliTest = CliFolderTest;

// Keeps empty parts, including the one behind a trailing separator, so the number of parts is the
// number of separators plus one: "a\fb\f" gives "a", "b" and "". Empty text is the exception and
// gives no parts.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) {
    parts.push_back(part);
  }
  // std::getline reports nothing after a final separator, so the empty last part is added by hand.
  // Without it a stray separator at the end of the output would go unnoticed.
  if (!text.empty() && text.back() == separator) {
    parts.push_back("");
  }
  return parts;
}

TEST_F(CliTest, SameSeedPrintsTheSameStoryOnEveryRun) {
  // Without --scenario the command must still print a story, so both ways of getting a scenario
  // are held to the same rule.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"run", "--seed", "7"},
        std::vector<std::string>{"run", "--scenario", Data("story.scenario"), "--seed", "7"}}) {
    const CliOutcome first = Cli(args);
    const CliOutcome second = Cli(args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_FALSE(first.out.empty());
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.err, second.err);
    // Warnings are allowed here as long as both runs print the same ones; only error lines are
    // ruled out.
    EXPECT_EQ(first.err.find(": error: "), std::string::npos) << first.err;
  }
}

TEST_F(CliTest, DifferentSeedsGiveDifferentStories) {
  std::vector<std::string> stories;
  for (const char* seed : {"1", "2", "3", "4"}) {
    stories.push_back(Cli({"run", "--scenario", Data("story.scenario"), "--seed", seed}).out);
  }
  // std::unique drops only neighbouring duplicates, so the stories are sorted first. The distance
  // it leaves is then the number of distinct stories. Two are enough to pass, since different
  // seeds may still lead to the same story.
  std::sort(stories.begin(), stories.end());
  EXPECT_GT(std::unique(stories.begin(), stories.end()) - stories.begin(), 1);
}

TEST_F(CliTest, SeveralRunsAreSeparatedByOneFormFeed) {
  const std::vector<std::string> base = {"run", "--scenario", Data("story.scenario"), "--seed",
                                         "11"};
  std::vector<std::string> three = base;
  three.insert(three.end(), {"--runs", "3"});
  const CliOutcome result = Cli(three);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Split keeps a trailing empty part, so a form feed printed after the last story would give four
  // parts and fail the count of three.
  const std::vector<std::string> stories = Split(result.out, '\f');
  ASSERT_EQ(stories.size(), 3u);
  for (const std::string& story : stories) {
    EXPECT_FALSE(story.empty());
    EXPECT_EQ(story.substr(story.size() - 2), "\r\n");  // a form feed alone between two stories
  }
  // The first story is the one a single run with that seed prints.
  EXPECT_EQ(stories[0], Cli(base).out);
}

TEST_F(CliTest, CountsFileRunTwiceHoldsTwoSavesInEveryRow) {
  const std::vector<std::string> args = {
      "run", "--scenario", Data("story.scenario"), "--seed", "5", "--counts", "tally.dat"};
  // Both runs share the test's folder, so the relative name tally.dat means the same file, and the
  // second run adds to what the first one saved.
  ASSERT_EQ(Cli(args).exitCode, 0);
  ASSERT_EQ(Cli(args).exitCode, 0);
  const std::vector<std::string> rows = Split(ReadWhole(folder_ / "tally.dat"), '\n');
  // Splitting at newlines leaves an empty part behind the last row; it is dropped so that only
  // real rows are counted.
  std::vector<std::string> filled;
  for (const std::string& row : rows) {
    if (!row.empty()) {
      filled.push_back(row);
    }
  }
  // The scenario has ten scenes, hence nine rows. A scene added to story.scenario changes this
  // number.
  ASSERT_EQ(filled.size(), 9u);  // one row per scene but the last
  int64_t visits = 0;
  for (const std::string& row : filled) {
    std::istringstream fields(row);
    // Starting at -1 keeps a short row from passing: for a row holding just "5", the second read
    // fails at the end of the text and saves stays -1.
    int64_t rowVisits = -1;
    int64_t saves = -1;
    fields >> rowVisits >> saves;
    EXPECT_EQ(saves, 2) << row;
    visits += rowVisits;
  }
  EXPECT_GT(visits, 0);
}

TEST_F(CliTest, WithoutCountsNothingIsWritten) {
  ASSERT_EQ(Cli({"run", "--seed", "3", "--runs", "2"}).exitCode, 0);
  std::vector<std::string> files;
  // The order of a directory listing is unspecified, so the names are sorted before they are
  // compared.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
    files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  // These two files are the redirected output of the child itself; any further name would be
  // something the program wrote.
  EXPECT_EQ(files, (std::vector<std::string>{"cli_stderr.txt", "cli_stdout.txt"}));
}

TEST_F(CliTest, EncodingsCarryTheSameStory) {
  const std::vector<std::string> base = {"run", "--scenario", Data("story.scenario"), "--seed",
                                         "9"};
  std::vector<std::string> raw = base;
  raw.insert(raw.end(), {"--encoding", "cp932"});
  const CliOutcome utf8 = Cli(base);
  const CliOutcome cp932 = Cli(raw);
  ASSERT_EQ(cp932.exitCode, 0);
  // Guards the next check: if the option had no effect, or the story were plain ASCII, both
  // outputs would be equal and the conversion would prove nothing.
  EXPECT_NE(utf8.out, cp932.out);
  EXPECT_EQ(Utf8(cp932.out), utf8.out);
}

TEST_F(CliTest, StartNameChoosesTheFirstScene) {
  const CliOutcome result =
      Cli({"run", "--scenario", Data("story.scenario"), "--seed", "1", "--start", "終わり"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Scene 7's own lines, then it is exhausted, has no link and nothing called it: scene 6 follows,
  // whose link to scene 7 ends the story.
  EXPECT_EQ(result.out, "終わりの場面。\r\n二行目。\r\nおしまい。\r\n");
}

TEST_F(CliTest, ScenarioSplitOverFilesRunsAsOne) {
  const std::string whole = ReadWhole(Data("story.scenario"));
  // The cut falls right before the first "scene 6", so no scene is torn in two. The text has to
  // occur in the data file, because the second substr throws when find returns npos.
  const size_t middle = whole.find("scene 6");
  // The temporary stream closes at the end of the statement, so the file is completely written
  // before the program is started.
  std::ofstream(folder_ / "a.scenario") << whole.substr(0, middle);
  std::ofstream(folder_ / "b.scenario") << whole.substr(middle);
  const CliOutcome split =
      Cli({"run", "--scenario", "a.scenario", "--scenario", "b.scenario", "--seed", "4"});
  ASSERT_EQ(split.exitCode, 0) << split.err;
  EXPECT_EQ(split.out, Cli({"run", "--scenario", Data("story.scenario"), "--seed", "4"}).out);
}

TEST_F(CliTest, UsageErrorsExitWithTwoAndOneLine) {
  // The cases cover a missing and an unknown command, an unknown option, values out of range or of
  // the wrong kind, an option without its value, a start text one byte too long, a character that
  // CP932 cannot encode, and commands lacking their file.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"dance"},
      {"run", "--bogus"},
      {"run", "--runs", "0"},
      {"run", "--runs", "many"},
      {"run", "--seed", "abc"},
      {"run", "--encoding", "latin1"},
      {"run", "--scenario"},
      {"run", "--start", std::string(1024, 's')},
      {"run", "--start", "😀"},
      {"check"},
      {"graph"},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string shown;
    for (const std::string& arg : args) {
      // Arguments are cut to 20 bytes so that the 1,024-byte start text does not flood a failure
      // message.
      shown += arg.substr(0, 20) + " ";
    }
    const CliOutcome result = Cli(args);
    EXPECT_EQ(result.exitCode, 2) << shown;
    EXPECT_EQ(result.out, "") << shown;
    // Has to stop the test on empty output: there find gives npos and size() - 1 wraps round to
    // the same value, so the one-line check below would pass.
    ASSERT_FALSE(result.err.empty()) << shown;
    EXPECT_EQ(result.err.rfind("yarnloom-cli: ", 0), 0u) << shown << result.err;
    // The first newline must also be the last byte, which proves that the message is exactly one
    // line.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << shown << result.err;
  }
  // The longest start text that fits is accepted.
  EXPECT_EQ(Cli({"run", "--seed", "1", "--start", std::string(1023, 's')}).exitCode, 0);
}

TEST_F(CliTest, HelpIsOfferedForEveryCommand) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"run", "--help"},
        std::vector<std::string>{"check", "--help"}, std::vector<std::string>{"graph", "--help"}}) {
    const CliOutcome result = Cli(args);
    EXPECT_EQ(result.exitCode, 0) << args.front();
    EXPECT_NE(result.out.find("Usage:"), std::string::npos) << args.front();
  }
  // A command's help has to list its own options, not just the general usage.
  EXPECT_NE(Cli({"run", "--help"}).out.find("--counts"), std::string::npos);
}

TEST_F(CliTest, VersionNeedsNoCommandAndNamesTheProjectVersion) {
  const CliOutcome result = Cli({"--version"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, std::string("yarnloom-cli ") + yarnloom::kVersion + "\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(CliTest, BrokenScenarioExitsWithOneAndItsErrors) {
  const std::string file = Data("broken.scenario");
  // One pass reports all three errors in line order, each as file:line:column, so the compiler
  // must go on after the first. The same text is expected from run, check and graph.
  const std::string errors =
      file + ":2:6: error: link target 12 is not a scene (scenes are 1 to 2, 0 is none)\n" + file +
      ":3:6: error: bad escape \"\\q\" (only \\\\ and \\xHH are escapes)\n" + file +
      ":4:7: error: too few scenes: 2 (a scenario needs at least 7, numbered 1 to N)\n";
  const CliOutcome run = Cli({"run", "--scenario", file});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, errors);
  const CliOutcome check = Cli({"check", file});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_EQ(check.out, "");
  EXPECT_EQ(check.err, errors);
  const CliOutcome graph = Cli({"graph", file});
  EXPECT_EQ(graph.exitCode, 1);
  EXPECT_EQ(graph.err, errors);
  // A file that cannot be read has no position of its own and is reported at 1:1, in the same
  // format as errors in the text.
  const CliOutcome missing = Cli({"check", "missing.scenario"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "missing.scenario:1:1: error: cannot read the file: no such file\n");
}

TEST_F(CliTest, CheckPrintsTheFullScaleScenariosFigures) {
  const CliOutcome result = Cli({"check", YARNLOOM_FULL_SCENARIO});
  ASSERT_EQ(result.exitCode, 0) << result.out;
  std::map<std::string, std::string> figures;
  for (const std::string& line : Split(result.out, '\n')) {
    // The split is at the last ": ", so a label may itself contain a colon. Lines without one,
    // such as the empty part behind the final newline, are skipped.
    const size_t colon = line.rfind(": ");
    if (line.find(": warning: ") == std::string::npos && colon != std::string::npos) {
      figures[line.substr(0, colon)] = line.substr(colon + 2);
    }
  }
  // The figures hang together, which helps when the scenario changes: 291 header targets and 757
  // link records make 1048 links; 268, 23 and 2213 scenes make 2504; 3586 calls, 85 raises and 6
  // disables make 3677 directive lines.
  const std::map<std::string, std::string> expected = {
      {"scenes", "2504"},
      {"lines", "11528"},
      {"bytes of text", "741885"},
      {"most lines in one scene", "48"},
      {"scenes without lines", "287"},
      {"links", "1048"},
      {"header targets", "291"},
      {"link records", "757"},
      {"most link records after one header", "38"},
      {"scenes with link records", "268"},
      {"scenes with a header target only", "23"},
      {"scenes without links", "2213"},
      {"records with a condition", "0"},
      {"lowest link target", "7"},
      {"highest link target", "2500"},
      {"links to scene 7", "5"},
      {"longest line (bytes)", "458"},
      {"longest name (bytes)", "98"},
      {"empty names", "0"},
      {"repeated names", "1"},
      {"directive lines", "3677"},
      {"calls", "3586"},
      {"priority raises", "85"},
      {"disables", "6"},
      {"directives with conditions", "18"},
      {"directives naming no scene", "3"},
  };
  for (const auto& [label, value] : expected) {
    // A label the program did not print reads as an empty string and fails here. Figures printed
    // beyond the expected ones are not checked.
    EXPECT_EQ(figures[label], value) << label;
  }
  EXPECT_EQ(result.out.find(": warning: "), std::string::npos);
  // This warning matches the single repeated name among the figures, and without --strict it
  // leaves the exit code at 0.
  EXPECT_NE(result.err.find(": warning: scene 12 has the same name as scene 5"), std::string::npos);
}

TEST_F(CliTest, GraphPrintsTheScenesLinksAndCalls) {
  const CliOutcome result = Cli({"graph", Data("story.scenario")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out.rfind("digraph scenario {\n", 0), 0u);
  EXPECT_NE(result.out.find("s8 [label=\"8: 旅\"]"), std::string::npos);
  // A plain edge is a link and a dashed one a call. Scene 8 has both to scene 9, so they must
  // appear as two edges; the semicolon straight after the target keeps this check from matching
  // the dashed one.
  EXPECT_NE(result.out.find("s8 -> s9;"), std::string::npos);
  EXPECT_NE(result.out.find("s8 -> s9 [style=dashed];"), std::string::npos);
  EXPECT_NE(result.out.find("s6 -> s7;"), std::string::npos);
}

// The message without its file name, which each test puts in front because the path depends on the
// build.
constexpr char kLintWarning[] =
    ":5:8: warning: \"(\" is never closed: the group takes the rest of the line, and the text "
    "behind it is one of its options\n";

TEST_F(CliTest, StrictMakesWarningsFailTheCheck) {
  struct Case {
    std::string file;
    bool strict;
    int exitCode;
    std::string err;
  };
  const std::string lint = Data("lint.scenario");
  const std::vector<Case> cases = {
      {YARNLOOM_EXAMPLE_SCENARIO, false, 0, ""},
      {YARNLOOM_EXAMPLE_SCENARIO, true, 0, ""},
      {lint, false, 0, lint + kLintWarning},
      {lint, true, 1,
       lint + kLintWarning + "yarnloom-cli: 1 warning (--strict makes them fail the check)\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"check", c.file};
    if (c.strict) {
      // The option goes between the command and the file, at index 1.
      args.insert(args.begin() + 1, "--strict");
    }
    const CliOutcome result = Cli(args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.file << " strict " << c.strict;
    EXPECT_EQ(result.err, c.err) << c.file << " strict " << c.strict;
    // The figures come all the same, on standard output only.
    EXPECT_EQ(result.out.rfind("scenes: ", 0), 0u) << result.out;
  }
  // Real errors give no figures at all, unlike warnings that fail only through --strict.
  const CliOutcome broken = Cli({"check", "--strict", Data("broken.scenario")});
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_EQ(broken.out, "");
}

TEST_F(CliTest, RunPrintsTheCompilersWarningsOnStandardError) {
  const std::string lint = Data("lint.scenario");
  const CliOutcome result = Cli({"run", "--scenario", lint, "--seed", "1"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, lint + kLintWarning);
  EXPECT_FALSE(result.out.empty());
  // Standard output carries the story alone, so it can be piped on without diagnostics mixed in.
  EXPECT_EQ(result.out.find("warning"), std::string::npos);
}

TEST_F(CliTest, StartThatNamesNoSceneIsReportedAndStartsAtSceneOne) {
  const std::string file = Data("lint.scenario");
  const CliOutcome plain = Cli({"run", "--scenario", file, "--seed", "4"});
  const CliOutcome unknown = Cli({"run", "--scenario", file, "--seed", "4", "--start", "無い"});
  ASSERT_EQ(unknown.exitCode, 0) << unknown.err;
  // With the same seed, equal output shows that an unknown name changes nothing in the story, not
  // even its random choices.
  EXPECT_EQ(unknown.out, plain.out);
  EXPECT_EQ(unknown.err, plain.err +
                             "yarnloom-cli: --start: no scene is named \"無い\"; the stories "
                             "start at scene 1\n");
  // A name that exists says nothing more than the scenario's own warnings.
  EXPECT_EQ(Cli({"run", "--scenario", file, "--seed", "4", "--start", "道"}).err, plain.err);
}

TEST_F(CliTest, GraphWithCountsColoursScenesByTheirVisits) {
  const std::string file = Data("story.scenario");
  // Twenty runs each start at scene 1 once, which gives the 20 visits expected on its node below.
  ASSERT_EQ(
      Cli({"run", "--scenario", file, "--seed", "1", "--runs", "20", "--counts", "c.dat"}).exitCode,
      0);
  const CliOutcome result = Cli({"graph", "--counts", "c.dat", file});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The doubled backslash puts a literal \n into the graph text, where Graphviz reads it as a line
  // break in the label. Entries that end without a closing bracket match only the start of a
  // statement and leave its further attributes open.
  const std::vector<std::string> expected = {
      // Scene 1 starts every story: the most visited, in the darkest shade.
      "s1 [label=\"1: 始め\\n20 visits\", style=filled, colorscheme=oranges9, fillcolor=7];",
      // Nothing leads to scene 2: never visited, and it stands out.
      "s2 [label=\"2: 二\\n0 visits\", style=filled, fillcolor=red, fontcolor=white, "
      "penwidth=2];",
      // The stop scene's visits never count, and the last scene has no row in the counts file.
      "s7 [label=\"7: 終わり\\n0 visits\", style=\"filled,dashed\", fillcolor=gray90",
      "s10 [label=\"10: 峠\\n0 visits\", style=\"filled,dashed\", fillcolor=gray90",
      // A scene with no link falls through to the ending scene.
      "s9 -> s6 [color=gray60, arrowhead=empty",
      "s10 -> s6 [color=gray60, arrowhead=empty",
  };
  for (const std::string& line : expected) {
    // The two leading spaces are the indentation of a statement, so the text must match from the
    // statement's beginning.
    EXPECT_NE(result.out.find("  " + line), std::string::npos) << line << "\n" << result.out;
  }
  // Scene 6 links to the stop scene: no fall-through; nor from the stop scene itself.
  EXPECT_EQ(result.out.find("s6 -> s6"), std::string::npos);
  EXPECT_EQ(result.out.find("s7 -> s6"), std::string::npos);
  // Without counts, no colours.
  EXPECT_EQ(Cli({"graph", file}).out.find("fillcolor"), std::string::npos);
  // An unreadable counts file makes the command fail without printing a graph, even though the
  // scenario itself is good.
  const CliOutcome missing = Cli({"graph", "--counts", "none.dat", file});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("yarnloom-cli: cannot read the counts file none.dat: no such file\n"),
            std::string::npos);
}

}  // namespace
}  // namespace yarnloom::test
