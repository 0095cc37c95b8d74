// yarnloom-cli coverage: what a scenario never reaches, as text, JSON and HTML.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/cli/json_reader.h"

namespace yarnloom::test {
namespace {

class CoverageTest : public CliFolderTest {
 protected:
  // The fixture is copied into the working folder, so that the report names it briefly.
  void SetUp() override {
    CliFolderTest::SetUp();
    std::filesystem::copy_file(std::string(YARNLOOM_CLI_TEST_DATA) + "/coverage.scenario",
                               folder_ / "coverage.scenario");
  }
};

// Every line of the report on the fixture: the line whose condition never holds, the call to a
// scene that does not exist, the link that is never taken and its condition, the scenes nothing
// leads to (the reserved scenes 2 to 5 among them), and the figures.
TEST_F(CoverageTest, TextReportOnTheFixtureIsKnownLineByLine) {
  const CliOutcome outcome =
      Cli({"coverage", "--scenario", "coverage.scenario", "--runs", "50", "--seed", "1"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  // The compiler's warnings about the unreachable scenes come first; nothing else is said.
  EXPECT_EQ(outcome.err.find("error"), std::string::npos) << outcome.err;
  const std::string figures =
      "scenes never entered 6 of 10, text lines never printed 3 of 6, alternatives never chosen 0 "
      "of 0, group options never chosen 0 of 2, conditions never true 2 of 2, conditions never "
      "false 0 of 2, links never taken 1 of 3, names called but never found 1\n";
  EXPECT_EQ(outcome.out,
            "coverage.scenario:7: never printed: \"<x==2>見えない文。\"\n"
            "coverage.scenario:7: never true: <x==2> (false 50 times)\n"
            "coverage.scenario:8: never found: no scene is named \"どこにもない\" (looked for 50 "
            "times)\n"
            "coverage.scenario:10: never taken: link to scene 9\n"
            "coverage.scenario:10: never true: <x==2> of the link to scene 9 (false 50 times)\n"
            "coverage.scenario:12: never entered: scene 2 \"二\"\n"
            "coverage.scenario:13: never entered: scene 3 \"三\"\n"
            "coverage.scenario:14: never entered: scene 4 \"四\"\n"
            "coverage.scenario:15: never entered: scene 5 \"五\"\n"
            "coverage.scenario:26: never entered: scene 9 \"乙\"\n"
            "coverage.scenario:29: never entered: scene 10 \"離れ\"\n"
            "\n"
            "coverage of 50 stories, seed 1, 10 scenes\n"
            "coverage.scenario: " +
                figures + "total: " + figures +
                "stories until 90 % of scenes were entered: not within 50 stories\n");
}

// With one story the line "(朝|夜)に出た。" is taken once: one option is chosen, the other is
// reported, whichever the draw picked.
TEST_F(CoverageTest, AnOptionNeverChosenIsReportedWithItsGroup) {
  for (const char* seed : {"1", "2", "3"}) {
    const CliOutcome outcome =
        Cli({"coverage", "--scenario", "coverage.scenario", "--runs", "1", "--seed", seed});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    const bool morning = outcome.out.find(
                             "coverage.scenario:6: never chosen: option 1 of 2 \"朝\" in group "
                             "\"(朝|夜)\"\n") != std::string::npos;
    const bool night = outcome.out.find(
                           "coverage.scenario:6: never chosen: option 2 of 2 \"夜\" in group "
                           "\"(朝|夜)\"\n") != std::string::npos;
    EXPECT_NE(morning, night) << outcome.out;
    EXPECT_NE(outcome.out.find("group options never chosen 1 of 2"), std::string::npos);
  }
}

// The JSON report says what the text report says, and on the built-in scenario the files'
// figures add up to the total.
TEST_F(CoverageTest, JsonReportCarriesTheFiguresAndItems) {
  const CliOutcome fixture = Cli({"coverage", "--scenario", "coverage.scenario", "--runs", "50",
                                  "--seed", "1", "--format", "json"});
  ASSERT_EQ(fixture.exitCode, 0) << fixture.err;
  JsonValue report;
  ASSERT_TRUE(JsonReader(fixture.out).ReadDocument(report)) << fixture.out;
  EXPECT_EQ(report["runs"].number, 50);
  EXPECT_EQ(report["scenes"].number, 10);
  EXPECT_EQ(report["storiesTo90"].kind, JsonValue::Kind::kNull);
  EXPECT_EQ(report["total"]["scenesNeverEntered"].number, 6);
  EXPECT_EQ(report["total"]["textLinesNeverPrinted"].number, 3);
  EXPECT_EQ(report["total"]["conditionsNeverTrue"].number, 2);
  EXPECT_EQ(report["total"]["linksNeverTaken"].number, 1);
  ASSERT_EQ(report["items"].items.size(), 11u);
  EXPECT_EQ(report["items"].items[0]["line"].number, 7);
  EXPECT_EQ(report["items"].items[0]["kind"].text, "never printed");

  const CliOutcome builtIn = Cli({"coverage", "--runs", "100", "--seed", "1", "--format", "json"});
  ASSERT_EQ(builtIn.exitCode, 0) << builtIn.err;
  JsonValue whole;
  ASSERT_TRUE(JsonReader(builtIn.out).ReadDocument(whole));
  ASSERT_GT(whole["files"].items.size(), 1u);
  for (const std::string key : {"scenes", "scenesNeverEntered", "textLines", "groupOptions",
                                "conditions", "conditionsNeverTrue", "links"}) {
    int64_t sum = 0;
    for (const JsonValue& file : whole["files"].items) {
      EXPECT_EQ(file["file"].text.rfind("scenario/", 0), 0u);
      sum += file["counts"][key].number;
    }
    EXPECT_EQ(sum, whole["total"][key].number) << key;
  }
  EXPECT_GT(whole["total"]["scenes"].number, 100);
}

// One page with everything in it: the fixture's lines, coloured by what happened to them.
TEST_F(CoverageTest, HtmlReportIsOneSelfContainedPageOfTheSourceLines) {
  const CliOutcome outcome = Cli({"coverage", "--scenario", "coverage.scenario", "--runs", "50",
                                  "--seed", "1", "--format", "html", "--output", "report.html"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  const std::string page = ReadWhole(folder_ / "report.html");
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("</html>"), std::string::npos);
  for (const char* external : {"src=", "<link", "http:", "https:", "<script"}) {
    EXPECT_EQ(page.find(external), std::string::npos) << external;
  }
  // Line 7 never printed; line 6 printed in every story; scene 10 (line 29) was never entered,
  // and its line 30 is coloured as never printed without an item of its own.
  EXPECT_NE(page.find("<tr id=\"f0-7\" class=\"never flagged\"><td class=\"n\">7</td><td "
                      "class=\"c\">0</td><td class=\"t\">line &lt;x==2&gt;見えない文。</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr id=\"f0-6\" class=\"\"><td class=\"n\">6</td><td class=\"c\">50</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr id=\"f0-29\" class=\"never flagged\">"), std::string::npos);
  EXPECT_NE(page.find("<tr id=\"f0-30\" class=\"never\">"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"#f0-10\">coverage.scenario:10</a>: never taken"),
            std::string::npos);
}

// --counts starts the runs from the visits in the file and leaves the file as it was; --start
// starts every story elsewhere, so scene 1 is then never entered.
TEST_F(CoverageTest, CountsFileIsReadNeverWrittenAndStartMovesTheStories) {
  ASSERT_EQ(Cli({"run", "--scenario", "coverage.scenario", "--seed", "3", "--runs", "4", "--counts",
                 "counts.dat"})
                .exitCode,
            0);
  const std::string counts = ReadWhole(folder_ / "counts.dat");
  ASSERT_FALSE(counts.empty());
  const CliOutcome withCounts = Cli({"coverage", "--scenario", "coverage.scenario", "--runs", "5",
                                     "--seed", "1", "--counts", "counts.dat"});
  ASSERT_EQ(withCounts.exitCode, 0) << withCounts.err;
  EXPECT_EQ(ReadWhole(folder_ / "counts.dat"), counts);
  const CliOutcome noFile = Cli({"coverage", "--scenario", "coverage.scenario", "--runs", "5",
                                 "--seed", "1", "--counts", "none.dat"});
  ASSERT_EQ(noFile.exitCode, 0) << noFile.err;
  EXPECT_FALSE(std::filesystem::exists(folder_ / "none.dat"));

  const CliOutcome started = Cli({"coverage", "--scenario", "coverage.scenario", "--runs", "5",
                                  "--seed", "1", "--start", "甲"});
  ASSERT_EQ(started.exitCode, 0) << started.err;
  EXPECT_NE(started.out.find("coverage.scenario:4: never entered: scene 1 \"始め\"\n"),
            std::string::npos)
      << started.out;
}

TEST_F(CoverageTest, UsageAndOutputErrorsAreReported) {
  const CliOutcome badFormat = Cli({"coverage", "--format", "pdf"});
  EXPECT_EQ(badFormat.exitCode, 2);
  EXPECT_NE(badFormat.err.find("--format"), std::string::npos) << badFormat.err;

  const CliOutcome badOutput =
      Cli({"coverage", "--runs", "5", "--seed", "1", "--output", "no/such/folder/r.txt"});
  EXPECT_EQ(badOutput.exitCode, 1);
  EXPECT_NE(badOutput.err.find("cannot write the report file no/such/folder/r.txt"),
            std::string::npos)
      << badOutput.err;

  const CliOutcome broken =
      Cli({"coverage", "--scenario", std::string(YARNLOOM_CLI_TEST_DATA) + "/broken.scenario"});
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_NE(broken.err.find("error:"), std::string::npos);
  EXPECT_EQ(broken.out, "");
}

}  // namespace
}  // namespace yarnloom::test
