// yarnloom-cli on inputs that never end, block or are too large: each is refused at once, with a
// message naming the file and the reason, and a counts file it could not read is left alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/cli/running_cli.h"

namespace {

namespace fs = std::filesystem;
using yarnloom::test::ReadWhole;
using yarnloom::test::RunningCli;

class CliInputs : public yarnloom::test::CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    EXPECT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);  // nobody ever writes to it
  }

  struct Ended {
    int status;
    std::string out;
    std::string err;
  };
  Ended Run(const std::vector<std::string>& args) const {
    RunningCli cli(folder_, args);
    cli.ReadToEnd();
    const int status = cli.Wait();  // a minute at most: past that it is reported as a hang
    return {status, cli.output, ReadWhole(folder_ / "stderr.txt")};
  }
};

TEST_F(CliInputs, ScenarioSourcesThatNeverEndOrBlockAreRefusedByWhatTheyAre) {
  const std::string fifo = (folder_ / "fifo").string();
  struct Case {
    std::vector<std::string> args;
    std::string messages;  // on the standard error, as every command's messages
  };
  const std::vector<Case> cases = {
      {{"check", "/dev/zero"},
       "/dev/zero:1:1: error: cannot read the file: it is a character device, not a regular "
       "file\n"},
      {{"check", fifo},
       fifo + ":1:1: error: cannot read the file: it is a FIFO, not a regular file\n"},
      {{"graph", "/dev/urandom"},
       "/dev/urandom:1:1: error: cannot read the file: it is a character device, not a regular "
       "file\n"},
      {{"run", "--scenario", fifo},
       fifo + ":1:1: error: cannot read the file: it is a FIFO, not a regular file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Ended ended = Run(c.args);
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.err, c.messages);
  }
}

TEST_F(CliInputs, ACountsFileThatCannotBeReadIsNeitherWaitedForNorReplaced) {
  const fs::path huge = folder_ / "huge.dat";
  { std::ofstream(huge) << "1 1\n"; }
  fs::resize_file(huge, 2u << 20);  // over the bound for counts files
  for (const fs::path& counts : {folder_ / "fifo", fs::path("/dev/zero"), huge}) {
    SCOPED_TRACE(counts.string());
    const Ended ended = Run({"run", "--seed", "3", "--counts", counts.string()});
    EXPECT_EQ(ended.status, 1);
    EXPECT_FALSE(ended.out.empty());  // the story is still told
    EXPECT_NE(ended.err.find("yarnloom-cli: warning: the counts file " + counts.string()),
              std::string::npos)
        << ended.err;
    EXPECT_NE(ended.err.find("; it was left as it is\n"), std::string::npos) << ended.err;
  }
  EXPECT_TRUE(fs::is_fifo(folder_ / "fifo"));
  EXPECT_EQ(fs::file_size(huge), 2u << 20);
}

// A counts file that holds no valid counts starts the counts at zero with a warning on every
// command that reads one; a save that fails names the file and the system's reason, and the run
// fails.
TEST_F(CliInputs, CountsThatCannotBeUsedAreReportedWithTheirReason) {
  const std::string graphSource = std::string(YARNLOOM_CLI_TEST_DATA) + "/story.scenario";
  const std::string invalid = "yarnloom-cli: warning: the counts file bad.dat does not hold the ";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;  // a line standard error holds
  };
  const std::vector<Case> cases = {
      {{"run", "--seed", "3", "--counts", "bad.dat"}, 0, invalid},
      {{"coverage", "--seed", "3", "--runs", "2", "--counts", "bad.dat"}, 0, invalid},
      {{"graph", "--counts", "bad.dat", graphSource}, 0, invalid},
      {{"run", "--seed", "3", "--counts", "missing/tally.dat"},
       1,
       "yarnloom-cli: the counts were not saved: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    { std::ofstream(folder_ / "bad.dat") << "not counts\n"; }
    const Ended ended = Run(c.args);
    EXPECT_EQ(ended.status, c.status) << ended.err;
    // One line of the program's own, after the compiler's messages about the scenario (graph).
    const size_t own = ended.err.find("yarnloom-cli: ");
    ASSERT_NE(own, std::string::npos) << ended.err;
    EXPECT_EQ(ended.err.find(c.message), own) << ended.err;
    EXPECT_EQ(
        std::count(ended.err.begin() + static_cast<std::ptrdiff_t>(own), ended.err.end(), '\n'), 1)
        << ended.err;
    if (c.status == 0) {
      EXPECT_NE(ended.err.find("; counts start at zero\n"), std::string::npos) << ended.err;
    } else {
      EXPECT_NE(ended.err.find("missing/tally.dat"), std::string::npos) << ended.err;
      EXPECT_NE(ended.err.find(std::strerror(ENOENT)), std::string::npos) << ended.err;
    }
  }
}

}  // namespace
