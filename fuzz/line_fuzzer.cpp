// One arbitrary line through the whole text-line path: directive parsing, a condition read with
// the link buffers' sizes, the alternative and its groups, classification and rendering.
//
// Input: the line itself (NUL bytes cut it short, and it is cut at the longest line the scenario
// model allows). The line is rendered twice, so the second time meets the variables the first
// registered and the repeat filter it filled.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/directive.h"
#include "engine/scenario_store.h"
#include "expr/condition.h"
#include "fuzz/engine_checks.h"
#include "render/alternatives.h"
#include "render/renderer.h"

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

void ReadCondition(const char* line, const ByteClass* classes) {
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

void RenderTextLine(const char* line) {
  static char working[kWorkBufferBytes];
  static ByteClass classes[kWorkBufferBytes];
  PickAlternative(line, working);
  CheckTerminatedWithin(working, kWorkBufferBytes);
  ExpandGroups(working);
  CheckTerminatedWithin(working, kWorkBufferBytes);
  ClassifyBytes(working, classes);
  RenderLine(working, classes);
  fuzz::CheckEngineState();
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
  int32_t operation = kOperationCall;
  const int32_t result = ParseDirective(line, classes, operation);
  FUZZ_CHECK(result >= -1 && result <= CountScenes());
  FUZZ_CHECK(result == -1 || (operation >= kOperationCall && operation <= kOperationClearPriority));
  fuzz::CheckEngineState();

  ReadCondition(line, classes);
  for (int pass = 0; pass < 2; ++pass) {
    RenderTextLine(line);
  }
  return 0;
}
