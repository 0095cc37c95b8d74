// The story observer: what a run reports, that it reports without changing the story, and that
// the description of a link choice agrees with the choice.
#include "base/observer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "base/random.h"
#include "engine/links.h"
#include "engine/story.h"
#include "tests/engine/scene_builders.h"
#include "tests/support/test_support.h"

namespace yarnloom {
namespace {

using test::Scene;
using test::To;

// Keeps every event as one readable line.
class Recorder : public StoryObserver {
 public:
  void SceneEntered(int32_t scene, SceneEntry how) override {
    static const char* const kHow[] = {"start", "link", "call", "return", "ending"};
    events.push_back("enter " + std::to_string(scene) + " " + kHow[static_cast<int>(how)]);
  }
  void LineTaken(int32_t scene, int32_t lineIndex) override {
    events.push_back("take " + std::to_string(scene) + ":" + std::to_string(lineIndex));
  }
  void LinePrinted(const char* text, int32_t length) override {
    events.push_back("print " + test::Utf8(std::string(text, static_cast<size_t>(length))));
  }
  void LineDropped(DropReason reason, const char* text, int32_t length) override {
    ++drops[reason == DropReason::kRepeat ? 0 : 1];
    if (drops[0] + drops[1] <= 3) {
      events.push_back(std::string(reason == DropReason::kRepeat ? "repeat " : "full ") +
                       test::Utf8(std::string(text, static_cast<size_t>(length)).substr(0, 9)));
    }
  }
  void LinkChosen(int32_t from, int32_t target, bool drew) override {
    events.push_back("link " + std::to_string(from) + "->" + std::to_string(target) +
                     (drew ? " drew" : ""));
  }
  void DirectiveNotFound(const char* message, int32_t length) override {
    events.push_back("not found " + test::Utf8(std::string(message, static_cast<size_t>(length))));
  }
  void AlternativePicked(const char* source, int32_t chosen, int32_t count) override {
    events.push_back("pick " + std::to_string(chosen) + "/" + std::to_string(count) + " " +
                     test::Utf8(source));
  }
  void ConditionTested(const char* text, int32_t length, bool holds) override {
    events.push_back("condition " + test::Utf8(std::string(text, static_cast<size_t>(length))) +
                     (holds ? " holds" : " fails"));
  }

  std::vector<std::string> events;
  int drops[2] = {};
};

std::vector<SceneSource> Tale() {
  std::vector<SceneSource> scenes = {
      Scene("始め",
            {"[x=1]<x==1>見える。;<x==2>見えない。", "(朝|夜)に出た。|雨だった。", "{寄り道}",
             "{どこにもない}", "同じ。", "同じ。"},
            {To(8)}),
      Scene("二", {}),
      Scene("三", {}),
      Scene("四", {}),
      Scene("五", {}),
      Scene("結び", {"おしまい。"}, {To(7)}),
      Scene("止まり", {}),
      Scene("寄り道", {"寄った。"}),
  };
  return scenes;
}

TEST(StoryObserver, ReportsEveryStepOfARunInOrder) {
  test::Fixture fixture(Tale());
  Recorder recorder;
  SetStoryObserver(&recorder);
  test::ScriptedDraws draws({0, 20000});  // the first alternative, then "夜" of the group
  RunStory("");
  SetStoryObserver(nullptr);
  const std::vector<std::string> expected = {
      "enter 1 start",
      "take 1:0",
      "condition x==1 holds",
      "condition x==2 fails",
      "print 見える。",
      "take 1:1",
      "pick 0/2 (朝|夜)に出た。|雨だった。",
      "pick 1/2 朝|夜",
      "print 夜に出た。",
      "take 1:2",
      "enter 8 call",
      "take 8:0",
      "print 寄った。",
      "link 8->0 drew",
      "enter 1 return",
      "take 1:3",
      "not found {記述:どこにもない}not found",
      "take 1:4",
      "print {記述:どこにもない}not found同じ。",
      "take 1:5",
      "print 同じ。",
      "link 1->8 drew",
      "enter 8 link",
      "take 8:0",
      "repeat 寄った。",
      "link 8->0 drew",
      "enter 6 ending",
      "take 6:0",
      "print おしまい。",
      "link 6->7 drew",
      "enter 7 link",
  };
  EXPECT_EQ(recorder.events, expected);
}

TEST(StoryObserver, ReportsLinesThatNoLongerFitTheStory) {
  // Six different long lines in a scene that links to itself fill the story within the step
  // limit; every later line is dropped for want of room.
  std::vector<std::string> lines;
  for (char c = 'A'; c < 'G'; ++c) {
    lines.push_back(std::string(2000, c));
  }
  std::vector<SceneSource> scenes = {Scene("満杯", lines, {To(1)}),
                                     Scene("二", {}),
                                     Scene("三", {}),
                                     Scene("四", {}),
                                     Scene("五", {}),
                                     Scene("六", {}),
                                     Scene("七", {})};
  test::Fixture fixture(scenes);
  Recorder recorder;
  SetStoryObserver(&recorder);
  RunStory("");
  SetStoryObserver(nullptr);
  EXPECT_EQ(recorder.drops[0], 0);
  EXPECT_GT(recorder.drops[1], 0);
  EXPECT_GT(StoryView().size(), static_cast<size_t>(kStoryTextBytes - 2100));
}

// A directive tells each condition it tests, as written between "<" and ">", up to the first one
// that holds; the alternatives behind the chosen one are not tested.
TEST(StoryObserver, ReportsADirectivesConditionsUpToTheOneThatHolds) {
  std::vector<SceneSource> scenes = Tale();
  scenes[0].lines = {"{<a==b>結び;<a!=>止まり;<a==>寄り道;<a==c>結び}"};
  test::Fixture fixture(scenes);
  Recorder recorder;
  SetStoryObserver(&recorder);
  RunStory("");
  SetStoryObserver(nullptr);
  const std::vector<std::string> expected = {
      "enter 1 start",       "take 1:0",     "condition a==b fails", "condition a!= fails",
      "condition a== holds", "enter 8 call",
  };
  ASSERT_GE(recorder.events.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(
                recorder.events.begin(),
                recorder.events.begin() + static_cast<std::ptrdiff_t>(expected.size())),
            expected);
}

TEST(StoryObserver, StoryIsTheSameWithAndWithoutAnObserver) {
  test::Fixture fixture(Tale());
  for (const uint32_t seed : {1u, 7u, 4242u}) {
    std::vector<std::string> stories;
    for (const bool observed : {false, true}) {
      test::ResetAll();
      Recorder recorder;
      SetStoryObserver(observed ? &recorder : nullptr);
      SeedRandom(seed);
      std::string all;
      for (int run = 0; run < 20; ++run) {
        RunStory("");
        all += test::Story() + "\f";
      }
      SetStoryObserver(nullptr);
      all += std::to_string(RandomDrawCount());
      stories.push_back(all);
    }
    EXPECT_EQ(stories[0], stories[1]) << "seed " << seed;
  }
}

// An observer that unsets itself at its first event: the run goes on, and the deeper reports
// (picks, conditions) find no observer and say nothing, rather than calling a null one.
class Quitter : public StoryObserver {
 public:
  void SceneEntered(int32_t /*scene*/, SceneEntry /*how*/) override { SetStoryObserver(nullptr); }
};

TEST(StoryObserver, AnObserverMayUnsetItselfDuringARun) {
  test::Fixture fixture(Tale());
  SeedRandom(3);
  RunStory("");
  const std::string plain = test::Story();
  test::ResetAll();
  Quitter quitter;
  SetStoryObserver(&quitter);
  SeedRandom(3);
  RunStory("");
  EXPECT_EQ(ActiveStoryObserver, nullptr);
  EXPECT_EQ(test::Story(), plain);
}

// Scene 1 links to 2 to 6 under every mix of priorities, visits, disabled targets and failing
// conditions; for every draw the description marks as chosen the record ChooseLink took.
TEST(StoryObserver, DescribedLinkChoiceAgreesWithTheChoice) {
  std::vector<SceneSource> scenes = {
      Scene("始め", {}, {To(2), To(3), To(4, "x==1"), To(5), To(6, "x!=1")}),
      Scene("二", {}),
      Scene("三", {}),
      Scene("四", {}),
      Scene("五", {}),
      Scene("六", {}),
      Scene("七", {}),
      Scene("八", {})};
  test::Fixture fixture(scenes);
  const std::vector<std::vector<int32_t>> states = {
      {0, 0, 0, 0, 0}, {1, 0, 0, 2, 0}, {0, 1, 1, 0, 1}, {3, 3, 3, 3, 3}, {0, 0, 1, 0, 0}};
  int checked = 0;
  for (const std::vector<int32_t>& state : states) {
    for (const int32_t draw : {0, 9000, 16384, 30000, 32767}) {
      ResetSceneState();
      for (int32_t target = 2; target <= 6; ++target) {
        const int32_t value = state[static_cast<size_t>(target - 2)];
        SceneState.visits[target] = value;
        SceneState.priority[target] = value % 2;
        SceneState.disabled[target] = target == 5 && value == 3 ? 1 : 0;
      }
      test::ScriptedDraws scripted({draw});
      const int32_t chosen = ChooseLink(SceneTable[1]);
      LinkRecordView records[kRecordsPerScene];
      const int32_t count = DescribeLastLinkChoice(records);
      ASSERT_EQ(count, 5);
      int32_t described = 0;
      for (int32_t k = 0; k < count; ++k) {
        EXPECT_EQ(records[k].conditionHolds, !records[k].hasCondition || k == 4);  // x is unset
        if (records[k].chosen) {
          EXPECT_EQ(described, 0) << "one record chosen";
          described = records[k].target;
          EXPECT_TRUE(records[k].inDraw && records[k].tookPart);
        }
      }
      EXPECT_EQ(described, chosen) << "draw " << draw;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 25);
}

}  // namespace
}  // namespace yarnloom
