// Directive lines: evaluates the alternatives markup/directive.h reads, takes the first whose
// condition holds and turns its token into a scene.
#include "engine/directive.h"

#include "base/limits.h"
#include "base/observer.h"
#include "base/story_text.h"
#include "engine/scenario.h"
#include "expr/condition.h"

namespace yarnloom {
namespace {

// Reused by every call: the target token and the condition operands of the alternative read
// last, and the message.
DirectiveBuffers buffers;
char notFoundMessage[kMessageBytes];

// "{記述:" and "}not found" in code page 932 (記 = 8B 4C, 述 = 8F 71); the token goes between them.
constexpr char kMessageHead[] = "{\x8B\x4C\x8F\x71:";
constexpr char kMessageTail[] = "}not found";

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

// Judges the condition the alternative was read with.
// kObserved: tell the active story observer the verdict (the observed story walk's copy).
template <bool kObserved>
bool AlternativeHolds(const char* line, const DirectiveAlternative& alternative) {
  const bool holds = ConditionHolds(alternative.conditionOperator,
                                    CompareOperands(buffers.left, buffers.right)) == 1;
  if constexpr (kObserved) {
    // The text between "<" and ">"; the ">" is the byte before the condition's end when it ended
    // with one.
    const int32_t start = alternative.conditionOffset;
    const int32_t end = alternative.conditionEnd;
    const int32_t textEnd = end > start && line[end - 1] == '>' ? end - 1 : end;
    if (ActiveStoryObserver != nullptr) {  // it may have unset itself mid-run
      ActiveStoryObserver->ConditionTested(line + start, textEnd - start, holds);
    }
  }
  return holds;
}

template <bool kObserved, typename Classes>
int32_t ParseDirectiveWith(const char* line, const Classes& classes, int32_t& operation) {
  if (!IsDirectiveLine(line, classes)) {
    operation = kOperationCall;
    return 0;
  }
  DirectiveAlternative alternative;
  int32_t position = 0;
  // Every alternative moves position forward, and ReadToken never moves it past the last class
  // entry, so the loop ends within one pass per byte of the buffer.
  for (int32_t pass = 0; pass < kWorkBufferBytes; ++pass) {
    if (!ReadDirectiveAlternative(line, classes, position, buffers, alternative)) {
      return -1;
    }
    position = alternative.next;
    if (alternative.HasCondition() && !AlternativeHolds<kObserved>(line, alternative)) {
      continue;
    }
    operation = alternative.operation;
    const int32_t scene = FindScene(buffers.token + alternative.prefixLength, SceneNameTable);
    if (scene == 0) {
      ReportNotFound(buffers.token);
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
