// The return stack: a ring of pending returns to the scenes that made calls.
//
// Entries are marked consumed rather than removed; a pop searches backwards from the newest entry
// for the newest one still pending. From the 1,001st push on, each push overwrites the oldest slot,
// pending or not, and a call whose entry was overwritten is never returned to — intended; pinned
// by tests/engine/return_stack_test.cpp ReturnStack.ScriptsOfPushesAndPops.
#pragma once

#include <cstdint>

#include "base/limits.h"

namespace yarnloom {

inline constexpr int32_t kReturnPending = 1;
inline constexpr int32_t kReturnConsumed = -1;

struct ReturnEntry {
  int32_t state;   // kReturnPending or kReturnConsumed
  int32_t caller;  // the scene to resume
};

struct ReturnStackState {
  ReturnEntry entries[kReturnEntries];
  int32_t head;   // the slot the next push writes
  int32_t count;  // pushes since the last reset; a pop does not lower it
};
extern ReturnStackState ReturnStack;

// Records a pending return to caller.
void PushReturn(int32_t caller);

// Returns the caller of the newest pending entry within reach and marks it consumed, or 0.
int32_t PopReturn();

// The per-run reset: forgets every entry without clearing the slots.
void ResetReturnStack();

}  // namespace yarnloom
