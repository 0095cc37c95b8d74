// The generated static tables: the build compiles a fixture into C++ source that this test links,
// and the tables it defines must be exactly the model the compiler produced for that fixture.
#include <gtest/gtest.h>

#include <string>

#include "compiler/compiler.h"
#include "compiler/table_source.h"
#include "engine/builtin_scenario.h"
#include "engine/scenario.h"

namespace yarnloom::test {
namespace {

// The entries of a null-terminated line list.
std::vector<std::string> ListOf(LineList list) {
  std::vector<std::string> out;
  // A null list and a list whose first entry is null both come out empty, so a caller that must
  // tell them apart checks the pointer itself.
  for (; list != nullptr && *list != nullptr; ++list) {
    out.emplace_back(*list);
  }
  return out;
}

TEST(GeneratedTables, HoldTheCompiledFixtureRecordForRecord) {
  const compiler::CompileResult expected = compiler::CompileFiles(
      {std::filesystem::path(YARNLOOM_COMPILER_TEST_DATA) / "round_trip.scenario"});
  ASSERT_TRUE(expected.ok()) << expected.FormatMessages();
  ActivateBuiltInScenario();
  ASSERT_EQ(CountScenes(), static_cast<int32_t>(expected.scenes.size()));
  // Scene n sits at index n of SceneTable, with a null entry before the first and after the last,
  // while its name sits at n - 1 and a null follows the last name.
  EXPECT_EQ(SceneTable[0], nullptr);
  EXPECT_EQ(SceneTable[expected.scenes.size() + 1], nullptr);
  EXPECT_EQ(SceneNameTable[expected.scenes.size()], nullptr);

  for (size_t n = 1; n <= expected.scenes.size(); ++n) {
    SCOPED_TRACE("scene " + std::to_string(n));
    const SceneSource& scene = expected.scenes[n - 1];
    EXPECT_EQ(std::string(SceneNameTable[n - 1]), scene.name);
    const SceneRecord* record = SceneTable[n];
    EXPECT_EQ(record->marks == nullptr, scene.marks.empty());
    EXPECT_EQ(ListOf(record->marks), scene.marks);
    // Marks are null when the scene has none, but the line list must exist even when it is empty.
    ASSERT_NE(record->lines, nullptr);
    EXPECT_EQ(ListOf(record->lines), scene.lines);
    EXPECT_EQ(record->cursor, 0);
    // Header, link records, then the all-zero terminator, next to each other.
    const size_t records = std::max<size_t>(1, scene.links.size());
    // A scene without links still has its header, so at least one record is compared. With three
    // links the records are 0 to 2 and the terminator is record 3; with none the terminator is
    // record 1.
    for (size_t i = 0; i < records; ++i) {
      const SceneRecord& r = record[i];
      const LinkSource none;
      const LinkSource& link = i < scene.links.size() ? scene.links[i] : none;
      EXPECT_EQ(r.target, link.target) << "record " << i;
      EXPECT_EQ(ListOf(r.condition), link.condition ? std::vector<std::string>{*link.condition}
                                                    : std::vector<std::string>{})
          << "record " << i;
      if (i > 0) {
        EXPECT_EQ(r.marks, nullptr);
        EXPECT_EQ(r.lines, nullptr);
      }
    }
    EXPECT_TRUE(IsEmptyRecord(record[records]));
  }
}

TEST(GeneratedTables, StringLiteralsNeverLetAHexEscapeSwallowADigit) {
  // In C++ a hex escape takes every hex digit that follows, so \x82 before A would read as one
  // longer escape. The literal is closed and reopened there, and the compiler joins the pieces; g
  // is no hex digit and needs no split.
  const struct {
    std::string bytes;
    std::string literal;
  } cases[] = {
      {"plain text", "\"plain text\""},
      {"\x82"
       "A",
       "\"\\x82\" \"A\""},
      {"\x82"
       "g",
       "\"\\x82g\""},
      {"\x82\xA0"
       "0",
       "\"\\x82\\xA0\" \"0\""},
      {"\"\\?", "\"\\x22\\x5C\\x3F\""},
      {"\t\r\n", "\"\\x09\\x0D\\x0A\""},
      {"", "\"\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compiler::CppStringLiteral(c.bytes), c.literal);
  }
}

}  // namespace
}  // namespace yarnloom::test
