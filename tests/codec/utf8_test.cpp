// Tests of the shared UTF-8 reader and writer: the edges of every sequence length, each kind of
// ill-formed input with the length it covers, and the end of the text as a hard stop.
#include "codec/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace yarnloom::codec {
namespace {

// Checks ReadUtf8 against hand-written bytes, then AppendUtf8 by reading back what it wrote. The
// table reads each row from offset 0, the next test starts inside a longer text to see where
// reading ends, and the last relies on the reader for its verdict, so a broken reader fails there
// too.
TEST(ReadUtf8, WellFormedAndIllFormedSequences) {
  struct Case {
    const char* what;
    std::string_view text;
    char32_t codePoint;
    std::size_t length;
    bool valid;
  };
  // Ill-formed input gives kReplacementCharacter and a length to move on by. E3 81 41 covers 2, so
  // reading resumes at the 41; E0 9F BF covers 1, because 9F cannot follow E0. The NUL row passes
  // its size, as a view made from the bare literal would be empty.
  const Case cases[] = {
      {"NUL", std::string_view("\0", 1), 0, 1, true},
      {"last one-byte", "\x7F", 0x7F, 1, true},
      {"first two-byte", "\xC2\x80", 0x80, 2, true},
      {"last two-byte", "\xDF\xBF", 0x7FF, 2, true},
      {"first three-byte", "\xE0\xA0\x80", 0x800, 3, true},
      {"last before the surrogates", "\xED\x9F\xBF", 0xD7FF, 3, true},
      {"first after the surrogates", "\xEE\x80\x80", 0xE000, 3, true},
      {"last three-byte", "\xEF\xBF\xBF", 0xFFFF, 3, true},
      {"first four-byte", "\xF0\x90\x80\x80", 0x10000, 4, true},
      {"last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
      {"only the first character is read", "\xE3\x81\x82\xE3\x81\x84", 0x3042, 3, true},
      {"stray continuation byte", "\x80", kReplacementCharacter, 1, false},
      {"overlong two-byte lead", "\xC0\x80", kReplacementCharacter, 1, false},
      {"overlong three-byte form", "\xE0\x9F\xBF", kReplacementCharacter, 1, false},
      {"encoded surrogate", "\xED\xA0\x80", kReplacementCharacter, 1, false},
      {"overlong four-byte form", "\xF0\x8F\xBF\xBF", kReplacementCharacter, 1, false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", kReplacementCharacter, 1, false},
      {"byte that never starts a sequence", "\xF5\x80\x80\x80", kReplacementCharacter, 1, false},
      {"bad third byte covers two", "\xE3\x81\x41", kReplacementCharacter, 2, false},
      {"bad fourth byte covers three", "\xF0\x9F\x98\x41", kReplacementCharacter, 3, false},
      {"truncated at the end covers the rest", "\xF0\x9F\x98", kReplacementCharacter, 3, false},
  };
  for (const Case& c : cases) {
    const Utf8Step step = ReadUtf8(c.text, 0);
    EXPECT_EQ(step.codePoint, c.codePoint) << c.what;
    EXPECT_EQ(step.length, c.length) << c.what;
    EXPECT_EQ(step.valid, c.valid) << c.what;
  }
}

TEST(ReadUtf8, StopsAtTheEndOfTheViewNotOfTheBuffer) {
  // The bytes after the view would complete the sequence; they must not be read.
  const std::string buffer = "ab\xE3\x81\x82";
  // Four bytes hold "ab" and E3 81; the closing 82 lies outside the view.
  const std::string_view text = std::string_view(buffer).substr(0, 4);
  const Utf8Step step = ReadUtf8(text, 2);
  EXPECT_FALSE(step.valid);
  EXPECT_EQ(step.length, 2u);
  EXPECT_EQ(ReadUtf8(buffer, 2).codePoint, 0x3042u);
}

TEST(AppendUtf8, EveryScalarValueReadsBackWithItsLength) {
  for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
    // Surrogates are not scalar values; the table above expects ED A0 80, the form of D800, to be
    // rejected.
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
      continue;
    }
    // The leading "x" lets the size check below notice an AppendUtf8 that replaces the text
    // instead of adding to it.
    std::string text = "x";
    AppendUtf8(text, codePoint);
    const Utf8Step step = ReadUtf8(text, 1);
    const std::size_t expectedLength = codePoint < 0x80      ? 1
                                       : codePoint < 0x800   ? 2
                                       : codePoint < 0x10000 ? 3
                                                             : 4;
    // ASSERT ends the test at the first bad value, where EXPECT could print over a million
    // failures.
    ASSERT_TRUE(step.valid) << std::hex << static_cast<unsigned>(codePoint);
    ASSERT_EQ(step.codePoint, codePoint);
    ASSERT_EQ(step.length, expectedLength);
    ASSERT_EQ(text.size(), 1 + expectedLength);
  }
}

}  // namespace
}  // namespace yarnloom::codec
