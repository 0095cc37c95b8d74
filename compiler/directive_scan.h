// Reads a directive line's alternatives the way the story run does, without evaluating anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yarnloom::compiler {

// One alternative's target token.
struct DirectiveTarget {
  std::string token;  // as written, prefix included (cut to 255 bytes, as the engine cuts it)
  std::string name;   // the token less its prefix: the scene name looked up
  int32_t operation;  // kOperationCall .. kOperationClearPriority
  int32_t offset;     // byte index of the token in the line
  bool hasCondition;  // the alternative is guarded by a condition
  int32_t conditionOffset = -1;  // byte index of the condition behind its "<", -1 without one
};

struct DirectiveScan {
  bool isDirective = false;  // the line's first byte is a single-byte "{"
  std::vector<DirectiveTarget> targets;
};

// Every alternative the engine could choose, in order. The scan stops where the engine would give
// up on the line (a byte that cannot begin an alternative, or the end after "{" or ";"). Lines
// longer than the classified span are read up to that span only.
DirectiveScan ScanDirective(std::string_view line);

}  // namespace yarnloom::compiler
