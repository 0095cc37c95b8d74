// Story variables.
#include "expr/variables.h"

namespace yarnloom {

StoryVariable VariableTable[kVariableSlots] = {};
int32_t VariableCount = 0;

void ResetVariableTable() {
  for (StoryVariable& variable : VariableTable) {
    variable = {};
  }
  VariableCount = 0;
}

}  // namespace yarnloom
