// The story run: where it starts, how calls, returns, links and the ending scene hand control on,
// what directive operations do, and the four ways a run ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/state.h"
#include "engine/story.h"
#include "tests/engine/scene_builders.h"
#include "tests/support/test_support.h"

namespace yarnloom {
namespace {

using test::Scene;
using test::To;

// Scene 1 links to 森 (2), which has two lines; 川 (3) is called by name; 6 ends in 7.
std::vector<SceneSource> Base() {
  return {Scene("始", {}, {To(2)}), Scene("森", {"一", "二"}), Scene("川", {"川辺"}),
          Scene("山", {"山頂"}),    Scene("海", {"海辺"}),     Scene("結", {"おしまい"}, {To(7)}),
          Scene("終", {"終幕"})};
}

std::string StoryUtf8() {
  return test::Utf8(test::Story());
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string story;
  for (const std::string& line : lines) {
    story += line + "\r\n";
  }
  return story;
}

TEST(RunStory, StartsAtTheNamedSceneOrSceneOne) {
  struct Case {
    const char* start;
    std::string story;
    int32_t sceneOneVisits;
  };
  const std::vector<Case> cases = {
      {"", Lines({"一", "二", "おしまい"}), 1},
      {"無い", Lines({"一", "二", "おしまい"}), 1},
      {nullptr, Lines({"一", "二", "おしまい"}), 1},
      {"川", Lines({"川辺", "おしまい"}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start == nullptr ? "(none)" : c.start);
    test::ResetAll();
    test::Fixture fixture(Base());
    const std::string start = c.start == nullptr ? "" : test::Sjis(c.start);
    RunStory(c.start == nullptr ? nullptr : start.c_str());
    EXPECT_EQ(StoryUtf8(), c.story);
    EXPECT_EQ(SceneState.visits[1], c.sceneOneVisits);
    EXPECT_EQ(SceneState.visits[6], 1);  // every exhaustion counts, scene 6's too
    EXPECT_EQ(SceneState.visits[7], 0);  // the run ends as soon as 7 is chosen
  }
}

TEST(RunStory, ACallReturnsToTheLineAfterIt) {
  std::vector<SceneSource> scenes = Base();
  scenes[1].lines = {"前", "{川}", "後"};
  scenes[2].lines = {"川辺", "{山}", "川下"};
  test::Fixture fixture(scenes);
  RunStory("");
  EXPECT_EQ(StoryUtf8(), Lines({"前", "川辺", "山頂", "川下", "後", "おしまい"}));
}

TEST(RunStory, ACallToTheCurrentSceneResumesItFromItsFirstLineOnceExhausted) {
  std::vector<SceneSource> scenes = Base();
  // The "/" line flushes an empty line, which also lets "x" and "y" through the repeat filter
  // the second time round; the second call finds the scene disabled.
  scenes[1].lines = {"x", "{森}", "y", "{!森}", "/"};
  test::Fixture fixture(scenes);
  RunStory("");
  EXPECT_EQ(StoryUtf8(), Lines({"x", "y", "", "x", "y", "", "おしまい"}));
  EXPECT_EQ(SceneState.visits[2], 2);
}

TEST(RunStory, AStartAtTheStopSceneEndsAtTheReturnToIt) {
  std::vector<SceneSource> scenes = Base();
  scenes[6].lines = {"七", "{川}", "戻らない"};
  test::Fixture fixture(scenes);
  RunStory(test::Sjis("終").c_str());
  EXPECT_EQ(StoryUtf8(), Lines({"七", "川辺"}));
}

TEST(RunStory, ACallToTheStopSceneEndsTheRunEvenWhenItIsDisabled) {
  for (const std::vector<std::string>& lines :
       std::vector<std::vector<std::string>>{{"前", "{終}", "後"}, {"前", "{!終}", "{終}", "後"}}) {
    std::vector<SceneSource> scenes = Base();
    scenes[1].lines = lines;
    test::Fixture fixture(scenes);
    RunStory("");
    EXPECT_EQ(StoryUtf8(), Lines({"前"}));
  }
}

TEST(RunStory, ADisabledSceneIsNotCalledAndABrokenDirectiveIsSkipped) {
  std::vector<SceneSource> scenes = Base();
  scenes[1].lines = {"{!川}", "{川}", "{<x==y>川}", "{", "後"};
  test::Fixture fixture(scenes);
  RunStory("");
  EXPECT_EQ(StoryUtf8(), Lines({"後", "おしまい"}));
}

TEST(RunStory, OperationsChangeTheNamedScenesFlagAndPriority) {
  struct Case {
    std::vector<std::string> lines;
    int32_t disabled;
    int32_t priority;
  };
  const std::vector<Case> cases = {
      {{"{!川}"}, 1, 0},
      {{"{!川}", "{#川}"}, 0, 0},
      {{"{&川}", "{&川}"}, 0, 1},
      {{"{&+川}", "{&+川}", "{&+川}"}, 0, 3},
      {{"{&+川}", "{&+川}", "{&-川}"}, 0, 1},
      {{"{&-川}", "{&-川}"}, 0, 0},
      {{"{&+川}", "{&+川}", "{*川}"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.size());
    std::vector<SceneSource> scenes = Base();
    scenes[1].lines = c.lines;
    test::Fixture fixture(scenes);
    RunStory("");
    EXPECT_EQ(SceneState.disabled[3], c.disabled);
    EXPECT_EQ(SceneState.priority[3], c.priority);
    EXPECT_EQ(StoryUtf8(), Lines({"おしまい"}));  // directives print nothing
  }
}

TEST(RunStory, ARaisedPrioritySteersTheLinkAndTheNextRunStartsWithEveryFlagCleared) {
  std::vector<SceneSource> scenes = Base();
  scenes[0].links = {To(2), To(3), To(4)};
  scenes[0].lines = {"{&+山}"};
  scenes[3].lines = {"山頂", "{!山}"};
  test::Fixture fixture(scenes);
  RunStory("");
  EXPECT_EQ(StoryUtf8(), Lines({"山頂", "おしまい"}));
  EXPECT_EQ(SceneState.disabled[4], 1);
  // Had the flag survived, 山 could not be chosen again.
  RunStory("");
  EXPECT_EQ(StoryUtf8(), Lines({"山頂", "おしまい"}));
  EXPECT_EQ(SceneState.visits[4], 2);
}

TEST(RunStory, ANameThatMatchesNoSceneWaitsInTheFragmentForTheNextLine) {
  struct Case {
    std::vector<std::string> lines;
    std::string story;
  };
  const std::vector<Case> cases = {
      {{"{無い}後ろ"}, Lines({"{記述:無い}not found後ろ"})},
      {{"{無い}", "次"}, Lines({"{記述:無い}not found次"})},
      {{"{!無い}", "{&+無}", "次"}, Lines({"{記述:!無い}not found{記述:&+無}not found次"})},
      // Nothing flushes it before the run ends: it is dropped with the fragment.
      {{"前", "{無い}"}, Lines({"前"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    std::vector<SceneSource> scenes = Base();
    scenes[1].lines = c.lines;
    scenes[5].lines = {"{結の前}"};  // no name either: nothing is flushed after scene 2
    test::Fixture fixture(scenes);
    RunStory("");
    EXPECT_EQ(StoryUtf8(), c.story);
  }
}

TEST(RunStory, TheEndingSceneRunsAgainUntilTheStepLimit) {
  std::vector<SceneSource> scenes = Base();
  scenes[0].links = {};               // scene 1 has no link: no caller either, so scene 6
  scenes[5].lines = {"終わり", "/"};  // the "/" line lets the repeat through
  scenes[5].links = {};
  test::Fixture fixture(scenes);
  RunStory("");
  std::string expected;
  for (int i = 0; i < kStepsPerRun / 2; ++i) {
    expected += "終わり\r\n\r\n";
  }
  EXPECT_EQ(StoryUtf8(), expected);
  EXPECT_EQ(SceneState.visits[1], 1);
  EXPECT_EQ(SceneState.visits[6], kStepsPerRun / 2 - 1);
}

TEST(RunStory, TheStepLimitEndsTheRunMidSceneAndDropsThePendingFragment) {
  // Empty lines take steps and print nothing; the not-found message of the last step taken is
  // never flushed, and the line after it is never reached.
  for (const int32_t emptyLines : {kStepsPerRun - 2, kStepsPerRun - 1}) {
    SCOPED_TRACE(emptyLines);
    std::vector<SceneSource> scenes = Base();
    scenes[1].lines.assign(static_cast<size_t>(emptyLines), "");
    scenes[1].lines.push_back("{!無い}");
    scenes[1].lines.push_back("x");
    test::Fixture fixture(scenes);
    RunStory("");
    EXPECT_EQ(StoryUtf8(), emptyLines == kStepsPerRun - 2 ? Lines({"{記述:!無い}not foundx"}) : "");
  }
}

TEST(RunStory, ALoweredStepLimitEndsRunsEarlierUntilTheEngineIsReset) {
  std::vector<SceneSource> scenes = Base();
  scenes[0].links = {};
  scenes[5].lines = {"終わり", "/"};
  scenes[5].links = {};
  test::Fixture fixture(scenes);
  struct Case {
    int32_t asked;
    int32_t steps;  // the limit that holds
  };
  for (const Case& c :
       {Case{6, 6}, Case{1, 1}, Case{0, 1}, Case{-5, 1}, Case{kStepsPerRun + 1, kStepsPerRun}}) {
    SCOPED_TRACE(c.asked);
    LimitStorySteps(c.asked);
    RunStory("");
    std::string expected;
    for (int32_t i = 0; i < c.steps / 2; ++i) {
      expected += "終わり\r\n\r\n";
    }
    if (c.steps % 2 == 1) {
      expected += "終わり\r\n";
    }
    EXPECT_EQ(StoryUtf8(), expected);
  }
  LimitStorySteps(3);
  ResetEngineState();
  RunStory("");
  EXPECT_EQ(test::Story().size(), test::Sjis("終わり\r\n\r\n").size() * kStepsPerRun / 2);
}

TEST(RunStory, AHundredSceneChangesWithoutALineEndTheRun) {
  // Scene 1 and scenes 8, 9, ... have no lines and link onwards; the first scene with a line is
  // reached after `changes` scene changes in one step.
  for (const int32_t changes : {kSceneChangesPerStep - 1, kSceneChangesPerStep}) {
    SCOPED_TRACE(changes);
    test::ResetAll();
    std::vector<SceneSource> scenes = Base();
    scenes[0].links = {To(8)};
    const int32_t lineScene = 7 + changes;
    for (int32_t scene = 8; scene <= lineScene; ++scene) {
      scenes.push_back(Scene("連" + std::to_string(scene), {}, {To(scene + 1)}));
    }
    scenes.back().lines = {"届いた"};
    scenes.back().links = {To(7)};
    test::Fixture fixture(scenes);
    RunStory("");
    for (int32_t scene = 8; scene < lineScene; ++scene) {
      ASSERT_EQ(SceneState.visits[scene], 1) << scene;  // scenes passed through count too
    }
    EXPECT_EQ(StoryUtf8(), changes == kSceneChangesPerStep - 1 ? Lines({"届いた"}) : "");
  }
}

// A line is classified up to kClassifiedBytes bytes: markup before that point works in lines of
// every length, markup behind it is printed as text.
TEST(RunStory, MarkupCountsUpToTheClassifiedLength) {
  const std::string q2045(2045, 'q');
  struct Case {
    const char* what;
    std::string line;
    int32_t draw;  // every draw of the run
    std::string printed;
  };
  const std::vector<Case> cases = {
      {"longest line, first alternative", "p|" + q2045, 0, "p"},
      {"longest line, last alternative", "p|" + q2045, 32767, q2045},
      {"one byte longer, first alternative", "p|q" + q2045, 0, "p"},
      {"one byte longer, last alternative", "p|q" + q2045, 32767, "q" + q2045},
      {"longest line, group at the end", std::string(2040, 'a') + "(b|cd)e", 32767,
       std::string(2040, 'a') + "cde"},
      {"one byte longer, group at the end", std::string(2041, 'a') + "(b|cd)e", 32767,
       std::string(2041, 'a') + "cde"},
      {"markup behind the classified bytes", std::string(2990, 'a') + "(b|c)[x]", 0,
       std::string(2990, 'a') + "(b|c)[x]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ResetAll();
    std::vector<SceneSource> scenes = Base();
    scenes[1].lines = {c.line};
    test::Fixture fixture(scenes);
    test::ScriptedDraws draws({c.draw});
    RunStory("");
    EXPECT_EQ(test::Story(), c.printed + "\r\n" + test::Sjis("おしまい") + "\r\n");
  }
}

TEST(RunStory, AnOverlongLineIsCutToTheWorkBuffer) {
  std::vector<SceneSource> scenes = Base();
  scenes[1].lines = {std::string(5000, 'a')};
  test::Fixture fixture(scenes);
  RunStory("");
  const std::string story = test::Story();
  ASSERT_GT(story.size(), 2u);
  EXPECT_LE(story.find("\r\n"), static_cast<size_t>(kWorkBufferBytes - 1));
  EXPECT_EQ(story.find_first_not_of('a'), story.find("\r\n"));
}

TEST(RunStory, WithNoActiveScenarioTheStoryIsEmpty) {
  SetScenarioTables(nullptr, nullptr);
  StoryText[0] = 'x';
  StoryLength = 1;
  RunStory("");
  EXPECT_EQ(StoryLength, 0);
  EXPECT_EQ(StoryText[0], '\0');
}

}  // namespace
}  // namespace yarnloom
