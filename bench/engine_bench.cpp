// Speed of the story engine on fixed workloads: whole stories at fixed seeds on the built-in and
// the full-scale scenario, and the separate costs of classification, alternatives and groups,
// line rendering and link selection.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byte_classes.h"
#include "bench/bench_support.h"
#include "engine/links.h"
#include "engine/state.h"
#include "engine/story.h"
#include "expr/variables.h"
#include "markup/alternatives.h"
#include "markup/renderer.h"

namespace yarnloom::bench {
namespace {

// Seeds of the story workloads: one story per seed, in turn.
constexpr uint32_t kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr size_t kSeedCount = sizeof kSeeds / sizeof kSeeds[0];

bool Activate(benchmark::State& state, Scenario scenario) {
  std::string error;
  if (!ActivateScenario(scenario, error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  return true;
}

void ReportMemory(benchmark::State& state) {
  state.counters["peak_kb"] = static_cast<double>(PeakMemoryKilobytes());
}

// One whole story per iteration, each from a fresh start at the next fixed seed.
void BM_RunStory(benchmark::State& state, Scenario scenario) {
  if (!Activate(state, scenario)) {
    return;
  }
  ResetEngineState();
  size_t next = 0;
  int64_t outputBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PrepareStory(kSeeds[next]);
    next = (next + 1) % kSeedCount;
    state.ResumeTiming();
    RunStory("");
    outputBytes += static_cast<int64_t>(StoryView().size());
  }
  state.SetItemsProcessed(state.iterations());  // stories
  state.SetBytesProcessed(outputBytes);         // story text written
  state.counters["story_bytes"] =
      benchmark::Counter(static_cast<double>(outputBytes), benchmark::Counter::kAvgIterations);
  ReportMemory(state);
}
BENCHMARK_CAPTURE(BM_RunStory, built_in, Scenario::kBuiltIn)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RunStory, full_scale, Scenario::kFullScale)->Unit(benchmark::kMicrosecond);

// Every line of the scenario classified once per iteration.
void BM_ClassifyBytes(benchmark::State& state, Scenario scenario) {
  if (!Activate(state, scenario)) {
    return;
  }
  const std::vector<Line> lines = ScenarioLines();
  int64_t bytes = 0;
  for (const Line line : lines) {
    bytes += static_cast<int64_t>(std::strlen(line));
  }
  static ByteClass classes[kWorkBufferBytes];
  for (auto _ : state) {
    for (const Line line : lines) {
      ClassifyBytes(line, classes);
    }
    benchmark::DoNotOptimize(classes);
  }
  state.SetBytesProcessed(bytes * state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(lines.size()) * state.iterations());  // lines
}
BENCHMARK_CAPTURE(BM_ClassifyBytes, full_scale, Scenario::kFullScale)
    ->Unit(benchmark::kMicrosecond);

// The same lines with their classes worked out on demand at every byte that could be markup, which
// is what the parsers ask of a line shorter than the classified span: the story walk pays this
// instead of classifying every byte. Finding the candidate bytes is left out; the parsers find
// them with their scans anyway.
void BM_LineClasses(benchmark::State& state, Scenario scenario) {
  if (!Activate(state, scenario)) {
    return;
  }
  struct Asked {
    Line line;
    std::vector<int32_t> positions;
  };
  std::vector<Asked> lines;
  int64_t bytes = 0;
  for (const Line line : ScenarioLines()) {
    const size_t length = std::strlen(line);
    if (length >= static_cast<size_t>(kClassifiedBytes)) {
      continue;
    }
    Asked asked{line, {}};
    for (size_t i = 0; i < length; ++i) {
      if (std::strchr(";{}<>[]~()|/", line[i]) != nullptr) {
        asked.positions.push_back(static_cast<int32_t>(i));
      }
    }
    lines.push_back(std::move(asked));
    bytes += static_cast<int64_t>(length);
  }
  int64_t sum = 0;
  for (auto _ : state) {
    for (const Asked& asked : lines) {
      const LineClasses classes(asked.line);
      for (const int32_t position : asked.positions) {
        sum += classes[position];
      }
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(bytes * state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(lines.size()) * state.iterations());  // lines
}
BENCHMARK_CAPTURE(BM_LineClasses, full_scale, Scenario::kFullScale)->Unit(benchmark::kMicrosecond);

// The text lines of the scenario (directives left out), as the story run meets them.
std::vector<Line> TextLines() {
  std::vector<Line> text;
  for (const Line line : ScenarioLines()) {
    if (line[0] != '{') {
      text.push_back(line);
    }
  }
  return text;
}

// Every text line through PickAlternative and ExpandGroups once per iteration.
void BM_PickAndExpand(benchmark::State& state, Scenario scenario) {
  if (!Activate(state, scenario)) {
    return;
  }
  const std::vector<Line> lines = TextLines();
  static char copy[kWorkBufferBytes];
  static char working[kWorkBufferBytes];
  SeedRandom(1);
  for (auto _ : state) {
    for (const Line line : lines) {
      std::strncpy(copy, line, kWorkBufferBytes - 1);
      PickAlternative(copy, working);
      ExpandGroups(working);
    }
    benchmark::DoNotOptimize(working);
  }
  state.SetItemsProcessed(static_cast<int64_t>(lines.size()) * state.iterations());  // lines
}
BENCHMARK_CAPTURE(BM_PickAndExpand, full_scale, Scenario::kFullScale)
    ->Unit(benchmark::kMicrosecond);

// Every text line, already resolved, rendered once per iteration with its classes worked out on
// demand, as the story walk renders it. The story and the variables start afresh with each pass,
// as with each run.
void BM_RenderLine(benchmark::State& state, Scenario scenario) {
  if (!Activate(state, scenario)) {
    return;
  }
  std::vector<std::vector<char>> prepared;
  SeedRandom(1);
  for (const Line line : TextLines()) {
    std::vector<char> text(kWorkBufferBytes);
    PickAlternative(line, text.data());
    ExpandGroups(text.data());
    prepared.push_back(std::move(text));
  }
  int64_t outputBytes = 0;
  for (auto _ : state) {
    ResetStoryAssembly();
    ResetVariableCount();
    for (const std::vector<char>& text : prepared) {
      RenderLine(text.data(), LineClasses(text.data()));
    }
    outputBytes += static_cast<int64_t>(StoryView().size());
  }
  state.SetItemsProcessed(static_cast<int64_t>(prepared.size()) * state.iterations());  // lines
  state.SetBytesProcessed(outputBytes);
}
BENCHMARK_CAPTURE(BM_RenderLine, full_scale, Scenario::kFullScale)->Unit(benchmark::kMicrosecond);

// Link selection from every scene that has links, once per iteration.
void BM_ChooseLink(benchmark::State& state, Scenario scenario) {
  if (!Activate(state, scenario)) {
    return;
  }
  std::vector<const SceneRecord*> headers;
  const int32_t scenes = CountScenes();
  for (int32_t scene = 1; scene <= scenes; ++scene) {
    const SceneRecord* header = SceneTable[scene];
    if (header->target != 0 || !IsEmptyRecord(header[1])) {
      headers.push_back(header);
    }
  }
  ResetEngineState();
  SeedRandom(1);
  int64_t sum = 0;
  for (auto _ : state) {
    for (const SceneRecord* header : headers) {
      sum += ChooseLink(header);
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<int64_t>(headers.size()) * state.iterations());  // choices
}
BENCHMARK_CAPTURE(BM_ChooseLink, full_scale, Scenario::kFullScale)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace yarnloom::bench

BENCHMARK_MAIN();
