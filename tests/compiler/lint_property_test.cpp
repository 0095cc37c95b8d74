// Random lines of markup bytes: a line the lint finds nothing wrong with never puts a markup
// character into the story, whatever the random source picks. A line that does (a "|" that
// separates nothing, a ">" a condition left behind, a variable's name printed for its value...)
// is one the lint missed.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/random.h"
#include "engine/story.h"
#include "tests/compiler/compile_helpers.h"
#include "tests/support/test_support.h"

namespace yarnloom::test {
namespace {

// Markup, the bytes around it, and characters whose trail byte has the value of "|", "[" or "}".
const std::vector<std::string> kPieces = {
    "あ", "い", "(", ")", "|", "<", ">", "{",  "}",  ";",  "~", "=", "!", "%", "x",
    "1",  "[",  "]", "+", "-", "$", "D", "ポ", "ー", "マ", "(", ")", "|", "=",
};
constexpr int kLines = 20000;
constexpr uint32_t kSeedsPerLine = 6;

std::string RandomLine(std::mt19937& random) {
  std::string line;
  const auto pieces = 1 + random() % 14;
  for (uint32_t i = 0; i < pieces; ++i) {
    line += kPieces[random() % kPieces.size()];
  }
  return line;
}

// Warnings other than "assigned but never read", which says nothing about what prints.
bool HasTellingWarning(const compiler::CompileResult& result) {
  const std::vector<std::string> warnings = Warnings(result);
  return std::any_of(warnings.begin(), warnings.end(), [](const std::string& warning) {
    return warning.find("is assigned but never read") == std::string::npos;
  });
}

TEST(LintProperty, ALineWithoutWarningsPrintsNoMarkup) {
  std::mt19937 random(7);
  int clean = 0;
  for (int n = 0; n < kLines; ++n) {
    const std::string line = RandomLine(random);
    if (line[0] == '{') {
      continue;  // a directive
    }
    // x is set as text and number before the line, and printed after it (as "11").
    compiler::CompileResult result = CompileText("scene 1 a\nlink 2\nline [%x=1][x=1]\nline " +
                                                 line + "\nline [x][%x]\n" + kTailScenes);
    if (!result.ok() || HasTellingWarning(result)) {
      continue;
    }
    ++clean;
    ScenarioStore store(std::move(result.scenes));
    for (uint32_t seed = 1; seed <= kSeedsPerLine; ++seed) {
      ResetAll();
      store.Activate();
      SeedRandom(seed);
      RunStory("");
      const std::string story = Utf8(Story());
      if (story.find_first_of("|()<>{};[]") != std::string::npos) {
        ADD_FAILURE() << "line " << line << " (seed " << seed << ") wrote " << story;
        break;
      }
    }
  }
  ResetAll();
  // Enough lines pass for the property to say something.
  EXPECT_GT(clean, kLines / 10);
}

}  // namespace
}  // namespace yarnloom::test
