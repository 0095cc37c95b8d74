// Bounded reads, atomic replacement and the lock beside a file.
#include "fileio/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <thread>

namespace yarnloom::fileio {
namespace {

namespace fs = std::filesystem;

// Closes a descriptor at the end of a scope.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return descriptor_; }
  bool Valid() const { return descriptor_ >= 0; }
  // Closes now and reports whether the close succeeded (a late write error shows here).
  bool Close() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return ::close(descriptor) == 0;
  }

 private:
  int descriptor_;
};

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) {
    return "a folder";
  }
  if (S_ISFIFO(mode)) {
    return "a FIFO";
  }
  if (S_ISCHR(mode)) {
    return "a character device";
  }
  if (S_ISBLK(mode)) {
    return "a block device";
  }
  if (S_ISSOCK(mode)) {
    return "a socket";
  }
  return "not a regular file";
}

ReadResult Failed(Step step, const fs::path& path) {
  ReadResult result;
  result.status = ReadResult::Status::kFailed;
  result.failure = Failure{step, errno, path.string()};
  return result;
}

ReadResult TooLarge(int64_t size) {
  ReadResult result;
  result.status = ReadResult::Status::kTooLarge;
  result.size = size;
  return result;
}

// Reads to the end rather than trusting the size: the file may grow while it is read.
ReadResult ReadToEnd(int descriptor, const fs::path& path, int64_t maxBytes) {
  ReadResult result;
  std::array<char, 65536> chunk{};
  while (true) {
    const ssize_t got = Read(descriptor, chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return Failed(Step::kRead, path);
    }
    if (got == 0) {
      return result;
    }
    if (static_cast<int64_t>(result.bytes.size()) + got > maxBytes) {
      return TooLarge(static_cast<int64_t>(result.bytes.size()) + got);
    }
    result.bytes.append(chunk.data(), static_cast<size_t>(got));
  }
}

bool WriteAll(int descriptor, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t result = Write(descriptor, bytes.data() + written, bytes.size() - written);
    if (result < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    written += static_cast<size_t>(result);
  }
  return true;
}

// The file a replacement goes to: target itself, or the file a symbolic link at target names.
fs::path ResolvedTarget(const fs::path& target) {
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(target, error))) {
    const fs::path resolved = fs::weakly_canonical(target, error);
    if (!error) {
      return resolved;
    }
  }
  return target;
}

// The permission bits the new file takes: those of the file it replaces, if there is one.
mode_t ModeFor(const fs::path& target) {
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
    return status.st_mode & 07777;
  }
  return 0666;
}

// Flushes the folder so that the rename survives a power cut. Filesystems that cannot flush a
// folder say so with EINVAL; that is no failure.
std::optional<Failure> FlushFolder(const fs::path& folder) {
  const fs::path path = folder.empty() ? fs::path(".") : folder;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    return std::nullopt;  // a folder we may write into but not open: nothing to flush with
  }
  Descriptor closer(descriptor);
  if (SyncFolder(descriptor) != 0 && errno != EINVAL) {
    return Failure{Step::kSyncFolder, errno, path.string()};
  }
  return std::nullopt;
}

// The process id in "NAME.PID.tmp" when name has that form for the given NAME, else 0.
pid_t TemporaryOwner(const std::string& name, const std::string& targetName) {
  const std::string suffix = ".tmp";
  if (name.size() <= targetName.size() + 1 + suffix.size() ||
      name.compare(0, targetName.size(), targetName) != 0 || name[targetName.size()] != '.' ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return 0;
  }
  const std::string digits =
      name.substr(targetName.size() + 1, name.size() - targetName.size() - 1 - suffix.size());
  if (digits.empty() || digits.size() > 9) {
    return 0;
  }
  pid_t owner = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') {
      return 0;
    }
    owner = owner * 10 + (c - '0');
  }
  return owner;
}

bool ProcessExists(pid_t process) {
  return ::kill(process, 0) == 0 || errno == EPERM;
}

}  // namespace

ReadResult ReadBoundedFile(const fs::path& path, int64_t maxBytes) {
  const int descriptor = OpenForReading(path.c_str());
  if (descriptor < 0) {
    if (errno == ENOENT) {
      ReadResult result;
      result.status = ReadResult::Status::kMissing;
      return result;
    }
    return Failed(Step::kOpenRead, path);
  }
  Descriptor closer(descriptor);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    return Failed(Step::kOpenRead, path);
  }
  if (!S_ISREG(status.st_mode)) {
    ReadResult result;
    result.status = ReadResult::Status::kNotRegular;
    result.kind = KindOf(status.st_mode);
    return result;
  }
  if (status.st_size > maxBytes) {
    return TooLarge(status.st_size);
  }
  return ReadToEnd(descriptor, path, maxBytes);
}

std::string DescribeRefusal(const ReadResult& result, int64_t maxBytes) {
  switch (result.status) {
    case ReadResult::Status::kOk:
    case ReadResult::Status::kMissing:
      return {};
    case ReadResult::Status::kNotRegular:
      return "is " + result.kind + ", not a regular file";
    case ReadResult::Status::kTooLarge:
      return "is over the limit of " + std::to_string(maxBytes) + " bytes (" +
             std::to_string(result.size) + " bytes or more)";
    case ReadResult::Status::kFailed:
      return DescribeFailure(*result.failure);
  }
  return {};
}

fs::path TemporaryFileFor(const fs::path& target) {
  fs::path temporary = target;
  temporary += "." + std::to_string(::getpid()) + ".tmp";
  return temporary;
}

void RemoveStaleTemporaries(const fs::path& target) {
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const std::string targetName = target.filename().string();
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) {
    return;
  }
  while (const dirent* entry = ::readdir(directory)) {
    const pid_t owner = TemporaryOwner(entry->d_name, targetName);
    if (owner > 0 && owner != ::getpid() && !ProcessExists(owner)) {
      ::unlinkat(::dirfd(directory), entry->d_name, 0);
    }
  }
  ::closedir(directory);
}

std::optional<Failure> ReplaceFile(const fs::path& requested, const std::string& bytes) {
  const fs::path target = ResolvedTarget(requested);
  RemoveStaleTemporaries(target);
  const fs::path temporary = TemporaryFileFor(target);
  ::unlink(temporary.c_str());  // left by a killed process that had the same id
  Descriptor file(CreateTemporary(temporary.c_str(), ModeFor(target)));
  if (!file.Valid()) {
    return Failure{Step::kOpenWrite, errno, temporary.string()};
  }
  std::optional<Failure> failure;
  if (!WriteAll(file.Get(), bytes)) {
    failure = Failure{Step::kWrite, errno, temporary.string()};
  } else if (SyncFile(file.Get()) != 0) {
    failure = Failure{Step::kSyncFile, errno, temporary.string()};
  } else if (!file.Close()) {
    failure = Failure{Step::kWrite, errno, temporary.string()};
  } else if (Rename(temporary.c_str(), target.c_str()) != 0) {
    failure = Failure{Step::kRename, errno, target.string()};
  }
  if (failure) {
    ::unlink(temporary.c_str());
    return failure;
  }
  return FlushFolder(target.parent_path());
}

fs::path FileLock::LockFileFor(const fs::path& target) {
  fs::path lock = target;
  lock += ".lock";
  return lock;
}

FileLock::FileLock(const fs::path& target, int maxWaitMilliseconds) {
  const fs::path lockFile = LockFileFor(target);
  descriptor_ = OpenLockFile(lockFile.c_str());
  if (descriptor_ < 0) {
    failure_ = Failure{Step::kLock, errno, lockFile.string()};
    return;
  }
  // Polls rather than blocks, so that a holder that never lets go (a stopped process) makes this
  // one give up with a message instead of hanging.
  constexpr int kPollMilliseconds = 5;
  for (int waited = 0;; waited += kPollMilliseconds) {
    if (Lock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
      return;
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno != EWOULDBLOCK || waited >= maxWaitMilliseconds) {
      failure_ = Failure{Step::kLock, errno, lockFile.string()};
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMilliseconds));
  }
}

FileLock::~FileLock() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);  // closing lets go of the lock
  }
}

}  // namespace yarnloom::fileio
