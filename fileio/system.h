// The system calls that reading, replacing and locking files make, each named by its step, with a
// switch tests use to make any one step fail.
//
// Every call the file helpers make to the operating system goes through these wrappers, so a test
// can make the open, a read or write part-way through, an fsync, the rename, the folder's fsync or
// the lock fail, and check that the old file stays whole and the failure is reported.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace yarnloom::fileio {

enum class Step {
  kOpenRead,    // opening a file to read it
  kRead,        // reading it
  kOpenWrite,   // creating the temporary file a replacement is written to
  kWrite,       // writing it
  kSyncFile,    // flushing it to disk
  kRename,      // renaming it over the file it replaces
  kSyncFolder,  // flushing the folder, so the rename itself survives a power cut
  kLock,        // opening the lock file or taking the lock
};

// What a failed step was doing, as a phrase: "cannot read", "cannot flush to disk", ...
const char* DescribeStep(Step step);

// A failure: the step, the errno value and the file it concerned.
struct Failure {
  Step step;
  int error;
  std::string path;
};

// "cannot flush to disk /x/yarntally.dat.12.tmp: Input/output error".
std::string DescribeFailure(const Failure& failure);

// A fault to inject: the step fails with error once bytesFirst bytes have passed (reads and
// writes deliver that many bytes first, then fail; other steps fail at once).
struct Fault {
  Step step;
  int error;
  int64_t bytesFirst = 0;
};

// Tests only: every following call of fault.step fails as described until InjectFault(nullopt).
void InjectFault(std::optional<Fault> fault);

// Tests only: called just before every rename of a replacement (to stop a process at the worst
// moment). nullptr: none.
void SetBeforeRenameHook(void (*hook)());

// The wrappers. Each returns what the system call returns; errno is set on failure.
int OpenForReading(const char* path);
int CreateTemporary(const char* path, mode_t mode);
ssize_t Read(int descriptor, void* buffer, size_t size);
ssize_t Write(int descriptor, const void* buffer, size_t size);
int SyncFile(int descriptor);
int Rename(const char* from, const char* to);
int SyncFolder(int descriptor);
int OpenLockFile(const char* path);
int Lock(int descriptor, int operation);

}  // namespace yarnloom::fileio
