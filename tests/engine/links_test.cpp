// Link selection: priority first, then fewest visits, then one draw; conditions and disabled
// targets; the record bound.
#include "engine/links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/random.h"
#include "expr/variables.h"
#include "tests/engine/scene_builders.h"
#include "tests/support/test_support.h"

namespace yarnloom {
namespace {

using test::To;

constexpr int32_t kScenes = 8;

// Fields left out of an entry stay 0, so {3, 5, 1} means scene 3 with 5 visits, priority 1 and not
// disabled. Scenes without an entry keep their reset values.
struct TargetState {
  int32_t scene;
  int32_t visits = 0;
  int32_t priority = 0;
  int32_t disabled = 0;
};

struct Case {
  const char* what;
  std::vector<LinkSource> links;  // of scene 1; the first is the header's
  std::vector<TargetState> states;
  // The single number the script supplies. The tie cases fit an index of draw * candidates /
  // 32768, rounded down: with two candidates 16383 gives index 0 and 16384 gives index 1.
  int32_t draw;
  // A 0 is ambiguous: the header's target 0 may have been drawn, or no record was eligible.
  // drawsTaken tells them apart, being 1 in the first case and 0 in the second.
  int32_t expected;
  size_t drawsTaken;
};

// Scenes 1 to 8, scene 1 with the given links, every other scene with none.
std::vector<SceneSource> SceneOneWithLinks(std::vector<LinkSource> links) {
  std::vector<SceneSource> scenes(kScenes);
  for (int32_t i = 0; i < kScenes; ++i) {
    // Scene numbers start at 1 while the vector starts at 0, so element 0 is scene 1.
    scenes[static_cast<size_t>(i)].name = "場面" + std::to_string(i + 1);
  }
  scenes[0].links = std::move(links);
  return scenes;
}

// Sets up one case and returns the chosen target. SceneState is left as it was after the choice,
// so a caller can still inspect it.
int32_t Choose(const Case& c) {
  test::Fixture fixture(SceneOneWithLinks(c.links));
  // The state is global. Without the reset, visits or disabled flags of the previous case would
  // leak into scenes this case doesn't list.
  ResetSceneState();
  for (const TargetState& state : c.states) {
    SceneState.visits[state.scene] = state.visits;
    SceneState.priority[state.scene] = state.priority;
    SceneState.disabled[state.scene] = state.disabled;
  }
  test::ScriptedDraws draws({c.draw});
  const int32_t result = ChooseLink(SceneTable[1]);
  EXPECT_EQ(draws.Taken(), c.drawsTaken) << c.what;
  return result;
}

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Choose(c), c.expected);
  }
}

TEST(ChooseLink, FewestVisitsThenTheDraw) {
  RunCases({
      {"no link at all: the header's target 0 is drawn", {}, {}, 0, 0, 1},
      {"fewer visits win, one draw all the same", {To(2), To(3)}, {{2, 3}, {3, 1}}, 0, 3, 1},
      {"tie, r = 0", {To(2), To(3)}, {}, 0, 2, 1},
      {"tie, r = 16383", {To(2), To(3)}, {}, 16383, 2, 1},
      {"tie, r = 16384", {To(2), To(3)}, {}, 16384, 3, 1},
      {"tie, r = 32767", {To(2), To(3)}, {}, 32767, 3, 1},
      {"header 0 is the only one without visits",
       {To(0), To(2), To(3)},
       {{2, 1}, {3, 4}},
       32767,
       0,
       1},
      {"header 0 beside an unvisited target, r = 16383", {To(0), To(2)}, {}, 16383, 0, 1},
      {"header 0 beside an unvisited target, r = 16384", {To(0), To(2)}, {}, 16384, 2, 1},
      {"a target listed twice has two chances", {To(2), To(3), To(2)}, {}, 32767, 2, 1},
      {"three candidates, middle third", {To(2), To(3), To(4)}, {}, 16384, 3, 1},
  });
}

// Visits are compared only among targets sharing the highest priority, so scene 4 wins at priority
// 2 despite its 90 visits.
TEST(ChooseLink, PriorityBeatsVisits) {
  RunCases({
      {"priority 2 wins over 0 and 1",
       {To(2), To(3), To(4)},
       {{2, 0, 0}, {3, 0, 1}, {4, 90, 2}},
       0,
       4,
       1},
      {"a header 0 loses to any raised priority", {To(0), To(3)}, {{3, 5, 1}}, 0, 3, 1},
      {"a disabled target raises nothing and is never chosen",
       {To(2), To(3)},
       {{2, 0, 5, 1}, {3, 9, 0}},
       0,
       3,
       1},
      {"every target disabled", {To(2), To(3)}, {{2, 0, 0, 1}, {3, 0, 0, 1}}, 0, 0, 0},
      {"a target visited as often as a count can hold is still chosen",
       {To(2)},
       {{2, INT32_MAX}},
       0,
       2,
       1},
  });
}

// The highest priority is fixed before conditions are tested. When scene 3 alone has priority 1
// and its condition fails, scene 2 at priority 0 doesn't step in: the result is 0 without a draw.
TEST(ChooseLink, ConditionsDecideEligibilityButNotTheHighestPriority) {
  // Assigned once for the whole table, so the value has to outlast the fixture that Choose builds
  // for each case.
  AssignVariable(test::Sjis("鍵").c_str(), test::Sjis("有").c_str());
  RunCases({
      {"a holding condition", {To(2, "鍵==無"), To(3, "鍵==有")}, {}, 0, 3, 1},
      {"a failing condition on the only top-priority record",
       {To(2), To(3, "鍵==無")},
       {{3, 0, 1}},
       0,
       0,
       0},
      {"a failing condition with a closing bracket", {To(2, "鍵!=有>"), To(4)}, {}, 0, 4, 1},
      {"a condition with no operator never holds", {To(2, "鍵"), To(4)}, {}, 0, 4, 1},
      // Numbers: an unregistered variable only equals an empty operand.
      {"an unregistered number", {To(2, "%数==0"), To(4, "%数!=0")}, {}, 0, 4, 1},
  });
}

TEST(ChooseLink, OnlyTheFirstNinetyNineLinkRecordsTakePart) {
  // Every record leads to scene 2, which has been visited; a record leading to the unvisited
  // scene 3 wins only when it is among the first 100 records.
  for (const int32_t position : {99, 100}) {
    SCOPED_TRACE(position);
    std::vector<LinkSource> links(static_cast<size_t>(position), To(2));
    // With position 99 this is the 100th record, header included, and its 0 visits beat scene 2's
    // 5. With position 100 it is the 101st and is ignored, leaving scene 2.
    links.push_back(To(3));
    Case c{"", links, {{2, 5}}, 0, position == 99 ? 3 : 2, 1};
    EXPECT_EQ(Choose(c), c.expected);
  }
}

TEST(ChooseLink, ChangesNoSceneState) {
  const Case c{"", {To(2), To(3)}, {{2, 1, 1}, {3, 2, 0, 1}}, 0, 2, 1};
  EXPECT_EQ(Choose(c), 2);
  // Still 1 although scene 2 was just chosen: choosing a link doesn't count as a visit.
  EXPECT_EQ(SceneState.visits[2], 1);
  EXPECT_EQ(SceneState.priority[2], 1);
  EXPECT_EQ(SceneState.disabled[3], 1);
}

}  // namespace
}  // namespace yarnloom
