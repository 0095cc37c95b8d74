// The map of the engine's process-wide state, and the one call that puts it back to process start.
//
// The engine keeps its state in fixed process-wide objects and never allocates; that is by
// design, and this table is where to find every one of them. It lists each data or bss object of
// the engine's libraries (base, expr, markup, engine) and of the counts code (session), as
// `nm -C -S --defined-only` shows them, plus the scene cursors held in the scenario's records.
// The test engine.state_map (tests/engine/check_state_map.py) fails when an object is missing
// from the table, listed under another owner or with other bytes.
//
// Lifetimes:
//   run      put back by every RunStory (ResetRun in engine/story_walk.h)
//   process  lives for the process; ResetEngineState (or the named call) puts it back
//   file     carried across program starts by the counts file (session/visit_counts.h)
//   scratch  a work buffer used within one call or one step; nothing survives in it
//
// | object                                  | owner                     | bytes  | lifetime       |
// |-----------------------------------------|---------------------------|--------|----------------|
// | StoryText, StoryLength                  | base/story_text.cpp       | 327676 | run            |
// | Fragment, FragmentLength                | base/story_text.cpp       | 4100   | run            |
// | RepeatFilter                            | base/story_text.cpp       | 20528  | run            |
// | IndentRequest                           | base/story_text.cpp       | 4      | process        |
// | randomState, drawCount                  | base/random.cpp           | 12     | process (1)    |
// | randomOverride, lastScriptedDraw        | base/random.cpp           | 12     | process, tests |
// | ActiveStoryObserver                     | base/observer.cpp         | 8      | process (2)    |
// | VariableCount                           | expr/variables.cpp        | 4      | run            |
// | VariableTable (slot names, texts, ...)  | expr/variables.cpp        | 21760  | process (3)    |
// | nameToken, valueToken                   | markup/renderer.cpp       | 8192   | scratch        |
// | pickClasses, expandClasses, passCopy,   | markup/alternatives.cpp   | 49152  | scratch        |
// |   chosenAlternative, groupContent,      |                           |        |                |
// |   separatorPositions                    |                           |        |                |
// | buffers (token and operands read by the | engine/directive.cpp      | 1536   | scratch        |
// |   directive grammar), notFoundMessage   |                           |        |                |
// | work (the link candidates)              | engine/links.cpp          | 19128  | scratch        |
// | ReturnStack                             | engine/return_stack.cpp   | 8008   | run            |
// | SceneState.disabled, .priority          | engine/scenario.cpp       | 80008  | run            |
// | SceneState.visits, .saves               | engine/scenario.cpp       | 80008  | file           |
// | SceneRecord::cursor of every scene      | the active scene tables   | -      | run            |
// | SceneTable, SceneNameTable              | engine/scenario.cpp       | 16     | process (4)    |
// | sceneCount, nameIndex (caches of those) | engine/scenario.cpp       | 262168 | process (4)    |
// | story_walk::stepLimit                   | engine/story.cpp          | 4      | process (5)    |
// | lineClasses, lineCopy, workingLine      | engine/story.cpp          | 24576  | scratch        |
// | lineClasses, lineCopy, workingLine      | engine/story_observed.cpp | 24576  | scratch (6)    |
// | story_walk::runObserver                 | engine/story_observed.cpp | 8      | run            |
// | StoredSceneCount, loaded, loadedCounts  | session/visit_counts.cpp  | 53     | process (7)    |
// | settings, beforeRename, message         | session/visit_counts.cpp  | 104    | process (7)    |
//
// (1) Seeded from the clock (or --seed) by LoadVisitCounts; survives runs, so stories differ.
// (2) Set by the command that watches the runs (trace, coverage); ResetEngineState keeps it.
// (3) A run starts with no variables, but a slot keeps its text and print count.
// (4) The active scenario; SetScenarioTables changes it, ResetEngineState keeps it.
// (5) LimitStorySteps lowers it (fuzz targets); ResetEngineState puts kStepsPerRun back.
// (6) Each copy of the walk (story_walk.h) has its own buffers.
// (7) ResetVisitCounts puts these back; it is separate because the engine does not know them.
//
// Outside these libraries: StartText (app/yarnloom_app.cpp, always empty), the window's
// currentApplication (app/dv_application.cpp) and signal socket pair (app/dv_signals.cpp), and the
// fault injection of the file layer for tests (fileio/system.cpp).
#pragma once

namespace yarnloom {

// Puts the engine's objects of the table back to their process-start values, each through its
// owner's reset: the run state, the variables, the random source, the step limit, every
// per-scene array (visits and saves too) and every scene's cursor. The active scenario and the
// observer stay; the counts code has its own reset, ResetVisitCounts.
void ResetEngineState();

}  // namespace yarnloom
