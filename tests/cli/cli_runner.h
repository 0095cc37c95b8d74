// Runs the built yarnloom-cli as a subprocess in a working folder and collects what it printed.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/whole_files.h"

extern char** environ;

namespace yarnloom::test {

struct CliOutcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs yarnloom-cli with args, its working folder being folder; standard output and error go to
// files in that folder.
inline CliOutcome RunCliIn(const std::filesystem::path& folder, std::vector<std::string> args) {
  const std::filesystem::path outFile = folder / "cli_stdout.txt";
  const std::filesystem::path errFile = folder / "cli_stderr.txt";
  args.insert(args.begin(), YARNLOOM_CLI);
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);  // the child starts in the working folder
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  std::filesystem::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  CliOutcome outcome;
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << YARNLOOM_CLI;
    return outcome;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.out = ReadWhole(outFile);
  outcome.err = ReadWhole(errFile);
  return outcome;
}

// A fresh working folder per test, removed afterwards.
class CliFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::path(testing::TempDir()) /
              (std::string("yarnloom_") + info->test_suite_name() + "_" + info->name() + "_" +
               std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  CliOutcome Cli(const std::vector<std::string>& args) const { return RunCliIn(folder_, args); }

  std::filesystem::path folder_;
};

}  // namespace yarnloom::test
