// The counts file reader on a file holding the fuzz input. Whatever the file holds, loading gives
// counts that a save writes and a second load reads back unchanged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scenario_store.h"
#include "fuzz/fuzz_support.h"
#include "session/visit_counts.h"

namespace {

using namespace yarnloom;

constexpr int32_t kScenes = 12;  // the file then has 11 rows

// The store is built on the first call and reused for every later input, so only the counts change
// between runs.
const ScenarioStore& TwelveScenes() {
  static const ScenarioStore store([] {
    std::vector<SceneSource> scenes(kScenes);
    for (int32_t i = 0; i < kScenes; ++i) {
      scenes[static_cast<size_t>(i)].name = "s" + std::to_string(i + 1);
    }
    return scenes;
  }());
  return store;
}

// The process id keeps fuzzers running side by side from overwriting each other's file.
std::filesystem::path CountsFile() {
  static const std::filesystem::path path =
      fuzz::ScratchFolder() / ("yarnloom-counts-fuzz-" + std::to_string(getpid()));
  return path;
}

struct Counts {
  std::vector<int32_t> visits;
  std::vector<int32_t> saves;
};

// Copies the counts out, because the next load writes to SceneState again. Both ends are included,
// giving 13 entries: index 0 and the last scene, which has no row, are compared as well.
Counts Snapshot() {
  Counts counts;
  for (int32_t scene = 0; scene <= kScenes; ++scene) {
    counts.visits.push_back(SceneState.visits[scene]);
    counts.saves.push_back(SceneState.saves[scene]);
  }
  return counts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TwelveScenes().Activate();
  ResetSceneState();
  ResetVisitCounts();
  VisitCountsSettings settings;
  settings.file = CountsFile();
  settings.clock = 1;
  ConfigureVisitCounts(settings);
  {
    std::FILE* file = std::fopen(settings.file.c_str(), "wb");
    FUZZ_CHECK(file != nullptr);
    // An empty input passes: fwrite returns 0, which equals size, and the file is left empty.
    FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
    // Closing flushes the buffered bytes, so it has to come before the load.
    std::fclose(file);
  }

  LoadVisitCounts();
  FUZZ_CHECK(StoredSceneCount == kScenes - 1);
  FUZZ_CHECK(SceneState.visits[kScenes] == 0 && SceneState.saves[kScenes] == 0);
  FUZZ_CHECK(SaveVisitCounts());
  // Taken after the save, not before, because saving itself raises the saves counts.
  const Counts saved = Snapshot();
  LoadVisitCounts();
  const Counts reloaded = Snapshot();
  FUZZ_CHECK(reloaded.visits == saved.visits);
  FUZZ_CHECK(reloaded.saves == saved.saves);
  std::filesystem::remove(settings.file);
  return 0;
}
