// The counts file (visits and saves per scene) and the seeding of the random source.
#include "session/visit_counts.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/limits.h"
#include "base/random.h"
#include "engine/scenario.h"
#include "fileio/files.h"

namespace yarnloom {

int32_t StoredSceneCount = 0;

namespace {

VisitCountsSettings settings;
bool loaded = false;
VisitCountsTestHook beforeRename = nullptr;
std::string message;

// Reads the counts file as the C "%12ld%12ld " scan would, one character at a time, with the
// stricter rule that a number of more than 12 characters or outside the signed 32-bit range makes
// the whole file invalid instead of being split or wrapped.
class CountsReader {
 public:
  enum class Number { kConverted, kNone, kInvalid };

  explicit CountsReader(std::string_view bytes) : bytes_(bytes) {}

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

  // The next byte, or EOF at the end; Unget steps back over a byte that was not EOF.
  int Get() { return next_ < bytes_.size() ? static_cast<unsigned char>(bytes_[next_++]) : EOF; }
  void Unget(int c) {
    if (c != EOF) {
      --next_;
    }
  }

  void SkipSpace() {
    int c = Get();
    while (IsSpace(c)) {
      c = Get();
    }
    Unget(c);
  }

  Number ReadNumber(int32_t& value) {
    SkipSpace();
    int c = Get();
    int32_t taken = 0;
    bool negative = false;
    if (c == '+' || c == '-') {
      negative = c == '-';
      ++taken;
      c = Get();
    }
    int64_t magnitude = 0;
    int32_t digits = 0;
    while (IsDigit(c) && taken < kCountsFieldWidth) {
      magnitude = magnitude * 10 + (c - '0');
      ++digits;
      ++taken;
      c = Get();
    }
    const bool overlong = IsDigit(c);
    Unget(c);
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

  std::string_view bytes_;
  size_t next_ = 0;
};

// Visits and saves of every stored scene, indexed by scene number (index 0 unused).
struct Counts {
  std::vector<int32_t> visits;
  std::vector<int32_t> saves;

  static Counts Zero() {
    const auto entries = static_cast<size_t>(StoredSceneCount) + 1;
    return {std::vector<int32_t>(entries, 0), std::vector<int32_t>(entries, 0)};
  }
  void ToSceneState() const {
    for (int32_t scene = 1; scene <= StoredSceneCount; ++scene) {
      SceneState.visits[scene] = visits[static_cast<size_t>(scene)];
      SceneState.saves[scene] = saves[static_cast<size_t>(scene)];
    }
  }
};

// The counts as this process last read or wrote them: what it has added since is the difference.
Counts loadedCounts;

// Reads every stored row, then tries one more; returns the counts when the file holds exactly
// StoredSceneCount readable rows, nothing when it is invalid.
std::optional<Counts> ParseCounts(std::string_view bytes) {
  CountsReader reader(bytes);
  Counts counts = Counts::Zero();
  for (size_t scene = 1; scene <= static_cast<size_t>(StoredSceneCount); ++scene) {
    if (reader.ReadPair(counts.visits[scene], counts.saves[scene]) !=
        CountsReader::Number::kConverted) {
      return std::nullopt;
    }
  }
  // One row too many makes the file invalid; text after the rows that is no number is ignored.
  int32_t extraVisits = 0;
  int32_t extraSaves = 0;
  if (reader.ReadPair(extraVisits, extraSaves) != CountsReader::Number::kNone) {
    return std::nullopt;
  }
  return counts;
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

std::string FormatRows(const Counts& counts) {
  std::string rows;
  rows.reserve(static_cast<size_t>(StoredSceneCount) * kCountsRowBytes);
  char row[64];
  for (size_t scene = 1; scene <= static_cast<size_t>(StoredSceneCount); ++scene) {
    const int length =
        std::snprintf(row, sizeof row, "%12ld%12ld\r\n", static_cast<long>(counts.visits[scene]),
                      static_cast<long>(counts.saves[scene]));
    rows.append(row, static_cast<size_t>(length));
  }
  return rows;
}

// The counts as they stand in the file now; when it is missing or holds no valid counts, the
// counts this process loaded (so what it knows is written, as when it is alone). Nothing, and the
// reason in refusal, when the file cannot be read: a file that was not read must not be replaced.
std::optional<Counts> CountsInFileNow(std::string& refusal) {
  const fileio::ReadResult now = fileio::ReadBoundedFile(settings.file, kMaxCountsFileBytes);
  if (now.status == fileio::ReadResult::Status::kMissing) {
    return loadedCounts;
  }
  if (!now.ok()) {
    refusal = "the counts file " + settings.file.string() + " " +
              fileio::DescribeRefusal(now, kMaxCountsFileBytes) + "; it was left as it is";
    return std::nullopt;
  }
  std::optional<Counts> counts = ParseCounts(now.bytes);
  return counts ? counts : loadedCounts;
}

int32_t AddClamped(int32_t current, int32_t now, int32_t before) {
  const int64_t sum = int64_t{current} + (int64_t{now} - before);
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// What the file holds now plus what this process added since it loaded.
Counts Merge(const Counts& current) {
  Counts merged = Counts::Zero();
  for (int32_t scene = 1; scene <= StoredSceneCount; ++scene) {
    const auto i = static_cast<size_t>(scene);
    merged.visits[i] =
        AddClamped(current.visits[i], SceneState.visits[scene], loadedCounts.visits[i]);
    merged.saves[i] = AddClamped(current.saves[i], SceneState.saves[scene], loadedCounts.saves[i]);
  }
  return merged;
}

CountsSaveResult WriteMergedCounts() {
  const fileio::FileLock lock(settings.file);
  if (!lock.Held()) {
    return {"the counts were not saved: " + fileio::DescribeFailure(*lock.GetFailure())};
  }
  std::string refusal;
  const std::optional<Counts> current = CountsInFileNow(refusal);
  if (!current) {
    return {refusal};
  }
  const Counts merged = Merge(*current);
  fileio::SetBeforeRenameHook(beforeRename);
  const std::optional<fileio::Failure> failure =
      fileio::ReplaceFile(settings.file, FormatRows(merged));
  fileio::SetBeforeRenameHook(nullptr);
  // Once the rename is done the file holds the merged counts, even if flushing the folder failed.
  if (!failure || failure->step == fileio::Step::kSyncFolder) {
    merged.ToSceneState();
    loadedCounts = merged;
  }
  if (failure) {
    return {"the counts were not saved safely: " + fileio::DescribeFailure(*failure)};
  }
  return {};
}

}  // namespace

void ConfigureVisitCounts(const VisitCountsSettings& newSettings) {
  settings = newSettings;
}

int32_t LoadVisitCounts() {
  SeedFromClock();
  const int32_t scenes = CountScenes();
  ClearSceneCounts(scenes);
  ClearSceneFlags(scenes);
  StoredSceneCount = scenes > 0 ? scenes - 1 : 0;
  loaded = true;
  loadedCounts = Counts::Zero();
  message.clear();
  if (!settings.useFile) {
    return 0;
  }
  const fileio::ReadResult read = fileio::ReadBoundedFile(settings.file, kMaxCountsFileBytes);
  if (read.ok()) {
    if (const std::optional<Counts> counts = ParseCounts(read.bytes)) {
      loadedCounts = *counts;
      loadedCounts.ToSceneState();
    } else {
      message = "the counts file " + settings.file.string() + " does not hold the " +
                std::to_string(StoredSceneCount) + " rows of counts this scenario needs; counts " +
                "start at zero";
    }
  } else if (read.status != fileio::ReadResult::Status::kMissing) {
    message = "the counts file " + settings.file.string() + " " +
              fileio::DescribeRefusal(read, kMaxCountsFileBytes) + "; counts start at zero";
  }
  return 0;
}

CountsSaveResult SaveVisitCounts() {
  if (!loaded) {
    return {};  // nothing was loaded, so the stored counts must not be replaced
  }
  for (int32_t scene = 1; scene <= StoredSceneCount; ++scene) {
    int32_t& saves = SceneState.saves[scene];
    if (saves < INT32_MAX) {
      ++saves;
    }
  }
  if (!settings.useFile) {
    return {};
  }
  return WriteMergedCounts();
}

const std::string& VisitCountsMessage() {
  return message;
}

void SetVisitCountsTestHook(VisitCountsTestHook hook) {
  beforeRename = hook;
}

void ResetVisitCounts() {
  StoredSceneCount = 0;
  loaded = false;
  settings = VisitCountsSettings{};
  beforeRename = nullptr;
  loadedCounts = Counts{};
  message.clear();
}

}  // namespace yarnloom
