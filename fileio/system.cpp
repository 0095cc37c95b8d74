// The system call wrappers and the fault switch of the tests.
#include "fileio/system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace yarnloom::fileio {
namespace {

std::optional<Fault> injected;
void (*beforeRename)() = nullptr;
int64_t bytesPassed = 0;

// True when the step must fail now; sets errno.
bool Fails(Step step) {
  if (!injected || injected->step != step || bytesPassed < injected->bytesFirst) {
    return false;
  }
  errno = injected->error;
  return true;
}

// Shortens a read or write so that a fault with bytesFirst lets exactly that many bytes through.
size_t AllowedBytes(Step step, size_t size) {
  if (!injected || injected->step != step) {
    return size;
  }
  const int64_t left = injected->bytesFirst - bytesPassed;
  return left < static_cast<int64_t>(size) ? static_cast<size_t>(left) : size;
}

ssize_t CountPassed(Step step, ssize_t result) {
  if (result > 0 && injected && injected->step == step) {
    bytesPassed += result;
  }
  return result;
}

}  // namespace

const char* DescribeStep(Step step) {
  switch (step) {
    case Step::kOpenRead:
      return "cannot open";
    case Step::kRead:
      return "cannot read";
    case Step::kOpenWrite:
      return "cannot create";
    case Step::kWrite:
      return "cannot write";
    case Step::kSyncFile:
      return "cannot flush to disk";
    case Step::kRename:
      return "cannot rename the new file over";
    case Step::kSyncFolder:
      return "cannot flush the folder of";
    case Step::kLock:
      return "cannot lock";
  }
  return "cannot use";
}

std::string DescribeFailure(const Failure& failure) {
  if (failure.step == Step::kLock && failure.error == EWOULDBLOCK) {
    // The only way a lock ends with this error: the wait for another holder ran out.
    return "cannot lock " + failure.path + ": another process has held the lock too long";
  }
  return std::string(DescribeStep(failure.step)) + " " + failure.path + ": " +
         std::strerror(failure.error);
}

void InjectFault(std::optional<Fault> fault) {
  injected = fault;
  bytesPassed = 0;
}

int OpenForReading(const char* path) {
  if (Fails(Step::kOpenRead)) {
    return -1;
  }
  // Non-blocking, so that opening a FIFO with no writer returns at once; the caller refuses
  // anything that is not a regular file before reading.
  return ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

int CreateTemporary(const char* path, mode_t mode) {
  if (Fails(Step::kOpenWrite)) {
    return -1;
  }
  return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

ssize_t Read(int descriptor, void* buffer, size_t size) {
  if (Fails(Step::kRead)) {
    return -1;
  }
  return CountPassed(Step::kRead, ::read(descriptor, buffer, AllowedBytes(Step::kRead, size)));
}

ssize_t Write(int descriptor, const void* buffer, size_t size) {
  if (Fails(Step::kWrite)) {
    return -1;
  }
  return CountPassed(Step::kWrite, ::write(descriptor, buffer, AllowedBytes(Step::kWrite, size)));
}

int SyncFile(int descriptor) {
  return Fails(Step::kSyncFile) ? -1 : ::fsync(descriptor);
}

void SetBeforeRenameHook(void (*hook)()) {
  beforeRename = hook;
}

int Rename(const char* from, const char* to) {
  if (beforeRename != nullptr) {
    beforeRename();
  }
  return Fails(Step::kRename) ? -1 : ::rename(from, to);
}

int SyncFolder(int descriptor) {
  return Fails(Step::kSyncFolder) ? -1 : ::fsync(descriptor);
}

int OpenLockFile(const char* path) {
  if (Fails(Step::kLock)) {
    return -1;
  }
  return ::open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int Lock(int descriptor, int operation) {
  return Fails(Step::kLock) ? -1 : ::flock(descriptor, operation);
}

}  // namespace yarnloom::fileio
