// Helpers shared by the engine's tests.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <utility>

#include "engine/state.h"
#include "engine/story.h"

namespace yarnloom::test {
namespace {

// One iconv call converts the whole input. On a conversion error the test is marked failed, but
// the prefix converted so far is still returned; an unknown encoding gives an empty string.
std::string Convert(const std::string& input, const char* to, const char* from) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv cannot convert " << from << " to " << to;
    return {};
  }
  // Leaves room for growth: a one-byte half-width katakana becomes three UTF-8 bytes, so the
  // buffer is 20 bytes, iconv leaves 17 unused and the resize below keeps 3.
  std::string output(input.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* out = output.data();
  size_t outLeft = output.size();
  if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
    ADD_FAILURE() << "iconv failed (" << errno << ") on: " << input;
  }
  iconv_close(converter);
  output.resize(output.size() - outLeft);
  return output;
}

// Kept at file level because the override is a plain function without an object, so only one
// ScriptedDraws can be in use at a time.
std::vector<int32_t> scriptedDraws;
size_t scriptedTaken = 0;

int32_t NextScriptedDraw() {
  if (scriptedDraws.empty()) {
    return 0;
  }
  // Holds at the last value: with {3, 7} three draws give 3, 7, 7, and the count still reaches 3.
  // Draws from an empty script are not counted.
  const size_t index = std::min(scriptedTaken, scriptedDraws.size() - 1);
  ++scriptedTaken;
  return scriptedDraws[index];
}

std::vector<SceneSource> ToCp932(std::vector<SceneSource> scenes) {
  for (SceneSource& scene : scenes) {
    scene.name = Sjis(scene.name);
    for (std::string& line : scene.lines) {
      line = Sjis(line);
    }
    for (std::string& mark : scene.marks) {
      mark = Sjis(mark);
    }
    for (LinkSource& link : scene.links) {
      if (link.condition) {
        link.condition = Sjis(*link.condition);
      }
    }
  }
  return scenes;
}

// Resets the engine before every test, so no test depends on the order tests run in.
class ResetListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ResetAll(); }
};

// Registers the listener during static initialization, before tests run; googletest takes
// ownership of it.
const bool listenerInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
  return true;
}();

}  // namespace

std::string Sjis(const std::string& utf8) {
  return Convert(utf8, "CP932", "UTF-8");
}

std::string Utf8(const std::string& cp932) {
  return Convert(cp932, "UTF-8", "CP932");
}

ScriptedDraws::ScriptedDraws(std::vector<int32_t> draws) {
  scriptedDraws = std::move(draws);
  scriptedTaken = 0;
  SetRandomOverride(&NextScriptedDraw);
}

ScriptedDraws::~ScriptedDraws() {
  SetRandomOverride(nullptr);
  scriptedDraws.clear();
}

size_t ScriptedDraws::Taken() const {
  return scriptedTaken;
}

Fixture::Fixture(std::vector<SceneSource> scenes) : store_(ToCp932(std::move(scenes))) {
  store_.Activate();
}

std::string Story() {
  // Copies the view, so the result stays valid when the engine's story changes.
  return std::string(StoryView());
}

void ResetAll() {
  ResetEngineState();
}

}  // namespace yarnloom::test
