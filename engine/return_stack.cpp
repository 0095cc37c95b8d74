// The return stack ring.
#include "engine/return_stack.h"

#include <algorithm>

namespace yarnloom {

ReturnStackState ReturnStack = {};

void PushReturn(int32_t caller) {
  ReturnStack.entries[ReturnStack.head] = {kReturnPending, caller};
  ++ReturnStack.head;
  ++ReturnStack.count;
  if (ReturnStack.head == kReturnEntries) {
    ReturnStack.head = 0;
  }
}

int32_t PopReturn() {
  // Only slots written since the last reset are read: the newest min(count, capacity) ones.
  const int32_t reachable = std::min(ReturnStack.count, kReturnEntries);
  for (int32_t i = 0; i < reachable; ++i) {
    int32_t slot = ReturnStack.head - 1 - i;
    if (slot < 0) {
      slot += kReturnEntries;
    }
    ReturnEntry& entry = ReturnStack.entries[slot];
    if (entry.state == kReturnPending) {
      entry.state = kReturnConsumed;
      return entry.caller;
    }
  }
  return 0;
}

void ResetReturnStack() {
  ReturnStack.count = 0;
  ReturnStack.head = 0;
}

}  // namespace yarnloom
