// What the lint's warnings say a line does, checked against the story the engine writes from it:
// if the engine ever reads markup differently, the warnings have to change with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/story_text.h"
#include "engine/story.h"
#include "tests/compiler/compile_helpers.h"
#include "tests/support/test_support.h"

namespace yarnloom::test {
namespace {

struct Claim {
  const char* what;
  std::string line;     // scene 1's one line
  std::string warning;  // the start of one of the warnings the line gets, "" for none at all
  std::string story;    // the story the engine writes from it (UTF-8, lines ended by CR LF)
};

std::vector<Claim> Claims() {
  return {
      {"a bar behind a condition prints", "line [%x=1]<%x<3>来た|去った",
       "3:20: this \"|\" separates nothing", "来た|去った\r\n"},
      {"an extra parenthesis prints", "line 雨が降った)。", "3:11: \")\" closes no group",
       "雨が降った)。\r\n"},
      {"a semicolon right behind a condition prints", "line [%x=1]<%x==1>;来た",
       "3:19: the byte right behind a condition's \">\" is never markup", ";来た\r\n"},
      {"a slash keeps the groups as written", "line 一/二(三)", "3:7: a \"/\" before the first",
       "一/二(三)\r\n"},
      {"an unset variable prints its name", "line [名前]が来た。",
       "3:6: variable \"名前\" is read but never assigned", "名前が来た。\r\n"},
      {"a single equals sign never holds", "line [%x=3]<%x=3>来た。",
       "3:12: the condition compares the number \"%x\" with nothing", ""},
      {"the same with two holds", "line [%x=3]<%x==3>来た。", "", "来た。\r\n"},
      {"an unclosed reference swallows the rest", "line 朝[名前は来た。",
       "3:7: \"[\" is never closed", "朝\r\n"},
      {"an unclosed condition hides the rest", "line 朝<%x==3来た。[%x=3]",
       "3:7: \"<\" is never closed", "朝\r\n"},
      {"an extra brace hides the rest", "line 朝}来た。", "3:7: \"}\" closes no \"{\"", "朝\r\n"},
      {"an unset number prints 0 yet is not 0", "line [%x][%y=1]<%x==0>零;<%y>0>。",
       "3:6: variable \"x\" is read but never assigned", "0。\r\n"},
  };
}

class LintClaimTest : public testing::TestWithParam<Claim> {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }
};

TEST_P(LintClaimTest, TheStoryShowsWhatTheWarningSays) {
  const Claim& c = GetParam();
  compiler::CompileResult result = CompileText("scene 1 a\nlink 2\n" + c.line + "\n" + kTailScenes);
  ASSERT_TRUE(result.ok()) << result.FormatMessages();
  const std::vector<std::string> warnings = Warnings(result);
  if (c.warning.empty()) {
    EXPECT_EQ(warnings, std::vector<std::string>{}) << c.what;
  } else {
    const bool found = std::any_of(warnings.begin(), warnings.end(), [&c](const std::string& w) {
      return w.rfind(c.warning, 0) == 0;
    });
    EXPECT_TRUE(found) << c.what << "\n" << result.FormatMessages();
  }
  ScenarioStore store(std::move(result.scenes));
  store.Activate();
  RunStory("");
  EXPECT_EQ(Utf8(Story()), c.story) << c.what;
}

std::string ClaimName(const testing::TestParamInfo<Claim>& info) {
  std::string name;
  for (const char* c = info.param.what; *c != '\0'; ++c) {
    name += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Lines, LintClaimTest, testing::ValuesIn(Claims()), ClaimName);

}  // namespace
}  // namespace yarnloom::test
