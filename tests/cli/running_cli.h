// yarnloom-cli started as a subprocess in a folder of its own, its standard output a pipe the test
// reads: for tests that signal it, close its output or watch it end.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/whole_files.h"

extern char** environ;

namespace yarnloom::test {

namespace fs = std::filesystem;

// yarnloom-cli started in a folder of its own, its standard output a pipe the test reads.
class RunningCli {
 public:
  RunningCli(const fs::path& folder, std::vector<std::string> args) {
    int pipeEnds[2];
    EXPECT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    args.insert(args.begin(), YARNLOOM_CLI);
    std::vector<char*> argv;
    for (std::string& arg : args) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    const fs::path errFile = folder / "stderr.txt";
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The test's own handlers must not carry over: the child starts with every signal default.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ), 0);
    fs::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipeEnds[1]);
    out_ = pipeEnds[0];
  }
  ~RunningCli() {
    CloseOutput();
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Reads until the output holds at least count form feeds (or ends).
  void ReadUntilFormFeeds(size_t count) {
    while (std::count(output.begin(), output.end(), '\f') < static_cast<long>(count) &&
           ReadSome()) {
    }
  }
  void ReadToEnd() {
    while (ReadSome()) {
    }
  }
  void CloseOutput() {
    if (out_ >= 0) {
      ::close(out_);
      out_ = -1;
    }
  }
  void Signal(int signal) const { ::kill(pid_, signal); }

  // The exit status (128 + signal when a signal ended it). A run that does not end within a
  // minute is a hang: it is killed and reported.
  int Wait() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "yarnloom-cli did not end";
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      ::usleep(10000);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string output;

 private:
  bool ReadSome() {
    char chunk[65536];
    const ssize_t got = ::read(out_, chunk, sizeof chunk);
    if (got <= 0) {
      return false;
    }
    output.append(chunk, static_cast<size_t>(got));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
};

}  // namespace yarnloom::test
