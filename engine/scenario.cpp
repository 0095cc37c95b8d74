// The scenario model's process-wide view, name lookup and per-scene state.
#include "engine/scenario.h"

#include <cstring>

namespace yarnloom {

SceneRecord* const* SceneTable = nullptr;
const Line* SceneNameTable = nullptr;
SceneStateArrays SceneState = {};

namespace {

// An open-addressing hash index of the active name table, rebuilt whenever the tables are set, so
// that a directive finds its scene without comparing its name with every name before it. A slot
// holds a scene number (0: empty) and the hash of its name. Only the first scene with a given name
// is entered, so a lookup gives the lowest-numbered one, as the scan in name order does. Twice as
// many slots as names, rounded up to a power of two, keeps the probe runs short at the largest
// table.
constexpr uint32_t kNameIndexSlots = 32768;
static_assert(kNameIndexSlots >= 2 * static_cast<uint32_t>(kMaxScenes));
static_assert((kNameIndexSlots & (kNameIndexSlots - 1)) == 0);

struct NameIndex {
  const Line* table = nullptr;  // the name table indexed, nullptr when none is
  int32_t scenes[kNameIndexSlots] = {};
  uint32_t hashes[kNameIndexSlots] = {};
};
NameIndex nameIndex;

// 32-bit FNV-1a.
uint32_t HashName(const char* text) {
  uint32_t hash = 2166136261u;
  for (const char* byte = text; *byte != '\0'; ++byte) {
    hash = (hash ^ static_cast<unsigned char>(*byte)) * 16777619u;
  }
  return hash;
}

uint32_t NextSlot(uint32_t slot) {
  return (slot + 1) & (kNameIndexSlots - 1);
}

// Returns the slot holding text's scene, or the empty slot where it would go.
uint32_t FindSlot(const char* text, uint32_t hash, const Line* nameTable) {
  uint32_t slot = hash & (kNameIndexSlots - 1);
  while (nameIndex.scenes[slot] != 0) {
    if (nameIndex.hashes[slot] == hash &&
        std::strcmp(nameTable[nameIndex.scenes[slot] - 1], text) == 0) {
      return slot;
    }
    slot = NextSlot(slot);
  }
  return slot;
}

void BuildNameIndex(const Line* nameTable) {
  std::memset(nameIndex.scenes, 0, sizeof nameIndex.scenes);
  nameIndex.table = nameTable;
  if (nameTable == nullptr) {
    return;
  }
  for (int32_t position = 0; position < kMaxScenes && nameTable[position] != nullptr; ++position) {
    const uint32_t hash = HashName(nameTable[position]);
    const uint32_t slot = FindSlot(nameTable[position], hash, nameTable);
    if (nameIndex.scenes[slot] == 0) {  // a repeated name keeps its first scene
      nameIndex.scenes[slot] = position + 1;
      nameIndex.hashes[slot] = hash;
    }
  }
}

// The scene count of a table, counted once when the tables are set rather than on every run.
struct SceneCount {
  SceneRecord* const* table = nullptr;
  int32_t count = 0;
};
SceneCount sceneCount;

SceneCount CountTableScenes(SceneRecord* const* table) {
  int32_t count = 0;
  while (table != nullptr && count < kMaxScenes && table[count + 1] != nullptr) {
    ++count;
  }
  return {table, count};
}

}  // namespace

void SetScenarioTables(SceneRecord* const* sceneTable, const Line* sceneNameTable) {
  SceneTable = sceneTable;
  sceneCount = CountTableScenes(sceneTable);
  SceneNameTable = sceneNameTable;
  BuildNameIndex(sceneNameTable);
}

int32_t FindScene(const char* text, const Line* nameTable) {
  if (text == nullptr || nameTable == nullptr) {
    return 0;
  }
  if (nameTable == nameIndex.table) {
    return nameIndex.scenes[FindSlot(text, HashName(text), nameTable)];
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
  if (SceneTable != sceneCount.table) {
    sceneCount = CountTableScenes(SceneTable);
  }
  return sceneCount.count;
}

void ResetSceneState() {
  SceneState = {};
}

void ClearSceneFlags(int32_t scenes) {
  for (int32_t scene = 1; scene <= scenes; ++scene) {
    SceneState.disabled[scene] = 0;
    SceneState.priority[scene] = 0;
  }
}

void ClearSceneCounts(int32_t scenes) {
  for (int32_t scene = 1; scene <= scenes; ++scene) {
    SceneState.visits[scene] = 0;
    SceneState.saves[scene] = 0;
  }
}

void RewindSceneCursors(int32_t scenes) {
  for (int32_t scene = 1; scene <= scenes; ++scene) {
    SceneTable[scene]->cursor = 0;
  }
}

}  // namespace yarnloom
