// UTF-8, one character at a time: the strict reader and the writer that the codec's UTF-8 edge and
// the scenario compiler share.
//
// The reader accepts only well-formed sequences: no overlong forms, no encoded surrogates, nothing
// above U+10FFFF. An ill-formed sequence is read as U+FFFD covering its longest ill-formed prefix
// (at least one byte), so a caller that steps by the length always moves on; nothing is read past
// the end of the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace yarnloom::codec {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Utf8Step {
  char32_t codePoint;  // kReplacementCharacter when the sequence is ill-formed
  std::size_t length;  // bytes taken: the whole sequence, or its longest ill-formed prefix
  bool valid = true;
};

// Reads the UTF-8 sequence at position, which must lie inside text.
inline Utf8Step ReadUtf8(std::string_view text, std::size_t position) {
  const unsigned char first = static_cast<unsigned char>(text[position]);
  if (first < 0x80) {
    return {first, 1};
  }
  std::size_t length = 0;
  unsigned char low = 0x80;  // range of the second byte; later bytes are always 0x80-0xBF
  unsigned char high = 0xBF;
  char32_t codePoint = 0;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    codePoint = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    codePoint = first & 0x0F;
    low = first == 0xE0 ? 0xA0 : 0x80;   // shorter forms are overlong
    high = first == 0xED ? 0x9F : 0xBF;  // 0xED 0xA0-0xBF would be a surrogate
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    codePoint = first & 0x07;
    low = first == 0xF0 ? 0x90 : 0x80;
    high = first == 0xF4 ? 0x8F : 0xBF;  // above U+10FFFF otherwise
  } else {
    return {kReplacementCharacter, 1, false};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (position + k >= text.size()) {
      return {kReplacementCharacter, k, false};
    }
    const unsigned char next = static_cast<unsigned char>(text[position + k]);
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
      return {kReplacementCharacter, k, false};
    }
    codePoint = codePoint << 6 | (next & 0x3F);
  }
  return {codePoint, length};
}

// Appends the UTF-8 form of codePoint, which must be at most U+10FFFF. A surrogate is written
// like any other value; callers pass only code points they decoded.
inline void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | codePoint >> 6));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | codePoint >> 12));
    out.push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | codePoint >> 18));
    out.push_back(static_cast<char>(0x80 | (codePoint >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

}  // namespace yarnloom::codec
