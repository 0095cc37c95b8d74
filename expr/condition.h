// Conditions: "left operator right>", as used by text lines, directives and link records.
#pragma once

#include <cstdint>

#include "base/byte_classes.h"

namespace yarnloom {

// Operator codes.
inline constexpr int32_t kOperatorEqual = 0;         // "=="
inline constexpr int32_t kOperatorNotEqual = 1;      // "!="
inline constexpr int32_t kOperatorLessEqual = -2;    // "<="
inline constexpr int32_t kOperatorLess = -3;         // "<"
inline constexpr int32_t kOperatorGreaterEqual = 2;  // ">="
inline constexpr int32_t kOperatorGreater = 3;       // ">"
// Callers set the operator to this before each condition, so a condition with no operator
// never holds.
inline constexpr int32_t kNoOperator = 99;

// Comparison results.
inline constexpr int32_t kCompareEqual = 1;
inline constexpr int32_t kCompareLess = -3;
inline constexpr int32_t kCompareGreater = 3;
inline constexpr int32_t kCompareNone = 0;

// Reads the left operand, operator and right operand from text at position (the byte after the
// opening "<", if any) and leaves position behind the closing ">", or on the terminator. Operands
// longer than their buffers are cut to the buffer size less one. operation is written only when
// an operator is found.
void ParseCondition(const char* text, const ByteClass* classes, char* left, int32_t leftSize,
                    char* right, int32_t rightSize, int32_t& position, int32_t& operation);
void ParseCondition(const char* text, const LineClasses& classes, char* left, int32_t leftSize,
                    char* right, int32_t rightSize, int32_t& position, int32_t& operation);

// Compares the operands; returns kCompareEqual, kCompareLess, kCompareGreater or kCompareNone.
int32_t CompareOperands(const char* left, const char* right);

// Returns 1 when the operator holds for the comparison result, else 0.
int32_t ConditionHolds(int32_t operation, int32_t result);

}  // namespace yarnloom
