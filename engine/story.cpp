// The story run: walks the active scenario one line per step and renders the story text.
//
// The walk itself is in story_walk.h; this file builds its plain copy, the one every run takes
// while no observer is set.
#include "engine/story_walk.h"

namespace yarnloom {
namespace {

// The plain walk in a function of its own, compiled as it was before the walk had two copies.
[[gnu::noinline]] void RunPlainStory(const char* startText) {
  RunStoryWith<false>(startText);
}

}  // namespace

namespace story_walk {
int32_t stepLimit = kStepsPerRun;
}  // namespace story_walk

void LimitStorySteps(int32_t steps) {
  story_walk::stepLimit = steps < 1 ? 1 : (steps > kStepsPerRun ? kStepsPerRun : steps);
}

void RunStory(const char* startText) {
  if (ActiveStoryObserver != nullptr) {
    story_walk::RunObservedStory(startText);
    return;
  }
  RunPlainStory(startText);
}

}  // namespace yarnloom
