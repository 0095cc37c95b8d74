// One arbitrary line through the whole text-line path: directive parsing, a condition read with
// the link buffers' sizes, the alternative and its groups, classification and rendering. Each
// stage runs with classes in an array and with classes worked out on demand, which must agree.
//
// Input: the line itself (NUL bytes cut it short, and it is cut at the longest line the scenario
// model allows). The line is rendered twice, so the second time meets the variables the first
// registered and the repeat filter it filled.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/random.h"
#include "engine/directive.h"
#include "engine/scenario_store.h"
#include "engine/state.h"
#include "engine/story.h"
#include "expr/condition.h"
#include "fuzz/engine_checks.h"
#include "markup/alternatives.h"
#include "markup/renderer.h"

namespace {

using namespace yarnloom;

// Scenes that directives in the input can name: a, b, c ... and one empty name.
const ScenarioStore& NamedScenes() {
  static const ScenarioStore store([] {
    std::vector<SceneSource> scenes;
    for (const char* name : {"a", "b", "c", "", "e", "f", "g", "\x88\x9F", "stop"}) {
      SceneSource scene;
      scene.name = name;
      scene.lines = {"x"};
      scenes.push_back(scene);
    }
    return scenes;
  }());
  return store;
}

void CheckTerminatedWithin(const char* buffer, int32_t size) {
  FUZZ_CHECK(memchr(buffer, '\0', static_cast<size_t>(size)) != nullptr);
}

template <typename Classes>
void ReadCondition(const char* line, const Classes& classes) {
  // The link operands' sizes, the smallest the renderer's callers use, as exact heap blocks so
  // that a write past either is reported.
  std::vector<char> left(kLinkLeftOperandBytes, 'L');
  std::vector<char> right(kLinkRightOperandBytes, 'R');
  int32_t position = line[0] == '<' ? 1 : 0;
  int32_t operation = kNoOperator;
  ParseCondition(line, classes, left.data(), kLinkLeftOperandBytes, right.data(),
                 kLinkRightOperandBytes, position, operation);
  FUZZ_CHECK(position >= 0 && position < kWorkBufferBytes);
  CheckTerminatedWithin(left.data(), kLinkLeftOperandBytes);
  CheckTerminatedWithin(right.data(), kLinkRightOperandBytes);
  const int32_t verdict = ConditionHolds(operation, CompareOperands(left.data(), right.data()));
  FUZZ_CHECK(verdict == 0 || verdict == 1);
}

// The story text and draw count after the line was rendered twice (so that the second time meets
// the variables the first registered and the repeat filter it filled), from process-start state.
std::string RenderTwice(const char* line, bool onDemand) {
  ResetEngineState();
  static char working[kWorkBufferBytes];
  static ByteClass classes[kWorkBufferBytes];
  for (int pass = 0; pass < 2; ++pass) {
    if (onDemand) {
      // As the story walk takes a line shorter than the classified span.
      LineClasses lineClasses(line);
      if (PickClassifiedAlternative(line, lineClasses, working) == 0) {
        std::memcpy(working, line, std::strlen(line) + 1);
      }
      lineClasses.Reset(working);
      ExpandClassifiedGroups(working, lineClasses);
      RenderLine(working, lineClasses);
    } else {
      PickAlternative(line, working);
      CheckTerminatedWithin(working, kWorkBufferBytes);
      ExpandGroups(working);
      CheckTerminatedWithin(working, kWorkBufferBytes);
      ClassifyBytes(working, classes);
      RenderLine(working, classes);
    }
    fuzz::CheckEngineState();
  }
  return std::string(StoryView()) + '#' + std::to_string(RandomDrawCount());
}

void CheckClassesAgree(const char* line, const ByteClass* classes) {
  const auto length = static_cast<int32_t>(std::strlen(line));
  const LineClasses forward(line);
  for (int32_t position = 0; position <= length; ++position) {
    FUZZ_CHECK(forward[position] == classes[position]);
  }
  const LineClasses backward(line);
  for (int32_t position = length; position >= 0; --position) {
    FUZZ_CHECK(backward[position] == classes[position]);
  }
}

// The directive's scene, operation and the message it left, from process-start state.
template <typename Classes>
std::string ParseAsDirective(const char* line, const Classes& classes) {
  ResetEngineState();
  int32_t operation = kOperationCall;
  const int32_t result = ParseDirective(line, classes, operation);
  FUZZ_CHECK(result >= -1 && result <= CountScenes());
  FUZZ_CHECK(result == -1 || (operation >= kOperationCall && operation <= kOperationClearPriority));
  fuzz::CheckEngineState();
  return std::to_string(result) + ' ' + std::to_string(operation) + ' ' + Fragment;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NamedScenes().Activate();
  ResetEngineState();
  static char line[kWorkBufferBytes];
  const size_t length = std::min<size_t>(size, kMaxLineBytes);
  std::memcpy(line, data, length);
  line[length] = '\0';

  static ByteClass classes[kWorkBufferBytes];
  ClassifyBytes(line, classes);
  CheckClassesAgree(line, classes);
  FUZZ_CHECK(ParseAsDirective(line, classes) == ParseAsDirective(line, LineClasses(line)));

  ReadCondition(line, classes);
  ReadCondition(line, LineClasses(line));
  FUZZ_CHECK(RenderTwice(line, false) == RenderTwice(line, true));
  return 0;
}
