// Directive lines: "{name}", "{<condition>a;b}", "{&+name}" and their kin.
//
// A directive line starts with a single-byte "{". It holds alternatives, each an optional
// condition "<left operator right>" and a target token ended by "}", "<" or ";"; the token's
// first bytes may select an operation other than a call. The story run takes the first
// alternative whose condition holds; the compiler's checks, statistics and graph read every
// alternative the run could take. Both read the line with ReadDirectiveAlternative, one
// alternative at a time, so the two can never disagree on the grammar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_classes.h"
#include "base/limits.h"
#include "expr/condition.h"

namespace yarnloom {

// Operation codes of a directive's target token.
inline constexpr int32_t kOperationCall = 0;
inline constexpr int32_t kOperationDisable = 1;        // "!"
inline constexpr int32_t kOperationEnable = 2;         // "#"
inline constexpr int32_t kOperationSetPriority = 3;    // "&"
inline constexpr int32_t kOperationRaisePriority = 4;  // "&+"
inline constexpr int32_t kOperationLowerPriority = 5;  // "&-"
inline constexpr int32_t kOperationClearPriority = 6;  // "*"

// Where one alternative's parts lie in the line and what its token says.
struct DirectiveAlternative {
  int32_t conditionOffset = -1;             // byte index behind the condition's "<", -1 without one
  int32_t conditionEnd = -1;                // where reading the condition stopped (behind its ">")
  int32_t conditionOperator = kNoOperator;  // as ParseCondition read it
  int32_t tokenOffset = 0;                  // byte index of the target token
  int32_t tokenLength = 0;  // bytes of the line the token spans (its copy may be cut shorter)
  int32_t operation = kOperationCall;  // what the token's prefix selects
  int32_t prefixLength = 0;            // 0, 1 or 2: the scene name follows the prefix
  int32_t next = 0;                    // where the next alternative would start

  bool HasCondition() const { return conditionOffset >= 0; }
};

// What reading an alternative copies out of the line: the target token (cut to 255 bytes at a
// character boundary) and the condition's operands. The caller owns them, so that reading a line
// allocates nothing.
struct DirectiveBuffers {
  char token[kTargetTokenBytes];
  char left[kDirectiveLeftOperandBytes];
  char right[kDirectiveRightOperandBytes];
};

// Reads the operation from the token's prefix and returns the prefix length (0, 1 or 2 bytes).
inline int32_t ReadOperation(const char* token, int32_t& operation) {
  switch (token[0]) {
    case '!':
      operation = kOperationDisable;
      return 1;
    case '#':
      operation = kOperationEnable;
      return 1;
    case '*':
      operation = kOperationClearPriority;
      return 1;
    case '&':
      if (token[1] == '+') {
        operation = kOperationRaisePriority;
        return 2;
      }
      if (token[1] == '-') {
        operation = kOperationLowerPriority;
        return 2;
      }
      operation = kOperationSetPriority;
      return 1;
    default:
      operation = kOperationCall;
      return 0;
  }
}

// True when the line is a directive: its first byte is a single-byte "{".
template <typename Classes>
[[gnu::always_inline]] inline bool IsDirectiveLine(const char* line, const Classes& classes) {
  return IsMarkup(line, classes, 0, '{');
}

// Reads the alternative that starts at position (0 for the first; then the previous
// alternative's next) into alternative and buffers. Returns false where the story run gives up on
// the line: a byte that cannot begin an alternative (a "}" or the end behind the last token), the
// end right after "{" or ";", or the end of the work buffer. Nothing is evaluated: the caller
// judges the condition from buffers.left, buffers.right and conditionOperator.
//
// Forced inline: the story run reads one per step, and this keeps its loop as tight as it was
// when the engine had its own copy of the grammar.
template <typename Classes>
[[gnu::always_inline]] inline bool ReadDirectiveAlternative(const char* line,
                                                            const Classes& classes,
                                                            int32_t position,
                                                            DirectiveBuffers& buffers,
                                                            DirectiveAlternative& alternative) {
  if (position >= kWorkBufferBytes - 1) {
    return false;
  }
  if (!IsMarkup(line, classes, position, '{') && !IsMarkup(line, classes, position, '<') &&
      !IsMarkup(line, classes, position, ';')) {
    return false;
  }
  if (line[position] == '{') {
    ++position;
  }
  if (line[position] == ';') {
    ++position;
  }
  if (line[position] == '\0') {
    return false;
  }
  alternative.conditionOffset = -1;
  alternative.conditionOperator = kNoOperator;
  if (IsMarkup(line, classes, position, '<')) {
    ++position;
    alternative.conditionOffset = position;
    ParseCondition(line, classes, buffers.left, kDirectiveLeftOperandBytes, buffers.right,
                   kDirectiveRightOperandBytes, position, alternative.conditionOperator);
    alternative.conditionEnd = position;
  }
  alternative.tokenOffset = position;
  ReadToken(line, classes, position, "}<;", buffers.token, kTargetTokenBytes);
  alternative.tokenLength = position - alternative.tokenOffset;
  alternative.prefixLength = ReadOperation(buffers.token, alternative.operation);
  alternative.next = position;
  return true;
}

// One alternative's target token, for the compiler's checks.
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

// Every alternative the story run could choose, in order, read with ReadDirectiveAlternative: up
// to the first one without a condition (always chosen) or to where the run gives up on the line.
// Lines longer than the classified span are read up to that span only.
DirectiveScan ScanDirective(std::string_view line);

}  // namespace yarnloom
