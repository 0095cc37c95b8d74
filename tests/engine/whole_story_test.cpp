// Whole stories: small scenarios that use every part of the scenario language, run at fixed seeds
// and compared with stories checked by hand; and many runs in one process, checking what carries
// over from one run to the next and what starts afresh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/return_stack.h"
#include "engine/story.h"
#include "expr/variables.h"
#include "tests/engine/scene_builders.h"
#include "tests/support/test_support.h"

namespace yarnloom {
namespace {

using test::Scene;
using test::To;

// Golden stories are kept as UTF-8 (converted from the story's code page 932 bytes) with the
// story's own CR LF line ends, under tests/engine/golden.
std::string ReadGolden(const std::string& name) {
  const std::string path = std::string(YARNLOOM_TEST_DATA) + "/engine/golden/" + name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A journey: a call and its return, conditional alternatives, a link chosen by priority past a
// disabled scene, a link condition that fails, variables in every form, hidden text, a name that
// matches no scene, groups nested two deep, a repeated line, and the ending scene linking to the
// stop scene.
std::vector<SceneSource> Journey() {
  return {
      Scene("始まり",
            {"#", "[名=太郎][%日=1]旅が始まった。", "{道}", "[名]は(東|西)へ向かった。",
             "{<%日>=2>宿;野宿}"},
            {To(3), To(4, "名==花子")}, {"[始め]"}),
      Scene("道",
            {"/[道]は{続く}長い~~道。", "[%日++]<%日==2>二日目。;<%日!=2>(不思議|奇妙)な日。"}),
      Scene("町",
            {"町に着いた。[%D日]日目の朝。", "{&+宿}", "[天気=:晴]今日は[天気]。",
             "<$天気==1>一度だけ言った。", "{謎の場所}", "{!森}"},
            {To(5), To(4), To(0, "名==太郎")}),
      Scene("森", {"森は暗い。"}, {To(6)}),
      Scene("宿", {"宿に泊まった。|宿で休んだ。", "{*宿}", "[%金=100][%金--][%金]円残った。",
                   "{<名==花子>森;海}"}),
      Scene("結び", {"{&-宿}", "{&海}", "{#森}", "こうして[名]の旅は終わった。", "/"}, {To(7)}),
      Scene("終", {"ここには来ない。"}, {}, {"[終わり]"}),
      Scene("海", {"海が見えた。", "海が見えた。", "~((波|風)|潮)の音。"}),
  };
}

TEST(WholeStory, TheJourneyMatchesItsCheckedStories) {
  struct Case {
    uint32_t seed;
    const char* golden;
    uint64_t draws;
  };
  for (const Case& c : {Case{5, "journey_seed5.txt", 15}, Case{77, "journey_seed77.txt", 14}}) {
    SCOPED_TRACE(c.golden);
    test::ResetAll();
    test::Fixture fixture(Journey());
    SeedRandom(c.seed);
    RunStory("");
    EXPECT_EQ(test::Utf8(test::Story()), ReadGolden(c.golden));
    EXPECT_EQ(RandomDrawCount(), c.draws);
    const std::vector<int32_t> visits(SceneState.visits + 1, SceneState.visits + 9);
    EXPECT_EQ(visits, (std::vector<int32_t>{1, 1, 1, 0, 2, 1, 0, 2}));
  }
}

// Two branches chosen by visits, a call left pending and a scene left part-way when the run stops,
// a slot whose text is read before it is assigned, and an indent requested at the end of the run.
std::vector<SceneSource> Crossroads() {
  return {
      Scene("始", {"[%回++][%乙++]前回:[乙]", "[乙=今回]", "{山}", "{!山}"}, {To(4), To(5)}),
      Scene("途中", {"途中で止まる", "#", "{終}", "ここは読まれない"}),
      Scene("山", {"山に登った"}),
      Scene("谷", {"谷を歩いた"}),
      Scene("海", {"海を見た"}, {To(8)}),
      Scene("結", {"終わり", "{&+海}", "#"}, {To(7)}),
      Scene("終", {"来ない"}),
      Scene("岬", {"{途中}"}),
  };
}

TEST(WholeStory, ManyRunsCarryVisitsIndentAndSlotsButNothingElse) {
  test::Fixture fixture(Crossroads());
  SeedRandom(77);
  const std::string valley = "山に登った\r\n谷を歩いた\r\n終わり\r\n";
  const std::string sea = "山に登った\r\n海を見た\r\n途中で止まる\r\n";
  constexpr int32_t kRuns = 10000;
  int32_t valleyRuns = 0;
  for (int32_t run = 1; run <= kRuns; ++run) {
    RunStory("");
    // From the second run on, the indent requested at the end of the previous run and the text
    // the previous run left in slot 1 show in the first line.
    const std::string first = test::Sjis(run == 1 ? "前回:\r\n" : "　前回:今回\r\n");
    const std::string story = test::Story();
    const bool valleyRun = story == first + test::Sjis(valley);
    ASSERT_TRUE(valleyRun || story == first + test::Sjis(sea)) << "run " << run << ":\n"
                                                               << test::Utf8(story);
    valleyRuns += valleyRun ? 1 : 0;
    // Visits steer each run to the branch taken less often so far.
    ASSERT_LE(std::abs(SceneState.visits[4] - SceneState.visits[5]), 1) << "run " << run;
    ASSERT_EQ(IndentRequest, 1);
  }
  EXPECT_EQ(SceneState.visits[1], kRuns);
  EXPECT_EQ(SceneState.visits[3], kRuns);
  EXPECT_EQ(SceneState.visits[4], valleyRuns);
  EXPECT_EQ(SceneState.visits[5], kRuns - valleyRuns);
  EXPECT_EQ(SceneState.visits[6], valleyRuns);
  EXPECT_EQ(test::Utf8(VariableTable[1].text), "今回");
  EXPECT_EQ(VariableTable[1].printCount, kRuns);
  EXPECT_EQ(VariableTable[0].printCount, 0);
  EXPECT_EQ(VariableCount, 2);
}

TEST(WholeStory, ARunStartsAfreshWhateverThePreviousRunLeft) {
  // Stop a sea run part-way, then look at what it left and run again.
  test::Fixture fixture(Crossroads());
  SceneState.visits[4] = 1;  // the sea has fewer visits: no draw decides
  RunStory("");
  ASSERT_EQ(test::Story(), test::Sjis("前回:\r\n山に登った\r\n海を見た\r\n途中で止まる\r\n"));
  EXPECT_EQ(SceneTable[2]->cursor, 3);   // 途中 stopped at its call of the stop scene
  EXPECT_EQ(SceneState.disabled[3], 1);  // 山
  EXPECT_EQ(ReturnStack.count, 2);       // the call of 山, and 岬's pending call of 途中
  EXPECT_EQ(RepeatFilter.count, 4);
  SceneState.visits[5] = 5;  // now the valley
  RunStory("");
  EXPECT_EQ(test::Story(), test::Sjis("　前回:今回\r\n山に登った\r\n谷を歩いた\r\n終わり\r\n"));
  EXPECT_EQ(SceneState.priority[5], 1);  // raised at the very end of this run only
}

}  // namespace
}  // namespace yarnloom
