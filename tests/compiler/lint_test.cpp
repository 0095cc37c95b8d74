// The warnings check gives for what compiles but is almost always a mistake: each fixture line or
// scenario with the exact messages and positions expected, and valid markup that must stay quiet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/compiler/compile_helpers.h"

namespace yarnloom::test {
namespace {

// Compiles markup and whole scenarios that are valid but doubtful and compares the complete list
// of warnings, so a missing, additional or moved one fails. Rows of LineCases are set into scene 1
// and followed by kTailScenes, to test what a single line says. Rows of ScenarioCases are full
// sources made by Scenario(), to test where links and calls lead. Both suites also require that no
// error is reported and that scenes come out. Rows with an empty list guard against false alarms.
struct LintCase {
  const char* what;
  std::string lines;  // placed in scene 1 from source line 3 on
  // In order of position; one mistake may give several warnings.
  std::vector<std::string> expected;
};

// Each byte that is no letter or digit turns into one underscore, so a comma and its space give
// two. Descriptions within a suite must differ in more than punctuation.
std::string CaseName(const testing::TestParamInfo<LintCase>& info) {
  std::string name;
  for (const char* c = info.param.what; *c != '\0'; ++c) {
    name += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '_';
  }
  return name;
}

// Texts that several rows share or that run long are kept here. Rows wrap them in std::string
// before adding a position, because two character arrays cannot be joined with "+".
constexpr char kNeverClosedGroup[] =
    "\"(\" is never closed: the group takes the rest of the line, and the text behind it is one "
    "of its options";
constexpr char kSingleEquals[] =
    "a single \"=\" in a condition: it reads as \"==\" and the byte behind it is lost (write "
    "\"==\")";
constexpr char kStrayBar[] =
    "this \"|\" separates nothing (a bracket before it, such as a condition's \"<\" or \">\", is "
    "still open) and prints as it stands";

// The variable is fixed, so a row that uses this must compare "%x". The argument is "nothing" when
// the right side is empty: in "<%x=3>" the lone "=" is read as "==" and takes the 3 with it, so
// nothing is left to compare.
std::string ComparedWith(const std::string& what) {
  return "the condition compares the number \"%x\" with " + what +
         ": they are never equal, so only \"!=\" holds";
}

// A row lists all the warnings its lines draw, so variables that are beside the point are assigned
// and read somewhere in it. "line [名前=太郎\nline [名前]" has its second line for that reason: without
// it the variable would count as never read.
std::vector<LintCase> LineCases() {
  return {
      // Markup that is unbalanced or malformed.
      {"unclosed group", "line 雨が(降った|止んだ。\n", {"3:8: " + std::string(kNeverClosedGroup)}},
      {"extra closing parenthesis",
       "line 雨が降った)。\n",
       {"3:11: \")\" closes no group: it prints as it stands"}},
      {"unclosed reference",
       "line [名前は来た。\n",
       {"3:6: \"[\" is never closed: the rest of the line is read as a variable name and nothing "
        "behind it prints"}},
      {"unclosed assignment",
       "line [名前=太郎\nline [名前]\n",
       {"3:6: \"[\" is never closed: the rest of the line is the assigned value"}},
      {"reference not closed before the next",
       "line [名前=太郎][名前は[名前]が来た。\n",
       {"3:6: variable \"名前\" is assigned but never read: no condition compares it and no line "
        "prints it",
        "3:13: \"[\" is not closed before the next \"[\": the text between them is read as one "
        "variable name"}},
      {"assignment not closed before the next reference",
       "line [%x=1来た。[名前=太郎][名前][%x]\n",
       {"3:6: \"[\" is not closed before the next \"[\": the text between them is the assigned "
        "value",
        "3:21: variable \"名前\" is read but never assigned anywhere: printed it shows its name "
        "(or "
        "0), compared it equals only an empty operand"}},
      {"unclosed condition",
       "line [%x=1]<%x>=3来た。\n",
       {"3:12: \"<\" is never closed: no \">\" ends the condition, so the rest of the line is its "
        "right operand"}},
      {"condition without an operator",
       "line <来た。\n",
       {"3:6: \"<\" is never closed: the condition has no operator, never holds, and switches "
        "printing off for the rest of the line"}},
      {"single equals sign",
       "line [%x=1]<%x=3>来た。\n",
       {"3:12: " + ComparedWith("nothing"), "3:15: " + std::string(kSingleEquals)}},
      {"exclamation mark without equals",
       "line [x=1]<x!3>来た。\n",
       {"3:13: \"!\" without \"=\" in a condition: it reads as \"!=\" and the byte behind it is "
        "lost"}},
      {"single plus in a reference",
       "line [%x=1][%x+]来た\n",
       {"3:6: variable \"x\" is assigned but never read: no condition compares it and no line "
        "prints it",
        "3:15: a single \"+\" in a reference does nothing, and the bytes behind it print as text "
        "(a step is [%name++])",
        "3:16: \"]\" closes no \"[\": it prints as it stands"}},
      {"step of a text",
       "line [x=1][x++][x]\n",
       {"3:11: only a number can be stepped: write [%x++]"}},
      {"extra closing brace",
       "line 来た}見えない\n",
       {"3:8: \"}\" closes no \"{\": everything behind it is hidden"}},
      {"bar behind a condition with a greater-than sign",
       "line [%x=1]<%x>=3>来た|去った\n",
       {"3:21: " + std::string(kStrayBar)}},
      {"byte right behind a condition",
       "line [%x=1]<%x==1>;来た\n",
       {"3:19: the byte right behind a condition's \">\" is never markup: this \";\" prints as it "
        "stands"}},
      {"slash before the first group",
       "line 一/二(三|四)\n",
       {"3:7: a \"/\" before the first \"(\" keeps every group of this line from being resolved: "
        "they print as written",
        "3:11: " + std::string(kStrayBar)}},
      {"bar in a verbatim line",
       "line /一|二\n",
       {"3:8: this \"|\" splits a \"/\" line: the alternatives behind it are not printed as "
        "written but read as markup"}},
      {"fault in one option only",
       "line [%x=1](晴れ|雨<%x=1>)だ\n",
       {"3:17: " + ComparedWith("nothing"), "3:20: " + std::string(kSingleEquals)}},
      {"value that begins with a percent sign",
       "line [x=%y][x]\n",
       {"3:6: a value that begins with \"%\" assigns nothing (variables are not copied)"}},
      {"number assigned a text",
       "line [%x=多い][%x]\n",
       {"3:6: the value \"多い\" is no number: \"%x\" keeps the number it had"}},
      // Options that would all print nothing.
      {"group whose options print nothing",
       "line 空(|{メモ})だ\n",
       {"3:7: every option of this group prints nothing and sets nothing"}},
      {"alternatives that print nothing",
       "line ;|{メモ}\n",
       {"3:6: every alternative of this line prints nothing and sets nothing"}},
      // Variables.
      {"variable printed but never assigned",
       "line [名前]が来た。\n",
       {"3:6: variable \"名前\" is read but never assigned anywhere: printed it shows its name (or "
        "0), compared it equals only an empty operand"}},
      {"variable compared but never assigned",
       "line 来た。\nline {<%銭>=1>b}\n",
       {"4:8: variable \"銭\" is read but never assigned anywhere: printed it shows its name (or "
        "0), compared it equals only an empty operand"}},
      {"variable assigned but never read",
       "line [名前=太郎]来た。\n",
       {"3:6: variable \"名前\" is assigned but never read: no condition compares it and no line "
        "prints it"}},
      {"number compared with a text",
       "line [%x=1]<%x==多い>来た。\n",
       {"3:12: " + ComparedWith("the text \"多い\"")}},
      {"text of a number-only variable compared",
       "line [%x=1]<x==1>来た。\n",
       {"3:13: the condition compares the text of \"x\", which is only ever given a number: write "
        "\"%x\""}},
      {"print count of a variable", "line [名前=a][名前]<$名前>=1>来た。\n", {}},
      // Conditions of directives and links.
      {"single equals sign in a directive",
       "line {<%x=1>b}\nline [%x=1]\n",
       {"3:7: " + ComparedWith("nothing"), "3:10: " + std::string(kSingleEquals)}},
      {"single equals sign in a link condition",
       "link 3 %x=1\nline [%x=1]\n",
       {"3:8: " + ComparedWith("nothing"), "3:10: " + std::string(kSingleEquals)}},
      {"link condition needs no closing bracket", "link 3 %x==1\nline [%x=1]\n", {}},
      // Valid lines the engine reads as intended.
      {"alternatives of assignments", "line [名前=a]|[名前=b]\nline [名前]\n", {}},
      {"condition with greater-or-equal then text", "line [%x=1]<%x>=3>来た。\n", {}},
      {"group behind a condition", "line [%x=1]<%x>=3>(晴れ|雨)だった\n", {}},
      {"nested groups and alternatives", "line (朝|昼(前|過ぎ))に(村|町)を出た。|雨だった。\n", {}},
      {"verbatim line keeps its markup", "line /[これは](そのまま)~\n", {}},
      {"hidden text runs no reference", "line 来た{[メモ}\n", {}},
      {"two-byte characters never hold markup", "line ポーマ(ア|イ)\n", {}},
      {"indent line", "line #\nline 来た。\n", {}},
      {"step then print",
       "line [%x=1][%x++][%D x]\n",
       {"3:18: variable \" x\" is read but never assigned anywhere: printed it shows its name (or "
        "0), compared it equals only an empty operand"}},
  };
}

// Has no members, as compiling a string needs no setup and leaves nothing to clean up.
class LineLintTest : public testing::TestWithParam<LintCase> {};

TEST_P(LineLintTest, WarnsAtTheExactPositionAndStillCompiles) {
  const LintCase& c = GetParam();
  // Two lines go in front, which fixes the row's first line at 3. The row must end with a line
  // break, or the tail's first scene would become part of its last line.
  const compiler::CompileResult result = CompileText("scene 1 a\nlink 2\n" + c.lines + kTailScenes);
  // Checked first, since with an error the compiler returns no scenes and the checks below would
  // say little.
  EXPECT_EQ(Errors(result), std::vector<std::string>{}) << c.what;
  // Compares the whole list, so a quiet row also fails on a warning from some other check.
  EXPECT_EQ(Warnings(result), c.expected) << c.what;
  // A warning must not drop a scene: scene 1 and the six of the tail all come out.
  EXPECT_EQ(result.scenes.size(), 7u) << c.what;
}

// LineCases() is called while the tests are being registered, and each row runs as a test of its
// own.
INSTANTIATE_TEST_SUITE_P(Lines, LineLintTest, testing::ValuesIn(LineCases()), CaseName);

// Whole scenarios: where stories can go. Scenes 1 to 5 lead on one to the next; what scene 5 is
// given starts at source line 10, and the scenes behind scene 7 at the line after it.
std::string Scenario(const std::string& scene5, const std::string& more = "",
                     const std::string& ending = "scene 6 f\nlink 7\nscene 7 g\n") {
  return "scene 1 a\nlink 2\nscene 2 b\nlink 3\nscene 3 c\nlink 4\nscene 4 d\nlink 5\nscene 5 e\n" +
         scene5 + ending + more;
}

// Scene 7 is where stories stop, so it may be the highest-numbered scene and a link target at
// once. As soon as a scene 8 exists, a link to 8 is reported instead. Rows about loops therefore
// add a scene 10 that is called by name and never linked to: scenes 8 and 9 can then link to each
// other without drawing that warning as well.
std::vector<LintCase> ScenarioCases() {
  return {
      {"a clean scenario, the stop scene its highest-numbered target", Scenario(""), {}},
      {"scene with an empty name",
       Scenario("", "", "scene 6\nlink 7\nscene 7 g\n"),
       {"10:7: scene 6 has an empty name: a story started without a name begins here, not at "
        "scene 1"}},
      {"highest-numbered scene as a link target",
       Scenario("link 8\n", "scene 8 h\nline 来た。\n"),
       {"10:6: link to scene 8, the highest-numbered scene: the counts file keeps no row for it, "
        "so its visits are forgotten at every program start and it is chosen too often"}},
      {"links that only go round",
       Scenario("line {h}\nline {j}\n",
                "scene 8 h\nline 来た。\nlink 9\nscene 9 i\nline 去った。\nlink 8\nscene 10 j\n"
                "line 来た。\n"),
       {"17:6: the links and calls of scenes 8, 9 lead only to one another, never to the ending "
        "scene (6): a story that gets here ends only at the step limit"}},
      {"a conditional link may fall through",
       Scenario("line {h}\nline {j}\n",
                "scene 8 h\nline [%x=1]来た。\nlink 8 %x==1\nscene 9 i\nline 来た。\nscene 10 j\n"
                "line {i}\n"),
       {}},
      {"a loop left once a scene is disabled",
       Scenario("line {h}\nline {j}\n",
                "scene 8 h\nline 来た。\nlink 9\nscene 9 i\nline 去った。\nline {!h}\nlink 8\n"
                "scene 10 j\nline 来た。\n"),
       {}},
      {"silent scenes that call one another",
       Scenario("line {h}\nline {j}\n",
                "scene 8 h\nline {i}\nlink 9\nscene 9 i\nline {h}\nlink 8\nscene 10 j\n"
                "line 来た。\n"),
       {"15:7: scenes 8, 9 print nothing and lead only to one another by links and calls: a story "
        "that gets here prints nothing more and ends only at the step limit"}},
      {"ending scene without a way to the stop scene",
       Scenario("", "", "scene 6 f\nline 終わり。\nscene 7 g\n"),
       {"10:7: the ending scene (6) never leads to scene 7: a story that reaches it takes it "
        "again and again and ends only at the step limit",
        "12:7: scene 7 cannot be reached: no link or call from scene 1 onwards leads to it"}},
      {"call to a name that no scene has",
       Scenario("line {どこにも}\n"),
       {"10:7: directive names no scene: \"どこにも\""}},
  };
}

// A second empty fixture over the same row type, because a suite's rows all run through the tests
// of its fixture and these must not be wrapped in scene 1.
class ScenarioLintTest : public testing::TestWithParam<LintCase> {};

TEST_P(ScenarioLintTest, WarnsAtTheExactPositionAndStillCompiles) {
  const LintCase& c = GetParam();
  // No tail is added: the source already has its ending, and a second scene 2 would be an error.
  const compiler::CompileResult result = CompileText(c.lines);
  EXPECT_EQ(Errors(result), std::vector<std::string>{}) << c.what;
  EXPECT_EQ(Warnings(result), c.expected) << c.what;
  // The rows have 7, 8 or 10 scenes, so only their presence is checked here.
  EXPECT_FALSE(result.scenes.empty()) << c.what;
}

// Shares CaseName with the suite above; the names cannot clash, as each suite has its own prefix.
INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioLintTest, testing::ValuesIn(ScenarioCases()), CaseName);

}  // namespace
}  // namespace yarnloom::test
