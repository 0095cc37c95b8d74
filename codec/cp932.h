// Code page 932 (Shift-JIS as Windows uses it) to and from Unicode, lossless.
//
// Decoding never fails: every byte string decodes to code points that encode back to exactly the
// same bytes. Nothing is read past the end of the input. Characters follow the usual Windows table:
// 0x00-0x7F are ASCII (0x5C the backslash, 0x7E the tilde), 0xA1-0xDF half-width katakana, the
// pairs of JIS X 0208, NEC row 13 and the IBM extensions their usual characters, and the
// user-defined area 0xF040-0xF9FC the private-use code points U+E000-U+E757. Everything else
// decodes to a reserved code point in plane 15, U+F0000 plus the bytes it stands for:
//
//   a byte with no character (0x80, 0xA0, 0xFD, 0xFE, 0xFF)  -> U+F0000 + byte
//   a lead byte (0x81-0x9F, 0xE0-0xFC) at the end            -> U+F0000 + lead
//   a lead byte before a byte that cannot be a trail         -> U+F0000 + lead; the next byte then
//     (0x00-0x3F, 0x7F, 0xFD-0xFF)                              decodes on its own, so a NUL, CR or
//                                                               LF is never swallowed
//   a lead and trail pair with no character                  -> U+F0000 + lead * 0x100 + trail
//   a pair whose character another pair also decodes to,     -> U+F0000 + lead * 0x100 + trail
//     other than the pair the Windows encoder writes for it
//     (NEC row 13 copies of JIS symbols, NEC-selected IBM
//     extensions 0xED/0xEE, IBM copies of NEC symbols)
//
// The encoder turns each of those reserved code points back into its bytes, also when it comes
// from genuine Unicode text; plane 15 code points the decoder never produces have no form. So
// bytes -> text -> bytes always returns the same bytes, while text -> bytes -> text may not (a
// reserved lead byte followed by "@" encodes to a pair that decodes to one character).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace yarnloom::codec {

// First of the reserved code points; see the table above.
inline constexpr char32_t kReservedBase = 0xF0000;

// Decodes code page 932 bytes to Unicode code points.
std::u32string DecodeCp932(std::string_view bytes);

// The character to show for a code point: for the reserved code point of a pair that shares its
// character with another pair, that character (so an IBM extension kanji at 0xED/0xEE shows as
// itself); any other code point unchanged. For display only: encoding the character it returns
// gives the other pair's bytes.
char32_t DisplayCharacter(char32_t codePoint);

// What the encoder does with a code point that code page 932 cannot hold.
enum class Unmappable {
  kStop,     // stop at the first one and report it (the scenario compiler)
  kReplace,  // write "?" (0x3F) in its place and count it (the window, on the user's choice)
};

// With kStop, bytes holds the encoding of everything before the first unmappable code point.
struct EncodeResult {
  std::string bytes;
  std::size_t unmappableCount = 0;                     // code points with no code page 932 form
  std::size_t firstUnmappable = std::u32string::npos;  // index of the first of them in the input
  char32_t firstUnmappableCodePoint = 0;
  bool ok() const { return unmappableCount == 0; }
};

// Encodes code points to code page 932 bytes. Surrogate code points and values above U+10FFFF are
// unmappable like any character without a form.
EncodeResult EncodeCp932(std::u32string_view text, Unmappable mode);

// Conveniences at the edges: UTF-8 and UTF-16 text. Invalid UTF-8 or UTF-16 input (a lone
// surrogate, a bad sequence) counts as unmappable at its position. For these, firstUnmappable is an
// index into the input's code units (bytes of the UTF-8, units of the UTF-16), so a caller can
// turn it into a column.
//
// Invalid UTF-8 is a stray continuation byte, a byte that never starts a sequence (0xC0, 0xC1,
// 0xF5-0xFF), a truncated sequence, an overlong form, an encoded surrogate or a value above
// U+10FFFF. Each longest ill-formed prefix counts as one unmappable (one "?" with kReplace), and is
// reported as U+FFFD. A lone UTF-16 surrogate is reported as itself.
std::string Cp932ToUtf8(std::string_view bytes);
std::u16string Cp932ToUtf16(std::string_view bytes);
EncodeResult Utf8ToCp932(std::string_view utf8, Unmappable mode);
EncodeResult Utf16ToCp932(std::u16string_view utf16, Unmappable mode);

}  // namespace yarnloom::codec
