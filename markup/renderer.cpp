// The line renderer: one text line's markup into the fragment, and the flush into the story.
#include "markup/renderer.h"

#include <cstring>

#include "base/observer.h"
#include "base/story_text.h"
#include "expr/condition.h"
#include "expr/variables.h"

namespace yarnloom {
namespace {

// A variable name or a condition's left operand; an assigned value or a condition's right operand.
char nameToken[kWorkBufferBytes];
char valueToken[kWorkBufferBytes];

// Bytes that are markup inside a line of text when they have class 1; any other byte is printed
// as it stands.
constexpr char kMarkupBytes[] = ";{}<[~";
// The bytes that can change anything while the output is switched off: "~" would print, and
// nothing prints.
constexpr char kMarkupBytesWhileOff[] = ";{}<[";
// The bytes that can change anything inside "{...}", where references are not run either.
constexpr char kMarkupBytesWhileHidden[] = ";{}<";

// The helpers below that both copies of the renderer share (plain and observed) are forced
// inline, as the compiler chose when there was one copy; otherwise it calls them out of line and
// every line costs more.

// The state of one walk over a line.
template <typename Classes>
struct LineWalk {
  const char* line;
  const Classes& classes;
  int32_t position = 0;
  int32_t outputSwitch = 1;
  int32_t hideDepth = 0;
  int32_t printed = 0;
  int32_t length = 0;       // bytes before the terminator, kWorkBufferBytes when there is none
  bool terminated = false;  // whether line[length] is the terminator

  char Byte() const { return line[position]; }
  bool Markup(char markup) const { return Byte() == markup && classes[position] == kSingleByte; }
  bool AtEnd() const { return position >= kWorkBufferBytes || Byte() == '\0'; }
};

// Tells the observer about the condition between start and end (behind its ">", if any).
void ReportCondition(const char* line, int32_t start, int32_t end, bool holds) {
  if (end > start && line[end - 1] == '>') {
    --end;
  }
  if (ActiveStoryObserver != nullptr) {  // it may have unset itself mid-run
    ActiveStoryObserver->ConditionTested(line + start, end - start, holds);
  }
}

// "<" condition ">": the verdict becomes the output switch. Leaves the position behind the ">".
// kObserved: tell the active story observer the verdict (the observed story walk's copy).
template <bool kObserved, typename Classes>
void EvaluateCondition(LineWalk<Classes>& walk) {
  ++walk.position;
  const int32_t start = walk.position;
  int32_t operation = kNoOperator;
  ParseCondition(walk.line, walk.classes, nameToken, kWorkBufferBytes, valueToken, kWorkBufferBytes,
                 walk.position, operation);
  walk.outputSwitch = ConditionHolds(operation, CompareOperands(nameToken, valueToken));
  if constexpr (kObserved) {
    ReportCondition(walk.line, start, walk.position, walk.outputSwitch == 1);
  }
}

// "[" name "]", "[" name "=" value "]", "[" name "++" "]" or "[" name "--" "]", with the position
// on the "[". Leaves the position on the last byte the reference uses up (normally its "]"), or on
// the terminator when the reference runs to the end of the line.
template <typename Classes>
[[gnu::always_inline]] inline void RunReference(LineWalk<Classes>& walk) {
  ++walk.position;
  const int32_t stop = ReadToken(walk.line, walk.classes, walk.position, "=+-]", nameToken);
  if (stop == ']') {
    if (walk.outputSwitch == 1) {
      walk.printed += PrintVariable(nameToken);
    }
  } else if (stop == '=') {
    ++walk.position;
    ReadToken(walk.line, walk.classes, walk.position, "]", valueToken);
    AssignVariable(nameToken, valueToken);
  } else if ((stop == '+' || stop == '-') && walk.position + 1 < kWorkBufferBytes &&
             walk.line[walk.position + 1] == stop) {
    StepVariable(nameToken, stop == '+' ? 1 : -1);
    walk.position += 2;
    // The byte behind the signs is passed over unread. When it leads a two-byte character the
    // whole character goes, so that no lone trail byte is left to be printed — intended; pinned
    // by tests/markup/renderer_test.cpp RenderLine.PrintsTextAndVariables.
    if (!walk.AtEnd() && walk.classes[walk.position] >= 2) {
      ++walk.position;
    }
  }
  // A single "+" or "-": nothing happens, and the bytes behind the sign are text. At the
  // terminator (stop 0) the caller ends the line.
}

// Prints the byte at the position when the output is on; "~" prints a space.
template <typename Classes>
[[gnu::always_inline]] inline void PrintByte(LineWalk<Classes>& walk) {
  if (walk.outputSwitch != 1) {
    return;
  }
  const auto byte = static_cast<unsigned char>(walk.Byte());
  walk.printed += AppendByte(walk.Markup('~') ? ' ' : byte);
}

// Returns the position of the first class-1 byte of markup from position on, or the walk's
// length when there is none.
template <typename Classes>
[[gnu::always_inline]] inline int32_t NextMarkup(const LineWalk<Classes>& walk,
                                                 const char* markup) {
  int32_t end = FindAnyOf(walk.line, walk.position, walk.length, walk.terminated, markup);
  while (end < walk.length && walk.classes[end] != kSingleByte) {
    end = FindAnyOf(walk.line, end + 1, walk.length, walk.terminated, markup);
  }
  return end;
}

// The markup bytes that matter in the walk's present state.
template <typename Classes>
[[gnu::always_inline]] inline const char* ActiveMarkup(const LineWalk<Classes>& walk) {
  if (walk.hideDepth != 0) {
    return kMarkupBytesWhileHidden;
  }
  return walk.outputSwitch == 1 ? kMarkupBytes : kMarkupBytesWhileOff;
}

template <bool kObserved, typename Classes>
int32_t RenderMarkup(const char* line, const Classes& classes) {
  LineWalk<Classes> walk{line, classes};
  walk.length = TextLength(line, classes, kWorkBufferBytes);
  walk.terminated = walk.length < kWorkBufferBytes;
  for (; walk.position < kWorkBufferBytes; ++walk.position) {
    if (walk.Byte() == '\0') {
      break;
    }
    // Up to the next markup byte that matters, plain text goes into the fragment a run at a time
    // when the output is on, and is passed over otherwise.
    const int32_t end = NextMarkup(walk, ActiveMarkup(walk));
    if (end > walk.position) {
      if (walk.hideDepth == 0 && walk.outputSwitch == 1) {
        walk.printed += AppendBytes(line + walk.position, end - walk.position);
      }
      walk.position = end - 1;  // the loop steps onto the byte that ended the run
      continue;
    }
    if (walk.Markup(';')) {
      walk.outputSwitch = 1;
      continue;
    }
    if (walk.Markup('{') || walk.Markup('}')) {
      walk.hideDepth += walk.Markup('{') ? 1 : -1;
      continue;
    }
    if (walk.Markup('<')) {
      // The byte behind the ">" is handled right here, never as ";", "{", "}" or "<".
      EvaluateCondition<kObserved>(walk);
      if (walk.AtEnd()) {
        break;
      }
    }
    if (walk.hideDepth != 0) {
      continue;
    }
    if (walk.Markup('[')) {
      RunReference(walk);
      if (walk.AtEnd()) {
        break;
      }
      continue;
    }
    PrintByte(walk);
  }
  if (walk.position >= kWorkBufferBytes) {
    return walk.printed;  // no terminator within the buffer: no flush
  }
  if (walk.printed != 0) {
    walk.printed += FlushFragment();
  }
  return walk.printed;
}

template <bool kObserved, typename Classes>
int32_t RenderLineWith(const char* line, const Classes& classes) {
  if (line[0] == '/' && classes[0] == kSingleByte) {
    // A verbatim line: no markup, and flushed even when empty.
    AppendString(line + 1);
    FlushFragment();
    return 0;
  }
  if (line[0] == '#' && classes[0] == kSingleByte) {
    IndentRequest = 1;
    return 0;
  }
  return RenderMarkup<kObserved>(line, classes);
}

}  // namespace

int32_t RenderLine(const char* line, const ByteClass* classes) {
  return RenderLineWith<false>(line, classes);
}

int32_t RenderLine(const char* line, const LineClasses& classes) {
  return RenderLineWith<false>(line, classes);
}

namespace observed {

int32_t RenderLine(const char* line, const ByteClass* classes) {
  return RenderLineWith<true>(line, classes);
}

int32_t RenderLine(const char* line, const LineClasses& classes) {
  return RenderLineWith<true>(line, classes);
}

}  // namespace observed

}  // namespace yarnloom
