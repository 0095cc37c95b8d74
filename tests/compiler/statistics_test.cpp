// Reading directive lines as the engine reads them, and the figures computed from a scenario.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/graph.h"
#include "compiler/statistics.h"
#include "markup/directive.h"
#include "tests/compiler/compile_helpers.h"
#include "tests/support/test_support.h"

namespace yarnloom::test {
namespace {

// "OPERATION:NAME" per alternative, with "?" in front of one guarded by a condition.
std::vector<std::string> Targets(const std::string& line) {
  std::vector<std::string> out;
  for (const DirectiveTarget& target : ScanDirective(line).targets) {
    out.push_back((target.hasCondition ? "?" : "") + std::to_string(target.operation) + ":" +
                  target.name);
  }
  return out;
}

TEST(DirectiveScan, ReadsTheAlternativesTheEngineCouldChoose) {
  const struct {
    std::string line;
    std::vector<std::string> targets;
  } cases[] = {
      {"{name}", {"0:name"}},
      {"{name", {"0:name"}},
      {"{}", {"0:"}},
      {"{;name}", {"0:name"}},
      {"{;;name}", {"0:"}},
      {"{a;b}", {"0:a"}},
      {"{<x==1>a;b}", {"?0:a", "0:b"}},
      {"{<x==1>a<y==2>b}", {"?0:a", "?0:b"}},
      {"{<x==1>a;<y==2>b}", {"?0:a", "?0:b"}},
      {"{<x==1>a}tail", {"?0:a"}},
      {"{!n}", {"1:n"}},
      {"{#n}", {"2:n"}},
      {"{&n}", {"3:n"}},
      {"{&+n}", {"4:n"}},
      {"{&-n}", {"5:n"}},
      {"{*n}", {"6:n"}},
      {"{&}", {"3:"}},
      {"{<x=1>a;b}", {"?0:a", "0:b"}},     // a single "=" takes the next byte as its second
      {"{<x>=y>a;b}", {"?0:a", "0:b"}},    // ">=" read as the operator
      {"{<x==a<b>c;d}", {"?0:c", "0:d"}},  // "<" belongs to the right operand
      {"{", {}},                           // nothing after the brace: broken
      {"{x;", {"0:x"}},
      {" {name}", {}},  // not a directive
      {"x{name}", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Targets(c.line), c.targets) << c.line;
  }
  // A brace that is the trail byte of a two-byte character ends nothing.
  EXPECT_EQ(Targets("{" + Sjis("ー") + "\x82}x}"),
            std::vector<std::string>{"0:" + Sjis("ー") + "\x82}x"});
  // "{" as a lead byte's second byte is no directive.
  EXPECT_FALSE(ScanDirective("\x81{name}").isDirective);
}

TEST(DirectiveScan, CutsALongTokenAsTheEngineDoes) {
  const std::string name(300, 'n');
  const std::vector<DirectiveTarget> targets = ScanDirective("{" + name + "}").targets;
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0].token, std::string(kTargetTokenBytes - 1, 'n'));
}

TEST(Statistics, CountScenesLinesLinksAndDirectivesByKind) {
  const compiler::CompileResult result = CompileText(
      "scene 1 a\nmark [始め]\nlink 2\n"
      "scene 2 bb\nline あいう\nline {c}\nline {<%x==1>c;d}\nline {nowhere}\nline {&+c}\n"
      "line {!d}\nline {#d}\nline {&d}\nline {&-d}\nline {*d}\nline {c;nowhere}\n"
      "link 3\nlink 4 %x==1\nlink 7\nlink 0\nlink 5\n"
      "scene 3 c\nline 1234567\nlink 0\nlink 4\n"
      "scene 4 d\n"
      "scene 5 bb\nline x\nlink 7\n"
      "scene 6 f\nline end\nlink 7\n"
      "scene 7 g\n");
  ASSERT_TRUE(result.ok()) << result.FormatMessages();
  const compiler::ScenarioStatistics s = compiler::ComputeStatistics(result.scenes);
  EXPECT_EQ(s.scenes, 7);
  EXPECT_EQ(s.lines, 14);
  EXPECT_EQ(s.textBytes, 6 + 3 + 12 + 9 + 5 + 4 + 4 + 4 + 5 + 4 + 11 + 7 + 1 + 3);
  EXPECT_EQ(s.mostLinesInScene, 11);
  EXPECT_EQ(s.scenesWithoutLines, 3);
  // Scene 2's records after its "link 0" never take part and are not counted.
  EXPECT_EQ(s.headerTargets, 4);
  EXPECT_EQ(s.linkRecords, 3);
  EXPECT_EQ(s.links, 7);
  EXPECT_EQ(s.mostLinkRecords, 2);
  EXPECT_EQ(s.scenesWithLinkRecords, 2);
  EXPECT_EQ(s.scenesWithHeaderTargetOnly, 3);
  EXPECT_EQ(s.scenesWithoutLinks, 2);
  EXPECT_EQ(s.recordsWithCondition, 1);
  EXPECT_EQ(s.lowestLinkTarget, 2);
  EXPECT_EQ(s.highestLinkTarget, 7);
  EXPECT_EQ(s.linksToStopScene, 3);
  EXPECT_EQ(s.longestLine, 12);
  EXPECT_EQ(s.longestName, 2);
  EXPECT_EQ(s.repeatedNames, 1);
  EXPECT_EQ(s.directiveLines, 10);
  EXPECT_EQ(s.calls, 4);
  EXPECT_EQ(s.disables, 1);
  EXPECT_EQ(s.enables, 1);
  EXPECT_EQ(s.prioritySets, 1);
  EXPECT_EQ(s.priorityRaises, 1);
  EXPECT_EQ(s.priorityLowers, 1);
  EXPECT_EQ(s.priorityClears, 1);
  EXPECT_EQ(s.directivesWithConditions, 1);
  EXPECT_EQ(s.directivesNamingNoScene, 1);  // "{c;nowhere}" never reads its second name
  const std::string text = compiler::FormatStatistics(s);
  EXPECT_NE(text.find("\nbytes of text: " + std::to_string(s.textBytes) + "\n"), std::string::npos);
  EXPECT_NE(text.find("\ndirectives naming no scene: 1\n"), std::string::npos);
}

TEST(Graph, DrawsTakingPartLinksAndCallsWithUtf8Labels) {
  const compiler::CompileResult result = CompileText(
      "scene 1 始め\"\\\\\nline {b}\nline {!c}\nlink 2\nlink 3 %x==1\nlink 0\nlink 4\n" +
      std::string(kTailScenes));
  ASSERT_TRUE(result.ok()) << result.FormatMessages();
  const std::string dot = compiler::ScenarioGraphDot(result.scenes);
  EXPECT_EQ(dot.rfind("digraph scenario {\n", 0), 0u);
  EXPECT_NE(dot.find("  s1 [label=\"1: 始め\\\"\\\\\"];\n"), std::string::npos);
  EXPECT_NE(dot.find("  s1 -> s2;\n"), std::string::npos);
  EXPECT_NE(dot.find("  s1 -> s3 [style=dotted];\n"), std::string::npos);
  EXPECT_NE(dot.find("  s1 -> s2 [style=dashed];\n"), std::string::npos);
  EXPECT_EQ(dot.find("s1 -> s4"), std::string::npos);                 // after the all-zero record
  EXPECT_EQ(dot.find("s1 -> s3 [style=dashed]"), std::string::npos);  // disabling is no call
  EXPECT_EQ(dot.substr(dot.size() - 2), "}\n");
}

}  // namespace
}  // namespace yarnloom::test
