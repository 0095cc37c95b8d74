// RunStory on a small scenario built from the fuzz input, kept inside the scenario model: scenes
// 1 to N with N from kReservedScenes (7) to 32, link targets 0 to N, lines NUL-free. Lines are
// kept short (the line target covers long ones) and walks are short unless the input asks for a
// long one, so that the time goes into many different walks rather than into a few long ones: a
// story is at most steps * (kLineBytes + 4) bytes.
//
// Input, with texts ended by a line feed byte (see fuzz_support.h):
//   byte          the steps each run may take: below 240, 1 + byte % 96 (short walks); 240 and
//                 above, 256 << (byte % 5), up to the engine's own kStepsPerRun (long walks, for
//                 the return stack's wrap, the variable table and a story buffer filling up)
//   byte          N - kReservedScenes (modulo 26)
//   byte          0: a start text follows; k > 0: the start text is the name of scene
//                 (k - 1) modulo N + 1 (kStopScene included, whose calls end the run on return)
//   text          the start text, when the byte before was 0
//   per scene:    text  the name
//                 byte  flags: bit 0 no lines list at all, bits 1-3 the line count,
//                       bits 4-6 the link count (modulo 5)
//                 text  each line
//                 per link: byte the target (modulo N + 1), byte bit 0: a condition follows,
//                           text the condition
// Two runs follow each other, so the second meets the visit counts and the indent request the
// first left behind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scenario.h"
#include "engine/scenario_store.h"
#include "engine/state.h"
#include "fuzz/engine_checks.h"

namespace {

using namespace yarnloom;

constexpr int32_t kSceneChoices = 26;
constexpr size_t kNameBytes = 32;
constexpr size_t kConditionBytes = 64;
constexpr size_t kLineBytes = 160;
constexpr uint8_t kFirstLongWalk = 240;
constexpr int32_t kShortWalkSteps = 96;

int32_t StepsOf(uint8_t choice) {
  if (choice < kFirstLongWalk) {
    return 1 + choice % kShortWalkSteps;
  }
  return std::min<int32_t>(256 << (choice % 5), kStepsPerRun);
}

std::vector<SceneSource> ReadScenes(fuzz::InputReader& input, int32_t sceneCount) {
  std::vector<SceneSource> scenes(static_cast<size_t>(sceneCount));
  for (SceneSource& scene : scenes) {
    scene.name = input.Text(kNameBytes);
    const uint8_t flags = input.Byte();
    scene.linesAbsent = (flags & 1) != 0;
    const int32_t lineCount = (flags >> 1) & 7;
    const int32_t linkCount = ((flags >> 4) & 7) % 5;
    for (int32_t i = 0; i < lineCount; ++i) {
      scene.lines.push_back(input.Text(kLineBytes));
    }
    if (scene.linesAbsent) {
      scene.lines.clear();
    }
    for (int32_t i = 0; i < linkCount; ++i) {
      LinkSource link;
      link.target = input.Below(sceneCount + 1);
      if ((input.Byte() & 1) != 0) {
        link.condition = input.Text(kConditionBytes);
      }
      scene.links.push_back(link);
    }
  }
  return scenes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputReader input(data, size);
  const int32_t steps = StepsOf(input.Byte());
  const int32_t sceneCount = kReservedScenes + input.Below(kSceneChoices);
  const uint8_t startScene = input.Byte();
  std::string startText = startScene == 0 ? input.Text(kStartTextBytes - 1) : std::string();
  const ScenarioStore store(ReadScenes(input, sceneCount));
  if (startScene != 0) {
    startText = store.Scenes()[static_cast<size_t>((startScene - 1) % sceneCount)].name;
  }
  store.Activate();
  ResetEngineState();
  LimitStorySteps(steps);
  int64_t visitsBefore = 0;
  for (int run = 0; run < 2; ++run) {
    RunStory(startText.c_str());
    fuzz::CheckEngineState();
    int64_t visits = 0;
    for (int32_t scene = 1; scene <= sceneCount; ++scene) {
      FUZZ_CHECK(SceneState.visits[scene] >= 0);
      visits += SceneState.visits[scene];
    }
    FUZZ_CHECK(visits >= visitsBefore);  // visit counts survive runs and only grow
    visitsBefore = visits;
  }
  return 0;
}
