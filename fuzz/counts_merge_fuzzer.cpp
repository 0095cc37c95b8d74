// Saving the counts file while another process shares it. One "process" loads a counts file made
// from the input, counts visits, and saves twice; before its first save another process may have
// replaced the file (with valid counts, or with any bytes) or removed it.
//
// Input (see fuzz_support.h for texts):
//   byte        N - kReservedScenes (modulo 26): the scene count; the file has N - 1 rows
//   text        the file at load, any bytes (ended by 0xFF)
//   byte        what happens before the first save: 0 nothing (alone), 1 the other process
//               writes valid counts, 2 it writes the bytes of a text, 3 it removes the file
//   then        for 1: per row, two 4-byte values and a spacing byte; for 2: a text
//   per scene:  two bytes, the visits counted before the first save (signed), then two bytes of
//               visits before the second
//
// Properties: alone, a save writes exactly what a save wrote before files were shared (each
// count as it stands, saves raised by one); over valid counts, it writes them plus what this
// process added; in every case the file it writes loads back to the counts the process holds.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scenario.h"
#include "engine/scenario_store.h"
#include "fuzz/fuzz_support.h"
#include "session/visit_counts.h"

namespace {

using namespace yarnloom;

constexpr int32_t kSceneChoices = 26;
constexpr size_t kFileBytes = 4096;
constexpr uint8_t kTextEnd = 0xFF;

const ScenarioStore& Scenes(int32_t count) {
  static std::vector<std::unique_ptr<ScenarioStore>> stores(kSceneChoices);
  std::unique_ptr<ScenarioStore>& store = stores[static_cast<size_t>(count - kReservedScenes)];
  if (store == nullptr) {
    std::vector<SceneSource> scenes(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      scenes[static_cast<size_t>(i)].name = "s" + std::to_string(i + 1);
    }
    store = std::make_unique<ScenarioStore>(std::move(scenes));
  }
  return *store;
}

std::filesystem::path CountsFile() {
  static const std::filesystem::path path =
      fuzz::ScratchFolder() / ("yarnloom-counts-merge-fuzz-" + std::to_string(getpid()));
  return path;
}

void WriteFile(const std::string& bytes) {
  std::FILE* file = std::fopen(CountsFile().c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
  std::fclose(file);
}

struct Counts {
  std::vector<int64_t> visits;
  std::vector<int64_t> saves;
};

Counts Snapshot() {
  Counts counts;
  for (int32_t scene = 1; scene <= StoredSceneCount; ++scene) {
    counts.visits.push_back(SceneState.visits[scene]);
    counts.saves.push_back(SceneState.saves[scene]);
  }
  return counts;
}

std::string Rows(const Counts& counts) {
  std::string rows;
  char row[64];
  for (size_t i = 0; i < counts.visits.size(); ++i) {
    std::snprintf(row, sizeof row, "%12lld%12lld\r\n", static_cast<long long>(counts.visits[i]),
                  static_cast<long long>(counts.saves[i]));
    rows += row;
  }
  return rows;
}

int32_t Value(fuzz::InputReader& input) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    value = value << 8 | input.Byte();
  }
  return static_cast<int32_t>(value);
}

// Valid counts another process wrote, with spacing the reader must accept.
Counts WriteValidCounts(fuzz::InputReader& input) {
  Counts counts;
  std::string bytes;
  for (int32_t scene = 1; scene <= StoredSceneCount; ++scene) {
    counts.visits.push_back(Value(input));
    counts.saves.push_back(Value(input));
    const char* spacing[] = {" ", "\r\n", "\t", "\n  "};
    const char* between = spacing[input.Byte() % 4];
    bytes += std::to_string(counts.visits.back()) + between + std::to_string(counts.saves.back()) +
             between;
  }
  WriteFile(bytes);
  return counts;
}

void CountVisits(fuzz::InputReader& input) {
  for (int32_t scene = 1; scene <= StoredSceneCount; ++scene) {
    const auto visits = static_cast<int16_t>(input.Byte() << 8 | input.Byte());
    const int64_t sum = int64_t{SceneState.visits[scene]} + visits;
    SceneState.visits[scene] = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
  }
}

int64_t Clamp(int64_t value) {
  return std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
}

// What the file must hold after a save over `current` by a process that loaded `loaded` and
// holds `now` (its saves not yet raised).
Counts Expected(const Counts& current, const Counts& loaded, const Counts& now) {
  Counts expected = current;
  for (size_t i = 0; i < now.visits.size(); ++i) {
    const int64_t raisedSaves = std::min<int64_t>(now.saves[i] + 1, INT32_MAX);
    expected.visits[i] = Clamp(current.visits[i] + now.visits[i] - loaded.visits[i]);
    expected.saves[i] = Clamp(current.saves[i] + raisedSaves - loaded.saves[i]);
  }
  return expected;
}

std::string ReadFile() {
  std::string bytes;
  std::FILE* file = std::fopen(CountsFile().c_str(), "rb");
  FUZZ_CHECK(file != nullptr);
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.append(chunk, got);
  }
  std::fclose(file);
  return bytes;
}

// The saved file loads back, in a fresh process, to what this process holds after its save.
void CheckReloads(const Counts& held) {
  LoadVisitCounts();
  const Counts reloaded = Snapshot();
  FUZZ_CHECK(reloaded.visits == held.visits && reloaded.saves == held.saves);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputReader input(data, size);
  Scenes(kReservedScenes + input.Below(kSceneChoices)).Activate();
  ResetSceneState();
  ResetVisitCounts();
  ConfigureVisitCounts({.file = CountsFile(), .clock = 1, .useFile = true});
  WriteFile(input.Text(kFileBytes, kTextEnd));
  LoadVisitCounts();
  const Counts loaded = Snapshot();

  const uint8_t other = input.Byte() % 4;
  Counts current = loaded;  // what the save merges with: the file as loaded, when left alone
  if (other == 1) {
    current = WriteValidCounts(input);
  } else if (other == 2) {
    WriteFile(input.Text(kFileBytes, kTextEnd));
  } else if (other == 3) {
    std::filesystem::remove(CountsFile());
  }
  CountVisits(input);
  const Counts beforeSave = Snapshot();
  FUZZ_CHECK(SaveVisitCounts());
  const Counts afterSave = Snapshot();
  if (other == 0) {
    // Alone: the bytes a save wrote before the file was shared.
    Counts legacy = beforeSave;
    for (int64_t& saves : legacy.saves) {
      saves = std::min<int64_t>(saves + 1, INT32_MAX);
    }
    FUZZ_CHECK(ReadFile() == Rows(legacy));
  }
  if (other <= 1) {
    const Counts expected = Expected(current, loaded, beforeSave);
    FUZZ_CHECK(afterSave.visits == expected.visits && afterSave.saves == expected.saves);
  }
  FUZZ_CHECK(ReadFile() == Rows(afterSave));

  // A second save adds only what was counted since the first.
  CountVisits(input);
  const Counts beforeSecond = Snapshot();
  FUZZ_CHECK(SaveVisitCounts());
  const Counts expected = Expected(afterSave, afterSave, beforeSecond);
  const Counts afterSecond = Snapshot();
  FUZZ_CHECK(afterSecond.visits == expected.visits && afterSecond.saves == expected.saves);
  CheckReloads(afterSecond);
  std::filesystem::remove(CountsFile());
  return 0;
}
