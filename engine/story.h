// The story engine's chief header: one call walks the active scenario and writes one story.
#pragma once

#include <cstdint>

#include "base/limits.h"
#include "base/random.h"
#include "base/story_text.h"
#include "engine/scenario.h"

namespace yarnloom {

// Generates one story into StoryText, starting at the scene named by startText (at most
// kStartTextBytes - 1 bytes), or at scene 1. Not re-entrant.
void RunStory(const char* startText);

// Caps the steps of every following run at steps (clamped to 1 to kStepsPerRun); ResetEngineState
// (engine/state.h) puts kStepsPerRun back. Lets a fuzz target keep its walks short, so its time
// goes into many different walks rather than into a few long ones.
void LimitStorySteps(int32_t steps);

}  // namespace yarnloom
