// The build-time table generator: a scenario error stops it (and with it the build) and leaves no
// table source behind; a good scenario gives one.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode;
  std::string messages;
};

Outcome Generate(const fs::path& output, const std::string& source) {
  const fs::path messages = output.string() + ".messages";
  // The quotes keep a path with spaces as one shell argument, and the generator's error output
  // goes to the file that is read back below.
  const std::string command = std::string("'") + YARNLOOM_TABLEGEN + "' '" + output.string() +
                              "' '" + source + "' 2>'" + messages.string() + "'";
  const int status = std::system(command.c_str());
  std::ifstream in(messages);
  std::ostringstream text;
  text << in.rdbuf();
  // A generator that did not exit by itself, such as one ended by a signal, gives -1, which
  // matches neither expected code.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

TEST(TableGenerator, StopsOnAScenarioErrorAndWritesNothing) {
  const fs::path folder = fs::path(testing::TempDir()) / "yarnloom_tablegen";
  fs::create_directories(folder);
  const fs::path output = folder / "tables.cpp";
  // A table source left by an earlier run would make the check for no output fail.
  fs::remove(output);

  const fs::path broken = folder / "broken.scenario";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // generator reads it.
  std::ofstream(broken) << "scene 1 a\nline \\q\n";
  const Outcome failed = Generate(output, broken.string());
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_NE(failed.messages.find("broken.scenario:2:6: error: bad escape"), std::string::npos)
      << failed.messages;
  EXPECT_FALSE(fs::exists(output));

  const Outcome built =
      Generate(output, std::string(YARNLOOM_COMPILER_TEST_DATA) + "/round_trip.scenario");
  EXPECT_EQ(built.exitCode, 0) << built.messages;
  EXPECT_TRUE(fs::exists(output));
  fs::remove_all(folder);
}

}  // namespace
