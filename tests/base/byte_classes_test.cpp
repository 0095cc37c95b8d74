// Byte classes, the shared tokenizer and bounded text comparison.
#include "base/byte_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace yarnloom {
namespace {

// A value ClassifyBytes never writes, to see which positions it left alone.
constexpr ByteClass kUntouched = 99;

// A heap copy of text (with its NUL) of exactly the text's size, so the sanitizer build reports
// any read past the terminator.
std::unique_ptr<char[]> ExactCopy(const std::string& text) {
  // One extra byte for the terminator, which copy() on the next line does not write. A buffer of
  // this exact size puts the NUL on the last allocated byte.
  auto copy = std::make_unique<char[]>(text.size() + 1);
  text.copy(copy.get(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

std::vector<ByteClass> Classify(const std::string& line) {
  // The array has the size of a work buffer and starts filled with the marker, so a test can tell
  // the written positions from the rest, even behind the end of the line.
  std::vector<ByteClass> classes(kWorkBufferBytes, kUntouched);
  // The temporary copy lives until the end of this statement, which covers the whole call.
  ClassifyBytes(ExactCopy(line).get(), classes.data());
  return classes;
}

// Lead bytes form two ranges, 0x80 to 0x9F and 0xE0 to 0xFF, with the single bytes 0xA0 to 0xDF
// between them. The cases stand on both sides of the edges. 0x181 would pass as the lead byte 0x81
// if the function looked only at the low eight bits.
TEST(IsLeadByte, RangeBoundaries) {
  struct Case {
    uint32_t byte;
    int32_t lead;
  };
  const Case cases[] = {
      {0x00, 0},
      {0x40, 0},
      {0x7F, 0},
      {0x80, 1},
      {0x81, 1},
      {0x9F, 1},
      {0xA0, 0},
      {0xA1, 0},
      {0xDF, 0},
      {0xE0, 1},
      {0xFC, 1},
      {0xFD, 1},
      {0xFF, 1},
      // Values above one byte hold no byte at all.
      {0x100, 0},
      {0x181, 0},
      {0xFFFFFFFF, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLeadByte(c.byte), c.lead) << std::hex << c.byte;
  }
}

TEST(IsHexDigit, ExactlyTheTwentyTwoDigitBytes) {
  // Every byte value, the high half too (negative as char): only 0-9, a-f and A-F are digits.
  const std::string digits = "0123456789abcdefABCDEF";
  for (int value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    // The search covers exactly the 22 characters and not the string's terminator, so the expected
    // answer for byte 0 is false. A search with strchr would find the terminator and expect true.
    EXPECT_EQ(IsHexDigit(byte), digits.find(byte) != std::string::npos) << std::hex << value;
  }
}

TEST(ClassifyBytes, ClassesOfShortLines) {
  struct Case {
    const char* what;
    std::string line;
    std::vector<ByteClass> classes;  // every position written; the next one must stay untouched
  };
  // Most two-byte cases come in pairs around an edge: 0x82 0x59 is the last full-width digit with
  // class 3, and 0x82 0x5A already falls to class 7. The trail has class -1 whatever its value, so
  // in 0x81 0x81 0x41 the second byte is no new lead and 0x41 is a single byte.
  const Case cases[] = {
      {"empty line", "", {0}},
      {"ASCII", "a{|}", {1, 1, 1, 1, 0}},
      {"half-width katakana are single bytes", "\xA1\xDF", {1, 1, 0}},
      {"0x81 any trail", "\x81\x40\x81\xFC", {2, -1, 2, -1, 0}},
      {"full-width digit low", "\x82\x4F", {3, -1, 0}},
      {"full-width digit high", "\x82\x59", {3, -1, 0}},
      {"past the digits", "\x82\x5A", {7, -1, 0}},
      {"full-width Latin low", "\x82\x60", {4, -1, 0}},
      {"full-width Latin high", "\x82\x9A", {4, -1, 0}},
      {"between Latin and hiragana", "\x82\x9B", {7, -1, 0}},
      {"hiragana low", "\x82\x9F", {5, -1, 0}},
      {"hiragana high", "\x82\xF1", {5, -1, 0}},
      {"past hiragana", "\x82\xF2", {7, -1, 0}},
      {"katakana low", "\x83\x40", {6, -1, 0}},
      {"katakana high", "\x83\x95", {6, -1, 0}},
      {"past katakana", "\x83\x96", {7, -1, 0}},
      {"kanji", test::Sjis("語"), {7, -1, 0}},
      {"0x80 is a lead byte", "\x80\x41", {7, -1, 0}},
      {"0xFD is a lead byte", "\xFD\x41", {7, -1, 0}},
      {"0xFF is a lead byte", "\xFF\x41", {7, -1, 0}},
      {"trail with the value of ]", "\x83\x5D]", {6, -1, 1, 0}},
      {"trail with the value of |", "\x83\x7C|", {6, -1, 1, 0}},
      {"a trail is never a lead", "\x81\x81\x41", {2, -1, 1, 0}},
      {"mixed", "a" + test::Sjis("あ") + "b", {1, 5, -1, 1, 0}},
      // The terminator is taken as the trail of a lead byte before it; no class 0 is written.
      {"0x81 before the terminator", "a\x81", {1, 2, -1}},
      {"other lead before the terminator", "\x88", {7, -1}},
      {"0x82 before the terminator", "\x82", {7, -1}},
  };
  for (const Case& c : cases) {
    const std::vector<ByteClass> classes = Classify(c.line);
    // Cuts the array to the positions the case expects to be written, so the comparison covers
    // both classes and length.
    const std::vector<ByteClass> written(classes.begin(),
                                         classes.begin() + static_cast<long>(c.classes.size()));
    EXPECT_EQ(written, c.classes) << c.what;
    // For "a\x81" the expected classes are 1, 2, -1: the -1 stands on the terminator at position
    // 2, and position 3 must still hold the marker.
    EXPECT_EQ(classes[c.classes.size()], kUntouched) << c.what;
  }
}

// Only positions 0 to 2,047 are classified; a lead byte at 2,047 writes its trail class at 2,048.
TEST(ClassifyBytes, ClassificationWindowAtItsLimit) {
  // This character takes two bytes, so it can be placed across the window's limit.
  const std::string kanji = test::Sjis("語");
  struct Case {
    const char* what;
    std::string line;
    size_t lastWritten;  // highest position written
    ByteClass lastClass;
  };
  // With 2,047 letters the terminator stands at 2,047, still inside, and gets class 0. One letter
  // more moves it to 2,048, outside. A two-byte character behind 2,046 letters ends at 2,047, but
  // behind 2,047 letters its trail lands on 2,048.
  const Case cases[] = {
      {"2,047 bytes: the terminator at 2,047 gets class 0", std::string(2047, 'a'), 2047, 0},
      {"2,048 bytes: no class 0", std::string(2048, 'a'), 2047, 1},
      {"a long line stops at the window", std::string(5000, 'a'), 2047, 1},
      {"two-byte character ending at 2,047", std::string(2046, 'a') + kanji, 2047, -1},
      {"lead byte at 2,047", std::string(2047, 'a') + kanji, 2048, -1},
      {"lead byte at 2,047 before the terminator", std::string(2047, 'a') + "\x81", 2048, -1},
      {"lead byte at 2,047 in a long line", std::string(2047, 'a') + kanji + std::string(900, 'b'),
       2048, -1},
  };
  for (const Case& c : cases) {
    const std::vector<ByteClass> classes = Classify(c.line);
    EXPECT_EQ(classes[c.lastWritten], c.lastClass) << c.what;
    // Checks the rest of the array, not just the next position, so a stray write further on is
    // found too.
    for (size_t i = c.lastWritten + 1; i < classes.size(); ++i) {
      ASSERT_EQ(classes[i], kUntouched) << c.what << " at " << i;
    }
  }
}

// ReadToken copies bytes until a stop character of class 1 or the terminator. It returns that
// stop, or 0 at the terminator, and leaves the position on it, not behind it. From position 2 of
// "a=b>c" with stop ">" the token is "b" and the position becomes 3.
TEST(ReadToken, StopsAtClassOneStopCharacters) {
  const std::string kanjiWithBracketTrail = "\x83\x5D";  // the trail byte has the value of "]"
  struct Case {
    const char* what;
    std::string line;
    int32_t start;
    const char* stops;
    std::string token;
    int32_t result;
    int32_t end;
  };
  // In the bytes 83 5D 78 5D the first 5D is a trail of class -1 and is copied. The second has
  // class 1 and ends the token at position 3.
  const Case cases[] = {
      {"name before two plus signs", "name++]", 0, "=+-]", "name", '+', 4},
      {"stop list order does not matter", "name=x", 0, "]-+=", "name", '=', 4},
      {"already on a stop", "]x", 0, "]", "", ']', 0},
      {"on the terminator", "", 0, "]", "", 0, 0},
      {"runs to the terminator", "abc", 0, "]", "abc", 0, 3},
      {"starts mid-line", "a=b>c", 2, ">", "b", '>', 3},
      {"empty stop list", "a]b", 0, "", "a]b", 0, 3},
      {"trail byte with a stop's value is copied", kanjiWithBracketTrail + "x]", 0, "]",
       kanjiWithBracketTrail + "x", ']', 3},
      {"trail byte with the value of |", "\x83\x7C|", 0, "|", "\x83\x7C", '|', 2},
      {"directive target", "{name<x==1>b}", 1, "}<;", "name", '<', 5},
      {"half-width katakana are single bytes", "\xB1\xB2]", 0, "]", "\xB1\xB2", ']', 2},
  };
  for (const Case& c : cases) {
    const auto line = ExactCopy(c.line);
    const std::vector<ByteClass> classes = Classify(c.line);
    // The filler is not NUL, so a token left without its terminator would show up as extra text in
    // the comparison.
    std::vector<char> token(kTokenMax, 'Z');
    int32_t position = c.start;
    EXPECT_EQ(ReadToken(line.get(), classes.data(), position, c.stops, token.data()), c.result)
        << c.what;
    EXPECT_EQ(std::string(token.data()), c.token) << c.what;
    EXPECT_EQ(position, c.end) << c.what;
  }
}

// The bounded form cuts the token at a character boundary, yet moves the position exactly as the
// unbounded form does, and writes nothing at or past tokenSize.
TEST(ReadToken, BoundedTokenIsCutButParseGoesOn) {
  const std::string kanji = test::Sjis("語");
  struct Case {
    const char* what;
    std::string line;
    int32_t tokenSize;
    std::string token;
    int32_t result;
    int32_t end;
  };
  // The size includes the terminator, so 4 leaves room for three bytes: "abcd}" gives "abc", yet
  // the position still moves to 4. Behind "ab" a two-byte character needs size 5, and with 4 it is
  // dropped whole. The cut is final: with size 3, "a", a kanji and "b" give just "a", although "b"
  // alone would fit.
  const Case cases[] = {
      {"fits exactly", "abc}", 4, "abc", '}', 3},
      {"one byte too long", "abcd}", 4, "abc", '}', 4},
      {"far too long, no stop", "abcdefgh", 4, "abc", 0, 8},
      {"two-byte character not split", "ab" + kanji + "}", 4, "ab", '}', 4},
      {"two-byte character fits", "ab" + kanji + "}", 5, "ab" + kanji, '}', 4},
      {"nothing after a dropped character", "a" + kanji + "b}", 3, "a", '}', 4},
      {"room for the terminator only", "abc}", 1, "", '}', 3},
      {"directive token of 255 bytes", std::string(255, 'n') + "}", kTargetTokenBytes,
       std::string(255, 'n'), '}', 255},
      {"directive token of 256 bytes", std::string(256, 'n') + "}", kTargetTokenBytes,
       std::string(255, 'n'), '}', 256},
  };
  constexpr char kGuard = 'Z';
  for (const Case& c : cases) {
    const auto line = ExactCopy(c.line);
    const std::vector<ByteClass> classes = Classify(c.line);
    // Eight guard bytes follow the space the call is told about, to catch writes behind it.
    std::vector<char> buffer(static_cast<size_t>(c.tokenSize) + 8, kGuard);
    int32_t position = 0;
    EXPECT_EQ(ReadToken(line.get(), classes.data(), position, "}", buffer.data(), c.tokenSize),
              c.result)
        << c.what;
    EXPECT_EQ(std::string(buffer.data()), c.token) << c.what;
    EXPECT_EQ(position, c.end) << c.what;
    for (size_t i = static_cast<size_t>(c.tokenSize); i < buffer.size(); ++i) {
      ASSERT_EQ(buffer[i], kGuard) << c.what << " wrote at " << i;
    }
  }
}

// With size 0 there is no room even for a terminator, so the single char must keep its value. The
// scan still finds the brace at position 3, which lets a caller skip a token without storing it.
TEST(ReadToken, ZeroSizeTokenIsNeverWritten) {
  const std::string line = "abc}";
  const std::vector<ByteClass> classes = Classify(line);
  char token = 'Z';
  int32_t position = 0;
  EXPECT_EQ(ReadToken(line.c_str(), classes.data(), position, "}", &token, 0), '}');
  EXPECT_EQ(token, 'Z');
  EXPECT_EQ(position, 3);
}

// A work buffer with no terminator at all: the scan ends inside the buffer and the class array.
TEST(ReadToken, UnterminatedWorkBufferEndsInsideIt) {
  // The buffer and the class array have exactly the work buffer's size, so a step behind either
  // end is an invalid heap access that the sanitizer build can report.
  const auto line = std::make_unique<char[]>(kWorkBufferBytes);
  std::fill_n(line.get(), kWorkBufferBytes, 'a');
  const auto classes = std::make_unique<ByteClass[]>(kWorkBufferBytes);
  std::fill_n(classes.get(), kWorkBufferBytes, kSingleByte);
  const auto token = std::make_unique<char[]>(kTokenMax);
  // The scan gives up on the last index without copying that byte. From 1,000 in a buffer of 4,096
  // bytes the position ends at 4,095 and the token has 3,095 bytes; from the last index the token
  // is empty.
  for (const int32_t start : {0, 1000, kWorkBufferBytes - 1}) {
    int32_t position = start;
    EXPECT_EQ(ReadToken(line.get(), classes.get(), position, "]", token.get()), 0) << start;
    EXPECT_EQ(position, kWorkBufferBytes - 1) << start;
    EXPECT_EQ(std::string(token.get()).size(), static_cast<size_t>(kWorkBufferBytes - 1 - start));
  }
}

// FindAnyOf returns the index of the first stop at or after the start, or the length when there is
// none. A start behind the length gives the length as well: from 5 with length 3 the result is 3.
// It knows no classes, so in 83 7C 7C it finds the trail byte at 1, which ReadToken would pass
// over.
TEST(FindAnyOf, FirstStopByteWithinTheLength) {
  struct Case {
    const char* what;
    std::string text;
    int32_t from;
    int32_t length;
    const char* stops;
    int32_t found;
  };
  const Case cases[] = {
      {"first stop", "ab(c|d)", 0, 7, "(|", 2},
      {"from a later position", "ab(c|d)", 3, 7, "(|", 4},
      {"from the stop itself", "ab(c|d)", 2, 7, "(|", 2},
      {"none", "abcdef", 0, 6, "(|", 6},
      {"from the length", "ab(", 3, 3, "(", 3},
      {"past the length", "ab(", 5, 3, "(", 3},
      {"a stop behind a shorter length", "abc(", 0, 3, "(", 3},
      {"two-byte bytes are bytes too", "\x83\x7C|", 0, 3, "|", 1},
      {"empty text", "", 0, 0, "(", 0},
  };
  for (const Case& c : cases) {
    // Each case runs without a terminator, and also with one where its length reaches the end of
    // the text. The result must be the same both ways.
    for (const bool terminated : {true, false}) {
      // Unterminated: exactly `length` bytes, so the sanitizer build reports any read behind them.
      const size_t size = terminated ? c.text.size() + 1 : static_cast<size_t>(c.length);
      // An empty, unterminated text needs no bytes. The minimum of one keeps the allocation from
      // being empty.
      const auto text = std::make_unique<char[]>(std::max<size_t>(size, 1));
      std::copy_n(c.text.c_str(), size, text.get());
      // "abc(" with length 3 has a parenthesis at index 3 where a terminated text would have its
      // NUL, so that case runs only in the unterminated form.
      const bool endsHere = terminated && static_cast<size_t>(c.length) == c.text.size();
      if (terminated && !endsHere) {
        continue;  // terminated means the NUL stands at the length
      }
      EXPECT_EQ(FindAnyOf(text.get(), c.from, c.length, terminated, c.stops), c.found)
          << c.what << (terminated ? ", terminated" : ", unterminated");
    }
  }
}

TEST(CompareText, EqualityAndNulls) {
  struct Case {
    const char* what;
    const char* a;
    const char* b;
    bool equal;
  };
  // A null pointer equals nothing, not an empty text and not another null. Callers can compare
  // names that may be missing without a check of their own.
  const Case cases[] = {
      {"both empty", "", "", true},
      {"same text", "abc", "abc", true},
      {"same two-byte text", "\x88\x9F\x82\xA0", "\x88\x9F\x82\xA0", true},
      {"prefix", "abc", "abcd", false},
      {"longer", "abcd", "abc", false},
      {"last byte differs", "abc", "abd", false},
      {"case matters", "ABC", "abc", false},
      {"empty against text", "", "a", false},
      {"null left", nullptr, "a", false},
      {"null right", "a", nullptr, false},
      {"both null", nullptr, nullptr, false},
      {"null against empty", nullptr, "", false},
  };
  for (const Case& c : cases) {
    // Only zero against non-zero is tested. The sign of the result is not part of what these tests
    // promise.
    EXPECT_EQ(CompareText(c.a, c.b) == 0, c.equal) << c.what;
  }
}

// The comparison reads at most kWorkBufferBytes bytes of each side.
TEST(CompareText, BoundedByTheWorkBuffer) {
  struct Case {
    const char* what;
    size_t bytes;     // buffer size of both sides
    bool terminated;  // whether the last byte is a NUL
    bool equal;
  };
  // Both sides hold the same bytes in both cases. With the NUL at index 4,095 they are equal.
  // Without a NUL in the first 4,096 bytes they count as different, even though no byte differs.
  const Case cases[] = {
      {"4,095 bytes and a NUL", kWorkBufferBytes, true, true},
      {"4,096 bytes, no NUL", kWorkBufferBytes, false, false},
  };
  for (const Case& c : cases) {
    // Separate heap buffers of exactly this size, so reading one byte more on either side is an
    // error the sanitizer build can see.
    auto a = std::make_unique<char[]>(c.bytes);
    auto b = std::make_unique<char[]>(c.bytes);
    std::fill_n(a.get(), c.bytes, 'x');
    std::fill_n(b.get(), c.bytes, 'x');
    if (c.terminated) {
      a[c.bytes - 1] = '\0';
      b[c.bytes - 1] = '\0';
    }
    EXPECT_EQ(CompareText(a.get(), b.get()) == 0, c.equal) << c.what;
  }
}

}  // namespace
}  // namespace yarnloom
