// The scenario model: name lookup, empty records, the scene count, and the record layout the
// in-memory store builds.
#include "engine/scenario.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scenario_store.h"
#include "tests/engine/scene_builders.h"
#include "tests/support/test_support.h"

namespace yarnloom {
namespace {

using test::Scene;
using test::To;

// Scenes with the given names and nothing else.
std::vector<SceneSource> NamedScenes(const std::vector<std::string>& names) {
  std::vector<SceneSource> scenes;
  for (const std::string& name : names) {
    scenes.push_back(Scene(name));
  }
  return scenes;
}

// The records of a scene that link selection walks: the header, then every record that has
// neither marks nor lines and is not all zero, at most kRecordsPerScene in all.
std::vector<const SceneRecord*> WalkedRecords(const SceneRecord* header) {
  std::vector<const SceneRecord*> walked = {header};
  for (int32_t i = 1; i < kRecordsPerScene; ++i) {
    const SceneRecord& record = header[i];
    if (record.marks != nullptr || record.lines != nullptr || IsEmptyRecord(record)) {
      break;
    }
    walked.push_back(&record);
  }
  return walked;
}

std::vector<std::string> Texts(LineList list) {
  std::vector<std::string> texts;
  for (int32_t i = 0; list != nullptr && list[i] != nullptr; ++i) {
    texts.emplace_back(list[i]);
  }
  return texts;
}

TEST(FindScene, FirstExactMatch) {
  const test::Fixture fixture(
      NamedScenes({"始め", "森", "森の奥", "川", "森", "川 ", "Forest", "forest"}));
  struct Case {
    const char* what;
    std::string text;
    int32_t scene;
  };
  const Case cases[] = {
      {"first scene", "始め", 1},
      {"a shared name gives the lower scene", "森", 2},
      {"a longer name", "森の奥", 3},
      {"a prefix of a name", "森の", 0},
      {"a name plus a trailing byte", "始めx", 0},
      {"no trimming", "川", 4},
      {"trailing space is part of the name", "川 ", 6},
      {"case-sensitive", "forest", 8},
      {"empty text, no empty name", "", 0},
      {"unknown", "海", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindScene(test::Sjis(c.text).c_str(), SceneNameTable), c.scene) << c.what;
  }
}

TEST(FindScene, EmptyNameAndMissingArguments) {
  const test::Fixture fixture(NamedScenes({"a", "", "b", "", "c", "d", "e"}));
  EXPECT_EQ(FindScene("", SceneNameTable), 2);
  EXPECT_EQ(FindScene(nullptr, SceneNameTable), 0);
  EXPECT_EQ(FindScene("a", nullptr), 0);
}

// A name table is read up to its first none entry and never past 10,000 positions, even when it
// lacks the none entry.
TEST(FindScene, TenThousandPositionsAtMost) {
  std::vector<std::string> names;
  for (int32_t i = 0; i <= kMaxScenes; ++i) {
    names.push_back("s" + std::to_string(i + 1));
  }
  struct Case {
    const char* what;
    size_t entries;  // names in the table
    bool terminated;
    std::string text;
    int32_t scene;
  };
  const Case cases[] = {
      {"last position", kMaxScenes, true, "s10000", kMaxScenes},
      {"a name behind the 10,000th position", kMaxScenes + 1, true, "s10001", 0},
      {"no none entry, last position", kMaxScenes, false, "s10000", kMaxScenes},
      {"no none entry, unknown name", kMaxScenes, false, "nothing", 0},
      {"the none entry ends the table", 3, true, "s3", 3},
  };
  for (const Case& c : cases) {
    // Exactly sized, so the sanitizer build reports a read past the table.
    const size_t size = c.entries + (c.terminated ? 1 : 0);
    const auto table = std::make_unique<Line[]>(size);
    for (size_t i = 0; i < c.entries; ++i) {
      table[i] = names[i].c_str();
    }
    if (c.terminated) {
      table[c.entries] = nullptr;
    }
    EXPECT_EQ(FindScene(c.text.c_str(), table.get()), c.scene) << c.what;
    // The same table made active is looked up through the name index, which keeps the bound.
    SetScenarioTables(nullptr, table.get());
    EXPECT_EQ(FindScene(c.text.c_str(), table.get()), c.scene) << c.what << ", active";
    SetScenarioTables(nullptr, nullptr);
  }
}

// The active table is looked up through an index; any other table is scanned. Both must give the
// same scene for every name, repeated names included, in a full table where many hashes share
// slots.
TEST(FindScene, ActiveTableAgreesWithTheScan) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < kMaxScenes; ++i) {
    names.push_back(i % 5 == 0 ? std::string() : "n" + std::to_string(i * 7919 % 4001));
  }
  std::vector<Line> active;
  for (const std::string& name : names) {
    active.push_back(name.c_str());
  }
  active.push_back(nullptr);
  const std::vector<Line> scanned = active;  // same names, another table
  SetScenarioTables(nullptr, active.data());

  std::vector<std::string> texts = names;
  texts.insert(texts.end(), {"n4001", "n", "x", "n12 "});
  for (const std::string& text : texts) {
    const int32_t expected = FindScene(text.c_str(), scanned.data());
    ASSERT_EQ(FindScene(text.c_str(), active.data()), expected) << text;
  }
  EXPECT_EQ(FindScene("", active.data()), 1);
  EXPECT_EQ(FindScene("n4001", active.data()), 0);
  SetScenarioTables(nullptr, nullptr);
}

// Whichever store is active, each table gives its own scenes: the index follows the tables
// activated last, and goes with a store that is destroyed while active.
TEST(FindScene, FollowsTheActiveTables) {
  const ScenarioStore first(NamedScenes({"a", "b", "c"}));
  const ScenarioStore second(NamedScenes({"c", "b", "x", "c"}));
  struct Case {
    const char* text;
    int32_t inFirst;
    int32_t inSecond;
  };
  const Case cases[] = {{"a", 1, 0}, {"b", 2, 2}, {"c", 3, 1}, {"x", 0, 3}, {"d", 0, 0}};
  for (const ScenarioStore* active : {&first, &second, &first}) {
    active->Activate();
    const char* activeName = active == &first ? "first active" : "second active";
    for (const Case& c : cases) {
      EXPECT_EQ(FindScene(c.text, first.NameTableData()), c.inFirst)
          << c.text << ", " << activeName;
      EXPECT_EQ(FindScene(c.text, second.NameTableData()), c.inSecond)
          << c.text << ", " << activeName;
    }
  }
  {
    const ScenarioStore passing(NamedScenes({"y"}));
    passing.Activate();
    EXPECT_EQ(FindScene("y", SceneNameTable), 1);
  }
  EXPECT_EQ(SceneNameTable, nullptr);
  EXPECT_EQ(FindScene("y", SceneNameTable), 0);
  EXPECT_EQ(FindScene("a", first.NameTableData()), 1);
}

TEST(IsEmptyRecord, EveryFieldCounts) {
  const Line lines[] = {"x", nullptr};
  struct Case {
    const char* what;
    SceneRecord record;
    bool empty;
  };
  const Case cases[] = {
      {"all zero", {}, true},
      // Fields in order: marks, lines, condition, target, cursor.
      {"marks", {lines, nullptr, nullptr, 0, 0}, false},
      {"lines", {nullptr, lines, nullptr, 0, 0}, false},
      {"condition", {nullptr, nullptr, lines, 0, 0}, false},
      {"target", {nullptr, nullptr, nullptr, 3, 0}, false},
      {"negative target", {nullptr, nullptr, nullptr, -1, 0}, false},
      {"cursor", {nullptr, nullptr, nullptr, 0, 1}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsEmptyRecord(c.record), c.empty) << c.what;
  }
}

TEST(CountScenes, StopsAtTheEndOrAtTenThousand) {
  EXPECT_EQ(CountScenes(), 0) << "no active scenario";

  const test::Fixture fixture(NamedScenes({"1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(CountScenes(), 7);

  SceneRecord header = {};
  struct Case {
    const char* what;
    int32_t scenes;
    bool terminated;
    int32_t count;
  };
  const Case cases[] = {
      {"10,000 scenes", kMaxScenes, true, kMaxScenes},
      {"10,000 scenes and no none entry", kMaxScenes, false, kMaxScenes},
      {"10,001 scenes", kMaxScenes + 1, true, kMaxScenes},
  };
  for (const Case& c : cases) {
    // Entry 0, the scenes, and the none entry when there is one; exactly sized.
    const size_t size = 1 + static_cast<size_t>(c.scenes) + (c.terminated ? 1 : 0);
    const auto table = std::make_unique<SceneRecord*[]>(size);
    for (size_t i = 1; i <= static_cast<size_t>(c.scenes); ++i) {
      table[i] = &header;
    }
    SetScenarioTables(table.get(), nullptr);
    EXPECT_EQ(CountScenes(), c.count) << c.what;
  }
  SetScenarioTables(nullptr, nullptr);
}

// The store lays out each scene as header, link records, terminator, next to each other, and ends
// both tables with none.
TEST(ScenarioStore, RecordLayoutAndTerminators) {
  std::vector<SceneSource> scenes = {
      Scene("one", {}, {To(2)}),
      Scene("two", {"first", "", "third"}, {To(3, "x==1>"), To(4), To(5, "y")}),
      Scene("three"),
  };
  scenes[0].marks = {"[mark]"};
  scenes[0].linesAbsent = true;
  const ScenarioStore store(std::move(scenes));
  store.Activate();
  ASSERT_EQ(SceneTable, store.SceneTableData());
  ASSERT_EQ(SceneNameTable, store.NameTableData());
  EXPECT_EQ(SceneTable[0], nullptr);
  EXPECT_EQ(SceneTable[4], nullptr);
  EXPECT_EQ(SceneNameTable[3], nullptr);
  EXPECT_EQ(CountScenes(), 3);
  EXPECT_EQ(FindScene("two", SceneNameTable), 2);

  const SceneRecord* one = SceneTable[1];
  EXPECT_EQ(Texts(one->marks), std::vector<std::string>{"[mark]"});
  EXPECT_EQ(one->lines, nullptr) << "an absent list, not an empty one";
  EXPECT_EQ(one->condition, nullptr);
  EXPECT_EQ(one->target, 2);
  EXPECT_EQ(one->cursor, 0);
  EXPECT_TRUE(IsEmptyRecord(one[1]));
  EXPECT_EQ(&one[2], SceneTable[2]) << "the next header follows the terminator";

  const SceneRecord* two = SceneTable[2];
  EXPECT_EQ(two->marks, nullptr);
  EXPECT_EQ(Texts(two->lines), (std::vector<std::string>{"first", "", "third"}));
  EXPECT_EQ(Texts(two->condition), std::vector<std::string>{"x==1>"});
  EXPECT_EQ(two->target, 3);
  const SceneRecord& second = two[1];
  EXPECT_EQ(second.marks, nullptr);
  EXPECT_EQ(second.lines, nullptr);
  EXPECT_EQ(second.condition, nullptr);
  EXPECT_EQ(second.target, 4);
  EXPECT_EQ(Texts(two[2].condition), std::vector<std::string>{"y"});
  EXPECT_EQ(two[2].condition[1], nullptr) << "a condition list holds one line";
  EXPECT_EQ(two[2].target, 5);
  EXPECT_TRUE(IsEmptyRecord(two[3]));
  EXPECT_EQ(&two[4], SceneTable[3]);
  EXPECT_EQ(WalkedRecords(two).size(), 3u);

  const SceneRecord* three = SceneTable[3];
  ASSERT_NE(three->lines, nullptr) << "no lines given: an empty list";
  EXPECT_EQ(three->lines[0], nullptr);
  EXPECT_EQ(three->target, 0);
  EXPECT_TRUE(IsEmptyRecord(three[1]));
  EXPECT_EQ(WalkedRecords(three).size(), 1u);
}

// How far the list end rule reaches in the records the store builds.
TEST(ScenarioStore, ListEndRule) {
  const auto linksTo = [](const std::vector<int32_t>& targets) {
    std::vector<LinkSource> links;
    for (int32_t target : targets) {
      links.push_back(To(target));
    }
    return links;
  };
  std::vector<int32_t> hundred(kRecordsPerScene, 3);
  std::vector<int32_t> hundredAndOne(kRecordsPerScene + 1, 3);
  struct Case {
    const char* what;
    std::vector<LinkSource> links;
    size_t walked;
  };
  const Case cases[] = {
      {"no links: the header alone", {}, 1},
      {"header target 0 is still the header", linksTo({0}), 1},
      {"99 link records: all 100 records", linksTo(hundred), kRecordsPerScene},
      {"a 100th link record is never examined", linksTo(hundredAndOne), kRecordsPerScene},
      {"a link 0 without condition ends the links", linksTo({2, 3, 0, 4, 5}), 2},
      {"a link 0 with a condition takes part", {To(2), To(0, "a==a>"), To(4)}, 3},
  };
  for (const Case& c : cases) {
    std::vector<SceneSource> scenes = {
        Scene("s", {"l"}, c.links),
        Scene("next", {"m"}),
    };
    const ScenarioStore store(std::move(scenes));
    const SceneRecord* header = store.SceneTableData()[1];
    EXPECT_EQ(WalkedRecords(header).size(), c.walked) << c.what;
    const size_t recordsAfterHeader = c.links.empty() ? 0 : c.links.size() - 1;
    EXPECT_TRUE(IsEmptyRecord(header[recordsAfterHeader + 1])) << c.what;
    EXPECT_EQ(&header[recordsAfterHeader + 2], store.SceneTableData()[2]) << c.what;
  }
}

// A scene header directly behind another scene's last link record (no terminator between them)
// ends the list, because it has lines.
TEST(ScenarioStore, NextHeaderEndsTheListWithoutTerminator) {
  const Line lines[] = {"l", nullptr};
  const Line marks[] = {"[m]", nullptr};
  SceneRecord records[] = {
      {nullptr, lines, nullptr, 2, 0},
      {nullptr, nullptr, nullptr, 3, 0},
      {marks, nullptr, nullptr, 4, 0},  // a header with marks only
      {nullptr, lines, nullptr, 0, 0},
  };
  EXPECT_EQ(WalkedRecords(&records[0]).size(), 2u);
  EXPECT_EQ(WalkedRecords(&records[2]).size(), 1u);
}

// Texts are stored as given: long ones, embedded high bytes, and the longest line of the model.
TEST(ScenarioStore, StoresTextsUnchanged) {
  const std::string longest(kMaxLineBytes, '\x88');
  const std::string mixed = test::Sjis("森へ行く") + "\xFD\x7C";
  std::vector<SceneSource> scenes;
  for (int32_t i = 0; i < 50; ++i) {
    scenes.push_back(Scene("scene " + std::to_string(i), {longest, mixed}));
  }
  const ScenarioStore store(std::move(scenes));
  for (int32_t scene = 1; scene <= 50; ++scene) {
    ASSERT_EQ(Texts(store.SceneTableData()[scene]->lines),
              (std::vector<std::string>{longest, mixed}));
    ASSERT_EQ(std::string(store.NameTableData()[scene - 1]), "scene " + std::to_string(scene - 1));
  }
}

}  // namespace
}  // namespace yarnloom
