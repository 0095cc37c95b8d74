// Visit counts kept across program starts in the counts file, and the seeding of the random source.
//
// Shared by the window and the command line; needs nothing but the engine and the standard library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace yarnloom {

// Rows of the counts file: the scene count less one (the last scene has no row). 0 until
// LoadVisitCounts has run.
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
// clears the per-scene arrays and reads the counts file. Returns 0.
int32_t LoadVisitCounts();

// Raises every stored scene's saves by one and writes the counts file through a temporary file
// renamed over the old one. Writes nothing when LoadVisitCounts has not run. Returns true when the
// file was written (or there was nothing to write).
bool SaveVisitCounts();

// Called by SaveVisitCounts after the temporary file is written and flushed, just before it is
// renamed over the counts file; tests use it to stop a process at the worst moment. nullptr: none.
using VisitCountsTestHook = void (*)();
void SetVisitCountsTestHook(VisitCountsTestHook hook);

// Back to process start: StoredSceneCount 0, not loaded, default settings, no test hook.
void ResetVisitCounts();

}  // namespace yarnloom
