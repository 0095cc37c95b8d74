// Random alternatives ("a|b|c") and parenthesised groups ("(x|y)") of a text line.
#pragma once

#include <cstdint>

#include "base/byte_classes.h"

namespace yarnloom {

// Writes one top-level alternative of source into destination (kWorkBufferBytes bytes, a
// different buffer). Draws once when source has a top-level "|", never otherwise. Returns 0.
int32_t PickAlternative(const char* source, char* destination);

// PickAlternative for a source already classified in classes (as ClassifyBytes classifies it; the
// source shorter than kClassifiedBytes). Returns 1 when source has a top-level "|": one draw is
// made and the alternative written into destination. Returns 0 otherwise, without a draw and
// without touching destination: the text is source itself, unchanged.
int32_t PickClassifiedAlternative(const char* source, const ByteClass* classes, char* destination);
int32_t PickClassifiedAlternative(const char* source, const LineClasses& classes,
                                  char* destination);

// Returns the number of top-level separators among the first kSeparatorScanBytes bytes of text.
int32_t CountSeparators(const char* text, const ByteClass* classes, char separator);

// Returns 1 if any of the count counters is not 0, else 0.
int32_t AnyOpen(int32_t count, const int32_t* counters);

// Resolves the groups of line (a kWorkBufferBytes buffer) in place, outermost first, in at most
// kGroupPasses passes. Returns 0.
int32_t ExpandGroups(char* line);

// ExpandGroups for a line already classified in classes (the line shorter than kClassifiedBytes).
// Leaves classes holding the classes of the expanded line. Returns 0.
int32_t ExpandClassifiedGroups(char* line, ByteClass* classes);
// The same with classes worked out on demand; they then describe the expanded line.
int32_t ExpandClassifiedGroups(char* line, LineClasses& classes);

// Returns 1 if a class-1 "(" stands before the first class-1 "/" of line, else 0.
int32_t HasGroup(const char* line, const ByteClass* classes);
int32_t HasGroup(const char* line, const LineClasses& classes);

// Writes source with every top-level group replaced by one of its alternatives into destination.
// Returns 0.
int32_t ReplaceGroups(const char* source, const ByteClass* classes, char* destination);

// The same choices, each told to the active story observer (which must be set) as it is made.
// Only the observed story walk calls these; the functions above never look for an observer.
namespace observed {
int32_t PickAlternative(const char* source, char* destination);
int32_t PickClassifiedAlternative(const char* source, const LineClasses& classes,
                                  char* destination);
int32_t ExpandGroups(char* line);
int32_t ExpandClassifiedGroups(char* line, LineClasses& classes);
}  // namespace observed

}  // namespace yarnloom
