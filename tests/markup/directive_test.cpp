// Reading a directive line one alternative at a time: where each part lies, what the buffers
// hold, and where the reading gives up.
#include "markup/directive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byte_classes.h"
#include "base/limits.h"
#include "expr/condition.h"
#include "tests/support/test_support.h"

namespace yarnloom {
namespace {

// One alternative as read, with the copies the buffers held right after it was read.
struct Read {
  DirectiveAlternative alternative;
  std::string token;
  std::string left;
  std::string right;
};

// Reads every alternative from position 0 on, as far as the reading goes (the story run stops
// earlier, at the first alternative that holds).
std::vector<Read> ReadAll(const std::string& text) {
  static char line[kWorkBufferBytes];
  static ByteClass classes[kWorkBufferBytes];
  std::memset(line, 0, sizeof line);
  std::memcpy(line, text.data(), text.size());
  ClassifyBytes(line, classes);
  std::vector<Read> out;
  DirectiveBuffers buffers;
  DirectiveAlternative alternative;
  for (int32_t position = 0;
       ReadDirectiveAlternative(line, classes, position, buffers, alternative);
       position = alternative.next) {
    out.push_back({alternative, buffers.token, alternative.HasCondition() ? buffers.left : "",
                   alternative.HasCondition() ? buffers.right : ""});
  }
  return out;
}

TEST(DirectiveAlternative, GivesWhereEachPartLiesAndWhereTheNextStarts) {
  // Byte 0 "{", 2 the first condition, 7 "ab", 9 ";", 11 the second condition, 16 "&+c", 19 "}".
  const std::vector<Read> read = ReadAll("{<x==1>ab;<y>=2>&+c}");
  ASSERT_EQ(read.size(), 2u);
  const DirectiveAlternative& first = read[0].alternative;
  EXPECT_EQ(first.conditionOffset, 2);
  EXPECT_EQ(first.conditionEnd, 7);  // behind the ">"
  EXPECT_EQ(first.conditionOperator, kOperatorEqual);
  EXPECT_EQ(read[0].left, "x");
  EXPECT_EQ(read[0].right, "1");
  EXPECT_EQ(first.tokenOffset, 7);
  EXPECT_EQ(first.tokenLength, 2);
  EXPECT_EQ(read[0].token, "ab");
  EXPECT_EQ(first.operation, kOperationCall);
  EXPECT_EQ(first.prefixLength, 0);
  EXPECT_EQ(first.next, 9);  // on the ";"

  const DirectiveAlternative& second = read[1].alternative;
  EXPECT_EQ(second.conditionOffset, 11);
  EXPECT_EQ(second.conditionEnd, 16);
  EXPECT_EQ(second.conditionOperator, kOperatorGreaterEqual);
  EXPECT_EQ(read[1].left, "y");
  EXPECT_EQ(read[1].right, "2");
  EXPECT_EQ(second.tokenOffset, 16);
  EXPECT_EQ(second.tokenLength, 3);
  EXPECT_EQ(read[1].token, "&+c");
  EXPECT_EQ(second.operation, kOperationRaisePriority);
  EXPECT_EQ(second.prefixLength, 2);
  EXPECT_EQ(second.next, 19);  // on the "}", where the reading gives up
}

TEST(DirectiveAlternative, GivesUpWhereTheRunGivesUp) {
  const struct {
    std::string line;
    size_t alternatives;
  } cases[] = {
      {"{", 0},           // the end right after "{"
      {"{;", 0},          // the end right after ";"
      {"x{a}", 0},        // no "{" to begin with
      {"{a}b;c}", 1},     // "}" ends the alternatives
      {"{a;b;c", 3},      // an unconditional one does not stop the reading, only the run
      {"{a;", 1},         // the end after the last ";"
      {"{<x==1>", 1},     // a condition with an empty token behind it
      {"{a<x==1>b}", 2},  // a "<" right behind a token starts the next alternative
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadAll(c.line).size(), c.alternatives) << c.line;
  }
  // A "}" that is the trail byte of a two-byte character belongs to the token.
  const std::string trailClose = test::Sjis("マ");  // 0x83 0x7D
  const std::vector<Read> read = ReadAll("{a" + trailClose + "b}");
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].token, "a" + trailClose + "b");
}

TEST(DirectiveAlternative, CutsTheTokenCopyButNotTheTokenSpan) {
  const std::string name(300, 'n');
  const std::vector<Read> read = ReadAll("{*" + name + ";x}");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].alternative.tokenLength, 301);
  EXPECT_EQ(read[0].token, "*" + std::string(kTargetTokenBytes - 2, 'n'));
  EXPECT_EQ(read[0].alternative.operation, kOperationClearPriority);
  EXPECT_EQ(read[1].token, "x");
}

TEST(DirectiveAlternative, NothingAtTheEndOfTheWorkBufferIsRead) {
  static char line[kWorkBufferBytes + 1];
  static ByteClass classes[kWorkBufferBytes + 1];
  std::memset(line, '{', sizeof line);
  for (ByteClass& byteClass : classes) {
    byteClass = kSingleByte;
  }
  DirectiveBuffers buffers;
  DirectiveAlternative alternative;
  EXPECT_FALSE(ReadDirectiveAlternative(line, classes, kWorkBufferBytes - 1, buffers, alternative));
  EXPECT_TRUE(IsMarkup(line, classes, kWorkBufferBytes - 1, '{'));
  EXPECT_FALSE(IsMarkup(line, classes, kWorkBufferBytes, '{'));
}

}  // namespace
}  // namespace yarnloom
