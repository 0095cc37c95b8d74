// The counts file (visits and saves per scene) and the seeding of the random source.
#include "app/visit_counts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <string>

#include "engine/limits.h"
#include "engine/random.h"
#include "engine/scenario.h"

namespace yarnloom {

int32_t StoredSceneCount = 0;

namespace {

VisitCountsSettings settings;
bool loaded = false;
VisitCountsTestHook beforeRename = nullptr;

// Reads the counts file as the C "%12ld%12ld " scan would, one character at a time, with the
// stricter rule that a number of more than 12 characters or outside the signed 32-bit range makes
// the whole file invalid instead of being split or wrapped.
class CountsReader {
 public:
  enum class Number { kConverted, kNone, kInvalid };

  explicit CountsReader(std::FILE* file) : file_(file) {}

  // Reads one row into visits and saves. Returns kConverted when at least the first number was
  // converted (a second that cannot be converted leaves saves as it was).
  Number ReadPair(int32_t& visits, int32_t& saves) {
    const Number first = ReadNumber(visits);
    if (first != Number::kConverted) {
      return first;
    }
    if (ReadNumber(saves) == Number::kInvalid) {
      return Number::kInvalid;
    }
    SkipSpace();
    return Number::kConverted;
  }

 private:
  static bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  }
  static bool IsDigit(int c) { return c >= '0' && c <= '9'; }

  void SkipSpace() {
    int c = std::getc(file_);
    while (IsSpace(c)) {
      c = std::getc(file_);
    }
    if (c != EOF) {
      std::ungetc(c, file_);
    }
  }

  Number ReadNumber(int32_t& value) {
    SkipSpace();
    int c = std::getc(file_);
    int32_t taken = 0;
    bool negative = false;
    if (c == '+' || c == '-') {
      negative = c == '-';
      ++taken;
      c = std::getc(file_);
    }
    int64_t magnitude = 0;
    int32_t digits = 0;
    while (IsDigit(c) && taken < kCountsFieldWidth) {
      magnitude = magnitude * 10 + (c - '0');
      ++digits;
      ++taken;
      c = std::getc(file_);
    }
    const bool overlong = IsDigit(c);
    if (c != EOF) {
      std::ungetc(c, file_);
    }
    if (digits == 0) {
      return Number::kNone;
    }
    const int64_t number = negative ? -magnitude : magnitude;
    if (overlong || number < INT32_MIN || number > INT32_MAX) {
      return Number::kInvalid;
    }
    value = static_cast<int32_t>(number);
    return Number::kConverted;
  }

  std::FILE* file_;
};

// Reads every stored row, then tries one more; returns true when the file holds exactly
// StoredSceneCount readable rows.
bool ReadCountsFile(std::FILE* file) {
  CountsReader reader(file);
  for (int32_t scene = 1; scene <= StoredSceneCount; ++scene) {
    if (reader.ReadPair(SceneState.visits[scene], SceneState.saves[scene]) !=
        CountsReader::Number::kConverted) {
      return false;
    }
  }
  // One row too many makes the file invalid; text after the rows that is no number is ignored.
  int32_t extraVisits = 0;
  int32_t extraSaves = 0;
  return reader.ReadPair(extraVisits, extraSaves) == CountsReader::Number::kNone;
}

void SeedFromClock() {
  const int64_t clock = settings.clock ? *settings.clock : static_cast<int64_t>(std::time(nullptr));
  const auto seed = static_cast<uint32_t>(clock & 0x7FFF);
  SeedRandom(seed);
  const uint32_t discarded = (seed & 0xFF) + 10;
  for (uint32_t i = 0; i < discarded; ++i) {
    DrawRandom();
  }
}

std::string FormatRows() {
  std::string rows;
  rows.reserve(static_cast<size_t>(StoredSceneCount) * 26);
  char row[64];
  for (int32_t scene = 1; scene <= StoredSceneCount; ++scene) {
    const int length = std::snprintf(row, sizeof row, "%12ld%12ld\r\n",
                                     static_cast<long>(SceneState.visits[scene]),
                                     static_cast<long>(SceneState.saves[scene]));
    rows.append(row, static_cast<size_t>(length));
  }
  return rows;
}

bool WriteAll(int descriptor, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t result = ::write(descriptor, bytes.data() + written, bytes.size() - written);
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

// Makes the rename itself durable; a folder that cannot be opened or synced is no error.
void SyncFolder(const std::filesystem::path& folder) {
  const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (descriptor >= 0) {
    ::fsync(descriptor);
    ::close(descriptor);
  }
}

// Writes bytes to a temporary file beside target, flushes it to disk and renames it over target,
// so that a crash at any point leaves either the old file or the new one, whole.
bool ReplaceFile(const std::filesystem::path& target, const std::string& bytes) {
  std::filesystem::path temporary = target;
  temporary += "." + std::to_string(::getpid()) + ".tmp";
  ::unlink(temporary.c_str());  // left behind by a killed process that had the same id
  const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    return false;
  }
  const bool written = WriteAll(descriptor, bytes) && ::fsync(descriptor) == 0;
  const bool closed = ::close(descriptor) == 0;
  if (!written || !closed) {
    ::unlink(temporary.c_str());
    return false;
  }
  if (beforeRename != nullptr) {
    beforeRename();
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  SyncFolder(target.parent_path());
  return true;
}

}  // namespace

void ConfigureVisitCounts(const VisitCountsSettings& newSettings) {
  settings = newSettings;
}

int32_t LoadVisitCounts() {
  SeedFromClock();
  const int32_t scenes = CountScenes();
  for (int32_t scene = 1; scene <= scenes; ++scene) {
    SceneState.visits[scene] = 0;
    SceneState.saves[scene] = 0;
    SceneState.disabled[scene] = 0;
    SceneState.priority[scene] = 0;
  }
  StoredSceneCount = scenes > 0 ? scenes - 1 : 0;
  loaded = true;
  if (!settings.useFile) {
    return 0;
  }
  std::FILE* file = std::fopen(settings.file.c_str(), "rb");
  if (file == nullptr) {
    return 0;
  }
  const bool valid = ReadCountsFile(file);
  std::fclose(file);
  if (!valid) {
    for (int32_t scene = 1; scene <= scenes; ++scene) {
      SceneState.visits[scene] = 0;
      SceneState.saves[scene] = 0;
    }
  }
  return 0;
}

bool SaveVisitCounts() {
  if (!loaded) {
    return true;  // nothing was loaded, so the stored counts must not be replaced
  }
  for (int32_t scene = 1; scene <= StoredSceneCount; ++scene) {
    int32_t& saves = SceneState.saves[scene];
    if (saves < INT32_MAX) {
      ++saves;
    }
  }
  if (!settings.useFile) {
    return true;
  }
  return ReplaceFile(settings.file, FormatRows());
}

void SetVisitCountsTestHook(VisitCountsTestHook hook) {
  beforeRename = hook;
}

void ResetVisitCounts() {
  StoredSceneCount = 0;
  loaded = false;
  settings = VisitCountsSettings{};
  beforeRename = nullptr;
}

}  // namespace yarnloom
