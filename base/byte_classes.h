// Byte classes of code page 932 text, the shared tokenizer and bounded text comparison.
//
// Markup is single-byte ASCII and counts only where a byte has class 1; a trail byte may carry the
// value of "[", "|" or "}" and must never be taken for markup. Every markup parser therefore reads
// a line together with its byte-class array.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "base/limits.h"

namespace yarnloom {

// One class per byte position: 1 single byte, 2..7 lead byte by kind, -1 trail byte, 0 terminator.
using ByteClass = int32_t;

inline constexpr ByteClass kSingleByte = 1;
inline constexpr ByteClass kTrailByte = -1;
inline constexpr ByteClass kTerminator = 0;

// Returns 1 for a lead byte of code page 932 (0x80-0x9F, 0xE0-0xFF), else 0. The range is wider
// than the codec's (0x81-0x9F, 0xE0-0xFC): 0x80 and 0xFD-0xFF also take the next byte with them
// when markup is read — intended; pinned by tests/base/byte_classes_test.cpp
// IsLeadByte.RangeBoundaries.
int32_t IsLeadByte(uint32_t byte);

// True for 0-9, a-f and A-F (setting bit 0x20 folds A-F onto a-f and no other byte into that
// range). Conditions read hex numbers with it, and the compiler's table writer keeps a digit from
// running on into a hex escape.
inline bool IsHexDigit(char byte) {
  return (byte >= '0' && byte <= '9') || ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'f');
}

namespace detail {

// kLeadKindOf[byte] is 0 for a byte that cannot lead a two-byte character; for a lead byte it
// picks the table of kPairTables that classes its characters by their trail byte.
inline constexpr int32_t kLeadKinds = 5;
extern const std::array<uint8_t, 256> kLeadKindOf;
extern const std::array<std::array<int8_t, 256>, kLeadKinds> kPairTables;

}  // namespace detail

// The classes ClassifyBytes gives a line shorter than kClassifiedBytes, worked out only at the
// positions asked for. The parsers ask about a handful of markup candidates per line, so this
// costs a few steps per question where classifying every byte would cost a pass over the line.
//
// A byte starts a character unless the byte before it is a lead byte that starts one. Reading
// back over the bytes in lead range before a position therefore settles it: the first byte
// behind them that cannot be a lead (or a position known to start a character) starts one, and
// from there the lead-range bytes pair up.
class LineClasses {
 public:
  // line must be NUL-terminated within kClassifiedBytes bytes; length, when given, is its length.
  explicit LineClasses(const char* line) { Reset(line); }
  LineClasses(const char* line, int32_t length) { Reset(line, length); }

  // Describes another line from now on (or the same text moved to another buffer).
  void Reset(const char* line) {
    Reset(line, static_cast<int32_t>(strnlen(line, kClassifiedBytes)));
  }
  void Reset(const char* line, int32_t length) {
    line_ = line;
    length_ = length;
    knownStart_ = 0;
  }

  const char* Line() const { return line_; }
  // The bytes before the terminator, which the parsers would otherwise count again and again.
  int32_t Length() const { return length_; }

  // The class of the byte at position, which must not lie behind the line's terminator.
  ByteClass operator[](int32_t position) const {
    if (!StartsCharacter(position)) {
      return kTrailByte;
    }
    const auto byte = static_cast<unsigned char>(line_[position]);
    const uint8_t kind = detail::kLeadKindOf[byte];
    if (kind != 0) {
      return detail::kPairTables[kind][static_cast<unsigned char>(line_[position + 1])];
    }
    return byte == 0 ? kTerminator : kSingleByte;
  }

 private:
  bool StartsCharacter(int32_t position) const {
    if (position == knownStart_ || position == 0 ||
        detail::kLeadKindOf[static_cast<unsigned char>(line_[position - 1])] == 0) {
      knownStart_ = position;
      return true;
    }
    return StartsCharacterAfterLeads(position);
  }
  bool StartsCharacterAfterLeads(int32_t position) const;

  const char* line_ = nullptr;
  int32_t length_ = 0;
  // A position known to start a character, the last one a question settled: questions mostly
  // move forward, so reading back never goes past it and a line costs one pass at worst.
  mutable int32_t knownStart_ = 0;
};

// The length of text, but at most limit bytes: counted for classes in an array, known to classes
// worked out on demand (which must describe text).
inline int32_t TextLength(const char* text, const ByteClass* /*classes*/, int32_t limit) {
  return static_cast<int32_t>(strnlen(text, static_cast<size_t>(limit)));
}
inline int32_t TextLength([[maybe_unused]] const char* text, const LineClasses& classes,
                          int32_t limit) {
  assert(text == classes.Line());
  return classes.Length() < limit ? classes.Length() : limit;
}

// True when the byte at position is the markup byte: single-byte, not the trail byte of a
// two-byte character that carries the same value. Positions at or past kWorkBufferBytes, the end
// of every line buffer and class array, are never markup. The byte is compared first, as it
// settles most questions without working out a class.
template <typename Classes>
[[gnu::always_inline]] inline bool IsMarkup(const char* line, const Classes& classes,
                                            int32_t position, char markup) {
  return position < kWorkBufferBytes && line[position] == markup &&
         classes[position] == kSingleByte;
}

// Classifies line from position 0 into classes, which must hold kWorkBufferBytes entries.
// Classifies positions 0 to kClassifiedBytes - 1 (a lead byte at the last one also writes its
// trail class behind it); stops at the terminator, which gets class 0. Returns 0.
int32_t ClassifyBytes(const char* line, ByteClass* classes);

// Copies bytes of line from position into token up to the first class-1 byte that appears in
// stops, or the terminator, and leaves position there. Returns the stop byte, or 0 at the
// terminator or after kTokenMax bytes. The token holds at most tokenSize - 1 bytes and a NUL: a
// longer token is cut at a character boundary, but position still moves to where the token ends,
// so the caller's parse goes on exactly as with a large buffer. position never passes
// kWorkBufferBytes - 1, the last entry of a class array.
int32_t ReadToken(const char* line, const ByteClass* classes, int32_t& position, const char* stops,
                  char* token, int32_t tokenSize = kTokenMax);
int32_t ReadToken(const char* line, const LineClasses& classes, int32_t& position,
                  const char* stops, char* token, int32_t tokenSize = kTokenMax);

// Returns the first position from `from` up to `length` whose byte appears in stops (a
// NUL-terminated list of bytes), or length when there is none. text holds no NUL before length;
// terminated says whether text[length] is its NUL, which lets a fast library scan look for the
// bytes. Nothing at or behind length is read when it is not.
int32_t FindAnyOf(const char* text, int32_t from, int32_t length, bool terminated,
                  const char* stops);

// Returns 0 when a and b are identical NUL-terminated strings within kWorkBufferBytes bytes,
// nonzero otherwise (also when either is nullptr).
int32_t CompareText(const char* a, const char* b);

}  // namespace yarnloom
