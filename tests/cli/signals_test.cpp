// yarnloom-cli ended early: Ctrl+C and kill finish the story being written and save the counts,
// and a reader that closes the pipe ends the run quietly with the counts saved.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/cli/running_cli.h"

namespace {

namespace fs = std::filesystem;
using yarnloom::test::ReadWhole;
using yarnloom::test::RunningCli;

class CliSignals : public yarnloom::test::CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    fs::create_directories(folder_ / "reference");
  }

  static std::vector<std::string> Args(const std::string& runs) {
    return {"run", "--seed", "7", "--runs", runs, "--counts", "tally.dat", "--encoding", "cp932"};
  }

  // The stories and counts file of an uninterrupted run of `runs` stories.
  std::pair<std::string, std::string> Reference(size_t runs) const {
    fs::remove(folder_ / "reference" / "tally.dat");
    RunningCli cli(folder_ / "reference", Args(std::to_string(runs)));
    cli.ReadToEnd();
    EXPECT_EQ(cli.Wait(), 0);
    return {cli.output, ReadWhole(folder_ / "reference" / "tally.dat")};
  }
};

TEST_F(CliSignals, InterruptAndTerminateFinishTheStoryAndSaveItsVisits) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    fs::remove(folder_ / "tally.dat");
    RunningCli cli(folder_, Args("1000000"));
    cli.ReadUntilFormFeeds(3);
    cli.Signal(signal);
    cli.ReadToEnd();
    EXPECT_EQ(cli.Wait(), 128 + signal);
    EXPECT_EQ(ReadWhole(folder_ / "stderr.txt"), "");
    // Exactly the stories and counts of an uninterrupted run of as many stories: the last story
    // is whole and every visit it made is counted.
    const size_t stories =
        static_cast<size_t>(std::count(cli.output.begin(), cli.output.end(), '\f')) + 1;
    ASSERT_GE(stories, 4u);
    const auto [output, counts] = Reference(stories);
    EXPECT_TRUE(cli.output == output) << "the interrupted run printed other stories";
    EXPECT_EQ(ReadWhole(folder_ / "tally.dat"), counts);
  }
}

TEST_F(CliSignals, AClosedPipeEndsTheRunQuietlyWithTheCountsSaved) {
  RunningCli cli(folder_, Args("1000000"));
  cli.ReadUntilFormFeeds(1);
  cli.CloseOutput();
  EXPECT_EQ(cli.Wait(), 128 + SIGPIPE);
  EXPECT_EQ(ReadWhole(folder_ / "stderr.txt"), "");
  // The counts are those of some whole number of stories: the ones generated before the write
  // that met the closed pipe, that one included.
  const std::string counts = ReadWhole(folder_ / "tally.dat");
  ASSERT_FALSE(counts.empty());
  bool matched = false;
  for (size_t stories = 1; stories <= 64 && !matched; ++stories) {
    matched = Reference(stories).second == counts;
  }
  EXPECT_TRUE(matched) << counts;
}

}  // namespace
