// The scenario model: scene records, the scene and name tables, and the per-scene state.
//
// The compiler's generated tables, the in-memory ScenarioStore and the engine all share this one
// model. The engine reads the scenario through one process-wide view (SceneTable and
// SceneNameTable), which ActivateBuiltInScenario or ScenarioStore::Activate points at real tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/limits.h"

namespace yarnloom {

// Scenes every scenario has, with fixed roles: a story starts at kStartScene; a scene with no link
// to follow and no caller to return to goes on to kEndingScene; reaching kStopScene ends the
// story. A scenario therefore needs at least kReservedScenes scenes.
// (tools/scenario/number_scenes.py keeps a copy of these numbers.)
inline constexpr int32_t kStartScene = 1;
inline constexpr int32_t kEndingScene = 6;
inline constexpr int32_t kStopScene = 7;
inline constexpr int32_t kReservedScenes = 7;

// A line: NUL-terminated code page 932 bytes, at most kMaxLineBytes before the NUL.
using Line = const char*;
// A null-terminated array of lines. An absent list (nullptr) and an empty one behave alike.
using LineList = const Line*;

// One record of a scene: the header (marks and lines present) or a link record.
// A scene's records lie next to each other: header, link records, then an all-zero terminator.
struct SceneRecord {
  LineList marks;      // authors' labels; never read by the engine
  LineList lines;      // the scene's lines; read from the header only
  LineList condition;  // first line is the link's condition, without the opening "<"
  int32_t target;      // scene this record links to; 0 is "no scene"
  int32_t cursor;      // header only: index of the scene's next line
};

// The active scene table: entry 0 unused, 1..N the scene headers, N+1 nullptr.
// nullptr when no scenario is active.
extern SceneRecord* const* SceneTable;
// The active name table: position p names scene p+1, ended by nullptr.
extern const Line* SceneNameTable;

// Makes the given tables the ones every engine function reads.
void SetScenarioTables(SceneRecord* const* sceneTable, const Line* sceneNameTable);

// Returns the number of the first scene whose name equals text exactly, or 0.
int32_t FindScene(const char* text, const Line* nameTable);

// True when all five fields of the record are zero or none.
bool IsEmptyRecord(const SceneRecord& record);

// How many of a scene's links take part in link selection, for the compiler's and the store's
// link lists (links[0] the header's link, then the link records, each with a target and an
// optional condition): all of them up to the first record with target 0 and no condition, which
// is the all-zero record that ends a scene's links in the tables (IsEmptyRecord).
template <typename Links>
size_t LinksTakingPart(const Links& links) {
  for (size_t i = 1; i < links.size(); ++i) {
    if (links[i].target == 0 && !links[i].condition) {
      return i;
    }
  }
  return links.size();
}

// Returns N: the entries of SceneTable from 1 up to its first nullptr, at most kMaxScenes.
int32_t CountScenes();

// Per-scene state, indexed by scene number 0..N. Entry 0 is never written and stays 0.
struct SceneStateArrays {
  int32_t disabled[kSceneStateEntries];  // 1 keeps the scene from being called or linked to
  int32_t priority[kSceneStateEntries];  // link priority of the scene as a target
  int32_t visits[kSceneStateEntries];    // times the scene was exhausted, over all runs
  int32_t saves[kSceneStateEntries];     // process exits since the scene's counts started at 0
};
extern SceneStateArrays SceneState;

// Puts the per-scene arrays back to their process-start values (all zero).
void ResetSceneState();

// The per-run part of the per-scene state: clears the disabled and priority entries of scenes 1 to
// scenes (at most kMaxScenes).
void ClearSceneFlags(int32_t scenes);

// Clears the visits and saves entries of scenes 1 to scenes, as a fresh counts file holds them.
void ClearSceneCounts(int32_t scenes);

// Sets the cursor of scenes 1 to scenes of the active scene table back to the scene's first line.
void RewindSceneCursors(int32_t scenes);

// The per-run reset of scenes 1 to scenes: RewindSceneCursors and ClearSceneFlags in one pass, as
// every story run makes it. Inline and in one pass, so that the run costs what it did when the
// walk wrote these entries itself (bench/callgrind.sh).
inline void ResetScenesForRun(int32_t scenes) {
  for (int32_t scene = 1; scene <= scenes; ++scene) {
    SceneTable[scene]->cursor = 0;
    SceneState.disabled[scene] = 0;
    SceneState.priority[scene] = 0;
  }
}

}  // namespace yarnloom
