// The built-in scenario's stories, run the way yarnloom-cli runs them: every seed gives a complete,
// clean story; stories differ from seed to seed; and runs that share their visit counts reach
// nearly every scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/story_text.h"
#include "engine/builtin_scenario.h"
#include "engine/scenario.h"
#include "engine/story.h"
#include "tests/support/test_support.h"

namespace yarnloom {
namespace {

// The seeding of `yarnloom-cli run --seed N`: the seed is N & 0x7FFF and (seed & 0xFF) + 10 draws
// are thrown away, as at start-up.
void SeedLikeTheCli(uint32_t n) {
  const uint32_t seed = n & 0x7FFF;
  SeedRandom(seed);
  for (uint32_t i = 0; i < (seed & 0xFF) + 10; ++i) {
    DrawRandom();
  }
}

// One story from a fresh process state at the given seed.
std::string StoryAtSeed(uint32_t n) {
  test::ResetAll();
  ActivateBuiltInScenario();
  SeedLikeTheCli(n);
  RunStory("");
  return std::string(StoryView());
}

std::vector<std::string> SplitLines(const std::string& story) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = story.find("\r\n"); end != std::string::npos; end = story.find("\r\n", start)) {
    lines.push_back(story.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The single-byte characters of a story line that should never reach the reader: markup that
// leaked, and ASCII digits, which only an unset number variable prints (the scenario prints its
// numbers in full-width digits).
std::string StrayBytes(const std::string& line) {
  static const std::string kMarkup = "|()[]{}<>~";
  std::string stray;
  for (size_t i = 0; i < line.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(line[i]);
    if (IsLeadByte(byte)) {
      ++i;
      continue;
    }
    if (kMarkup.find(static_cast<char>(byte)) != std::string::npos ||
        (byte >= '0' && byte <= '9')) {
      stray.push_back(static_cast<char>(byte));
    }
  }
  return stray;
}

// The last line of every story: scene 6's closing words, after which its link stops the run.
// A story cut off by the step limit ends elsewhere.
bool EndsWithClosingWords(const std::vector<std::string>& lines) {
  if (lines.empty()) {
    return false;
  }
  for (const char* words : {"とっぴんぱらりのぷう。", "どんとはらい。", "いちごさかえた。",
                            "めでたし、めでたし。", "むかしこっぽり。", "これで、おしまい。"}) {
    if (lines.back() == test::Sjis(words)) {
      return true;
    }
  }
  return false;
}

TEST(BuiltInStory, EverySeedGivesACompleteCleanStory) {
  const std::string notFound = "not found";
  const std::string overflow = test::Sjis("変数オーバーフロー");
  for (uint32_t seed = 1; seed <= 1000; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string story = StoryAtSeed(seed);
    const std::vector<std::string> lines = SplitLines(story);
    ASSERT_GE(lines.size(), 150u);
    ASSERT_TRUE(EndsWithClosingWords(lines)) << test::Utf8(lines.empty() ? "" : lines.back());
    ASSERT_EQ(story.find(notFound), std::string::npos);
    ASSERT_EQ(story.find(overflow), std::string::npos);
    for (const std::string& line : lines) {
      ASSERT_EQ(StrayBytes(line), "") << test::Utf8(line);
    }
  }
}

// The share of the shorter story's distinct lines that the other story also has.
double SharedLineRatio(const std::set<std::string>& a, const std::set<std::string>& b) {
  const std::set<std::string>& shorter = a.size() <= b.size() ? a : b;
  const std::set<std::string>& longer = a.size() <= b.size() ? b : a;
  const auto shared = std::count_if(shorter.begin(), shorter.end(), [&](const std::string& line) {
    return longer.count(line) > 0;
  });
  return static_cast<double>(shared) / static_cast<double>(std::max<size_t>(1, shorter.size()));
}

TEST(BuiltInStory, TwentySeedsGiveTwentyDifferentStories) {
  std::set<std::string> stories;
  std::vector<std::set<std::string>> lineSets;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    const std::string story = StoryAtSeed(seed);
    stories.insert(story);
    std::set<std::string> lines;
    for (const std::string& line : SplitLines(story)) {
      if (!line.empty()) {
        lines.insert(line);
      }
    }
    lineSets.push_back(lines);
  }
  EXPECT_EQ(stories.size(), 20u);

  double total = 0;
  int pairs = 0;
  for (size_t i = 0; i < lineSets.size(); ++i) {
    for (size_t j = i + 1; j < lineSets.size(); ++j) {
      total += SharedLineRatio(lineSets[i], lineSets[j]);
      ++pairs;
    }
  }
  EXPECT_LT(total / pairs, 0.30);
}

// Scenes bound to a shape, a season or a region run in only some stories, so a reader meets most of
// the scenario over a couple of hundred stories, not in the first hundred.
TEST(BuiltInStory, TwoHundredRunsSharingVisitCountsReachMostScenes) {
  ActivateBuiltInScenario();
  SeedLikeTheCli(1);
  for (int run = 0; run < 200; ++run) {
    RunStory("");
  }
  const int32_t scenes = CountScenes();
  ASSERT_GT(scenes, 0);
  int32_t visited = 0;
  for (int32_t scene = 1; scene <= scenes; ++scene) {
    visited += SceneState.visits[scene] > 0 ? 1 : 0;
  }
  EXPECT_GE(visited * 100, scenes * 85) << visited << " of " << scenes << " scenes visited";
}

}  // namespace
}  // namespace yarnloom
