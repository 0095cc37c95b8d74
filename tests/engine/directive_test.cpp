// Directive lines: every form, the choice among conditional alternatives, and the bounded message.
#include "engine/directive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/story_text.h"
#include "engine/scenario.h"
#include "expr/variables.h"
#include "tests/support/test_support.h"

namespace yarnloom {
namespace {

using test::Sjis;

std::vector<SceneSource> NamedScenes(std::vector<std::string> names) {
  std::vector<SceneSource> scenes;
  for (std::string& name : names) {
    SceneSource scene;
    scene.name = std::move(name);
    scenes.push_back(std::move(scene));
  }
  return scenes;
}

struct Parsed {
  int32_t result;
  int32_t operation;
  std::string fragment;  // what the parse left pending, code page 932
};

Parsed Parse(const std::string& line) {
  ByteClass classes[kWorkBufferBytes];
  ClassifyBytes(line.c_str(), classes);
  int32_t operation = -7;
  const int32_t result = ParseDirective(line.c_str(), classes, operation);
  Parsed parsed{result, operation, std::string(Fragment, static_cast<size_t>(FragmentLength))};
  ResetFragment();
  return parsed;
}

std::string NotFound(const std::string& tokenUtf8) {
  return Sjis("{記述:" + tokenUtf8 + "}not found");
}

class Directive : public ::testing::Test {
 protected:
  // Scene 2 is 森, 3 is 川, 4 is マ (its trail byte has the value of "}"), 5 repeats 森.
  test::Fixture fixture_{NamedScenes({"始", "森", "川", "マ", "森", "", "終"})};
};

TEST_F(Directive, EveryFormYieldsItsSceneAndOperation) {
  // Scene 6 has an empty name here, so an empty token finds it; see EmptyTokens below for the
  // usual case.
  struct Case {
    const char* line;
    int32_t result;
    int32_t operation;
  };
  const std::vector<Case> cases = {
      {"{森}", 2, kOperationCall},
      {"{森", 2, kOperationCall},
      {"{;森}", 2, kOperationCall},
      {"{森;川}", 2, kOperationCall},
      {"{森}後ろの文は読まない", 2, kOperationCall},
      {"{マ}", 4, kOperationCall},
      {"{終}", 7, kOperationCall},
      {"{!川}", 3, kOperationDisable},
      {"{#川}", 3, kOperationEnable},
      {"{&川}", 3, kOperationSetPriority},
      {"{&+川}", 3, kOperationRaisePriority},
      {"{&-川}", 3, kOperationLowerPriority},
      {"{*川}", 3, kOperationClearPriority},
      {"{!森}", 2, kOperationDisable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Parsed parsed = Parse(Sjis(c.line));
    EXPECT_EQ(parsed.result, c.result);
    EXPECT_EQ(parsed.operation, c.operation);
    EXPECT_EQ(parsed.fragment, "");
  }
}

TEST_F(Directive, LinesThatAreNoDirectiveGiveZeroAndNoMessage) {
  for (const std::string& line : {Sjis("森{川}"), std::string(" {川}"), std::string(""),
                                  std::string("\x81{\xe8"), std::string("}")}) {
    SCOPED_TRACE(line);
    const Parsed parsed = Parse(line);
    EXPECT_EQ(parsed.result, 0);
    EXPECT_EQ(parsed.operation, kOperationCall);
    EXPECT_EQ(parsed.fragment, "");
  }
}

TEST_F(Directive, NamesThatMatchNoSceneLeaveTheTokenInTheMessage) {
  struct Case {
    const char* line;
    int32_t operation;
    const char* token;
  };
  const std::vector<Case> cases = {
      {"{林}", kOperationCall, "林"},         {"{&+林}", kOperationRaisePriority, "&+林"},
      {"{!林;森}", kOperationDisable, "!林"}, {"{森 }", kOperationCall, "森 "},  // not trimmed
      {"{森森}", kOperationCall, "森森"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Parsed parsed = Parse(Sjis(c.line));
    EXPECT_EQ(parsed.result, 0);
    EXPECT_EQ(parsed.operation, c.operation);
    EXPECT_EQ(parsed.fragment, NotFound(c.token));
  }
}

TEST(DirectiveWithoutEmptyName, EmptyTokensMatchNoScene) {
  test::Fixture fixture(NamedScenes({"始", "森"}));
  for (const char* line : {"{}", "{;;森}", "{;}"}) {
    SCOPED_TRACE(line);
    const Parsed parsed = Parse(Sjis(line));
    EXPECT_EQ(parsed.result, 0);
    EXPECT_EQ(parsed.operation, kOperationCall);
    EXPECT_EQ(parsed.fragment, NotFound(""));
  }
}

TEST_F(Directive, TheFirstAlternativeWhoseConditionHoldsIsTaken) {
  AssignVariable(Sjis("天気").c_str(), Sjis("雨").c_str());
  struct Case {
    const char* line;
    int32_t result;
  };
  const std::vector<Case> cases = {
      {"{<天気==雨>森;川}", 2},
      {"{<天気==晴>森;川}", 3},
      {"{<天気==晴>森<天気!=晴>川}", 3},
      {"{<天気==晴>森;<天気==雨>川}", 3},
      {"{<天気==晴>森<天気==雪>川}", -1},
      {"{<天気==晴>森;<天気==雪>川}", -1},
      {"{<天気==晴>森}", -1},
      {"{<天気==晴>森", -1},
      {"{<天気==晴>森;}", 6},  // an empty last alternative finds the scene with the empty name
      // The second condition has no operator: it never holds, whatever the first one left.
      {"{<天気==晴>森<霧", -1},
      {"{<天気!=晴>森<霧", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Parsed parsed = Parse(Sjis(c.line));
    EXPECT_EQ(parsed.result, c.result);
    EXPECT_EQ(parsed.fragment, "");
  }
}

TEST_F(Directive, AlternativesAfterTheChosenOneAreNotRead) {
  // The second name matches nothing; had it been looked up, its message would be pending.
  AssignVariable(Sjis("天気").c_str(), Sjis("雨").c_str());
  const Parsed parsed = Parse(Sjis("{<天気==雨>森;林}"));
  EXPECT_EQ(parsed.result, 2);
  EXPECT_EQ(parsed.fragment, "");
}

TEST_F(Directive, BrokenDirectivesGiveMinusOneSilently) {
  for (const char* line : {"{", "{;", "{<天気==晴>森}後", "{<天気==晴>森x", "{<天気==晴>森<"}) {
    SCOPED_TRACE(line);
    const Parsed parsed = Parse(Sjis(line));
    EXPECT_EQ(parsed.result, -1);
    EXPECT_EQ(parsed.fragment, "");
  }
}

TEST_F(Directive, LongTokensAndMessagesAreCutToTheirBuffers) {
  // The message adds 16 bytes to the token: a 239-byte token still fits whole with its tail; a
  // longer one is cut at 255 bytes, never inside a two-byte character.
  const std::string head = Sjis("{記述:");
  const std::string tail = "}not found";
  struct Case {
    std::string token;
    std::string message;
  };
  const std::string a239(239, 'a');
  const std::string a240(240, 'a');
  const std::string a600(600, 'a');
  std::string wide;  // 150 two-byte characters
  for (int i = 0; i < 150; ++i) {
    wide += Sjis("林");
  }
  const std::vector<Case> cases = {
      {a239, head + a239 + tail},
      {a240, head + a240 + "}not foun"},
      {a600, head + std::string(249, 'a')},
      // 300 bytes of two-byte characters: cut to whole characters, 248 of the 249 free bytes.
      {wide, head + wide.substr(0, 248)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token.size());
    const Parsed parsed = Parse("{" + c.token + "}");
    EXPECT_EQ(parsed.result, 0);
    EXPECT_EQ(parsed.fragment, c.message);
    EXPECT_LE(parsed.fragment.size(), static_cast<size_t>(kMessageBytes - 1));
  }
}

TEST(DirectiveLongName, ATokenOverItsBufferIsLookedUpCut) {
  test::Fixture fixture(NamedScenes({"始", std::string(255, 'b')}));
  EXPECT_EQ(Parse("{" + std::string(255, 'b') + "}").result, 2);
  EXPECT_EQ(Parse("{" + std::string(300, 'b') + "}").result, 2);
  EXPECT_EQ(Parse("{" + std::string(254, 'b') + "}").result, 0);
}

}  // namespace
}  // namespace yarnloom
