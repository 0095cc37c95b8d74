// The compiler's errors and warnings: exact message and position for each broken source.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/limits.h"
#include "fileio/system.h"
#include "tests/compiler/compile_helpers.h"

namespace yarnloom::test {
namespace {

// Compiles small scenarios and compares the messages as exact strings, so a changed word or column
// fails a test. The two parameterized suites share this row type: each adds kTailScenes to a row's
// source, compiles it in memory, and compares either the errors or the warnings. Sources that the
// tail would spoil, such as gaps in the numbering or split scenarios, have tests of their own. The
// tests of unreadable files go through real paths and, for a read that fails part way, through a
// fault set in the fileio layer.
struct MessageCase {
  // Also becomes the test's name through CaseName, so two rows of one suite must still differ once
  // punctuation is dropped.
  const char* what;
  std::string source;  // kTailScenes is appended
  // In the form Messages() builds, in the order reported; empty when the source must give no
  // message of the kind tested.
  std::vector<std::string> expected;
};

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    out += piece;
  }
  return out;
}

// Scene 2 comes with the tail, so these links have a valid target and only their number can be
// wrong.
std::string Links(int count) {
  return Repeat("link 2\n", count);
}

std::vector<MessageCase> ErrorCases() {
  return {
      {"statement before the first scene",
       "line x\nscene 1 a\nlink 2\n",
       {"1:1: \"line\" before the first scene statement"}},
      {"unknown keyword",
       "scene 1 a\nlink 2\nfoo bar\n",
       {"3:1: unknown statement \"foo\" (statements are scene, mark, line and link)"}},
      {"keywords are case-sensitive",
       "scene 1 a\nlink 2\nLine x\n",
       {"3:1: unknown statement \"Line\" (statements are scene, mark, line and link)"}},
      {"a tab does not separate a keyword",
       "scene 1 a\nlink 2\nline\tx\n",
       {"3:1: unknown statement \"line\xEF\xBF\xBDx\" (statements are scene, mark, line and "
        "link)"}},
      {"repeated scene number",
       "scene 1 a\nlink 2\nscene 1 z\n",
       {"3:7: scene 1 is numbered twice (first at t.scenario:1)"}},
      {"scene 0", "scene 0 z\nscene 1 a\nlink 2\n", {"1:7: scene numbers start at 1"}},
      {"scene number past the limit",
       "scene 1 a\nlink 2\nscene 10001 z\n",
       {"3:7: too many scenes (limit is 10000)"}},
      {"scene number that is no number",
       "scene 1 a\nlink 2\nscene x\n",
       {"3:7: a scene statement needs a decimal scene number: scene N NAME"}},
      {"scene without a number",
       "scene 1 a\nlink 2\nscene\n",
       {"3:7: a scene statement needs a decimal scene number: scene N NAME"}},
      {"link target past the last scene",
       "scene 1 a\nlink 2\nlink 8\n",
       {"3:6: link target 8 is not a scene (scenes are 1 to 7, 0 is none)"}},
      {"link without a target",
       "scene 1 a\nlink 2\nlink\n",
       {"3:6: a link statement needs a decimal scene number: link N or link N CONDITION"}},
      {"negative link target",
       "scene 1 a\nlink -1\n",
       {"2:6: a link statement needs a decimal scene number: link N or link N CONDITION"}},
      {"link target with letters",
       "scene 1 a\nlink 2x\n",
       {"2:6: a link statement needs a decimal scene number: link N or link N CONDITION"}},
      {"empty condition",
       "scene 1 a\nlink 2 \n",
       {"2:8: empty condition after the link target (it would never hold)"}},
      {"unknown escape",
       "scene 1 a\nlink 2\nline a\\qb\n",
       {"3:7: bad escape \"\\q\" (only \\\\ and \\xHH are escapes)"}},
      {"short hex escape",
       "scene 1 a\nlink 2\nline \\x4g\n",
       {"3:6: bad escape: \\x needs two hex digits"}},
      {"NUL escape",
       "scene 1 a\nlink 2\nline \\x00\n",
       {"3:6: bad escape: \\x00 is not allowed (a NUL byte would end the text)"}},
      {"backslash at the end",
       "scene 1 a\nlink 2\nline ab\\\n",
       {"3:8: bad escape \"\\\" at the end of the text (write \\\\ for a backslash)"}},
      {"bad escape in a condition",
       "scene 1 a\nlink 2 %x==\\q\n",
       {"2:12: bad escape \"\\q\" (only \\\\ and \\xHH are escapes)"}},
      {"character with no code page 932 form",
       "scene 1 a\nlink 2\nline あ😀\n",
       {"3:7: character \"😀\" (U+1F600) has no code page 932 form"}},
      {"unmappable character in a name",
       "scene 1 😀\nlink 2\n",
       {"1:9: character \"😀\" (U+1F600) has no code page 932 form"}},
      {"malformed UTF-8",
       "scene 1 a\nlink 2\nline a\xFF"
       "b\n",
       {"3:7: invalid UTF-8 byte 0xFF"}},
      {"every bad character of a line",
       "scene 1 a\nlink 2\nmark \\q😀\\x\n",
       {"3:6: bad escape \"\\q\" (only \\\\ and \\xHH are escapes)",
        "3:8: character \"😀\" (U+1F600) has no code page 932 form",
        "3:9: bad escape: \\x needs two hex digits"}},
      // Limits, each at N and N+1. Columns count characters, and an escape is one byte.
      {"line of 2,047 bytes", "scene 1 a\nlink 2\nline " + std::string(2047, 'a') + "\n", {}},
      {"line of 2,048 bytes",
       "scene 1 a\nlink 2\nline " + std::string(2048, 'a') + "\n",
       {"3:2053: too many bytes in a line (limit is 2047)"}},
      {"two-byte characters up to 2,047 bytes",
       "scene 1 a\nlink 2\nline " + Repeat("あ", 1023) + "a\n",
       {}},
      {"two-byte characters past 2,047 bytes",
       "scene 1 a\nlink 2\nline " + Repeat("あ", 1024) + "\n",
       {"3:1029: too many bytes in a line (limit is 2047)"}},
      {"escaped bytes past 2,047 bytes",
       "scene 1 a\nlink 2\nline " + Repeat("\\x41", 2048) + "\n",
       {"3:8194: too many bytes in a line (limit is 2047)"}},
      {"name of 2,047 bytes", "scene 1 " + std::string(2047, 'n') + "\nlink 2\n", {}},
      {"name of 2,048 bytes",
       "scene 1 " + std::string(2048, 'n') + "\nlink 2\n",
       {"1:2056: too many bytes in a scene name (limit is 2047)"}},
      {"condition of 2,048 bytes",
       "scene 1 a\nlink 2 " + std::string(2048, 'c') + "\n",
       {"2:2055: too many bytes in a condition (limit is 2047)"}},
      {"mark of 2,048 bytes",
       "scene 1 a\nlink 2\nmark " + std::string(2048, 'm') + "\n",
       {"3:2053: too many bytes in a mark (limit is 2047)"}},
      {"99 links after the header", "scene 1 a\n" + Links(100), {}},
      {"100 links after the header",
       "scene 1 a\n" + Links(101),
       {"102:1: too many links after the first (limit is 99)"}},
  };
}

// Test names from the cases' descriptions: "line of 2,048 bytes" -> "line_of_2048_bytes".
std::string CaseName(const testing::TestParamInfo<MessageCase>& info) {
  // Test names may hold only letters, digits and underscores. Other punctuation vanishes, a run of
  // spaces gives one underscore, and none is put at the start.
  std::string name;
  for (const char* c = info.param.what; *c != '\0'; ++c) {
    // The cast matters because isalnum is undefined for a negative char, which a byte above 0x7F
    // can be.
    if (std::isalnum(static_cast<unsigned char>(*c))) {
      name += *c;
    } else if (*c == ' ' && !name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  return name;
}

// Holds no state; it only ties the row type to the suite, so the rows do not depend on one
// another.
class ErrorTest : public testing::TestWithParam<MessageCase> {};

TEST_P(ErrorTest, ReportsExactMessageAndPosition) {
  const MessageCase& c = GetParam();
  // The tail goes last so that the row's own lines keep the numbers its messages name.
  const compiler::CompileResult result = CompileText(c.source + kTailScenes);
  // Only errors are compared; a row may draw warnings without failing.
  EXPECT_EQ(Errors(result), c.expected) << c.what;
  // A single error is enough to make the result not ok, and warnings do not count.
  EXPECT_EQ(result.ok(), c.expected.empty()) << c.what;
  // One error withholds all scenes, even the ones that were well formed, so a caller cannot run
  // half a scenario.
  EXPECT_EQ(result.scenes.empty(), !c.expected.empty()) << c.what;
}

// CaseName gives each row a readable name that a test filter can select, in place of its index.
INSTANTIATE_TEST_SUITE_P(BrokenSources, ErrorTest, testing::ValuesIn(ErrorCases()), CaseName);

// Numbering errors need sources without the usual tail.
TEST(ScenarioNumbering, ReportsGapsTooFewScenesAndEmptyInput) {
  const struct {
    std::string source;
    std::vector<std::string> expected;
  } cases[] = {
      {"scene 1 a\nscene 2 b\nscene 4 d\nscene 5 e\nscene 6 f\nscene 7 g\nscene 8 h\n",
       {"3:7: scene 3 is missing"}},
      {"scene 1 a\nscene 2 b\nscene 6 f\nscene 7 g\n", {"3:7: scenes 3 to 5 are missing"}},
      {"scene 1 a\nscene 2 b\nscene 3 c\nscene 4 d\nscene 5 e\nscene 6 f\n",
       {"6:7: too few scenes: 6 (a scenario needs at least 7, numbered 1 to N)"}},
      {"", {"1:1: no scenes: a scenario needs scenes 1 to N, N at least 7"}},
      {"# only a comment\n\n", {"1:1: no scenes: a scenario needs scenes 1 to N, N at least 7"}},
  };
  for (const auto& c : cases) {
    // The source is printed on failure, as these rows have no description.
    EXPECT_EQ(Errors(CompileText(c.source)), c.expected) << c.source;
  }
}

TEST(ScenarioNumbering, AcceptsTheMostScenesAndNoMore) {
  std::string source;
  for (int n = 1; n <= kMaxScenes; ++n) {
    source += "scene " + std::to_string(n) + "\n";
  }
  const compiler::CompileResult most = CompileText(source);
  EXPECT_TRUE(most.ok());
  // The cast avoids comparing a signed limit with an unsigned size.
  EXPECT_EQ(most.scenes.size(), static_cast<size_t>(kMaxScenes));
  // The numbers are written out here, so this check has to change along with kMaxScenes.
  EXPECT_EQ(Errors(CompileText(source + "scene 10001\n")),
            std::vector<std::string>{"10001:7: too many scenes (limit is 10000)"});
}

TEST(ScenarioErrors, ReportsEveryErrorInPositionOrder) {
  // Link 9 can only be judged once the last scene number is known, and that stands in the tail.
  // Its message still comes first, so the order is that of the source and not that in which errors
  // can be found.
  const compiler::CompileResult result = CompileText(
      "scene 1 a\nlink 9\nline \\q\nbogus\nscene 1 again\nlink 2 \n" + std::string(kTailScenes));
  EXPECT_EQ(Errors(result),
            (std::vector<std::string>{
                "2:6: link target 9 is not a scene (scenes are 1 to 7, 0 is none)",
                "3:6: bad escape \"\\q\" (only \\\\ and \\xHH are escapes)",
                "4:1: unknown statement \"bogus\" (statements are scene, mark, line and link)",
                "5:7: scene 1 is numbered twice (first at t.scenario:1)",
                "6:8: empty condition after the link target (it would never hold)",
            }));
  EXPECT_TRUE(result.scenes.empty());
}

TEST(ScenarioErrors, NamesEachFileOfASplitScenario) {
  const compiler::CompileResult result = compiler::CompileSources({
      {"one.scenario", "scene 1 a\nlink 2\nline \\q\nscene 2 b\n"},
      {"two.scenario", "scene 3 c\nscene 4 d\nscene 2 again\nscene 5 e\nscene 6 f\nscene 7 g\n"},
  });
  // The whole text is compared, so an additional message would fail the test as well.
  EXPECT_EQ(result.FormatMessages(),
            "one.scenario:3:6: error: bad escape \"\\q\" (only \\\\ and \\xHH are escapes)\n"
            "two.scenario:3:7: error: scene 2 is numbered twice (first at one.scenario:4)\n");
}

TEST(ScenarioErrors, ReportsAFileThatCannotBeRead) {
  const compiler::CompileResult result =
      compiler::CompileFiles({std::filesystem::path("no/such/file.scenario")});
  // ASSERT, because front() on an empty list of diagnostics is undefined.
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(compiler::FormatDiagnostic(result.diagnostics.front(), result.fileNames),
            "no/such/file.scenario:1:1: error: cannot read the file: no such file");
}

// Sources that never end, block or are too large are refused at once, by what they are or by
// their size, naming the file and the bound.
TEST(ScenarioErrors, RefusesSourcesThatAreNoRegularFileOrTooLarge) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that share the temporary folder apart.
  const fs::path folder =
      fs::temp_directory_path() / ("yarnloom-sources-" + std::to_string(getpid()));
  // Clears what an earlier process with the same id may have left; mkfifo fails when its path
  // already exists.
  fs::remove_all(folder);
  fs::create_directories(folder / "a folder");
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test. It
  // passes only if the kind of file is found out without waiting.
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  // Writes one byte and then extends the file, so its size is huge without that much data being
  // written. The unnamed stream closes at the end of its statement, before the resize.
  const auto sparse = [&](const char* name, int64_t size) {
    const fs::path path = folder / name;
    std::ofstream(path).put('s');
    fs::resize_file(path, static_cast<uintmax_t>(size));
    return path;
  };
  const fs::path small = folder / "small.scenario";
  // These 10 bytes count against the shared limit. The file beside it in the last row is 5 bytes
  // under the limit and would fit alone, but only the limit less 10 is left.
  std::ofstream(small) << "scene 1 a\n";
  const std::string limit = std::to_string(compiler::kMaxScenarioBytes);
  struct Case {
    // The last file is the one refused; the loop below builds the expected message from its path.
    std::vector<fs::path> files;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{folder / "a folder"}, "it is a folder, not a regular file"},
      {{folder / "fifo"}, "it is a FIFO, not a regular file"},
      {{"/dev/zero"}, "it is a character device, not a regular file"},
      {{sparse("huge.scenario", compiler::kMaxScenarioBytes + 1)},
       "a scenario's files may hold " + limit + " bytes in all, and this one is over what is " +
           "left of that (" + limit + " bytes)"},
      {{small, sparse("rest.scenario", compiler::kMaxScenarioBytes - 5)},
       "a scenario's files may hold " + limit + " bytes in all, and this one is over what is " +
           "left of that (" + std::to_string(compiler::kMaxScenarioBytes - 10) + " bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.back().string());
    const compiler::CompileResult result = compiler::CompileFiles(c.files);
    // Exactly one message: the refused file must not also bring errors such as missing scenes.
    ASSERT_EQ(result.diagnostics.size(), 1u);
    EXPECT_EQ(compiler::FormatDiagnostic(result.diagnostics.front(), result.fileNames),
              c.files.back().string() + ":1:1: error: cannot read the file: " + c.message);
  }
  fs::remove_all(folder);
}

TEST(ScenarioErrors, ASourceWhoseReadFailsPartWayIsReportedNotCompiledInPart) {
  namespace fs = std::filesystem;
  const fs::path source =
      fs::temp_directory_path() / ("yarnloom-source-" + std::to_string(getpid()) + ".scenario");
  // The first two lines are 19 bytes and the long comment brings the file to 100,020, so the
  // largest offset below still falls inside it.
  std::ofstream(source) << "scene 1 a\nline one\n" << std::string(100000, '#') << "\n";
  // The failure comes before any byte, within "line one" (bytes 10 to 18), and within the comment.
  // In the last case two complete statements have been read and still must not be compiled.
  for (const int64_t bytesFirst : {int64_t{0}, int64_t{12}, int64_t{65536}}) {
    SCOPED_TRACE(bytesFirst);
    fileio::InjectFault(fileio::Fault{fileio::Step::kRead, EIO, bytesFirst});
    const compiler::CompileResult result = compiler::CompileFiles({source});
    // The fault outlives the call that sets it, so it is cleared before the checks and before
    // other tests read files.
    fileio::InjectFault(std::nullopt);
    EXPECT_TRUE(result.scenes.empty());
    // The path appears twice, once as the message's file and once in the text of the read error.
    // strerror supplies the platform's own wording for EIO.
    EXPECT_EQ(result.FormatMessages(), source.string() +
                                           ":1:1: error: cannot read the file: " + "cannot read " +
                                           source.string() + ": " + std::strerror(EIO) + "\n");
  }
  fs::remove(source);
}

// A directive's message points behind the brace and any condition, but before prefixes:
// "{&+nowhere}" gives column 7, where "&" stands, while in "{<%x==1>nowhere;gone}" the two names
// are found at 14 and 22. Lines such as "[%x=1]" are there to assign the variable a condition
// reads, which would otherwise draw a warning of its own.
std::vector<MessageCase> WarningCases() {
  return {
      {"a clean scenario", "scene 1 a\nlink 2\nline {b}\n", {}},
      {"call naming no scene",
       "scene 1 a\nlink 2\nline {nowhere}\n",
       {"3:7: directive names no scene: \"nowhere\""}},
      {"prefixed directive naming no scene",
       "scene 1 a\nlink 2\nline {&+nowhere}\n",
       {"3:7: directive names no scene: \"nowhere\""}},
      {"empty directive", "scene 1 a\nlink 2\nline {}\n", {"3:7: directive names no scene: \"\""}},
      {"alternative after an unconditional one is never read",
       "scene 1 a\nlink 2\nline {b;nowhere}\n",
       {}},
      {"alternatives behind conditions are all read",
       "scene 1 a\nlink 2\nline {<%x==1>nowhere;gone}\nline [%x=1]\n",
       {"3:14: directive names no scene: \"nowhere\"", "3:22: directive names no scene: \"gone\""}},
      {"columns count characters",
       "scene 1 a\nlink 2\nline {<あ==い>どこにも}\nline [あ=い]\n",
       {"3:13: directive names no scene: \"どこにも\""}},
      {"only a leading brace makes a directive", "scene 1 a\nlink 2\nline x{nowhere}\n", {}},
      {"repeated name",
       "scene 1 b\nlink 2\n",
       {"3:7: scene 2 has the same name as scene 1 (\"b\"); a lookup by name finds scene 1"}},
      {"unreachable scenes",
       "scene 1 a\n",
       {"2:7: scene 2 cannot be reached: no link or call from scene 1 onwards leads to it",
        "4:7: scene 3 cannot be reached: no link or call from scene 1 onwards leads to it",
        "6:7: scene 4 cannot be reached: no link or call from scene 1 onwards leads to it",
        "8:7: scene 5 cannot be reached: no link or call from scene 1 onwards leads to it"}},
      {"a call is a path", "scene 1 a\nline {b}\n", {}},
      {"disabling a scene is no path",
       "scene 1 a\nlink 3\nline {!b}\n",
       {"4:7: scene 2 cannot be reached: no link or call from scene 1 onwards leads to it"}},
      {"link after an all-zero record",
       "scene 1 a\nlink 2\nlink 0\nlink 3\nlink 4 %x==1\n",
       {"4:6: link can never take part: the link 0 at t.scenario:3 ends the scene's links",
        "5:6: link can never take part: the link 0 at t.scenario:3 ends the scene's links"}},
      {"a first link to 0 is the header's", "scene 1 a\nlink 0\nlink 2\n", {}},
      {"a link to 0 with a condition takes part",
       "scene 1 a\nlink 2\nlink 0 %x==1\nlink 3\nline [%x=1]\n",
       {}},
  };
}

class WarningTest : public testing::TestWithParam<MessageCase> {};

// Unlike ErrorTest, this one expects a usable result next to the messages.
TEST_P(WarningTest, ReportsExactMessageAndPositionAndStillCompiles) {
  const MessageCase& c = GetParam();
  const compiler::CompileResult result = CompileText(c.source + kTailScenes);
  EXPECT_EQ(Errors(result), std::vector<std::string>{}) << c.what;
  EXPECT_EQ(Warnings(result), c.expected) << c.what;
  // Scene 1 from the row and scenes 2 to 7 from the tail.
  EXPECT_EQ(result.scenes.size(), 7u) << c.what;
}

// CaseName serves both suites; the suite's name keeps equal row names apart.
INSTANTIATE_TEST_SUITE_P(QuestionableSources, WarningTest, testing::ValuesIn(WarningCases()),
                         CaseName);

}  // namespace
}  // namespace yarnloom::test
