// Directive lines: picks the alternative whose condition holds and turns its token into a scene.
#include "engine/directive.h"

#include "base/limits.h"
#include "base/observer.h"
#include "base/story_text.h"
#include "engine/scenario.h"
#include "expr/condition.h"

namespace yarnloom {
namespace {

// Reused by every call: the chosen target token, the condition operands and the message.
char targetToken[kTargetTokenBytes];
char leftOperand[kDirectiveLeftOperandBytes];
char rightOperand[kDirectiveRightOperandBytes];
char notFoundMessage[kMessageBytes];

// "{記述:" and "}not found" in code page 932 (記 = 8B 4C, 述 = 8F 71); the token goes between them.
constexpr char kMessageHead[] = "{\x8B\x4C\x8F\x71:";
constexpr char kMessageTail[] = "}not found";

constexpr char kTokenStops[] = "}<;";

// Forced inline, as the compiler chose when the parser had one copy (it now has a plain and an
// observed one).
template <typename Classes>
[[gnu::always_inline]] inline bool IsMarkup(const char* line, const Classes& classes,
                                            int32_t position, char markup) {
  return classes[position] == kSingleByte && line[position] == markup;
}

// Appends text to the message, keeping two-byte characters whole, while it fits in 255 bytes.
// Returns false once something did not fit, so nothing is appended after the cut.
bool AppendToMessage(const char* text, int32_t& length) {
  for (int32_t i = 0; text[i] != '\0';) {
    const int32_t width =
        IsLeadByte(static_cast<unsigned char>(text[i])) && text[i + 1] != '\0' ? 2 : 1;
    if (length + width > kMessageBytes - 1) {
      return false;
    }
    for (int32_t k = 0; k < width; ++k) {
      notFoundMessage[length++] = text[i++];
    }
  }
  return true;
}

// Puts "{記述:TOKEN}not found" into the fragment, cut to 255 bytes when the token is long.
void ReportNotFound(const char* token) {
  int32_t length = 0;
  if (AppendToMessage(kMessageHead, length) && AppendToMessage(token, length)) {
    AppendToMessage(kMessageTail, length);
  }
  notFoundMessage[length] = '\0';
  AppendString(notFoundMessage);
}

// Reads the operation from the token's prefix and returns the prefix length (0, 1 or 2 bytes).
int32_t ReadOperation(const char* token, int32_t& operation) {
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

// Reads "left operator right>" from position and answers whether it holds.
// kObserved: tell the active story observer the verdict (the observed story walk's copy).
template <bool kObserved, typename Classes>
bool ReadAndTestCondition(const char* line, const Classes& classes, int32_t& position) {
  const int32_t start = position;
  int32_t conditionOperator = kNoOperator;
  ParseCondition(line, classes, leftOperand, kDirectiveLeftOperandBytes, rightOperand,
                 kDirectiveRightOperandBytes, position, conditionOperator);
  const bool holds =
      ConditionHolds(conditionOperator, CompareOperands(leftOperand, rightOperand)) == 1;
  if constexpr (kObserved) {
    // The text between "<" and ">"; the ">" is the byte before position when the condition ended
    // with one.
    const int32_t end = position > start && line[position - 1] == '>' ? position - 1 : position;
    if (ActiveStoryObserver != nullptr) {  // it may have unset itself mid-run
      ActiveStoryObserver->ConditionTested(line + start, end - start, holds);
    }
  }
  return holds;
}

template <bool kObserved, typename Classes>
int32_t ParseDirectiveWith(const char* line, const Classes& classes, int32_t& operation) {
  if (!IsMarkup(line, classes, 0, '{')) {
    operation = kOperationCall;
    return 0;
  }
  int32_t position = 0;
  // Every pass moves position forward, and ReadToken never moves it past the last class entry,
  // so the loop ends within one pass per byte of the buffer.
  for (int32_t pass = 0; pass < kWorkBufferBytes; ++pass) {
    if (position >= kWorkBufferBytes - 1) {
      return -1;
    }
    if (!IsMarkup(line, classes, position, '{') && !IsMarkup(line, classes, position, '<') &&
        !IsMarkup(line, classes, position, ';')) {
      return -1;
    }
    if (line[position] == '{') {
      ++position;
    }
    if (line[position] == ';') {
      ++position;
    }
    if (line[position] == '\0') {
      return -1;
    }
    bool holds = true;
    if (line[position] == '<' && classes[position] != kTrailByte) {
      ++position;
      holds = ReadAndTestCondition<kObserved>(line, classes, position);
    }
    ReadToken(line, classes, position, kTokenStops, targetToken, kTargetTokenBytes);
    if (!holds) {
      continue;
    }
    const int32_t prefixLength = ReadOperation(targetToken, operation);
    const int32_t scene = FindScene(targetToken + prefixLength, SceneNameTable);
    if (scene == 0) {
      ReportNotFound(targetToken);
    }
    return scene;
  }
  return -1;
}

}  // namespace

int32_t ParseDirective(const char* line, const ByteClass* classes, int32_t& operation) {
  return ParseDirectiveWith<false>(line, classes, operation);
}

int32_t ParseDirective(const char* line, const LineClasses& classes, int32_t& operation) {
  return ParseDirectiveWith<false>(line, classes, operation);
}

namespace observed {

int32_t ParseDirective(const char* line, const ByteClass* classes, int32_t& operation) {
  return ParseDirectiveWith<true>(line, classes, operation);
}

int32_t ParseDirective(const char* line, const LineClasses& classes, int32_t& operation) {
  return ParseDirectiveWith<true>(line, classes, operation);
}

}  // namespace observed

}  // namespace yarnloom
