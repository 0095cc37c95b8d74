// Byte classes of code page 932 text, the shared tokenizer and bounded text comparison.
//
// Markup is single-byte ASCII and counts only where a byte has class 1; a trail byte may carry the
// value of "[", "|" or "}" and must never be taken for markup. Every markup parser therefore reads
// a line together with its byte-class array.
#pragma once

#include <cstdint>

#include "engine/limits.h"

namespace yarnloom {

// One class per byte position: 1 single byte, 2..7 lead byte by kind, -1 trail byte, 0 terminator.
using ByteClass = int32_t;

inline constexpr ByteClass kSingleByte = 1;
inline constexpr ByteClass kTrailByte = -1;
inline constexpr ByteClass kTerminator = 0;

// Returns 1 for a lead byte of code page 932 (0x80-0x9F, 0xE0-0xFF), else 0.
int32_t IsLeadByte(uint32_t byte);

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
