// Shared by the benchmark programs: the scenarios they run on, a fixed-seed story start, and the
// process's peak memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scenario.h"

namespace yarnloom::bench {

enum class Scenario {
  kBuiltIn,    // the scenario compiled into the program
  kFullScale,  // bench/generate_scenario.py's output: 2,504 scenes, the largest we plan for
};

// Makes the scenario active. The full-scale one is compiled on first use from the file in
// $YARNLOOM_FULL_SCALE_SCENARIO, or else the one the build generated. Returns false and sets error
// when it cannot be had.
bool ActivateScenario(Scenario scenario, std::string& error);

// The source file of the full-scale scenario.
std::string FullScaleSourcePath();

// Every line of every scene of the active scenario, in scene order.
std::vector<Line> ScenarioLines();

// Puts back what a story's outcome depends on besides its seed (visit counts, the variables' kept
// texts and print counts, the indent request), then seeds the random source, so that a seed always
// gives the same story.
void PrepareStory(uint32_t seed);

// Peak resident memory of the process so far, in kilobytes.
int64_t PeakMemoryKilobytes();

}  // namespace yarnloom::bench
