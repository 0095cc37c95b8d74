// Checks of the engine's process-wide state that must hold after any input: every length inside
// its buffer, every buffer terminated where its length says, every index inside its table.
#pragma once

#include <cstring>

#include "engine/return_stack.h"
#include "engine/story.h"
#include "expr/variables.h"
#include "fuzz/fuzz_support.h"

namespace yarnloom::fuzz {

inline void CheckEngineState() {
  FUZZ_CHECK(FragmentLength >= 0 && FragmentLength < kFragmentBytes);
  FUZZ_CHECK(Fragment[FragmentLength] == '\0');
  FUZZ_CHECK(StoryLength >= 0 && StoryLength < kStoryTextBytes);
  FUZZ_CHECK(StoryText[StoryLength] == '\0');
  // The story is whole lines: empty, or ended by CR LF.
  FUZZ_CHECK(StoryLength == 0 || std::memcmp(StoryText + StoryLength - 2, "\r\n", 2) == 0);
  FUZZ_CHECK(IndentRequest == 0 || IndentRequest == 1);
  FUZZ_CHECK(RepeatFilter.count >= 0 && RepeatFilter.count <= kRememberedLines);
  FUZZ_CHECK(RepeatFilter.writePosition >= 0 && RepeatFilter.writePosition < kRememberedLines);
  FUZZ_CHECK(ReturnStack.head >= 0 && ReturnStack.head < kReturnEntries);
  FUZZ_CHECK(VariableCount >= 0 && VariableCount <= kUsableVariables);
  for (int32_t slot = 0; slot < kVariableSlots; ++slot) {
    FUZZ_CHECK(memchr(VariableTable[slot].name, '\0', kVariableFieldBytes) != nullptr);
    FUZZ_CHECK(memchr(VariableTable[slot].text, '\0', kVariableFieldBytes) != nullptr);
  }
  FUZZ_CHECK(SceneState.disabled[0] == 0 && SceneState.priority[0] == 0);
  FUZZ_CHECK(SceneState.visits[0] == 0 && SceneState.saves[0] == 0);
  const int32_t scenes = CountScenes();
  for (int32_t scene = 1; scene <= scenes; ++scene) {
    const SceneRecord& header = *SceneTable[scene];
    FUZZ_CHECK(header.cursor >= 0);
    FUZZ_CHECK(SceneState.priority[scene] >= 0);
    FUZZ_CHECK(SceneState.disabled[scene] == 0 || SceneState.disabled[scene] == 1);
    if (header.lines == nullptr) {
      FUZZ_CHECK(header.cursor == 0);
      continue;
    }
    for (int32_t line = 0; line < header.cursor; ++line) {
      FUZZ_CHECK(header.lines[line] != nullptr);  // the cursor never passes the list's end
    }
  }
}

}  // namespace yarnloom::fuzz
