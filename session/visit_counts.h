// Visit counts kept across program starts in the counts file, and the seeding of the random source.
//
// Shared by the window and the command line; needs nothing but the engine, the file layer and the
// standard library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/limits.h"

namespace yarnloom {

// Width of each right-aligned field of the counts file, and the most characters read for a number.
inline constexpr int32_t kCountsFieldWidth = 12;
// Bytes of one row of the counts file as a save writes it: two fields and CR LF.
inline constexpr int32_t kCountsRowBytes = 2 * kCountsFieldWidth + 2;
// The largest counts file read: four times the file a save writes for the largest scenario (a row
// for every scene but the last), room for a file edited by hand with wider spacing. A larger file
// is refused unread.
inline constexpr int64_t kMaxCountsFileBytes = int64_t{4} * (kMaxScenes - 1) * kCountsRowBytes;

// Rows of the counts file: the scene count less one (the last scene has no row — intended;
// pinned by tests/session/visit_counts_test.cpp
// CountsFile.FirstExitWritesOneRowPerSceneButTheLast). 0 until LoadVisitCounts has run.
extern int32_t StoredSceneCount;

struct VisitCountsSettings {
  // The counts file; the window uses "yarntally.dat" in the working directory.
  std::filesystem::path file = "yarntally.dat";
  // Replaces the calendar clock reading of the seeding (the command line's --seed).
  std::optional<int64_t> clock;
  // false: nothing is read or written (the command line without --counts).
  bool useFile = true;
};

// Settings used by the next LoadVisitCounts and SaveVisitCounts.
void ConfigureVisitCounts(const VisitCountsSettings& settings);

// Seeds the random source from the clock, discards (seed & 0xFF) + 10 draws, counts the scenes,
// clears the per-scene arrays and reads the counts file. A file that is missing starts every
// count at zero quietly; one that cannot be read or holds no valid counts does too, with the
// reason in VisitCountsMessage. Returns 0.
int32_t LoadVisitCounts();

// What a save did: the counts file was written (or there was nothing to write), or why not.
struct CountsSaveResult {
  // Empty on success; otherwise one line naming the file or the step that failed and the reason
  // (the system's error text where the system gave one), e.g. "the counts were not saved safely:
  // cannot rename ...: Read-only file system".
  std::string failure;

  bool ok() const { return failure.empty(); }
  explicit operator bool() const { return ok(); }
};

// Raises every stored scene's saves by one and writes the counts file through a temporary file
// renamed over the old one. Writes nothing when LoadVisitCounts has not run.
//
// Other processes may share the file. The save holds an advisory lock on "FILE.lock" beside it,
// reads the file as it is now and writes what it holds plus the visits and saves this process
// added since it loaded (or last saved), so nothing another process saved in between is lost.
// When the file is missing or holds no valid counts, this process's counts are written as they
// stand; a file that cannot be read (too large, not a regular file, a read error) is left alone
// and nothing is saved.
[[nodiscard]] CountsSaveResult SaveVisitCounts();

// Why the last LoadVisitCounts could not use the counts file (naming the file and the reason: it
// cannot be read, or it holds no valid counts), or empty. A load that gives a message starts every
// count at zero.
const std::string& VisitCountsMessage();

// Called by SaveVisitCounts after the temporary file is written and flushed, just before it is
// renamed over the counts file; tests use it to stop a process at the worst moment. nullptr: none.
using VisitCountsTestHook = void (*)();
void SetVisitCountsTestHook(VisitCountsTestHook hook);

// Back to process start: StoredSceneCount 0, not loaded, default settings, no test hook, no
// message.
void ResetVisitCounts();

}  // namespace yarnloom
