// Code page 932 (Shift-JIS as Windows uses it) to and from Unicode, lossless.
//
// Decoding never fails: every byte string decodes to code points that encode back to exactly the
// same bytes. Bytes with no character, lone lead bytes and the byte pairs that share a Unicode
// character with another pair decode to reserved private-use code points (see cp932.cpp); the
// encoder turns those back into the same bytes. Nothing is read past the end of the input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace yarnloom::codec {

// Decodes code page 932 bytes to Unicode code points.
std::u32string DecodeCp932(std::string_view bytes);

// What the encoder does with a code point that code page 932 cannot hold.
enum class Unmappable {
  kStop,     // stop at the first one and report it (the scenario compiler)
  kReplace,  // write "?" (0x3F) in its place and count it (the window, on the user's choice)
};

struct EncodeResult {
  std::string bytes;
  std::size_t unmappableCount = 0;                   // code points with no code page 932 form
  std::size_t firstUnmappable = std::u32string::npos;  // index of the first of them in the input
  char32_t firstUnmappableCodePoint = 0;
  bool ok() const { return unmappableCount == 0; }
};

// Encodes code points to code page 932 bytes.
EncodeResult EncodeCp932(std::u32string_view text, Unmappable mode);

// Conveniences at the edges: UTF-8 and UTF-16 text. Invalid UTF-8 or UTF-16 input (a lone
// surrogate, a bad sequence) counts as unmappable at its position. For these, firstUnmappable is an
// index into the input's code units (bytes of the UTF-8, units of the UTF-16), so a caller can
// turn it into a column.
std::string Cp932ToUtf8(std::string_view bytes);
std::u16string Cp932ToUtf16(std::string_view bytes);
EncodeResult Utf8ToCp932(std::string_view utf8, Unmappable mode);
EncodeResult Utf16ToCp932(std::u16string_view utf16, Unmappable mode);

}  // namespace yarnloom::codec
