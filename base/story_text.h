// Story text assembly: the pending fragment of one line, the whole story, the repeat filter and
// the paragraph-indent request.
//
// All printing goes through AppendByte, AppendBytes and AppendString; only FlushFragment writes the
// story. Both buffers are bounded: an append that would leave no room for the fragment's terminator
// is dropped, and a line that would not fit the story with its terminator is dropped whole, so the
// story never ends in a cut line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/limits.h"

namespace yarnloom {

// The pending bytes of the line being rendered, always NUL-terminated at FragmentLength.
extern char Fragment[kFragmentBytes];
extern int32_t FragmentLength;

// The whole story, lines ended by CR LF, NUL-terminated at StoryLength after every flush.
extern char StoryText[kStoryTextBytes];
extern int32_t StoryLength;

// The story so far: the bytes of StoryText up to StoryLength. Everything outside the story
// assembly reads the story through this view (valid until the next run changes the story).
inline std::string_view StoryView() {
  return {StoryText, static_cast<size_t>(StoryLength)};
}

// 1: the next non-empty line flushed gets a full-width space in front. Survives runs.
extern int32_t IndentRequest;

// The last kRememberedLines fragments accepted since the filter was last reset.
struct RepeatFilterState {
  char entries[kRememberedLines][kFragmentBytes];
  size_t lengths[kRememberedLines];  // the bytes of each entry before its terminator
  int32_t count;                     // entries that hold a fragment, 0 to kRememberedLines
  int32_t writePosition;             // the entry the next accepted fragment overwrites
};
extern RepeatFilterState RepeatFilter;

// Appends the low 8 bits of value to the fragment. Returns 1, or 0 when they are 0 or the
// fragment has no room left for the byte and its terminator.
int32_t AppendByte(uint32_t value);

// Appends count bytes, none of them 0, exactly as count calls of AppendByte would: the bytes that
// fit before the terminator's place, the rest dropped. Returns the bytes appended.
int32_t AppendBytes(const char* bytes, int32_t count);

// Appends text (at most kFragmentBytes bytes of it) byte by byte; returns the bytes appended.
// nullptr appends nothing and gives 0.
int32_t AppendString(const char* text);

// Returns 1 if text may be flushed (it is then remembered), 0 if it repeats a remembered line.
// An empty text forgets every remembered line and gives 1.
int32_t RememberFragment(const char* text);

// Moves the fragment into the story as one line ended by CR LF. Returns 2, or 0 when the line was
// dropped (a repeat, or no room for it in the story).
int32_t FlushFragment();

// Per-run resets, in the order the story run makes them.
void ResetStoryText();
void ResetFragment();
void ResetRepeatFilter();

// Everything back to process start, the indent request included.
void ResetStoryAssembly();

}  // namespace yarnloom
