// The counts file: reading, validity, writing, crash safety; and the seeding of the random source.
#include "session/visit_counts.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/random.h"
#include "engine/scenario.h"
#include "fileio/system.h"
#include "tests/support/test_support.h"
#include "tests/support/whole_files.h"

namespace yarnloom {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kScenes = 5;  // so the file holds 4 rows
constexpr int32_t kRows = kScenes - 1;

std::vector<SceneSource> FiveScenes() {
  std::vector<SceneSource> scenes;
  for (int32_t i = 1; i <= kScenes; ++i) {
    SceneSource scene;
    scene.name = "場面" + std::to_string(i);
    scene.lines = {"行"};
    scenes.push_back(scene);
  }
  return scenes;
}

std::string Row(long visits, long saves) {
  char row[64];
  std::snprintf(row, sizeof row, "%12ld%12ld\r\n", visits, saves);
  return row;
}

using test::ReadWhole;
using test::WriteWhole;

class CountsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("yarnloom-counts-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    ResetVisitCounts();
  }
  void TearDown() override {
    ResetVisitCounts();
    fs::remove_all(folder_);
  }

  fs::path File() const { return folder_ / "yarntally.dat"; }

  // Starts a "process": fresh engine and counts state, then the start-up load.
  void StartProcess(int64_t clock = 0) {
    test::ResetAll();
    ResetVisitCounts();
    ConfigureVisitCounts({.file = File(), .clock = clock, .useFile = true});
    LoadVisitCounts();
  }

  std::vector<int32_t> Visits() const {
    return {SceneState.visits + 1, SceneState.visits + 1 + kScenes};
  }
  std::vector<int32_t> Saves() const {
    return {SceneState.saves + 1, SceneState.saves + 1 + kScenes};
  }

  test::Fixture fixture_{FiveScenes()};
  fs::path folder_;
};

TEST_F(CountsFile, SeedingDiscardsDrawsByTheClocksLowBits) {
  struct Case {
    int64_t clock;
    uint32_t seed;
    uint64_t discarded;
  };
  for (const Case& c : {Case{1000000123, 19067, 133}, Case{0x12300, 0x2300, 10},
                        Case{0x123FF, 0x23FF, 265}, Case{0x7FFF, 0x7FFF, 265}}) {
    SCOPED_TRACE(c.clock);
    StartProcess(c.clock);
    EXPECT_EQ(RandomDrawCount(), c.discarded);
    const int32_t next = DrawRandom();
    SeedRandom(c.seed);
    for (uint64_t i = 0; i < c.discarded; ++i) {
      DrawRandom();
    }
    EXPECT_EQ(DrawRandom(), next);
  }
}

TEST_F(CountsFile, LoadClearsEveryPerSceneArrayFirst) {
  for (int32_t s = 1; s <= kScenes; ++s) {
    SceneState.visits[s] = 9;
    SceneState.saves[s] = 9;
    SceneState.disabled[s] = 1;
    SceneState.priority[s] = 4;
  }
  ResetVisitCounts();
  ConfigureVisitCounts({.file = File(), .clock = 0, .useFile = true});
  LoadVisitCounts();  // no file
  for (int32_t s = 1; s <= kScenes; ++s) {
    EXPECT_EQ(SceneState.visits[s] + SceneState.saves[s] + SceneState.disabled[s] +
                  SceneState.priority[s],
              0)
        << "scene " << s;
  }
  EXPECT_EQ(StoredSceneCount, kRows);
}

TEST_F(CountsFile, ReadsValidFilesAndRejectsInvalidOnesWhole) {
  const std::string fourRows = Row(3, 12) + Row(0, 1) + Row(7, 2) + Row(1, 1);
  const std::vector<int32_t> fourVisits = {3, 0, 7, 1, 0};
  const std::vector<int32_t> zero(kScenes, 0);
  struct Case {
    const char* what;
    std::string content;
    std::vector<int32_t> visits;
  };
  const std::vector<Case> cases = {
      {"N-1 rows", fourRows, fourVisits},
      {"N-2 rows", Row(3, 12) + Row(0, 1) + Row(7, 2), zero},
      {"N rows", fourRows + Row(5, 5), zero},
      {"trailing text", fourRows + "not a number\r\n", fourVisits},
      {"trailing text after the last number", fourRows + "x 12", fourVisits},
      {"LF-only rows", "3 12\n0 1\n7 2\n1 1\n", fourVisits},
      {"any white space", "3\t12 0\n1\r\r7 2 1 1", fourVisits},
      {"no final line end", "3 12\n0 1\n7 2\n1 1", fourVisits},
      {"12-character fields", "000000000003 12 0 1 7 2 +00000000001 1\n", fourVisits},
      {"largest values", "3 12 0 1 7 2 2147483647 -2147483648", {3, 0, 7, 2147483647, 0}},
      {"13-character field", "0000000000003 12 0 1 7 2 1 1", zero},
      {"13-character field in the last row", "3 12 0 1 7 2 1 0000000000001", zero},
      {"above the 32-bit range", "3 12 0 1 7 2 2147483648 1", zero},
      {"below the 32-bit range", "3 12 0 1 7 2 -2147483649 1", zero},
      {"a word between rows", "3 12 0 1 x 7 2 1 1", zero},
      {"a sign with no digits", "3 12 0 1 - 7 2 1 1", zero},
      {"empty", "", zero},
  };
  // An invalid file starts the counts at zero, and the load says why (the file is not touched
  // until the save replaces it).
  const std::string invalid = "the counts file " + File().string() + " does not hold the " +
                              std::to_string(kRows) +
                              " rows of counts this scenario needs; counts start at zero";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWhole(File(), c.content);
    StartProcess();
    EXPECT_EQ(Visits(), c.visits);
    EXPECT_EQ(VisitCountsMessage(), c.visits == zero ? invalid : "");
    EXPECT_EQ(ReadWhole(File()), c.content);
  }
}

TEST_F(CountsFile, ARowWithoutItsSecondNumberKeepsSavesAtZero) {
  // The last row has one number only: the read still counts as a row.
  WriteWhole(File(), Row(3, 12) + Row(0, 1) + Row(7, 2) + "           9\r\n");
  StartProcess();
  EXPECT_EQ(Visits(), (std::vector<int32_t>{3, 0, 7, 9, 0}));
  EXPECT_EQ(Saves(), (std::vector<int32_t>{12, 1, 2, 0, 0}));
}

TEST_F(CountsFile, FirstExitWritesOneRowPerSceneButTheLast) {
  StartProcess();
  SceneState.visits[1] = 3;
  SceneState.visits[3] = -4;
  SceneState.visits[kScenes] = 99;  // the last scene has no row
  ASSERT_TRUE(SaveVisitCounts());
  EXPECT_EQ(ReadWhole(File()), Row(3, 1) + Row(0, 1) + Row(-4, 1) + Row(0, 1));
  EXPECT_EQ(ReadWhole(File()).size(), static_cast<size_t>(kRows * 26));
}

TEST_F(CountsFile, SavesCountProcessExitsAndVisitsCarryOver) {
  for (int32_t process = 1; process <= 3; ++process) {
    StartProcess();
    EXPECT_EQ(SceneState.saves[1], process - 1);
    EXPECT_EQ(SceneState.saves[kScenes], 0);
    SceneState.visits[2] += 5;
    SceneState.visits[kScenes] += 5;
    ASSERT_TRUE(SaveVisitCounts());
  }
  EXPECT_EQ(ReadWhole(File()), Row(0, 3) + Row(15, 3) + Row(0, 3) + Row(0, 3));
}

TEST_F(CountsFile, ExtraTextDisappearsAtTheNextExit) {
  WriteWhole(File(), "1 1\n2 2\n3 3\n4 4\n-- end --\n");
  StartProcess();
  ASSERT_TRUE(SaveVisitCounts());
  EXPECT_EQ(ReadWhole(File()), Row(1, 2) + Row(2, 3) + Row(3, 4) + Row(4, 5));
}

TEST_F(CountsFile, SavesStopAtTheLargestValueInsteadOfWrapping) {
  WriteWhole(File(), "1 2147483647 0 0 0 0 0 0");
  StartProcess();
  ASSERT_TRUE(SaveVisitCounts());
  EXPECT_EQ(ReadWhole(File()).substr(0, 26), Row(1, 2147483647));
}

TEST_F(CountsFile, AnExitBeforeTheLoadWritesNothing) {
  WriteWhole(File(), "kept as it is");
  ConfigureVisitCounts({.file = File(), .clock = 0, .useFile = true});
  EXPECT_TRUE(SaveVisitCounts());
  EXPECT_EQ(ReadWhole(File()), "kept as it is");
}

TEST_F(CountsFile, WithoutTheFileNothingIsReadOrWritten) {
  WriteWhole(File(), Row(3, 12) + Row(0, 1) + Row(7, 2) + Row(1, 1));
  ResetVisitCounts();
  ConfigureVisitCounts({.file = File(), .clock = 0, .useFile = false});
  LoadVisitCounts();
  EXPECT_EQ(Visits(), std::vector<int32_t>(kScenes, 0));
  EXPECT_TRUE(SaveVisitCounts());
  EXPECT_EQ(ReadWhole(File()), Row(3, 12) + Row(0, 1) + Row(7, 2) + Row(1, 1));
}

TEST_F(CountsFile, AnUnusableFolderFailsQuietlyAndLeavesNoTemporaryFile) {
  fs::create_directories(File());  // the counts file's name is taken by a folder
  const fs::path missingFolder = folder_ / "missing" / "yarntally.dat";
  for (const fs::path& target : {File(), missingFolder}) {
    SCOPED_TRACE(target.string());
    test::ResetAll();
    ResetVisitCounts();
    ConfigureVisitCounts({.file = target, .clock = 0, .useFile = true});
    LoadVisitCounts();
    const CountsSaveResult saved = SaveVisitCounts();
    EXPECT_FALSE(saved.ok());
    EXPECT_NE(saved.failure.find(target.parent_path().string()), std::string::npos)
        << saved.failure;
  }
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    left.push_back(entry.path());
  }
  std::sort(left.begin(), left.end());
  // The lock file stays: it is how processes sharing the counts file take turns.
  EXPECT_EQ(left, (std::vector<fs::path>{File(), folder_ / "yarntally.dat.lock"}));
}

TEST_F(CountsFile, ASaveAddsItsVisitsToWhatAnotherProcessSavedMeanwhile) {
  WriteWhole(File(), Row(10, 4) + Row(0, 4) + Row(5, 4) + Row(1, 4));
  StartProcess();
  SceneState.visits[1] += 2;
  SceneState.visits[3] += 1;
  // Another process, started from the same file, saved its own visits in between.
  WriteWhole(File(), Row(13, 5) + Row(7, 5) + Row(5, 5) + Row(1, 5));
  ASSERT_TRUE(SaveVisitCounts());
  EXPECT_EQ(ReadWhole(File()), Row(15, 6) + Row(7, 6) + Row(6, 6) + Row(1, 6));
  EXPECT_EQ(Visits(), (std::vector<int32_t>{15, 7, 6, 1, 0}));
  // A second save adds only what came since the first.
  SceneState.visits[2] += 1;
  ASSERT_TRUE(SaveVisitCounts());
  EXPECT_EQ(ReadWhole(File()), Row(15, 7) + Row(8, 7) + Row(6, 7) + Row(1, 7));
}

TEST_F(CountsFile, AFileGoneOrSpoiledMeanwhileGetsThisProcesssCounts) {
  const std::string loaded = Row(10, 4) + Row(0, 4) + Row(5, 4) + Row(1, 4);
  const std::string expected = Row(12, 5) + Row(0, 5) + Row(5, 5) + Row(1, 5);
  for (const char* now : std::initializer_list<const char*>{"", "not a counts file", nullptr}) {
    SCOPED_TRACE(now == nullptr ? "removed" : now);
    WriteWhole(File(), loaded);
    StartProcess();
    SceneState.visits[1] += 2;
    if (now == nullptr) {
      fs::remove(File());
    } else {
      WriteWhole(File(), now);
    }
    ASSERT_TRUE(SaveVisitCounts());
    EXPECT_EQ(ReadWhole(File()), expected);
  }
}

TEST_F(CountsFile, MergedCountsStopAtTheEndsOfTheRange) {
  WriteWhole(File(), Row(2147483600, 1) + Row(-2147483600, 1) + Row(0, 2147483647) + Row(0, 1));
  StartProcess();
  SceneState.visits[1] += 40;
  SceneState.visits[2] -= 40;
  WriteWhole(File(), Row(2147483647, 1) + Row(-2147483647, 1) + Row(0, 2147483647) + Row(0, 1));
  ASSERT_TRUE(SaveVisitCounts());
  EXPECT_EQ(ReadWhole(File()),
            Row(2147483647, 2) + Row(-2147483648, 2) + Row(0, 2147483647) + Row(0, 2));
}

// A counts file is read only up to its bound and only when it is a regular file: a file too large,
// a FIFO (whose open would block) or a device (that never ends) leaves the counts at zero with a
// message naming the file and the reason, and is never replaced.
TEST_F(CountsFile, FilesTooLargeOrNotRegularAreRefusedAndLeftAlone) {
  const std::string rows = Row(3, 12) + Row(0, 1) + Row(7, 2) + Row(1, 1);
  // Exactly at the bound (rows, then spaces) is read; one byte more is refused.
  WriteWhole(File(), rows + std::string(kMaxCountsFileBytes - rows.size(), ' '));
  StartProcess();
  EXPECT_EQ(Visits(), (std::vector<int32_t>{3, 0, 7, 1, 0}));
  EXPECT_EQ(VisitCountsMessage(), "");

  WriteWhole(File(), rows + std::string(kMaxCountsFileBytes - rows.size() + 1, ' '));
  const std::string limit = std::to_string(kMaxCountsFileBytes);
  struct Case {
    const char* what;
    fs::path file;
    std::string reason;
  };
  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  const std::vector<Case> cases = {
      {"one byte too large", File(),
       "is over the limit of " + limit + " bytes (" + std::to_string(kMaxCountsFileBytes + 1) +
           " bytes or more)"},
      {"a FIFO", folder_ / "fifo", "is a FIFO, not a regular file"},
      {"a device", "/dev/zero", "is a character device, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ResetAll();
    ResetVisitCounts();
    ConfigureVisitCounts({.file = c.file, .clock = 0, .useFile = true});
    LoadVisitCounts();
    EXPECT_EQ(Visits(), std::vector<int32_t>(kScenes, 0));
    EXPECT_EQ(VisitCountsMessage(),
              "the counts file " + c.file.string() + " " + c.reason + "; counts start at zero");
    SceneState.visits[1] = 5;
    EXPECT_EQ(SaveVisitCounts().failure,
              "the counts file " + c.file.string() + " " + c.reason + "; it was left as it is");
  }
  EXPECT_EQ(fs::file_size(File()), static_cast<uintmax_t>(kMaxCountsFileBytes + 1));
  EXPECT_TRUE(fs::is_fifo(folder_ / "fifo"));
}

// Every step of a save made to fail in turn: the lock, reading the file as it is now, and each
// step of the replacement. Until the rename the old file stays as it was; the folder's flush comes
// after it, so the file then holds the new counts, whole, and the next save adds only what came
// after. Each failure is reported with its reason.
TEST_F(CountsFile, ASaveFailingAtAnyStepLeavesAWholeFileAndSaysWhy) {
  using fileio::Step;
  const std::string old = Row(3, 12) + Row(0, 12) + Row(7, 12) + Row(1, 12);
  const std::string saved = Row(5, 13) + Row(0, 13) + Row(7, 13) + Row(1, 13);
  struct Case {
    Step step;
    int64_t bytesFirst;
    int error;
  };
  const std::vector<Case> cases = {
      {Step::kLock, 0, ENOLCK},     {Step::kOpenRead, 0, EACCES}, {Step::kRead, 30, EIO},
      {Step::kOpenWrite, 0, EROFS}, {Step::kWrite, 0, ENOSPC},    {Step::kWrite, 50, ENOSPC},
      {Step::kSyncFile, 0, EIO},    {Step::kRename, 0, EBUSY},    {Step::kSyncFolder, 0, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(fileio::DescribeStep(c.step)) + " after " +
                 std::to_string(c.bytesFirst));
    WriteWhole(File(), old);
    StartProcess();
    SceneState.visits[1] += 2;
    fileio::InjectFault(fileio::Fault{c.step, c.error, c.bytesFirst});
    const CountsSaveResult result = SaveVisitCounts();
    fileio::InjectFault(std::nullopt);
    EXPECT_FALSE(result.ok());
    const std::string& message = result.failure;
    EXPECT_NE(message.find(fileio::DescribeStep(c.step)), std::string::npos) << message;
    EXPECT_NE(message.find(std::strerror(c.error)), std::string::npos) << message;
    const bool renamed = c.step == Step::kSyncFolder;
    EXPECT_EQ(ReadWhole(File()), renamed ? saved : old);
    // No temporary file is left behind, and the next save counts every visit once.
    for (const auto& entry : fs::directory_iterator(folder_)) {
      EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
    SceneState.visits[2] += 1;
    ASSERT_TRUE(SaveVisitCounts());
    // (A failed save still counted as one: saves are raised per save, as they always were.)
    EXPECT_EQ(ReadWhole(File()), Row(5, 14) + Row(1, 14) + Row(7, 14) + Row(1, 14));
  }
}

// A load that fails part-way starts every count at zero, says so, and does not cost the stored
// counts: the save adds this process's visits to the file as it is.
TEST_F(CountsFile, ALoadFailingPartWayLosesNoStoredCount) {
  using fileio::Step;
  const std::string old = Row(3, 12) + Row(0, 12) + Row(7, 12) + Row(1, 12);
  for (const auto& [step, bytesFirst] : std::vector<std::pair<Step, int64_t>>{
           {Step::kOpenRead, 0}, {Step::kRead, 0}, {Step::kRead, 40}}) {
    SCOPED_TRACE(bytesFirst);
    WriteWhole(File(), old);
    fileio::InjectFault(fileio::Fault{step, EIO, bytesFirst});
    StartProcess();
    fileio::InjectFault(std::nullopt);
    EXPECT_EQ(Visits(), std::vector<int32_t>(kScenes, 0));
    EXPECT_EQ(VisitCountsMessage(), "the counts file " + File().string() + " " +
                                        fileio::DescribeStep(step) + " " + File().string() + ": " +
                                        std::strerror(EIO) + "; counts start at zero");
    SceneState.visits[3] += 4;
    ASSERT_TRUE(SaveVisitCounts());
    EXPECT_EQ(ReadWhole(File()), Row(3, 13) + Row(0, 13) + Row(11, 13) + Row(1, 13));
  }
}

TEST_F(CountsFile, TemporaryFilesOfEndedProcessesGoAtTheNextSave) {
  const pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) {
    ::_exit(0);
  }
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string dead = std::to_string(ended);
  const std::string alive = std::to_string(::getppid());
  const std::vector<std::string> removed = {"yarntally.dat." + dead + ".tmp"};
  const std::vector<std::string> kept = {
      "yarntally.dat." + alive + ".tmp",  // its process may still be saving
      "yarntally.dat.12x.tmp", "yarntally.dat..tmp", "yarntally.dat." + dead + ".tmp.old",
      "other.dat." + dead + ".tmp"};
  for (const std::string& name : removed) {
    WriteWhole(folder_ / name, "cut sh");
  }
  for (const std::string& name : kept) {
    WriteWhole(folder_ / name, "kept");
  }
  StartProcess();
  ASSERT_TRUE(SaveVisitCounts());
  for (const std::string& name : removed) {
    EXPECT_FALSE(fs::exists(folder_ / name)) << name;
  }
  for (const std::string& name : kept) {
    EXPECT_EQ(ReadWhole(folder_ / name), "kept") << name;
  }
}

// Sleeps a random while, so that processes sharing the file interleave differently each round.
void RandomPause() {
  static std::mt19937 random(static_cast<unsigned>(::getpid()));
  ::usleep(std::uniform_int_distribution<useconds_t>(0, 2000)(random));
}

TEST_F(CountsFile, ProcessesSharingTheFileLoseNoVisit) {
  constexpr int kProcesses = 4;
  constexpr int kRounds = 15;
  // Each process's visits come from its own seeded generator, so the parent knows them all.
  const auto visitsOf = [](int process) {
    std::mt19937 random(static_cast<unsigned>(1000 + process));
    std::vector<std::vector<int32_t>> rounds;
    for (int round = 0; round < kRounds; ++round) {
      std::vector<int32_t> visits(kScenes + 1, 0);
      for (int32_t scene = 1; scene <= kScenes; ++scene) {
        visits[static_cast<size_t>(scene)] = std::uniform_int_distribution<int32_t>(0, 9)(random);
      }
      rounds.push_back(visits);
    }
    return rounds;
  };
  std::vector<pid_t> children;
  for (int process = 0; process < kProcesses; ++process) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SetVisitCountsTestHook(&RandomPause);  // widens the window between reading and renaming
      for (const std::vector<int32_t>& visits : visitsOf(process)) {
        StartProcess();
        RandomPause();
        for (int32_t scene = 1; scene <= kScenes; ++scene) {
          SceneState.visits[scene] += visits[static_cast<size_t>(scene)];
        }
        RandomPause();
        if (!SaveVisitCounts()) {
          ::_exit(2);
        }
        SetVisitCountsTestHook(&RandomPause);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  std::vector<long> expected(kScenes + 1, 0);
  for (int process = 0; process < kProcesses; ++process) {
    for (const std::vector<int32_t>& visits : visitsOf(process)) {
      for (int32_t scene = 1; scene <= kRows; ++scene) {
        expected[static_cast<size_t>(scene)] += visits[static_cast<size_t>(scene)];
      }
    }
  }
  std::string rows;
  for (int32_t scene = 1; scene <= kRows; ++scene) {
    rows += Row(expected[static_cast<size_t>(scene)], kProcesses * kRounds);
  }
  EXPECT_EQ(ReadWhole(File()), rows);
}

// A file is whole when it holds exactly the rows of one save: every row 26 bytes, every saves
// field the same number of exits.
bool IsWholeCountsFile(const std::string& bytes) {
  if (bytes.size() != static_cast<size_t>(kRows * 26)) {
    return false;
  }
  const std::string firstSaves = bytes.substr(12, 12);
  for (int32_t row = 0; row < kRows; ++row) {
    const std::string text = bytes.substr(static_cast<size_t>(row) * 26, 26);
    if (text.substr(24) != "\r\n" || text.substr(12, 12) != firstSaves) {
      return false;
    }
  }
  return true;
}

[[noreturn]] void KillSelf() {
  ::kill(::getpid(), SIGKILL);
  ::_exit(1);
}

TEST_F(CountsFile, AProcessKilledBeforeTheRenameLeavesTheOldFile) {
  const std::string old = Row(3, 12) + Row(0, 12) + Row(7, 12) + Row(1, 12);
  WriteWhole(File(), old);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    StartProcess();
    SetVisitCountsTestHook(&KillSelf);
    static_cast<void>(SaveVisitCounts());
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(ReadWhole(File()), old);
  StartProcess();  // the next process reads the old counts
  EXPECT_EQ(Visits(), (std::vector<int32_t>{3, 0, 7, 1, 0}));
}

TEST_F(CountsFile, AProcessKilledAnywhereWhileSavingLeavesAWholeFile) {
  StartProcess();
  ASSERT_TRUE(SaveVisitCounts());
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pause(0, 3000);
  for (int round = 0; round < 20; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {  // start and exit over and over until killed
        StartProcess();
        static_cast<void>(SaveVisitCounts());
      }
    }
    ::usleep(static_cast<useconds_t>(pause(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string bytes = ReadWhole(File());
    ASSERT_TRUE(IsWholeCountsFile(bytes)) << "round " << round << ":\n" << bytes;
  }
}

}  // namespace
}  // namespace yarnloom
