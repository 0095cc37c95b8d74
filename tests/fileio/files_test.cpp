// Bounded reads, atomic replacement and the lock beside a file, each step made to fail in turn.
#include "fileio/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/whole_files.h"

namespace yarnloom::fileio {
namespace {

namespace fs = std::filesystem;
using Status = ReadResult::Status;

using test::ReadWhole;
using test::WriteWhole;

// Directory iteration has no fixed order, so the names are sorted and can be compared with a
// literal list. A temporary file left behind shows up as an extra name.
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Files : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name make the folder its own, so tests running side by side do
    // not see each other's files.
    folder_ =
        fs::temp_directory_path() / ("yarnloom-fileio-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended early may have left a folder of the same name, and its files would show up
    // in FolderNames. Removing a path that does not exist is no error.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // An injected fault outlives the call that set it, and a failing ASSERT leaves a test before
    // its own reset. Clearing it here keeps it out of the next test; AFailingLockSaysWhy relies on
    // this alone.
    InjectFault(std::nullopt);
    fs::remove_all(folder_);
  }
  fs::path Path(const std::string& name) const { return folder_ / name; }

  fs::path folder_;
};

TEST_F(Files, ReadsRegularFilesUpToTheBoundAndRefusesEverythingElse) {
  constexpr int64_t kBound = 100;
  WriteWhole(Path("at bound"), std::string(kBound, 'a'));
  WriteWhole(Path("below"), std::string(kBound - 1, 'b'));
  WriteWhole(Path("over"), std::string(kBound + 1, 'c'));
  WriteWhole(Path("empty"), "");
  fs::create_directories(Path("folder"));
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);  // no writer: an open would block
  fs::create_symlink(Path("below"), Path("link"));
  struct Case {
    fs::path path;
    Status status;
    // Holds the content for kOk and the kind otherwise. For kTooLarge and kMissing it is empty, so
    // those cases also check that no kind is given.
    std::string bytesOrKind;
  };
  const std::vector<Case> cases = {
      {Path("at bound"), Status::kOk, std::string(kBound, 'a')},
      {Path("below"), Status::kOk, std::string(kBound - 1, 'b')},
      {Path("link"), Status::kOk, std::string(kBound - 1, 'b')},
      {Path("empty"), Status::kOk, ""},
      {Path("over"), Status::kTooLarge, ""},
      {Path("missing"), Status::kMissing, ""},
      {Path("folder"), Status::kNotRegular, "a folder"},
      {Path("fifo"), Status::kNotRegular, "a FIFO"},
      {"/dev/zero", Status::kNotRegular, "a character device"},  // never ends
      {"/dev/null", Status::kNotRegular, "a character device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const ReadResult result = ReadBoundedFile(c.path, kBound);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(c.status == Status::kOk ? result.bytes : result.kind, c.bytesOrKind);
    if (c.status != Status::kOk) {
      EXPECT_EQ(result.bytes, "");
    }
  }
  EXPECT_EQ(DescribeRefusal(ReadBoundedFile(Path("over"), kBound), kBound),
            "is over the limit of 100 bytes (101 bytes or more)");
  EXPECT_EQ(DescribeRefusal(ReadBoundedFile(Path("fifo"), kBound), kBound),
            "is a FIFO, not a regular file");
}

TEST_F(Files, AReadFailingAtAnyPointGivesNoBytesAndSaysWhy) {
  WriteWhole(Path("file"), std::string(200000, 'x'));  // several reads
  struct Case {
    Step step;
    int64_t bytesFirst;
  };
  // The file holds 200000 bytes, so the read fails at the start, after one byte, after 65536 and
  // with one byte left. What was read by then must not reach the caller.
  for (const Case& c : {Case{Step::kOpenRead, 0}, Case{Step::kRead, 0}, Case{Step::kRead, 1},
                        Case{Step::kRead, 65536}, Case{Step::kRead, 199999}}) {
    SCOPED_TRACE(c.bytesFirst);
    InjectFault(Fault{c.step, EIO, c.bytesFirst});
    const ReadResult result = ReadBoundedFile(Path("file"), 1 << 20);
    InjectFault(std::nullopt);
    ASSERT_EQ(result.status, Status::kFailed);
    EXPECT_EQ(result.bytes, "");
    EXPECT_EQ(result.failure->step, c.step);
    EXPECT_EQ(DescribeRefusal(result, 1 << 20),
              std::string(c.step == Step::kOpenRead ? "cannot open " : "cannot read ") +
                  Path("file").string() + ": " + std::strerror(EIO));
  }
}

TEST_F(Files, ReplacingWritesTheNewBytesKeepsTheModeAndFollowsALink) {
  WriteWhole(Path("target"), "old");
  ::chmod(Path("target").c_str(), 0640);
  // The link's target is a relative name, so it has to be resolved from the link's own folder and
  // not from the working directory.
  fs::create_symlink("target", Path("link"));
  ASSERT_FALSE(ReplaceFile(Path("link"), "new bytes"));
  EXPECT_TRUE(fs::is_symlink(Path("link")));
  EXPECT_EQ(ReadWhole(Path("target")), "new bytes");
  struct stat status {};
  ASSERT_EQ(::stat(Path("target").c_str(), &status), 0);
  // The mask drops the file type bits from st_mode and leaves the permissions. A replacement that
  // kept its own creation mode, such as 0644 or 0600, would show here.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  ASSERT_FALSE(ReplaceFile(Path("fresh"), ""));
  EXPECT_TRUE(fs::exists(Path("fresh")));
  EXPECT_EQ(FolderNames(folder_), (std::vector<std::string>{"fresh", "link", "target"}));
}

// Every step of a replacement fails in turn: before the rename the old file stays as it was and
// the temporary file goes; the folder's flush comes after the rename, so the new file is whole.
TEST_F(Files, AReplacementFailingAtAnyStepLeavesAWholeFileAndSaysWhy) {
  const std::string old = "the old content\r\n";
  const std::string fresh(100000, 'n');  // written in more than one piece when cut short
  struct Case {
    Step step;
    // How many bytes the step lets through before it fails. With 4096 of the 100000 written, the
    // temporary file is cut short, and the target must still hold the old content.
    int64_t bytesFirst;
    int error;
    const char* says;
  };
  const std::vector<Case> cases = {
      {Step::kOpenWrite, 0, EACCES, "cannot create "},
      {Step::kWrite, 0, ENOSPC, "cannot write "},
      {Step::kWrite, 4096, ENOSPC, "cannot write "},
      {Step::kSyncFile, 0, EIO, "cannot flush to disk "},
      {Step::kRename, 0, EXDEV, "cannot rename the new file over "},
      {Step::kSyncFolder, 0, EIO, "cannot flush the folder of "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DescribeStep(c.step) + std::string(" after ") + std::to_string(c.bytesFirst));
    WriteWhole(Path("target"), old);
    InjectFault(Fault{c.step, c.error, c.bytesFirst});
    const std::optional<Failure> failure = ReplaceFile(Path("target"), fresh);
    InjectFault(std::nullopt);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->step, c.step);
    EXPECT_EQ(failure->error, c.error);
    const std::string message = DescribeFailure(*failure);
    EXPECT_EQ(message.rfind(c.says, 0), 0u) << message;
    EXPECT_NE(message.find(std::strerror(c.error)), std::string::npos) << message;
    EXPECT_EQ(ReadWhole(Path("target")), c.step == Step::kSyncFolder ? fresh : old);
    EXPECT_EQ(FolderNames(folder_), std::vector<std::string>{"target"});
  }
}

TEST_F(Files, TemporaryFilesOfEndedProcessesGoAtTheNextReplacement) {
  const pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) {
    ::_exit(0);
  }
  // Until it is waited for, an ended child stays in the process table and its id still counts as
  // existing. After this the id stands for no process.
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string dead = std::to_string(ended);
  WriteWhole(Path("target." + dead + ".tmp"), "left by a killed save");
  // The parent is still running, so a file carrying its id may be in use and has to stay.
  WriteWhole(Path("target." + std::to_string(::getppid()) + ".tmp"), "still saving");
  // The process has ended, but the name belongs to another file, so replacing "target" must not
  // touch it.
  WriteWhole(Path("other." + dead + ".tmp"), "another file's");
  ASSERT_FALSE(ReplaceFile(Path("target"), "new"));
  EXPECT_EQ(FolderNames(folder_),
            (std::vector<std::string>{"other." + dead + ".tmp", "target",
                                      "target." + std::to_string(::getppid()) + ".tmp"}));
}

TEST_F(Files, ALockHeldElsewhereIsWaitedForAndThenGivenUpOn) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const FileLock lock(Path("counts"));
    char byte = lock.Held() ? 'y' : 'n';
    [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
    ::pause();  // holds the lock until killed
    ::_exit(0);
  }
  char byte = 0;
  // Blocks until the child has tried for the lock, so the parent does not start its own attempt
  // too early. A 'y' means the child holds it.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  {
    const FileLock waiting(Path("counts"), 50);
    EXPECT_FALSE(waiting.Held());
    ASSERT_TRUE(waiting.GetFailure());
    EXPECT_EQ(waiting.GetFailure()->step, Step::kLock);
    EXPECT_EQ(DescribeFailure(*waiting.GetFailure()),
              "cannot lock " + Path("counts.lock").string() +
                  ": another process has held the lock too long");
  }
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  // Killing the holder runs no destructor; the system drops the lock with the process, and waitpid
  // makes sure that has happened. The same limit of 50 is then enough.
  const FileLock taken(Path("counts"), 50);
  EXPECT_TRUE(taken.Held());
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(Files, AFailingLockSaysWhy) {
  // The lock attempt itself fails here, so the message ends with the error's text and not with the
  // words for a lock held too long.
  InjectFault(Fault{Step::kLock, ENOLCK});
  const FileLock lock(Path("counts"));
  EXPECT_FALSE(lock.Held());
  ASSERT_TRUE(lock.GetFailure());
  EXPECT_EQ(DescribeFailure(*lock.GetFailure()),
            "cannot lock " + Path("counts.lock").string() + ": " + std::strerror(ENOLCK));
}

}  // namespace
}  // namespace yarnloom::fileio
