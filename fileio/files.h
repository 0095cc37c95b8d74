// Reading a file with a size bound, replacing a file atomically, and an advisory lock beside a
// file: what the counts file, the scenario sources and the window's files all go through.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "fileio/system.h"

namespace yarnloom::fileio {

struct ReadResult {
  enum class Status {
    kOk,
    kMissing,     // no file of that name
    kNotRegular,  // a folder, FIFO, device or socket: refused by what it is, never read
    kTooLarge,    // more than the bound; nothing is kept
    kFailed,      // the open or a read failed (failure says which and why)
  };
  Status status = Status::kOk;
  std::string bytes;               // the whole file when kOk
  std::string kind;                // kNotRegular: "a folder", "a FIFO", "a character device", ...
  int64_t size = 0;                // kTooLarge: the size found (at least maxBytes + 1)
  std::optional<Failure> failure;  // kFailed

  bool ok() const { return status == Status::kOk; }
};

// Reads the whole regular file at path, at most maxBytes bytes. Anything but a regular file is
// refused before a byte is read, so a FIFO or a device can neither block nor run on forever; a
// file that grows past the bound while it is read is refused too.
ReadResult ReadBoundedFile(const std::filesystem::path& path, int64_t maxBytes);

// "is a FIFO", "is 314572800 bytes (the limit is 1039896)", "cannot read ...: reason": why the
// read gave no bytes, as a phrase to put after the file's name. Empty for kOk and kMissing.
std::string DescribeRefusal(const ReadResult& result, int64_t maxBytes);

// Replaces target with bytes: writes them to "TARGET.PID.tmp" in the same folder, flushes it to
// disk, renames it over target and flushes the folder. A failure before the rename leaves target
// as it was and removes the temporary file; a failure of the folder's flush comes after the rename,
// so target then holds the new bytes, whole. A symbolic link is followed: the file it points to is
// replaced, the link stays. Temporary files that processes no longer running left beside target
// are removed first. Returns the failure, or nothing on success.
std::optional<Failure> ReplaceFile(const std::filesystem::path& target, const std::string& bytes);

// The temporary file ReplaceFile writes for target in this process.
std::filesystem::path TemporaryFileFor(const std::filesystem::path& target);

// Removes "TARGET.PID.tmp" files beside target whose process no longer exists.
void RemoveStaleTemporaries(const std::filesystem::path& target);

// An exclusive advisory lock (flock) on "TARGET.lock" beside target, held until destruction. The
// lock file stays: removing it would let a waiting process lock a file others no longer see.
class FileLock {
 public:
  // Waits up to maxWaitMilliseconds for another holder to let go.
  explicit FileLock(const std::filesystem::path& target, int maxWaitMilliseconds = 10000);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool Held() const { return descriptor_ >= 0 && !failure_; }
  const std::optional<Failure>& GetFailure() const { return failure_; }

  static std::filesystem::path LockFileFor(const std::filesystem::path& target);

 private:
  int descriptor_ = -1;
  std::optional<Failure> failure_;
};

}  // namespace yarnloom::fileio
