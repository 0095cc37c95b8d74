// Decompiling: compile -> decompile -> compile gives the same scenes, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/compiler.h"
#include "compiler/decompiler.h"
#include "tests/support/test_support.h"

namespace yarnloom::test {
namespace {

using compiler::CompileResult;

// Every field of every scene, so that a mismatch names the scene and the field.
void ExpectSameScenes(const std::vector<SceneSource>& expected,
                      const std::vector<SceneSource>& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("scene " + std::to_string(i + 1));
    EXPECT_EQ(expected[i].name, actual[i].name);
    EXPECT_EQ(expected[i].marks, actual[i].marks);
    EXPECT_EQ(expected[i].lines, actual[i].lines);
    EXPECT_EQ(expected[i].linesAbsent, actual[i].linesAbsent);
    ASSERT_EQ(expected[i].links.size(), actual[i].links.size());
    for (size_t l = 0; l < expected[i].links.size(); ++l) {
      EXPECT_EQ(expected[i].links[l].target, actual[i].links[l].target) << "link " << l;
      EXPECT_EQ(expected[i].links[l].condition, actual[i].links[l].condition) << "link " << l;
    }
  }
}

void ExpectRoundTrip(const std::filesystem::path& path) {
  const CompileResult first = compiler::CompileFiles({path});
  ASSERT_TRUE(first.ok()) << first.FormatMessages();
  const std::string source = compiler::DecompileScenario(first.scenes);
  const CompileResult second = compiler::CompileSources({{"decompiled.scenario", source}});
  ASSERT_TRUE(second.ok()) << second.FormatMessages();
  ExpectSameScenes(first.scenes, second.scenes);
  // Decompiling again writes the same text: the output is a fixed point.
  EXPECT_EQ(compiler::DecompileScenario(second.scenes), source);
}

TEST(RoundTrip, FixtureWithEveryEscapeAndEdgeComesBackUnchanged) {
  ExpectRoundTrip(std::filesystem::path(YARNLOOM_COMPILER_TEST_DATA) / "round_trip.scenario");
}

TEST(RoundTrip, FullScaleScenarioComesBackUnchanged) {
  ExpectRoundTrip(YARNLOOM_FULL_SCENARIO);
}

TEST(RoundTrip, ScenesBuiltInMemoryWithHostileBytesComeBackUnchanged) {
  // Every byte value but NUL, in names, marks, lines and conditions, in awkward places.
  std::string everyByte;
  for (int b = 1; b < 256; ++b) {
    everyByte += static_cast<char>(b);
  }
  std::vector<SceneSource> scenes(7);
  scenes[0].name = everyByte;
  scenes[0].marks = {" ", "\\", "\x82"};
  scenes[0].lines = {everyByte, "", "  ", "#not a comment", "\t", "\x81\\"};
  scenes[0].links = {{2, std::nullopt}, {3, std::string(" x==1 ")}, {0, std::nullopt}, {4, "\xFF"}};
  scenes[1].name = " leading and trailing ";
  scenes[1].lines = {Sjis("日本語の行"), "\x82\xA0\x82"};
  const std::string source = compiler::DecompileScenario(scenes);
  const CompileResult result = compiler::CompileSources({{"memory.scenario", source}});
  ASSERT_TRUE(result.ok()) << result.FormatMessages();
  ExpectSameScenes(scenes, result.scenes);
}

TEST(RoundTrip, WritesReadableTextWhereItCan) {
  const struct {
    std::string bytes;
    std::string written;
  } cases[] = {
      {Sjis("日本語"), "日本語"}, {Sjis("半角ｶﾅ"), "半角ｶﾅ"},   {"a\\b", "a\\\\b"},
      {"end ", "end\\x20"},       {"\x82\xA0", "\xE3\x81\x82"},  // the hiragana a
      {"\x82", "\\x82"},           // a lone lead byte has no character
      {"\x82\x41", "\\x82\\x41"},  // a pair with no character
      {"\x80", "\\x80"},          {"\r\n", "\\x0D\\x0A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compiler::EscapeText(c.bytes), c.written);
  }
}

}  // namespace
}  // namespace yarnloom::test
