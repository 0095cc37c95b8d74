// Story variables: kVariableSlots process-wide slots, at most kUsableVariables registered per run.
//
// Every variable has a text, a number and a print count at once; a reference picks one by its
// prefix: "name" the text, "%name" the number, "%Dname" the number in full-width digits (when
// printing only), "$name" the print count (in conditions only). A run starts with no variables,
// but a slot keeps its text and print count from whatever variable held it before — intended;
// pinned by tests/expr/variables_test.cpp
// VariableTable.ALaterRunReusesSlotsWithTheirTextAndPrintCount.
#pragma once

#include <cstdint>

#include "base/limits.h"

namespace yarnloom {

struct StoryVariable {
  char name[kVariableFieldBytes];  // at most 127 bytes; a longer name is cut
  char text[kVariableFieldBytes];  // at most 127 bytes; a longer value is cut
  double number;
  int32_t printCount;  // grows by 1 for every print, for the life of the process
};

extern StoryVariable VariableTable[kVariableSlots];
extern int32_t VariableCount;

// Returns the slot of the registered variable with exactly this name, or -1. Never registers.
int32_t FindVariable(const char* name);

// Returns the slot of name, registering it when new; -1 (and the overflow message appended to the
// fragment) when 79 are already registered.
int32_t FindOrAddVariable(const char* name);

// Assigns value to the text ("name") or number ("%name") of a variable. Returns 1, or 0 when the
// table is full.
int32_t AssignVariable(const char* reference, const char* value);

// Adds step to the number of "%name". Returns 1 when a number was stepped, else 0.
int32_t StepVariable(const char* reference, int32_t step);

// Appends the print form of a reference to the fragment; returns the bytes appended.
int32_t PrintVariable(const char* reference);

// Appends the first four characters of number printed with no fractional digits, in full-width
// digits; returns the bytes appended (at most 8).
int32_t PrintWideNumber(double number);

// Appends text to the fragment; returns the bytes appended.
int32_t PrintText(const char* text);

// Reads a number from the beginning of text as the C "%lf" conversion does in the "C" locale
// (leading white space skipped, the rest ignored). Returns false when no number can be read.
bool ScanNumber(const char* text, double& number);

// Writes number as the C "%.0lf" conversion does in the "C" locale, NUL-terminated, into buffer.
// Returns the characters written before the NUL (the text is cut to size - 1).
int32_t FormatWholeNumber(double number, char* buffer, int32_t size);

// The per-run reset: no variables registered; every slot keeps its text and print count.
inline void ResetVariableCount() {
  VariableCount = 0;
}

// Everything back to process start: no variables, every slot empty.
void ResetVariableTable();

}  // namespace yarnloom
