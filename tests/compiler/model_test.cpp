// What the compiler builds: names, marks, lines and links, converted and escaped byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/compiler/compile_helpers.h"
#include "tests/support/test_support.h"

namespace yarnloom::test {
namespace {

using compiler::CompileResult;

// Takes the number a scene has in the source, which starts at 1, so scene 1 is element 0. A number
// past the end, or 0, which wraps to a huge index, makes at() throw instead of reading outside the
// vector.
const SceneSource& Scene(const CompileResult& result, size_t number) {
  return result.scenes.at(number - 1);
}

TEST(CompiledScenes, HoldStatementsInOrderConvertedToCodePage932) {
  const CompileResult result = CompileText(
      "# a comment\n"
      "scene 1 始めの場面\n"
      "mark [始め]\n"
      "  \t \n"
      "line こんにちは、[名前]。\n"
      "line\n"
      "line  前後に空白 \n"
      "link 2\n"
      "link 3 %日>=2\n"
      "link 0\n" +
      std::string(kTailScenes));
  ASSERT_TRUE(result.ok()) << result.FormatMessages();
  const SceneSource& scene = Scene(result, 1);
  EXPECT_EQ(scene.name, Sjis("始めの場面"));
  EXPECT_EQ(scene.marks, std::vector<std::string>{Sjis("[始め]")});
  // Only one space after the keyword is a separator. Of the two in the last statement the second
  // stays in the text, as does the trailing one, and a bare "line" adds an empty line instead of
  // none.
  EXPECT_EQ(scene.lines,
            (std::vector<std::string>{Sjis("こんにちは、[名前]。"), "", Sjis(" 前後に空白 ")}));
  EXPECT_FALSE(scene.linesAbsent);
  ASSERT_EQ(scene.links.size(), 3u);
  EXPECT_EQ(scene.links[0].target, 2);
  EXPECT_FALSE(scene.links[0].condition.has_value());
  EXPECT_EQ(scene.links[1].target, 3);
  EXPECT_EQ(scene.links[1].condition, Sjis("%日>=2"));
  EXPECT_EQ(scene.links[2].target, 0);
  EXPECT_FALSE(scene.links[2].condition.has_value());
  // A scene without statements has an empty lines list and no marks.
  EXPECT_TRUE(Scene(result, 5).lines.empty());
  EXPECT_TRUE(Scene(result, 5).marks.empty());
}

TEST(CompiledScenes, EscapesGiveRawBytesAndNamesRunToTheLineEnd) {
  const struct {
    std::string statement;
    std::string expected;  // scene 1's first line, or its name for a scene statement
  } cases[] = {
      {"line a\\\\b", "a\\b"},
      {"line \\x82\\xA0", "\x82\xA0"},  // raw bytes, not converted
      {"line \\x41\\x4a", "AJ"},
      {"line \\x0D\\x0A", "\r\n"},
      {"line ｱ～", "\xB1\x81\x60"},
      {"line \\x82", "\x82"},  // a lone lead byte stays as it is
      {"scene 1", ""},
      {"scene 1 ", ""},
      {"scene 1  two  spaces ", " two  spaces "},
      {"scene 1 a\\x5Cb", "a\\b"},
  };
  for (const auto& c : cases) {
    const bool isScene = c.statement.rfind("scene", 0) == 0;
    // A scene statement has to open the source itself, while a line needs a scene to belong to, so
    // it goes after a ready-made "scene 1 a" and its link. Either way the result is read from
    // scene 1.
    const std::string source =
        isScene ? c.statement + "\nlink 2\n" : "scene 1 a\nlink 2\n" + c.statement + "\n";
    const CompileResult result = CompileText(source + kTailScenes);
    ASSERT_TRUE(result.ok()) << c.statement << "\n" << result.FormatMessages();
    const SceneSource& scene = Scene(result, 1);
    EXPECT_EQ(isScene ? scene.name : scene.lines.at(0), c.expected) << c.statement;
  }
}

TEST(CompiledScenes, LineEndsAndByteOrderMarkDoNotChangeTheResult) {
  const std::string source = "scene 1 あ\nline 本文\nlink 2 %x==1\n" + std::string(kTailScenes);
  std::string crlf;
  for (char c : source) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  const CompileResult plain = CompileText(source);
  ASSERT_TRUE(plain.ok());
  for (const std::string& variant : {crlf, "\xEF\xBB\xBF" + source, "\xEF\xBB\xBF" + crlf}) {
    const CompileResult other = CompileText(variant);
    ASSERT_TRUE(other.ok()) << other.FormatMessages();
    // Names, line texts and conditions run to the line end, so a carriage return left in place
    // would show here, for instance as "%x==1\r".
    EXPECT_EQ(Scene(other, 1).name, Scene(plain, 1).name);
    EXPECT_EQ(Scene(other, 1).lines, Scene(plain, 1).lines);
    EXPECT_EQ(Scene(other, 1).links[0].condition, Scene(plain, 1).links[0].condition);
  }
  // A byte-order mark counts only at the very start of a file.
  EXPECT_FALSE(CompileText("scene 1 a\n\xEF\xBB\xBFline x\n" + std::string(kTailScenes)).ok());
}

TEST(CompiledScenes, ScenesOfSeveralFilesAreNumberedTogether) {
  // The first file holds scenes 3 and 1, the second 2 and 4 to 7. The number in the statement
  // picks the place in the result, not the order of appearance.
  const CompileResult result = compiler::CompileSources({
      {"a.scenario", "scene 3 三\nline c\nscene 1 一\nlink 2\n"},
      {"b.scenario", "scene 2 二\nlink 3\nscene 4 d\nscene 5 e\nscene 6 f\nscene 7 g\n"},
  });
  ASSERT_TRUE(result.ok()) << result.FormatMessages();
  ASSERT_EQ(result.scenes.size(), 7u);
  EXPECT_EQ(Scene(result, 1).name, Sjis("一"));
  EXPECT_EQ(Scene(result, 2).name, Sjis("二"));
  EXPECT_EQ(Scene(result, 3).lines, std::vector<std::string>{"c"});
}

TEST(CompiledScenes, WorkAsTheEnginesActiveScenario) {
  CompileResult result = CompileText("scene 1 始め\nlink 2\n" + std::string(kTailScenes));
  ASSERT_TRUE(result.ok());
  // The scenes are moved into the store, so from here on the checks go through the engine's tables
  // and no longer through result.
  const ScenarioStore store(std::move(result.scenes));
  store.Activate();
  EXPECT_EQ(CountScenes(), 7);
  EXPECT_EQ(FindScene(Sjis("始め").c_str(), SceneNameTable), 1);
  // SceneTable is indexed by the scene number itself, and the record found there carries the
  // scene's first link, so "link 2" shows up as its target.
  EXPECT_EQ(SceneTable[1]->target, 2);
  EXPECT_EQ(FindScene("g", SceneNameTable), 7);
}

}  // namespace
}  // namespace yarnloom::test
