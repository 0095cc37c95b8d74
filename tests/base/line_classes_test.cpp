// Classes worked out on demand against classes in an array: the same class at every position, and
// the same results from every parser that reads a line with either.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "base/byte_classes.h"
#include "base/random.h"
#include "base/story_text.h"
#include "engine/directive.h"
#include "engine/scenario_store.h"
#include "expr/condition.h"
#include "markup/alternatives.h"
#include "markup/renderer.h"
#include "tests/support/test_support.h"

namespace yarnloom {
namespace {

// Lines made to trip boundary logic: runs of lead-range bytes of odd and even length, trail bytes
// that carry markup values, half-width katakana, a lead byte right before the terminator, and
// every markup byte the parsers know.
class HostileLines {
 public:
  // A fixed seed repeats the same lines in each run of the same build, so a failing line can be
  // produced again.
  explicit HostileLines(uint32_t seed) : random_(seed) {}

  std::string Next(size_t maxLength) {
    std::string line;
    const size_t length = std::uniform_int_distribution<size_t>(0, maxLength)(random_);
    while (line.size() < length) {
      line += Piece();
    }
    // Pieces are added whole and may overshoot, so the line is cut to the chosen length. The cut
    // can split a two-byte piece, which leaves a lead byte right before the terminator.
    line.resize(length);
    return line;
  }

 private:
  std::string Piece() {
    static const std::string kMarkup = ";{}<>[]~()|/#=+-!%$&_ ";
    static const std::string kLeads = "\x81\x82\x83\x88\x9F\xE0\xEA\xFC\xFF\x80";
    static const std::string kTrails = "\x40\x5B\x7B\x7C\x7D\x3B\x3C\x7E\x80\x9F\xA0\xE0\xFC";
    switch (Below(6)) {
      case 0:
        return std::string(1, kMarkup[Below(kMarkup.size())]);
      case 1:
        return std::string(1, kLeads[Below(kLeads.size())]) + kTrails[Below(kTrails.size())];
      case 2:  // a run of lead-range bytes, then markup
        // One to six copies of the same lead-range byte. Their number decides what the markup byte
        // is: after one 0x81 a brace is a trail, after two it is a single byte, because the second
        // 0x81 was the trail of the first.
        return std::string(Below(6) + 1, kLeads[Below(kLeads.size())]) +
               kMarkup[Below(kMarkup.size())];
      case 3:
        // Below(0x3F) gives 0 to 0x3E, so the byte lies between 0xA1 and 0xDF.
        return std::string(1, static_cast<char>(0xA1 + Below(0x3F)));  // half-width katakana
      case 4:
        return std::string(1, static_cast<char>('a' + Below(4)));
      default:
        // Any byte from 1 to 255. Zero is left out because it would end the line early for the
        // parsers.
        return std::string(1, static_cast<char>(1 + Below(255)));
    }
  }

  size_t Below(size_t bound) {
    // The distribution includes both ends, hence the minus one. The bound must be at least 1,
    // since 0 would wrap around to a huge value.
    return std::uniform_int_distribution<size_t>(0, bound - 1)(random_);
  }

  std::mt19937 random_;
};

std::vector<ByteClass> ArrayClasses(const std::string& line) {
  // Positions that ClassifyBytes does not reach stay 0.
  std::vector<ByteClass> classes(kWorkBufferBytes, 0);
  ClassifyBytes(line.c_str(), classes.data());
  return classes;
}

TEST(LineClasses, AgreeWithClassifyBytesInAnyOrderOfQuestions) {
  HostileLines lines(7);
  // A generator of its own, so shuffling the questions does not change which lines are produced.
  std::mt19937 shuffle(11);
  for (int n = 0; n < 3000; ++n) {
    // One line in a hundred may come close to the classification limit. The minus one keeps the
    // terminator's position inside the classified range, so the array has a class for it.
    const std::string line = lines.Next(n % 100 == 0 ? kClassifiedBytes - 1 : 120);
    const std::vector<ByteClass> expected = ArrayClasses(line);
    // One more than the length, so the terminator's position is asked about too.
    std::vector<int32_t> order(line.size() + 1);
    std::iota(order.begin(), order.end(), 0);
    // Forward, backward and at random: the remembered start must never mislead a later question.
    for (int pass = 0; pass < 3; ++pass) {
      if (pass == 1) {
        std::reverse(order.begin(), order.end());
      } else if (pass == 2) {
        std::shuffle(order.begin(), order.end(), shuffle);
      }
      // A new object for each pass, so it starts with nothing remembered from the order before.
      const LineClasses classes(line.c_str());
      for (const int32_t position : order) {
        ASSERT_EQ(classes[position], expected[static_cast<size_t>(position)])
            << "position " << position << " of pass " << pass << " in "
            << ::testing::PrintToString(line);
      }
    }
  }
}

TEST(LineClasses, KnowTheLengthOfTheirLine) {
  const std::string line = test::Sjis("語り[名前]の|(朝|昼)");
  const LineClasses counted(line.c_str());
  // The length is in bytes, not characters: each Japanese character here counts as two.
  EXPECT_EQ(counted.Length(), static_cast<int32_t>(line.size()));
  // The line is longer than the limit of 4, so the limit is the answer.
  EXPECT_EQ(TextLength(line.c_str(), counted, 4), 4);
  LineClasses moved(line.c_str(), static_cast<int32_t>(line.size()));
  const std::string copy = line;
  // The copy holds the same text at another address. Line() must follow to the new address, and
  // Length() must be right again after the move.
  moved.Reset(copy.c_str());
  EXPECT_EQ(moved.Line(), copy.c_str());
  EXPECT_EQ(moved.Length(), static_cast<int32_t>(line.size()));
}

// A draw sequence both runs of a comparison replay.
uint32_t drawState = 0;
int32_t ReplayedDraw() {
  // Unsigned arithmetic wraps, which is well defined. The result is made of bits 16 to 30, so it
  // lies between 0 and 32,767. From state 0 the next state is 12,345, and the draw is 0.
  drawState = drawState * 1103515245u + 12345u;
  return static_cast<int32_t>((drawState >> 16) & 0x7FFF);
}

class ParsersAgree : public ::testing::Test {
 protected:
  // Scenes directives in the lines can name.
  ParsersAgree()
      : store_([] {
          std::vector<SceneSource> scenes;
          // The names include an empty one and one that ends in a lone lead byte, so directives
          // with such targets can find a scene.
          for (const char* name : {"a", "b", "\x88\x9F", "", "x\x81"}) {
            SceneSource scene;
            scene.name = name;
            scene.lines = {"line"};
            scenes.push_back(scene);
          }
          return scenes;
        }()) {}

  // Runs each line twice, with classes from an array and then on demand, and compares the strings
  // the callbacks return. A callback must put into its string whatever the two ways might do
  // differently, since nothing else is compared.
  void ExpectAgreement(const char* what,
                       const std::function<std::string(char*, const ByteClass*)>& withArray,
                       const std::function<std::string(char*, LineClasses&)>& onDemand) {
    HostileLines lines(23);
    for (int n = 0; n < 4000; ++n) {
      // At least one line in three starts with a brace, so that directive parsing is reached
      // often. One in 500 can have up to 1,500 generated bytes.
      const std::string line = (n % 3 == 0 ? "{" : "") + lines.Next(n % 500 == 0 ? 1500 : 90);
      std::string results[2];
      for (int way = 0; way < 2; ++way) {
        // Engine state and the draw sequence are set back before each way. Otherwise the second
        // way would start from what the first left behind, and the results could differ for that
        // reason alone.
        test::ResetAll();
        store_.Activate();
        drawState = static_cast<uint32_t>(n);
        SetRandomOverride(&ReplayedDraw);
        // A fresh copy for each way, since the callback may rewrite the line. The zeros behind the
        // text serve as its terminator.
        std::vector<char> text(kWorkBufferBytes, '\0');
        std::copy(line.begin(), line.end(), text.begin());
        if (way == 0) {
          std::vector<ByteClass> classes = ArrayClasses(line);
          results[way] = withArray(text.data(), classes.data());
        } else {
          LineClasses classes(text.data());
          results[way] = onDemand(text.data(), classes);
        }
        // Takes the replayed draws out again so that other tests do not use them.
        SetRandomOverride(nullptr);
      }
      ASSERT_EQ(results[0], results[1]) << what << " on " << ::testing::PrintToString(line);
    }
  }

  ScenarioStore store_;
};

// The token, the stop, the position and the untouched byte behind the token's terminator.
template <typename Classes>
std::string ReadTokens(const char* line, const Classes& classes) {
  std::string out;
  for (const char* stops : {"=+-]", "}<;", "!=><", ">", ""}) {
    // Small sizes force cut tokens, 1 leaves room for the terminator alone, and 0 allows no write.
    for (const int32_t size : {kTokenMax, 3, 2, 1, 0}) {
      int32_t position = 0;
      while (line[position] != '\0') {
        char token[kTokenMax];
        std::fill(std::begin(token), std::end(token), '#');
        const int32_t stop = ReadToken(line, classes, position, stops, token, size);
        // Appends all bytes of the given size, not just those before the NUL, so the '#' filler
        // shows whether both ways wrote to the same places.
        out += std::string(token, static_cast<size_t>(std::max(size, 0))) + ':' +
               std::to_string(stop) + '@' + std::to_string(position) + ' ';
        // Steps over the stop, or the loop would stand still. If the token ran to the terminator,
        // this lands one behind it, where the zero-filled buffer holds another NUL and the loop
        // ends.
        ++position;
      }
    }
  }
  return out;
}

TEST_F(ParsersAgree, ReadToken) {
  ExpectAgreement(
      "ReadToken", [](char* line, const ByteClass* classes) { return ReadTokens(line, classes); },
      [](char* line, LineClasses& classes) { return ReadTokens(line, classes); });
}

template <typename Classes>
std::string ParseLine(const char* line, const Classes& classes) {
  int32_t operation = -1;
  const int32_t scene = ParseDirective(line, classes, operation);
  char left[kLinkLeftOperandBytes];
  char right[kLinkRightOperandBytes];
  // The condition is read from behind the first byte, usually a brace here. An empty line starts
  // at 0, so the position does not begin behind its terminator.
  int32_t position = line[0] == '\0' ? 0 : 1;
  int32_t conditionOperator = kNoOperator;
  ParseCondition(line, classes, left, sizeof left, right, sizeof right, position,
                 conditionOperator);
  return std::to_string(scene) + ' ' + std::to_string(operation) + ' ' + Fragment + '|' + left +
         '|' + right + '|' + std::to_string(position) + ' ' + std::to_string(conditionOperator);
}

TEST_F(ParsersAgree, DirectivesAndConditions) {
  ExpectAgreement(
      "ParseDirective and ParseCondition",
      [](char* line, const ByteClass* classes) { return ParseLine(line, classes); },
      [](char* line, LineClasses& classes) { return ParseLine(line, classes); });
}

// Picks, expands and renders as the story walk does, and returns the story with the draw count.
template <typename Classes>
std::string RenderWhole(char* line, Classes& classes) {
  static char picked[kWorkBufferBytes];
  char* text = line;
  if (PickClassifiedAlternative(line, classes, picked) == 1) {
    text = picked;
    // A picked alternative is a new line in another buffer, so the old classes no longer fit it.
    // On-demand classes are pointed at the new line, and an array is filled again.
    if constexpr (std::is_same_v<Classes, LineClasses>) {
      classes.Reset(picked);
    } else {
      ClassifyBytes(picked, classes);
    }
  }
  // Asked before the groups are expanded, while the line still has them.
  const int32_t hasGroup = HasGroup(text, classes);
  ExpandClassifiedGroups(text, classes);
  RenderLine(text, classes);
  RenderLine(text, classes);  // again, through the variables and repeat filter the first left
  // The draw count is part of the result, so a way that draws more or fewer numbers is found even
  // when the story comes out the same.
  return std::to_string(hasGroup) + ' ' + std::to_string(RandomDrawCount()) + ' ' + test::Story();
}

TEST_F(ParsersAgree, AlternativesGroupsAndRendering) {
  ExpectAgreement(
      "the text-line path",
      [](char* line, const ByteClass* classes) {
        // RenderWhole may fill the array again for a picked alternative, but the callback receives
        // it as const, so it works on a copy.
        std::vector<ByteClass> own(classes, classes + kWorkBufferBytes);
        ByteClass* writable = own.data();
        return RenderWhole(line, writable);
      },
      [](char* line, LineClasses& classes) { return RenderWhole(line, classes); });
}

}  // namespace
}  // namespace yarnloom
