// Tests of the code page 932 codec: losslessness, the usual characters, malformed bytes, the
// encoder's refusals and the UTF-8/UTF-16 edges.
#include "codec/cp932.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace yarnloom::codec {
namespace {

// "81 40 0A": bytes as hex, for readable comparisons.
std::string HexBytes(std::string_view bytes) {
  std::string hex;
  for (const char byte : bytes) {
    // Four chars hold exactly the longest piece: a separating space, two hex digits and the
    // terminating NUL. The cast to unsigned char matters where char is signed: byte 0x81 would
    // otherwise be widened to 0xFFFFFF81 and cut off by the buffer as "FF".
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%s%02X", hex.empty() ? "" : " ",
                  static_cast<unsigned char>(byte));
    hex += buffer;
  }
  return hex;
}

// "U+3042 U+F0080": code points as hex.
std::string HexCodePoints(std::u32string_view text) {
  std::string hex;
  for (const char32_t codePoint : text) {
    // The longest piece is a space, "U+", eight hex digits and the NUL, 12 chars, so values beyond
    // Unicode such as 0x110000 fit too. %04X pads to four digits but does not cut longer values:
    // 0x41 gives U+0041, 0xF0082 gives U+F0082.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%sU+%04X", hex.empty() ? "" : " ",
                  static_cast<unsigned>(codePoint));
    hex += buffer;
  }
  return hex;
}

// 31 values from 0x81 to 0x9F and 29 from 0xE0 to 0xFC make the 60 lead bytes counted below. The
// parameter is an int from 0 to 255; a signed char would arrive negative and fail both ranges.
bool IsLead(int byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
// 0x40 to 0xFC is 189 values, less 0x7F gives 188. The range overlaps the lead bytes, so whether a
// byte is a lead or a trail depends on its position, not on its value.
bool IsTrail(int byte) {
  return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// Every single byte and every lead/trail pair, each as its own byte string.
std::vector<std::string> AllCharacterSequences() {
  std::vector<std::string> sequences;
  for (int byte = 0; byte < 256; ++byte) {
    // The count-and-char constructor keeps byte 0 as a string of length 1. Lead bytes are in this
    // list on their own as well, as truncated pairs: "\x82" alone must decode too.
    sequences.push_back(std::string(1, static_cast<char>(byte)));
  }
  for (int lead = 0; lead < 256; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      if (IsLead(lead) && IsTrail(trail)) {
        sequences.push_back({static_cast<char>(lead), static_cast<char>(trail)});
      }
    }
  }
  return sequences;
}

// Decodes, then encodes strictly through every entry point; each must return the same bytes.
void ExpectRoundTrip(const std::string& bytes) {
  // Nothing here assumes well-formed input: malformed bytes become reserved code points that the
  // encoder turns back, so kStop must succeed for any byte string, the empty one included. The
  // checks are EXPECTs, so a failure in one path still lets the other two report.
  const std::u32string text = DecodeCp932(bytes);
  const EncodeResult direct = EncodeCp932(text, Unmappable::kStop);
  EXPECT_TRUE(direct.ok()) << HexBytes(bytes) << " -> " << HexCodePoints(text);
  EXPECT_EQ(HexBytes(direct.bytes), HexBytes(bytes)) << HexCodePoints(text);
  // The UTF-8 and UTF-16 trips also cover code points above U+FFFF, which need four bytes or a
  // surrogate pair there but one element in the direct path.
  const EncodeResult viaUtf8 = Utf8ToCp932(Cp932ToUtf8(bytes), Unmappable::kStop);
  EXPECT_TRUE(viaUtf8.ok()) << HexBytes(bytes);
  EXPECT_EQ(HexBytes(viaUtf8.bytes), HexBytes(bytes));
  const EncodeResult viaUtf16 = Utf16ToCp932(Cp932ToUtf16(bytes), Unmappable::kStop);
  EXPECT_TRUE(viaUtf16.ok()) << HexBytes(bytes);
  EXPECT_EQ(HexBytes(viaUtf16.bytes), HexBytes(bytes));
}

// --- Lossless round trip ------------------------------------------------------------------------

TEST(Cp932RoundTrip, EverySingleByteAndEveryPairDecodesToOneCodePointAndEncodesBack) {
  const std::vector<std::string> sequences = AllCharacterSequences();
  // 256 + 11,280 = 11,536. Checking the count first keeps a mistake in IsLead or IsTrail from
  // quietly shrinking what the loop covers.
  ASSERT_EQ(sequences.size(), 256u + 60u * 188u);  // 11,280 pairs: 60 lead bytes, 188 trails
  std::set<char32_t> seen;
  for (const std::string& bytes : sequences) {
    // Distinct sequences must give distinct code points, or encoding could not tell them apart.
    const std::u32string text = DecodeCp932(bytes);
    // Fatal, because text[0] is read next and one code point per sequence is what the distinctness
    // check relies on. A pair split into two code points could still encode back to the same
    // bytes, so the round trip alone would not notice it.
    ASSERT_EQ(text.size(), 1u) << HexBytes(bytes) << " -> " << HexCodePoints(text);
    EXPECT_TRUE(seen.insert(text[0]).second)
        << HexBytes(bytes) << " decodes to " << HexCodePoints(text) << " like another sequence";
    ExpectRoundTrip(bytes);
  }
}

TEST(Cp932RoundTrip, RandomByteStringsEncodeBackToTheSameBytes) {
  // A fixed seed makes a failure repeatable with the same standard library; the distributions may
  // map the same generator output to other values in another one.
  std::mt19937 generator(932);
  // Half the strings favour lead and trail bytes, where the malformed combinations live.
  const std::string leadHeavy =
      "\x81\x82\x87\x9F\xE0\xED\xEE\xEF\xF0\xFA\xFC\x40\x7E\x7F\x80\xA0"
      "\xFC\xFD\xFF\x00\x0A\x0D\x5C";
  std::uniform_int_distribution<int> anyByte(0, 255);
  // Both ends of uniform_int_distribution are inclusive, hence the - 1 to stay inside the string.
  std::uniform_int_distribution<std::size_t> pick(0, leadHeavy.size() - 1);
  std::uniform_int_distribution<int> length(0, 64);
  // Even rounds draw from all 256 byte values, odd rounds from leadHeavy, 2,000 of each. Length 0
  // is possible, so the empty string is tried as well, and a string may end in a lone lead byte.
  for (int round = 0; round < 4000; ++round) {
    std::string bytes(static_cast<std::size_t>(length(generator)), '\0');
    for (char& byte : bytes) {
      byte = round % 2 == 0 ? static_cast<char>(anyByte(generator)) : leadHeavy[pick(generator)];
    }
    ExpectRoundTrip(bytes);
  }
}

// --- The usual characters -----------------------------------------------------------------------

struct CharacterCase {
  // A plain C string, so its length is not stored; the loop below has to work it out, with a
  // special case for the NUL row.
  const char* bytes;
  char32_t codePoint;
  const char* what;
};

TEST(Cp932Decode, CanonicalBytesDecodeToTheUsualCharacterAndEncodeBack) {
  const CharacterCase cases[] = {
      {"\x00", 0x0000, "NUL stays NUL"},
      {"\x0A", 0x000A, "LF"},
      {"\x0D", 0x000D, "CR"},
      {"A", 0x0041, "ASCII letter"},
      {"\x5C", 0x005C, "backslash, not yen"},
      {"\x7E", 0x007E, "tilde, not overline"},
      {"\x7F", 0x007F, "DEL"},
      {"\xA1", 0xFF61, "half-width ideographic full stop"},
      {"\xB1", 0xFF71, "half-width katakana a"},
      {"\xDF", 0xFF9F, "half-width semi-voiced mark"},
      {"\x81\x40", 0x3000, "full-width space"},
      {"\x81\x5F", 0xFF3C, "full-width backslash"},
      {"\x81\x60", 0xFF5E, "full-width tilde (Windows wave dash)"},
      {"\x81\x7C", 0xFF0D, "full-width hyphen-minus"},
      {"\x81\xCA", 0xFFE2, "not sign, JIS form"},
      {"\x81\xE0", 0x2252, "approximately equal, JIS form"},
      {"\x82\xA0", 0x3042, "hiragana a"},
      {"\x82\xF1", 0x3093, "hiragana n"},
      {"\x83\x41", 0x30A2, "katakana a"},
      {"\x88\x9F", 0x4E9C, "first level-1 kanji"},
      {"\x8A\xBF", 0x6F22, "kanji kan"},
      {"\xEA\xA4", 0x7199, "last level-2 kanji"},
      {"\x87\x40", 0x2460, "NEC circled one"},
      {"\x87\x54", 0x2160, "NEC roman numeral one"},
      {"\x87\x82", 0x2116, "NEC numero sign"},
      {"\x87\x8A", 0x3231, "NEC parenthesised kabushiki"},
      {"\xFA\x40", 0x2170, "IBM small roman numeral one"},
      {"\xFA\x55", 0xFFE4, "IBM broken bar"},
      {"\xFA\x5C", 0x7E8A, "first IBM extension kanji"},
      {"\xFC\x4B", 0x9ED1, "last IBM extension kanji"},
      {"\xF0\x40", 0xE000, "first user-defined"},
      {"\xF9\xFC", 0xE757, "last user-defined"},
  };
  for (const CharacterCase& c : cases) {
    // A length count stops at the first zero byte and would make the NUL row empty, so a leading
    // zero means length 1. The other rows contain no zero byte: "\x81\x40" gives 2.
    const std::string bytes(c.bytes, c.bytes[0] == 0 ? 1 : std::char_traits<char>::length(c.bytes));
    EXPECT_EQ(HexCodePoints(DecodeCp932(bytes)), HexCodePoints(std::u32string(1, c.codePoint)))
        << c.what;
    // The way back shows that the row's bytes are the canonical ones. U+2252 must give 81 E0
    // although 87 90 stands for the same symbol, as the shared-pair tests below show.
    const EncodeResult encoded = EncodeCp932(std::u32string(1, c.codePoint), Unmappable::kStop);
    EXPECT_EQ(HexBytes(encoded.bytes), HexBytes(bytes)) << c.what;
  }
}

TEST(Cp932Decode, MixedTextMatchesIndependentConversion) {
  // One-byte and two-byte characters alternate here: half-width katakana follow a two-byte kana,
  // and the full-width tilde and backslash stand beside their ASCII counterparts. A decoder that
  // lost step after one pair would garble the rest.
  const std::string utf8 = "「日本語」のｶﾀｶﾅ①ⅰ～＼、C:\\path~\r\n";
  const std::string cp932 = test::Sjis(utf8);
  EXPECT_EQ(Cp932ToUtf8(cp932), utf8);
  const EncodeResult back = Utf8ToCp932(utf8, Unmappable::kStop);
  EXPECT_TRUE(back.ok());
  EXPECT_EQ(HexBytes(back.bytes), HexBytes(cp932));
}

// --- Shared pairs and malformed bytes -----------------------------------------------------------

struct ReservedCase {
  // A std::string, unlike the pointer in CharacterCase, so that a row can hold a zero byte by
  // giving its length, as the "lead byte before NUL" row does.
  std::string bytes;
  std::u32string codePoints;
  const char* what;
};

TEST(Cp932Decode, BytesWithoutTheirOwnCharacterDecodeToReservedCodePoints) {
  // A reserved code point is this base plus the byte, or plus the pair read as a 16-bit number: 87
  // 90 gives base + 0x8790. A lead byte without a valid trail is taken alone and the next byte is
  // decoded afresh, so 82 0D 0A keeps its CR and LF. Scanning is left to right: 85 85 A0 is the
  // pair 85 85 and then a single A0.
  const char32_t r = kReservedBase;
  const ReservedCase cases[] = {
      {"\x80", {r + 0x80}, "byte without a character 0x80"},
      {"\xA0", {r + 0xA0}, "byte without a character 0xA0"},
      {"\xFD", {r + 0xFD}, "byte without a character 0xFD"},
      {"\xFE", {r + 0xFE}, "byte without a character 0xFE"},
      {"\xFF", {r + 0xFF}, "byte without a character 0xFF"},
      {"\x82", {r + 0x82}, "lead byte at the end"},
      {"A\xFC", {U'A', r + 0xFC}, "last lead byte at the end"},
      {std::string("\x82\x00", 2), {r + 0x82, 0}, "lead byte before NUL"},
      {"\x82\r\n", {r + 0x82, U'\r', U'\n'}, "lead byte before CR LF"},
      {"\x82\x3F", {r + 0x82, U'?'}, "lead byte before 0x3F"},
      {"\x82\x7F", {r + 0x82, 0x7F}, "lead byte before 0x7F"},
      {"\x82\xFD", {r + 0x82, r + 0xFD}, "lead byte before 0xFD"},
      {"\x85\x85\xA0", {r + 0x8585, r + 0xA0}, "a lead byte is a trail byte too"},
      {"\x85\x40", {r + 0x8540}, "pair without a character"},
      {"\xEF\x40", {r + 0xEF40}, "pair in an unassigned lead row"},
      {"\xFC\xFC", {r + 0xFCFC}, "last possible pair"},
      {"\x87\x90", {r + 0x8790}, "NEC copy of a JIS symbol"},
      {"\xED\x40", {r + 0xED40}, "NEC-selected IBM kanji"},
      {"\xEE\xEF", {r + 0xEEEF}, "NEC-selected small roman numeral"},
      {"\xFA\x4A", {r + 0xFA4A}, "IBM copy of a NEC roman numeral"},
      {"\xFA\x54", {r + 0xFA54}, "IBM copy of the JIS not sign"},
      {"\xFA\x5B", {r + 0xFA5B}, "IBM copy of the JIS because sign"},
  };
  for (const ReservedCase& c : cases) {
    EXPECT_EQ(HexCodePoints(DecodeCp932(c.bytes)), HexCodePoints(c.codePoints)) << c.what;
    // Encoding with kStop must succeed, so these reserved values count as having a form. They
    // return the original bytes, not the canonical pair of the same symbol: base + 0xED40 gives ED
    // 40, not FA 5C.
    const EncodeResult encoded = EncodeCp932(c.codePoints, Unmappable::kStop);
    EXPECT_TRUE(encoded.ok()) << c.what;
    EXPECT_EQ(HexBytes(encoded.bytes), HexBytes(c.bytes)) << c.what;
  }
}

TEST(Cp932Decode, NothingIsReadPastTheEndOfTheInput) {
  // Each view ends inside a buffer that goes on with bytes that would complete the sequence.
  const std::string_view pair = "\x82\xA0";
  // substr on a view copies nothing, so A0 really lies just behind the end. A decoder that looked
  // at it would return U+3042 instead of the reserved value for a lone 82.
  EXPECT_EQ(HexCodePoints(DecodeCp932(pair.substr(0, 1))), "U+F0082");
  EXPECT_EQ(Cp932ToUtf8(pair.substr(0, 1)), "\U000F0082");
  EXPECT_EQ(Cp932ToUtf16(pair.substr(0, 1)), u"\U000F0082");
  const std::string_view utf8 = "\xE3\x81\x82";  // hiragana a
  // The missing third byte 82 follows in the buffer; reading it would give hiragana a, 82 A0,
  // instead of one question mark.
  EXPECT_EQ(Utf8ToCp932(utf8.substr(0, 2), Unmappable::kReplace).bytes, "?");
  const std::u16string_view utf16 = u"\U0001F600";
  // The view holds only the high half of D83D DE00. Reporting 0xD83D shows that the low half was
  // not read; otherwise the code point would be 0x1F600.
  EXPECT_EQ(Utf16ToCp932(utf16.substr(0, 1), Unmappable::kReplace).firstUnmappableCodePoint,
            char32_t{0xD83D});
}

TEST(Cp932Decode, SharedPairsShowTheCharacterOfTheirCanonicalPair) {
  const struct {
    char32_t codePoint;
    char32_t shown;
    // With nullptr the encoding check is skipped; in those rows DisplayCharacter must return its
    // argument unchanged.
    const char* canonicalBytes;  // what encoding the shown character gives, or nullptr
  } cases[] = {
      {kReservedBase + 0x8790, 0x2252, "81 E0"},  // NEC row 13 -> JIS X 0208
      {kReservedBase + 0xED40, 0x7E8A, "FA 5C"},  // NEC-selected -> IBM extension
      {kReservedBase + 0xEEEF, 0x2170, "FA 40"},
      {kReservedBase + 0xFA4A, 0x2160, "87 54"},                  // IBM -> NEC row 13
      {kReservedBase + 0xFA54, 0xFFE2, "81 CA"},                  // IBM -> JIS X 0208
      {kReservedBase + 0x8540, kReservedBase + 0x8540, nullptr},  // no character at all
      {kReservedBase + 0x80, kReservedBase + 0x80, nullptr},
      {0x3042, 0x3042, nullptr},
  };
  for (const auto& c : cases) {
    // The result is for showing, not for storing. Base + 0xED40 is shown as U+7E8A, which encodes
    // to FA 5C, so encoding the shown character would change the original bytes ED 40.
    EXPECT_EQ(DisplayCharacter(c.codePoint), c.shown)
        << HexCodePoints(std::u32string(1, c.codePoint));
    if (c.canonicalBytes != nullptr) {
      EXPECT_EQ(HexBytes(EncodeCp932(std::u32string(1, c.shown), Unmappable::kStop).bytes),
                c.canonicalBytes);
    }
  }
}

// --- The encoder's refusals ---------------------------------------------------------------------

struct RefusalCase {
  std::u32string text;
  std::size_t position;
  const char* what;
};

// The reserved rows keep encoding unambiguous. Accepting base + 0x41 would give 'A' a second code
// point, and base + 0x817F would write 81 7F, which decodes as a reserved 81 followed by DEL, not
// as the value that was encoded.
TEST(Cp932Encode, StrictEncoderStopsAtTheFirstCodePointWithoutAFormAndReportsIt) {
  const RefusalCase cases[] = {
      {U"あい\U0001F600う", 2, "emoji"},
      {U"A\u00A5", 1, "yen sign: 0x5C is the backslash"},
      {U"\u203E", 0, "overline: 0x7E is the tilde"},
      {U"x\u301C", 1, "wave dash: 0x8160 is the full-width tilde"},
      {U"\u2212", 0, "minus sign: 0x817C is the full-width hyphen-minus"},
      {U"\uE758", 0, "private use behind the user-defined area"},
      {std::u32string(1, 0xD800), 0, "surrogate code point"},
      {std::u32string{U'a', 0x110000}, 1, "beyond Unicode"},
      {std::u32string(1, kReservedBase + 0x41), 0, "reserved value of a byte with a character"},
      {std::u32string(1, kReservedBase + 0x8140), 0, "reserved value of a canonical pair"},
      {std::u32string(1, kReservedBase + 0x817F), 0, "reserved value with an invalid trail"},
      {std::u32string(1, kReservedBase + 0x10000), 0, "plane 16, past the reserved block"},
  };
  for (const RefusalCase& c : cases) {
    const EncodeResult strict = EncodeCp932(c.text, Unmappable::kStop);
    EXPECT_FALSE(strict.ok()) << c.what;
    EXPECT_EQ(strict.unmappableCount, 1u) << c.what;
    EXPECT_EQ(strict.firstUnmappable, c.position) << c.what;
    EXPECT_EQ(strict.firstUnmappableCodePoint, c.text[c.position]) << c.what;
    // The output must be exactly the encoding of the text before the refusal. The emoji row gives
    // the four bytes of its first two kana, with neither a question mark nor the kana after the
    // emoji. At position 0 it must be empty.
    const EncodeResult before = EncodeCp932(c.text.substr(0, c.position), Unmappable::kStop);
    EXPECT_EQ(HexBytes(strict.bytes), HexBytes(before.bytes)) << c.what;
  }
}

TEST(Cp932Encode, ReplacingEncoderWritesAQuestionMarkForEachAndCountsThem) {
  // Indexes 1, 2 and 4 have no form, so the count is 3, while the reported position and code point
  // stay those of the first, index 1.
  const std::u32string text = U"a\U0001F600\u00A5い\u2212";
  const EncodeResult replaced = EncodeCp932(text, Unmappable::kReplace);
  EXPECT_EQ(replaced.bytes, "a??" + test::Sjis("い") + "?");
  EXPECT_EQ(replaced.unmappableCount, 3u);
  EXPECT_EQ(replaced.firstUnmappable, 1u);
  EXPECT_EQ(replaced.firstUnmappableCodePoint, U'\U0001F600');
}

// --- UTF-8 and UTF-16 edges ---------------------------------------------------------------------

struct Utf8Case {
  // The index called first counts bytes of this string; rows without a refusal expect npos and
  // code point 0. Invalid input is reported as 0xFFFD, and so is a genuine U+FFFD, so that value
  // alone does not tell the two apart.
  std::string utf8;
  std::string replaced;  // the code page 932 result with kReplace
  std::size_t count;
  std::size_t first;
  char32_t firstCodePoint;
  const char* what;
};

// A truncated but so far valid start counts once: E3 81 gives one question mark, F0 9F 98 also
// one. Where the second byte is already impossible after the first, each byte counts by itself: E0
// 80 AF gives three, ED A0 80 three.
TEST(Cp932Utf8, InvalidUtf8CountsAsUnmappableAtItsByteIndex) {
  const std::string a = test::Sjis("あ");
  // Some literals are split because a hex escape takes every hex digit that follows: "\x80B" would
  // be read as one escape, not as byte 0x80 and the letter B.
  const Utf8Case cases[] = {
      {"A\x80"
       "B",
       "A?B", 1, 1, 0xFFFD, "stray continuation byte"},
      {"\xC0\xAF", "??", 2, 0, 0xFFFD, "overlong two-byte form, never a start"},
      {"\xC1\xBF", "??", 2, 0, 0xFFFD, "overlong two-byte form"},
      {"\xE0\x80\xAF", "???", 3, 0, 0xFFFD, "overlong three-byte form"},
      {"\xF0\x80\x80\xAF", "????", 4, 0, 0xFFFD, "overlong four-byte form"},
      {"\xED\xA0\x80", "???", 3, 0, 0xFFFD, "encoded high surrogate"},
      {"\xED\xBF\xBF", "???", 3, 0, 0xFFFD, "encoded low surrogate"},
      {"\xF4\x90\x80\x80", "????", 4, 0, 0xFFFD, "above U+10FFFF"},
      {"\xF5\x80", "??", 2, 0, 0xFFFD, "start byte beyond Unicode"},
      {"\xFF", "?", 1, 0, 0xFFFD, "0xFF"},
      {"\xE3\x81", "?", 1, 0, 0xFFFD, "truncated at the end"},
      {"\xE3\x81"
       "A",
       "?A", 1, 0, 0xFFFD, "truncated before ASCII"},
      {"\xF0\x9F\x98", "?", 1, 0, 0xFFFD, "truncated four-byte form at the end"},
      {"あ\xFF", a + "?", 1, 3, 0xFFFD, "index counts UTF-8 bytes"},
      {"\xF0\x9F\x98\x80", "?", 1, 0, 0x1F600, "valid emoji without a form"},
      {"x\xEF\xBF\xBD", "x?", 1, 1, 0xFFFD, "a genuine U+FFFD has no form"},
      {"\xF3\xB0\x82\x80", "\x80", 0, std::string::npos, 0, "reserved code point of 0x80"},
      {"あ", a, 0, std::string::npos, 0, "valid text"},
      {"", "", 0, std::string::npos, 0, "empty text"},
  };
  for (const Utf8Case& c : cases) {
    const EncodeResult replaced = Utf8ToCp932(c.utf8, Unmappable::kReplace);
    EXPECT_EQ(HexBytes(replaced.bytes), HexBytes(c.replaced)) << c.what;
    EXPECT_EQ(replaced.unmappableCount, c.count) << c.what;
    EXPECT_EQ(replaced.firstUnmappable, c.first) << c.what;
    EXPECT_EQ(replaced.firstUnmappableCodePoint, c.firstCodePoint) << c.what;
    const EncodeResult strict = Utf8ToCp932(c.utf8, Unmappable::kStop);
    // Stopping at the first refusal caps the count at 1: C0 AF counts 2 when replacing and 1 here.
    EXPECT_EQ(strict.unmappableCount, c.count == 0 ? 0u : 1u) << c.what;
    EXPECT_EQ(strict.firstUnmappable, c.first) << c.what;
    if (c.count != 0) {
      // The strict output is the replaced output up to its first question mark. The field first
      // cannot serve as the length, since it counts input bytes: in the row with 0xFF after a kana
      // it is 3, but only two bytes were written. The search cannot hit inside a pair, as trail
      // bytes start at 0x40, above 0x3F.
      EXPECT_EQ(HexBytes(strict.bytes), HexBytes(c.replaced.substr(0, replaced.bytes.find('?'))))
          << c.what;
    }
  }
}

struct Utf16Case {
  std::u16string utf16;
  std::string replaced;
  std::size_t count;
  // Counted in 16-bit units, so a valid surrogate pair before the refusal would advance it by 2.
  std::size_t first;
  char32_t firstCodePoint;
  const char* what;
};

TEST(Cp932Utf16, LoneSurrogatesCountAsUnmappableAtTheirUnitIndex) {
  // Together the two units form U+1F600. A lone one is reported as its own value, not as 0xFFFD as
  // in UTF-8, and uses up one unit only: in high, high, low the first is refused alone and the
  // other two are still read as a pair, which makes two question marks.
  const std::u16string high(1, 0xD83D);
  const std::u16string low(1, 0xDE00);
  const Utf16Case cases[] = {
      {u"a" + high, "a?", 1, 1, 0xD83D, "high surrogate at the end"},
      {high + u"a", "?a", 1, 0, 0xD83D, "high surrogate before a letter"},
      {high + high + low, "??", 2, 0, 0xD83D, "high surrogate before a pair"},
      {u"ab" + low, "ab?", 1, 2, 0xDE00, "lone low surrogate"},
      {low + high, "??", 2, 0, 0xDE00, "pair in the wrong order"},
      {u"x" + high + low, "x?", 1, 1, 0x1F600, "valid pair without a form"},
      {u"\U000F8790", "\x87\x90", 0, std::u32string::npos, 0, "reserved code point of a pair"},
  };
  for (const Utf16Case& c : cases) {
    const EncodeResult replaced = Utf16ToCp932(c.utf16, Unmappable::kReplace);
    EXPECT_EQ(HexBytes(replaced.bytes), HexBytes(c.replaced)) << c.what;
    EXPECT_EQ(replaced.unmappableCount, c.count) << c.what;
    EXPECT_EQ(replaced.firstUnmappable, c.first) << c.what;
    EXPECT_EQ(replaced.firstUnmappableCodePoint, c.firstCodePoint) << c.what;
  }
}

TEST(Cp932Utf16, ReservedCodePointsBecomeSurrogatePairs) {
  // The expected text is five units: U+F8790 becomes DBA1 DF90, then the letter, then U+F0080
  // becomes DB80 DC80. The input literal is split so that \x90 does not take the A as a digit; \U
  // needs no split, as it takes exactly eight digits.
  EXPECT_EQ(Cp932ToUtf16("\x87\x90"
                         "A\x80"),
            u"\U000F8790A\U000F0080");
  // In UTF-8 each reserved code point takes four bytes, F3 B0 82 80 for the byte 0x80, so these
  // three bytes and one letter become nine bytes.
  EXPECT_EQ(Cp932ToUtf8("\x87\x90"
                        "A\x80"),
            "\U000F8790A\U000F0080");
}

}  // namespace
}  // namespace yarnloom::codec
