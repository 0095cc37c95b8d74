// Conditions: parsing "left operator right>", comparing the operands, and the verdict.
#include "expr/condition.h"

#include "expr/variables.h"

namespace yarnloom {
namespace {

// Moves position one byte on, never past the terminator.
void StepOver(const char* text, int32_t& position) {
  if (text[position] != '\0') {
    ++position;
  }
}

// Reads the operator at position into operation; returns false when there is none.
bool ReadOperator(const char* text, int32_t& position, int32_t& operation) {
  switch (text[position]) {
    case '=':
    case '!':
      // The second byte is taken as read, whatever it is: "=x" reads as "==" and skips the "x"
      // — intended; pinned by tests/expr/condition_test.cpp
      // ParseCondition.SplitsOperandsAndOperator.
      operation = text[position] == '=' ? kOperatorEqual : kOperatorNotEqual;
      ++position;
      StepOver(text, position);
      return true;
    case '<':
    case '>': {
      const bool less = text[position] == '<';
      ++position;
      const bool orEqual = text[position] == '=';
      if (orEqual) {
        ++position;
      }
      operation = less ? (orEqual ? kOperatorLessEqual : kOperatorLess)
                       : (orEqual ? kOperatorGreaterEqual : kOperatorGreater);
      return true;
    }
    default:
      return false;  // the terminator: the left operand ran to the end of the text
  }
}

// The number or print count a numeric left operand is compared with; false when there is none.
bool RightValue(const char* right, double& value) {
  if (right[0] == '%' || right[0] == '$') {
    const int32_t index = FindVariable(right + 1);
    if (index < 0) {
      return false;
    }
    const StoryVariable& variable = VariableTable[index];
    value = right[0] == '%' ? variable.number : static_cast<double>(variable.printCount);
    return true;
  }
  // A literal that does not begin with a number, an empty one included, compares with nothing.
  return ScanNumber(right, value);
}

template <typename Classes>
void ParseConditionWith(const char* text, const Classes& classes, char* left, int32_t leftSize,
                        char* right, int32_t rightSize, int32_t& position, int32_t& operation) {
  ReadToken(text, classes, position, "!=><", left, leftSize);
  if (!ReadOperator(text, position, operation)) {
    if (rightSize > 0) {
      right[0] = '\0';
    }
    return;
  }
  ReadToken(text, classes, position, ">", right, rightSize);
  if (IsMarkup(text, classes, position, '>')) {
    ++position;
  }
}

}  // namespace

void ParseCondition(const char* text, const ByteClass* classes, char* left, int32_t leftSize,
                    char* right, int32_t rightSize, int32_t& position, int32_t& operation) {
  ParseConditionWith(text, classes, left, leftSize, right, rightSize, position, operation);
}

void ParseCondition(const char* text, const LineClasses& classes, char* left, int32_t leftSize,
                    char* right, int32_t rightSize, int32_t& position, int32_t& operation) {
  ParseConditionWith(text, classes, left, leftSize, right, rightSize, position, operation);
}

int32_t CompareOperands(const char* left, const char* right) {
  const bool numeric = left[0] == '%' || left[0] == '$';
  const int32_t index = FindVariable(numeric ? left + 1 : left);
  if (index < 0) {
    return right[0] == '\0' ? kCompareEqual : kCompareNone;
  }
  const StoryVariable& variable = VariableTable[index];
  if (!numeric) {
    return CompareText(right, variable.text) == 0 ? kCompareEqual : kCompareNone;
  }
  const double leftValue =
      left[0] == '%' ? variable.number : static_cast<double>(variable.printCount);
  double rightValue = 0.0;
  if (!RightValue(right, rightValue)) {
    return kCompareNone;
  }
  if (leftValue == rightValue) {
    return kCompareEqual;
  }
  if (leftValue < rightValue) {
    return kCompareLess;
  }
  if (leftValue > rightValue) {
    return kCompareGreater;
  }
  return kCompareNone;  // a NaN on either side is comparable with nothing
}

int32_t ConditionHolds(int32_t operation, int32_t result) {
  switch (operation) {
    case kOperatorEqual:
      return result == kCompareEqual ? 1 : 0;
    case kOperatorNotEqual:
      return result != kCompareEqual ? 1 : 0;
    case kOperatorLessEqual:
      return result == kCompareEqual || result == kCompareLess ? 1 : 0;
    case kOperatorLess:
      return result == kCompareLess ? 1 : 0;
    case kOperatorGreaterEqual:
      return result == kCompareEqual || result == kCompareGreater ? 1 : 0;
    case kOperatorGreater:
      return result == kCompareGreater ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace yarnloom
