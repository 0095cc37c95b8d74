// The scenario compiler on a source text from the fuzz input. Every message points into the
// source; a scenario that compiles keeps to the model, decompiles to a source that compiles to
// the same scenes, and runs.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "compiler/decompiler.h"
#include "engine/scenario.h"
#include "engine/scenario_store.h"
#include "engine/state.h"
#include "fuzz/engine_checks.h"

namespace {

using namespace yarnloom;

// Length is counted in bytes, and a text of exactly kMaxLineBytes passes. The search covers the
// whole string, because a std::string can carry a zero byte at which C string code would stop.
void CheckText(const std::string& text) {
  FUZZ_CHECK(text.size() <= static_cast<size_t>(kMaxLineBytes));
  FUZZ_CHECK(text.find('\0') == std::string::npos);
}

void CheckModel(const std::vector<SceneSource>& scenes) {
  const auto sceneCount = static_cast<int32_t>(scenes.size());
  FUZZ_CHECK(sceneCount >= kReservedScenes && sceneCount <= kMaxScenes);
  for (const SceneSource& scene : scenes) {
    CheckText(scene.name);
    for (const std::string& line : scene.lines) {
      CheckText(line);
    }
    for (const std::string& mark : scene.marks) {
      CheckText(mark);
    }
    FUZZ_CHECK(scene.links.size() <= static_cast<size_t>(kRecordsPerScene));
    for (const LinkSource& link : scene.links) {
      // Both ends are inclusive: with 12 scenes, 0 and 12 pass and 13 fails. A target is therefore
      // not a valid index into scenes as it stands.
      FUZZ_CHECK(link.target >= 0 && link.target <= sceneCount);
      if (link.condition) {
        CheckText(*link.condition);
        // No condition is held as an empty optional, never as an empty string. SameScenes would
        // count the two as different.
        FUZZ_CHECK(!link.condition->empty());
      }
    }
  }
}

// The source format cannot tell an absent lines list from an empty one, so both count as equal.
bool SameScenes(const std::vector<SceneSource>& a, const std::vector<SceneSource>& b) {
  // Equal sizes must be settled first, since the loop indexes b by a's size; the link counts below
  // are compared early for the same reason.
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    const SceneSource& x = a[i];
    const SceneSource& y = b[i];
    if (x.name != y.name || x.lines != y.lines || x.marks != y.marks ||
        x.links.size() != y.links.size()) {
      return false;
    }
    for (size_t k = 0; k < x.links.size(); ++k) {
      if (x.links[k].target != y.links[k].target || x.links[k].condition != y.links[k].condition) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built from pointer and length, so zero bytes in the input reach the compiler too.
  const std::string source(reinterpret_cast<const char*>(data), size);
  const compiler::CompileResult result = compiler::CompileSources({{"fuzz.scenario", source}});
  for (const compiler::Diagnostic& diagnostic : result.diagnostics) {
    // Only one source is passed in, so 0 is the only valid file index.
    FUZZ_CHECK(diagnostic.position.fileIndex == 0);
    FUZZ_CHECK(diagnostic.position.line >= 1 && diagnostic.position.column >= 1);
    FUZZ_CHECK(!diagnostic.message.empty());
  }
  const std::string messages = result.FormatMessages();
  FUZZ_CHECK(result.diagnostics.empty() || messages.find("fuzz.scenario:") == 0);
  if (!result.ok()) {
    // A rejected source is a normal outcome, but it must not leave half-built scenes behind.
    FUZZ_CHECK(result.scenes.empty());
    return 0;
  }
  CheckModel(result.scenes);

  const std::string decompiled = compiler::DecompileScenario(result.scenes);
  const compiler::CompileResult again = compiler::CompileSources({{"again.scenario", decompiled}});
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(SameScenes(result.scenes, again.scenes));

  // The store is a local that lives until the return, so it outlasts the run and the state check.
  const ScenarioStore store(result.scenes);
  store.Activate();
  ResetEngineState();
  RunStory("");
  fuzz::CheckEngineState();
  return 0;
}
