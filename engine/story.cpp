// The story run: walks the active scenario one line per step and renders the story text.
#include "engine/story.h"

#include <climits>
#include <cstring>

#include "engine/directive.h"
#include "engine/links.h"
#include "engine/return_stack.h"
#include "expr/variables.h"
#include "render/alternatives.h"
#include "render/renderer.h"

namespace yarnloom {
namespace {

constexpr int32_t kStartScene = 1;
constexpr int32_t kEndingScene = 6;
constexpr int32_t kStopScene = 7;

// Process-wide buffers of the run: the classes of the current line, the line as stored and the
// line after one alternative was picked (groups are expanded in it in place).
ByteClass lineClasses[kWorkBufferBytes];
char lineCopy[kWorkBufferBytes];
char workingLine[kWorkBufferBytes];
// Steps one run may take: kStepsPerRun unless LimitStorySteps lowered it.
int32_t stepLimit = kStepsPerRun;

// Where the walk stands. A scene number outside 1..sceneCount ends the run instead of being
// followed, so a bad table entry can never index past the scene table.
struct Walk {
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

void ResetRun(int32_t sceneCount) {
  ResetStoryText();
  ResetFragment();
  ResetRepeatFilter();
  ResetReturnStack();
  VariableCount = 0;
  for (int32_t scene = 1; scene <= sceneCount; ++scene) {
    SceneTable[scene]->cursor = 0;
    SceneState.disabled[scene] = 0;
    SceneState.priority[scene] = 0;
  }
}

Line LineAtCursor(const SceneRecord& header) {
  if (header.lines == nullptr) {
    return nullptr;
  }
  return header.lines[header.cursor];
}

// The current scene has no line left: count the visit and move on along a link, back to the
// caller, or to the ending scene.
void LeaveExhaustedScene(Walk& walk) {
  SceneRecord* header = walk.Header();
  header->cursor = 0;
  int32_t& visits = SceneState.visits[walk.current];
  if (visits < INT32_MAX) {  // a counts file may hold the largest value already
    ++visits;
  }
  int32_t next = ChooseLink(header);
  if (next == 0) {
    next = PopReturn();
    if (next == 0) {
      next = kEndingScene;
    }
  }
  if (next == kStopScene) {
    walk.ended = true;
    return;
  }
  walk.MoveTo(next);
}

// Returns the next line to take, or nullptr when the run ends while looking for it (a stop, or
// kSceneChangesPerStep scene changes that still left no line).
Line FindLine(Walk& walk) {
  for (int32_t change = 0; change < kSceneChangesPerStep; ++change) {
    const Line line = LineAtCursor(*walk.Header());
    if (line != nullptr) {
      return line;
    }
    LeaveExhaustedScene(walk);
    if (walk.ended) {
      return nullptr;
    }
  }
  return nullptr;
}

// Lines of kClassifiedBytes or more are classified only in part, and every stage then classifies
// its own text afresh; they take the stages one by one, each as it stands.
void RenderLongTextLine(Line line) {
  int32_t length = 0;
  while (length < kWorkBufferBytes - 1 && line[length] != '\0') {
    lineCopy[length] = line[length];
    ++length;
  }
  lineCopy[length] = '\0';
  PickAlternative(lineCopy, workingLine);
  ExpandGroups(workingLine);
  ClassifyBytes(workingLine, lineClasses);
  RenderLine(workingLine, lineClasses);
}

// A shorter line has its classes worked out only where a parser asks, and is read where it is
// stored until picking an alternative or expanding a group has to rewrite it in workingLine.
// Neither makes a line longer.
void RenderTextLine(Line line, size_t length) {
  LineClasses classes(line, static_cast<int32_t>(length));
  if (PickClassifiedAlternative(line, classes, workingLine) == 0) {
    if (HasGroup(line, classes) == 0) {
      RenderLine(line, classes);
      return;
    }
    std::memcpy(workingLine, line, length + 1);
  }
  classes.Reset(workingLine);
  ExpandClassifiedGroups(workingLine, classes);
  RenderLine(workingLine, classes);
}

void CallScene(Walk& walk, int32_t scene) {
  if (scene == kStopScene) {
    walk.ended = true;
    return;
  }
  if (scene > walk.sceneCount || SceneState.disabled[scene] != 0) {
    return;
  }
  PushReturn(walk.current);
  walk.current = scene;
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
void TakeLine(Walk& walk, Line line) {
  ++walk.Header()->cursor;
  const size_t length = strnlen(line, kClassifiedBytes);
  const bool longLine = length >= static_cast<size_t>(kClassifiedBytes);
  int32_t operation = kOperationCall;
  int32_t result = 0;
  if (longLine) {
    ClassifyBytes(line, lineClasses);
    result = ParseDirective(line, lineClasses, operation);
  } else {
    result = ParseDirective(line, LineClasses(line, static_cast<int32_t>(length)), operation);
  }
  if (result < 0) {
    return;
  }
  if (operation == kOperationCall) {
    if (result != 0) {
      CallScene(walk, result);
    } else if (longLine) {
      RenderLongTextLine(line);
    } else {
      RenderTextLine(line, length);
    }
    return;
  }
  if (result > 0 && result <= walk.sceneCount) {
    ApplyOperation(operation, result);
  }
}

}  // namespace

void LimitStorySteps(int32_t steps) {
  stepLimit = steps < 1 ? 1 : (steps > kStepsPerRun ? kStepsPerRun : steps);
}

void RunStory(const char* startText) {
  Walk walk;
  walk.sceneCount = CountScenes();
  ResetRun(walk.sceneCount);
  if (walk.sceneCount == 0) {
    return;  // no active scenario: the story stays empty
  }
  walk.current = FindScene(startText, SceneNameTable);
  if (walk.current == 0 || walk.current > walk.sceneCount) {
    walk.current = kStartScene;
  }
  for (int32_t step = 0; step < stepLimit; ++step) {
    const Line line = FindLine(walk);
    if (line == nullptr) {
      return;
    }
    TakeLine(walk, line);
    if (walk.ended) {
      return;
    }
  }
}

}  // namespace yarnloom
