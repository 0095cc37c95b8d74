// The story walk, in the two copies the run has: story.cpp builds the plain one and
// story_observed.cpp the one that tells an observer what it does (kObserved). Each file compiles
// its copy on its own, so the compiler treats the plain walk exactly as when it was the only one,
// and the run costs the same without an observer. Include it in those two files only: its helpers
// are in an unnamed namespace so that each file has its own.
#pragma once

#include <climits>
#include <cstring>

#include "base/observer.h"
#include "base/random.h"
#include "engine/directive.h"
#include "engine/links.h"
#include "engine/return_stack.h"
#include "engine/scenario.h"
#include "engine/story.h"
#include "expr/variables.h"
#include "markup/alternatives.h"
#include "markup/renderer.h"

namespace yarnloom {
namespace story_walk {

// The observer of the story being run; read only by the observed copy of the walk.
extern StoryObserver* runObserver;

// Steps one run may take: kStepsPerRun unless LimitStorySteps lowered it.
extern int32_t stepLimit;

// Runs the observed copy of the walk with ActiveStoryObserver, which must be set.
void RunObservedStory(const char* startText);

}  // namespace story_walk

namespace {

using story_walk::runObserver;

// Buffers of the run: the classes of the current line, the line as stored and the line after one
// alternative was picked (groups are expanded in it in place). Each copy of the walk has its own,
// which they only use within a step.
ByteClass lineClasses[kWorkBufferBytes];
char lineCopy[kWorkBufferBytes];
char workingLine[kWorkBufferBytes];

// The renderer and the directive parser of each copy: the observed copy takes the entry points
// that tell the observer about every condition.
template <bool kObserved, typename Classes>
int32_t RenderWith(const char* line, const Classes& classes) {
  if constexpr (kObserved) {
    return observed::RenderLine(line, classes);
  } else {
    return RenderLine(line, classes);
  }
}

template <bool kObserved, typename Classes>
int32_t ParseDirectiveWith(const char* line, const Classes& classes, int32_t& operation) {
  if constexpr (kObserved) {
    return observed::ParseDirective(line, classes, operation);
  } else {
    return ParseDirective(line, classes, operation);
  }
}

// Where the walk stands. A scene number outside 1..sceneCount ends the run instead of being
// followed, so a bad table entry can never index past the scene table.
struct SceneWalk {
  int32_t sceneCount = 0;
  int32_t current = 0;
  bool ended = false;

  SceneRecord* Header() const { return SceneTable[current]; }

  void MoveTo(int32_t scene) {
    if (scene < 1 || scene > sceneCount) {
      ended = true;
      return;
    }
    current = scene;
  }
};

// Puts back every object with lifetime "run" in the map of engine/state.h, each through its owner.
void ResetRun(int32_t sceneCount) {
  ResetStoryText();
  ResetFragment();
  ResetRepeatFilter();
  ResetReturnStack();
  ResetVariableCount();
  ResetScenesForRun(sceneCount);
}

Line LineAtCursor(const SceneRecord& header) {
  if (header.lines == nullptr) {
    return nullptr;
  }
  return header.lines[header.cursor];
}

// The current scene has no line left: count the visit and move on along a link, back to the
// caller, or to the ending scene.
template <bool kObserved>
void LeaveExhaustedScene(SceneWalk& walk) {
  SceneRecord* header = walk.Header();
  header->cursor = 0;
  int32_t& visits = SceneState.visits[walk.current];
  if (visits < INT32_MAX) {  // a counts file may hold the largest value already
    ++visits;
  }
  [[maybe_unused]] uint64_t drawsBefore = 0;
  if constexpr (kObserved) {
    drawsBefore = RandomDrawCount();
  }
  int32_t next = ChooseLink(header);
  [[maybe_unused]] SceneEntry how = SceneEntry::kLink;
  if constexpr (kObserved) {
    runObserver->LinkChosen(walk.current, next, RandomDrawCount() != drawsBefore);
  }
  if (next == 0) {
    next = PopReturn();
    how = SceneEntry::kReturn;
    if (next == 0) {
      next = kEndingScene;
      how = SceneEntry::kEnding;
    }
  }
  if (next == kStopScene) {
    if constexpr (kObserved) {
      if (kStopScene <= walk.sceneCount) {
        runObserver->SceneEntered(kStopScene, how);
      }
    }
    walk.ended = true;
    return;
  }
  walk.MoveTo(next);
  if constexpr (kObserved) {
    if (!walk.ended) {
      runObserver->SceneEntered(walk.current, how);
    }
  }
}

// Returns the next line to take, or nullptr when the run ends while looking for it (a stop, or
// kSceneChangesPerStep scene changes that still left no line).
template <bool kObserved>
Line FindLine(SceneWalk& walk) {
  for (int32_t change = 0; change < kSceneChangesPerStep; ++change) {
    const Line line = LineAtCursor(*walk.Header());
    if (line != nullptr) {
      return line;
    }
    LeaveExhaustedScene<kObserved>(walk);
    if (walk.ended) {
      return nullptr;
    }
  }
  return nullptr;
}

// Lines of kClassifiedBytes or more are classified only in part, and every stage then classifies
// its own text afresh; they take the stages one by one, each as it stands.
template <bool kObserved>
void RenderLongTextLine(Line line) {
  int32_t length = 0;
  while (length < kWorkBufferBytes - 1 && line[length] != '\0') {
    lineCopy[length] = line[length];
    ++length;
  }
  lineCopy[length] = '\0';
  if constexpr (kObserved) {
    observed::PickAlternative(lineCopy, workingLine);
    observed::ExpandGroups(workingLine);
  } else {
    PickAlternative(lineCopy, workingLine);
    ExpandGroups(workingLine);
  }
  ClassifyBytes(workingLine, lineClasses);
  RenderWith<kObserved>(workingLine, lineClasses);
}

// A shorter line has its classes worked out only where a parser asks, and is read where it is
// stored until picking an alternative or expanding a group has to rewrite it in workingLine.
// Neither makes a line longer.
template <bool kObserved>
void RenderTextLine(Line line, size_t length) {
  LineClasses classes(line, static_cast<int32_t>(length));
  const int32_t picked = kObserved ? observed::PickClassifiedAlternative(line, classes, workingLine)
                                   : PickClassifiedAlternative(line, classes, workingLine);
  if (picked == 0) {
    if (HasGroup(line, classes) == 0) {
      RenderWith<kObserved>(line, classes);
      return;
    }
    std::memcpy(workingLine, line, length + 1);
  }
  classes.Reset(workingLine);
  if constexpr (kObserved) {
    observed::ExpandClassifiedGroups(workingLine, classes);
  } else {
    ExpandClassifiedGroups(workingLine, classes);
  }
  RenderWith<kObserved>(workingLine, classes);
}

template <bool kObserved>
void CallScene(SceneWalk& walk, int32_t scene) {
  if (scene == kStopScene) {
    if constexpr (kObserved) {
      runObserver->SceneEntered(kStopScene, SceneEntry::kCall);
    }
    walk.ended = true;
    return;
  }
  if (scene > walk.sceneCount || SceneState.disabled[scene] != 0) {
    return;
  }
  PushReturn(walk.current);
  walk.current = scene;
  if constexpr (kObserved) {
    runObserver->SceneEntered(scene, SceneEntry::kCall);
  }
}

void ApplyOperation(int32_t operation, int32_t scene) {
  int32_t& priority = SceneState.priority[scene];
  switch (operation) {
    case kOperationDisable:
      SceneState.disabled[scene] = 1;
      break;
    case kOperationEnable:
      SceneState.disabled[scene] = 0;
      break;
    case kOperationSetPriority:
      priority = 1;
      break;
    case kOperationRaisePriority:
      ++priority;  // at most one raise per step, so it stays far below any overflow
      break;
    case kOperationLowerPriority:
      if (priority > 0) {
        --priority;
      }
      break;
    case kOperationClearPriority:
      priority = 0;
      break;
    default:
      break;
  }
}

// Consumes the line and acts on it: a text line is rendered, a directive calls a scene or changes
// one scene's flag or priority.
template <bool kObserved>
void TakeLine(SceneWalk& walk, Line line) {
  [[maybe_unused]] int32_t fragmentBefore = 0;
  if constexpr (kObserved) {
    fragmentBefore = FragmentLength;
  }
  ++walk.Header()->cursor;
  const size_t length = strnlen(line, kClassifiedBytes);
  const bool longLine = length >= static_cast<size_t>(kClassifiedBytes);
  int32_t operation = kOperationCall;
  int32_t result = 0;
  if (longLine) {
    ClassifyBytes(line, lineClasses);
    result = ParseDirectiveWith<kObserved>(line, lineClasses, operation);
  } else {
    result = ParseDirectiveWith<kObserved>(line, LineClasses(line, static_cast<int32_t>(length)),
                                           operation);
  }
  if (result < 0) {
    return;
  }
  if constexpr (kObserved) {
    // A directive line (it starts with "{") that gives 0 named no scene.
    if (result == 0 && line[0] == '{') {
      runObserver->DirectiveNotFound(Fragment + fragmentBefore, FragmentLength - fragmentBefore);
    }
  }
  if (operation == kOperationCall) {
    if (result != 0) {
      CallScene<kObserved>(walk, result);
    } else if (longLine) {
      RenderLongTextLine<kObserved>(line);
    } else {
      RenderTextLine<kObserved>(line, length);
    }
    return;
  }
  if (result > 0 && result <= walk.sceneCount) {
    ApplyOperation(operation, result);
  }
}

template <bool kObserved>
void RunStoryWith(const char* startText) {
  SceneWalk walk;
  walk.sceneCount = CountScenes();
  ResetRun(walk.sceneCount);
  if (walk.sceneCount == 0) {
    return;  // no active scenario: the story stays empty
  }
  walk.current = FindScene(startText, SceneNameTable);
  if (walk.current == 0 || walk.current > walk.sceneCount) {
    walk.current = kStartScene;
  }
  if constexpr (kObserved) {
    runObserver->SceneEntered(walk.current, SceneEntry::kStart);
  }
  for (int32_t step = 0; step < story_walk::stepLimit; ++step) {
    const Line line = FindLine<kObserved>(walk);
    if (line == nullptr) {
      return;
    }
    [[maybe_unused]] int32_t storyBefore = 0;
    if constexpr (kObserved) {
      runObserver->LineTaken(walk.current, walk.Header()->cursor);
      storyBefore = StoryLength;
    }
    TakeLine<kObserved>(walk, line);
    if constexpr (kObserved) {
      // A line taken flushes at most one line into the story, ended by CR LF.
      if (StoryLength > storyBefore) {
        runObserver->LinePrinted(StoryText + storyBefore, StoryLength - storyBefore - 2);
      }
    }
    if (walk.ended) {
      return;
    }
  }
}

}  // namespace
}  // namespace yarnloom
