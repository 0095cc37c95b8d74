// Puts all process-wide engine state back to its process-start values.
#include "engine/return_stack.h"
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
  const int32_t scenes = CountScenes();
  for (int32_t scene = 1; scene <= scenes; ++scene) {
    SceneTable[scene]->cursor = 0;
  }
}

}  // namespace yarnloom
