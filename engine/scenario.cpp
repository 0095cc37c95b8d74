// The scenario model's process-wide view, name lookup and per-scene state.
#include "engine/scenario.h"

#include <cstring>

namespace yarnloom {

SceneRecord* const* SceneTable = nullptr;
const Line* SceneNameTable = nullptr;
SceneStateArrays SceneState = {};

void SetScenarioTables(SceneRecord* const* sceneTable, const Line* sceneNameTable) {
  SceneTable = sceneTable;
  SceneNameTable = sceneNameTable;
}

int32_t FindScene(const char* text, const Line* nameTable) {
  if (text == nullptr || nameTable == nullptr) {
    return 0;
  }
  for (int32_t position = 0; position < kMaxScenes; ++position) {
    const Line name = nameTable[position];
    if (name == nullptr) {
      return 0;
    }
    if (std::strcmp(name, text) == 0) {
      return position + 1;
    }
  }
  return 0;
}

bool IsEmptyRecord(const SceneRecord& record) {
  return record.marks == nullptr && record.lines == nullptr && record.condition == nullptr &&
         record.target == 0 && record.cursor == 0;
}

int32_t CountScenes() {
  if (SceneTable == nullptr) {
    return 0;
  }
  int32_t count = 0;
  while (count < kMaxScenes && SceneTable[count + 1] != nullptr) {
    ++count;
  }
  return count;
}

void ResetSceneState() {
  SceneState = {};
}

}  // namespace yarnloom
