// Puts all process-wide engine state back to its process-start values (the map is in state.h).
#include "engine/state.h"

#include "base/random.h"
#include "base/story_text.h"
#include "engine/return_stack.h"
#include "engine/scenario.h"
#include "engine/story.h"
#include "expr/variables.h"

namespace yarnloom {

void ResetEngineState() {
  ResetStoryAssembly();
  ResetReturnStack();
  ResetVariableTable();
  ResetSceneState();
  ResetRandom();
  LimitStorySteps(kStepsPerRun);
  RewindSceneCursors(CountScenes());
}

}  // namespace yarnloom
