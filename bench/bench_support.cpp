// The benchmarks' scenarios, fixed-seed story start and peak memory.
#include "bench/bench_support.h"

#include <sys/resource.h>

#include <cstdlib>
#include <memory>

#include "compiler/compiler.h"
#include "engine/builtin_scenario.h"
#include "engine/scenario_store.h"
#include "engine/story.h"
#include "expr/variables.h"

namespace yarnloom::bench {
namespace {

// Null until the first successful compile, then kept until the program ends, since the engine
// reads the store's tables directly and the lines that ScenarioLines returns are pointers.
std::unique_ptr<ScenarioStore> fullScale;

}  // namespace

std::string FullScaleSourcePath() {
  const char* path = std::getenv("YARNLOOM_FULL_SCALE_SCENARIO");
  return path != nullptr ? path : YARNLOOM_FULL_SCALE_SCENARIO;
}

bool ActivateScenario(Scenario scenario, std::string& error) {
  if (scenario == Scenario::kBuiltIn) {
    ActivateBuiltInScenario();
    return true;
  }
  // A failed compile leaves fullScale null, so the next call compiles again; after a success the
  // file is not read a second time.
  if (!fullScale) {
    compiler::CompileResult result = compiler::CompileFiles({FullScaleSourcePath()});
    if (!result.ok()) {
      error = "the full-scale scenario does not compile:\n" + result.FormatMessages();
      return false;
    }
    fullScale = std::make_unique<ScenarioStore>(std::move(result.scenes));
  }
  // Needed on every call, as the built-in scenario may have been activated in between.
  fullScale->Activate();
  return true;
}

std::vector<Line> ScenarioLines() {
  std::vector<Line> lines;
  const int32_t scenes = CountScenes();
  // Scenes count from 1, so the last index is the count itself.
  for (int32_t scene = 1; scene <= scenes; ++scene) {
    const LineList list = SceneTable[scene]->lines;
    // A scene may have no list at all; otherwise a null entry ends it.
    for (int32_t i = 0; list != nullptr && list[i] != nullptr; ++i) {
      lines.push_back(list[i]);
    }
  }
  return lines;
}

void PrepareStory(uint32_t seed) {
  // Covers the active scenario's scenes, so activate the scenario first.
  const int32_t scenes = CountScenes();
  for (int32_t scene = 1; scene <= scenes; ++scene) {
    SceneState.visits[scene] = 0;
  }
  ResetVariableTable();
  IndentRequest = 0;
  SeedRandom(seed);
}

int64_t PeakMemoryKilobytes() {
  rusage usage{};
  // Linux gives ru_maxrss in kilobytes, so it needs no conversion.
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace yarnloom::bench
