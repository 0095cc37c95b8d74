// Random alternatives ("a|b|c") and parenthesised groups ("(x|y)") of a text line.
#include "markup/alternatives.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/observer.h"
#include "base/random.h"

namespace yarnloom {
namespace {

constexpr char kOpeners[] = "([<{";
constexpr char kClosers[] = ")]>}";
static_assert(sizeof kOpeners - 1 == kBracketPairs && sizeof kClosers - 1 == kBracketPairs);

constexpr char kSeparator = '|';

// The byte classes of the text PickAlternative reads, and those of the line a pass of
// ExpandGroups rewrites; separate, since ReplaceGroups calls PickAlternative mid-walk.
ByteClass pickClasses[kWorkBufferBytes];
ByteClass expandClasses[kWorkBufferBytes];
// The line as it was before the current pass; the content of one group; its chosen alternative.
char passCopy[kWorkBufferBytes];
char groupContent[kWorkBufferBytes];
char chosenAlternative[kWorkBufferBytes];

// Classifies text into classes. Bytes beyond the classified span of an overlong text get class 0
// (never markup) instead of whatever an earlier text left there.
void ClassifyWhole(const char* text, ByteClass* classes) {
  if (strnlen(text, kClassifiedBytes) >= static_cast<size_t>(kClassifiedBytes)) {
    std::memset(classes, 0, sizeof(ByteClass) * kWorkBufferBytes);
  }
  ClassifyBytes(text, classes);
}

// For every byte: its pair number plus one for an opener, minus that for a closer, 0 otherwise.
constexpr std::array<int8_t, 256> MakeBracketTable() {
  std::array<int8_t, 256> table{};
  for (int32_t pair = 0; pair < kBracketPairs; ++pair) {
    table[static_cast<unsigned char>(kOpeners[pair])] = static_cast<int8_t>(pair + 1);
    table[static_cast<unsigned char>(kClosers[pair])] = static_cast<int8_t>(-(pair + 1));
  }
  return table;
}

constexpr std::array<int8_t, 256> kBracketOf = MakeBracketTable();

// Counts a class-1 bracket into its pair's depth counter.
void TrackBracket(char byte, int32_t* counters) {
  const int8_t bracket = kBracketOf[static_cast<unsigned char>(byte)];
  if (bracket > 0) {
    ++counters[bracket - 1];
  } else if (bracket < 0) {
    --counters[-bracket - 1];
  }
}

// Copies text with its terminator into destination, at most kWorkBufferBytes bytes in all.
void CopyLine(const char* text, char* destination) {
  const size_t length = strnlen(text, kWorkBufferBytes - 1);
  std::memcpy(destination, text, length);
  destination[length] = '\0';
}

// Reads the group whose "(" stands before position into groupContent and moves position past its
// ")". An unclosed group takes the rest of the line, and position ends on the terminator. length
// and terminated describe source as for FindAnyOf.
// Forced inline, as the compiler chose when the expansion had one copy: with a plain and an
// observed copy it would call it out of line, and every group would cost more.
template <typename Classes>
[[gnu::always_inline]] inline void CollectGroup(const char* source, const Classes& classes,
                                                int32_t& position, int32_t length,
                                                bool terminated) {
  int32_t nesting = 1;
  int32_t collected = 0;
  // Keeps bytes of the group while groupContent has room before its terminator.
  const auto keep = [&collected](const char* bytes, int32_t count) {
    const int32_t kept = std::min(count, kWorkBufferBytes - 1 - collected);
    if (kept > 0) {
      std::memcpy(groupContent + collected, bytes, static_cast<size_t>(kept));
      collected += kept;
    }
  };
  while (position < length) {
    const int32_t bracket = FindAnyOf(source, position, length, terminated, "()");
    keep(source + position, bracket - position);
    position = bracket;
    if (position >= length) {
      break;
    }
    const char byte = source[position++];
    if (classes[position - 1] == kSingleByte) {
      if (byte == ')' && nesting == 1) {
        break;
      }
      nesting += byte == '(' ? 1 : -1;
    }
    keep(&byte, 1);
  }
  groupContent[collected] = '\0';
}

// Returns the first separator at the top level (outside every bracket pair) from `from` on, or
// length when there is none. Brackets count from `from`: every separator this returns stands at
// the top level, where all depths are 0, so a scan may go on from the byte behind it.
template <typename Classes>
int32_t NextTopLevelSeparator(const char* text, const Classes& classes, int32_t from,
                              int32_t length, bool terminated, char separator) {
  // Only brackets and the separator matter; the scan jumps from one to the next.
  const char stops[] = {'(', '[', '<', '{', ')', ']', '>', '}', separator, '\0'};
  int32_t counters[kBracketPairs] = {};
  for (int32_t i = FindAnyOf(text, from, length, terminated, stops); i < length;
       i = FindAnyOf(text, i + 1, length, terminated, stops)) {
    if (classes[i] != kSingleByte) {
      continue;
    }
    TrackBracket(text[i], counters);
    if (text[i] == separator && AnyOpen(kBracketPairs, counters) == 0) {
      return i;
    }
  }
  return length;
}

// Writes the positions of the top-level separators among the first kSeparatorScanBytes bytes of
// text into positions (room for kSeparatorScanBytes) and returns how many there are.
// Forced inline into the pick for the same reason as CollectGroup.
template <typename Classes>
[[gnu::always_inline]] inline int32_t FindSeparators(const char* text, const Classes& classes,
                                                     char separator, int32_t* positions) {
  const int32_t length = TextLength(text, classes, kSeparatorScanBytes);
  if (std::memchr(text, separator, static_cast<size_t>(length)) == nullptr) {
    return 0;  // brackets alone count nothing
  }
  const bool terminated = length < kSeparatorScanBytes;
  int32_t count = 0;
  for (int32_t i = NextTopLevelSeparator(text, classes, 0, length, terminated, separator);
       i < length; i = NextTopLevelSeparator(text, classes, i + 1, length, terminated, separator)) {
    positions[count++] = i;
  }
  return count;
}

// Where the top-level separators of the text being picked from stand.
int32_t separatorPositions[kSeparatorScanBytes];

// Tells the observer of the pick; an observer that unset itself mid-run hears nothing more.
void ReportPick(const char* source, int32_t chosen, int32_t count) {
  if (ActiveStoryObserver != nullptr) {
    ActiveStoryObserver->AlternativePicked(source, chosen, count);
  }
}

// kObserved: tell the active story observer which alternative was chosen. The observed story walk
// takes the observed copies; every other caller takes the plain ones, which carry no test for it.
template <bool kObserved, typename Classes>
int32_t PickWith(const char* source, const Classes& classes, char* destination) {
  const int32_t separators = FindSeparators(source, classes, kSeparator, separatorPositions);
  if (separators == 0) {
    return 0;
  }
  const int32_t chosen = DrawRandom() * (separators + 1) / kRandomRange;
  if constexpr (kObserved) {
    ReportPick(source, chosen, separators + 1);
  }
  const int32_t begin = chosen == 0 ? 0 : separatorPositions[chosen - 1] + 1;
  int32_t end = 0;
  if (chosen < separators) {
    end = separatorPositions[chosen];
  } else {
    // The last alternative runs to the next top-level separator, which may lie past the bytes
    // that were counted, or to the end of the text.
    const int32_t length = TextLength(source, classes, kWorkBufferBytes);
    end = NextTopLevelSeparator(source, classes, begin, length, length < kWorkBufferBytes,
                                kSeparator);
  }
  const int32_t copied = std::min(end - begin, kWorkBufferBytes - 1);
  std::memcpy(destination, source + begin, static_cast<size_t>(copied));
  destination[copied] = '\0';
  return 1;
}

template <typename Classes>
int32_t HasGroupWith(const char* line, const Classes& classes) {
  const int32_t length = TextLength(line, classes, kWorkBufferBytes);
  if (std::memchr(line, '(', static_cast<size_t>(length)) == nullptr) {
    return 0;
  }
  const bool terminated = length < kWorkBufferBytes;
  for (int32_t i = FindAnyOf(line, 0, length, terminated, "/("); i < length;
       i = FindAnyOf(line, i + 1, length, terminated, "/(")) {
    if (classes[i] != kSingleByte) {
      continue;
    }
    return line[i] == '/' ? 0 : 1;  // groups behind a slash alone do not start a pass
  }
  return 0;
}

template <bool kObserved>
int32_t PickAlternativeWith(const char* source, char* destination);

template <bool kObserved, typename Classes>
int32_t ReplaceGroupsWith(const char* source, const Classes& classes, char* destination) {
  const int32_t length = TextLength(source, classes, kWorkBufferBytes);
  const bool terminated = length < kWorkBufferBytes;
  int32_t read = 0;
  int32_t write = 0;
  // Appends bytes while the destination has room before its terminator; the rest is dropped.
  const auto append = [&](const char* bytes, int32_t count) {
    const int32_t copied = std::min(count, kWorkBufferBytes - 1 - write);
    if (copied > 0) {
      std::memcpy(destination + write, bytes, static_cast<size_t>(copied));
      write += copied;
    }
  };
  while (read < length) {
    // The text up to the next class-1 "(" is copied as it stands.
    int32_t open = FindAnyOf(source, read, length, terminated, "(");
    while (open < length && classes[open] != kSingleByte) {
      open = FindAnyOf(source, open + 1, length, terminated, "(");
    }
    append(source + read, open - read);
    read = open;
    if (read >= length) {
      break;
    }
    ++read;
    CollectGroup(source, classes, read, length, terminated);
    PickAlternativeWith<kObserved>(groupContent, chosenAlternative);
    append(chosenAlternative, static_cast<int32_t>(strnlen(chosenAlternative, kWorkBufferBytes)));
  }
  destination[write] = '\0';
  return 0;
}

// A pass rewrites the line from a copy of it: the classes of the line serve the copy, and then
// the rewritten line needs classes of its own.
void FollowCopy(const char* /*copy*/, ByteClass* /*classes*/) {}
void FollowCopy(const char* copy, LineClasses& classes) {
  classes.Reset(copy, classes.Length());
}
void Reclassify(const char* line, ByteClass* classes) {
  ClassifyWhole(line, classes);
}
void Reclassify(const char* line, LineClasses& classes) {
  classes.Reset(line);
}

template <bool kObserved, typename Classes>
int32_t ExpandWith(char* line, Classes& classes) {
  for (int32_t pass = 0; pass < kGroupPasses; ++pass) {
    if (HasGroupWith(line, classes) != 1) {
      return 0;
    }
    CopyLine(line, passCopy);
    FollowCopy(passCopy, classes);
    ReplaceGroupsWith<kObserved>(passCopy, classes, line);
    Reclassify(line, classes);
  }
  return 0;
}

template <bool kObserved>
int32_t PickAlternativeWith(const char* source, char* destination) {
  int32_t picked = 0;
  const auto length = static_cast<int32_t>(strnlen(source, kClassifiedBytes));
  if (length < kClassifiedBytes) {
    picked = PickWith<kObserved>(source, LineClasses(source, length), destination);
  } else {
    ClassifyWhole(source, pickClasses);
    picked = PickWith<kObserved>(source, pickClasses, destination);
  }
  if (picked == 0) {
    CopyLine(source, destination);
  }
  return 0;
}

}  // namespace

int32_t AnyOpen(int32_t count, const int32_t* counters) {
  for (int32_t i = 0; i < count; ++i) {
    if (counters[i] != 0) {
      return 1;
    }
  }
  return 0;
}

int32_t CountSeparators(const char* text, const ByteClass* classes, char separator) {
  return FindSeparators(text, classes, separator, separatorPositions);
}

int32_t PickAlternative(const char* source, char* destination) {
  return PickAlternativeWith<false>(source, destination);
}

int32_t PickClassifiedAlternative(const char* source, const ByteClass* classes, char* destination) {
  return PickWith<false>(source, classes, destination);
}

int32_t PickClassifiedAlternative(const char* source, const LineClasses& classes,
                                  char* destination) {
  return PickWith<false>(source, classes, destination);
}

int32_t HasGroup(const char* line, const ByteClass* classes) {
  return HasGroupWith(line, classes);
}

int32_t HasGroup(const char* line, const LineClasses& classes) {
  return HasGroupWith(line, classes);
}

int32_t ReplaceGroups(const char* source, const ByteClass* classes, char* destination) {
  return ReplaceGroupsWith<false>(source, classes, destination);
}

int32_t ExpandGroups(char* line) {
  ClassifyWhole(line, expandClasses);
  return ExpandClassifiedGroups(line, expandClasses);
}

int32_t ExpandClassifiedGroups(char* line, ByteClass* classes) {
  return ExpandWith<false>(line, classes);
}

int32_t ExpandClassifiedGroups(char* line, LineClasses& classes) {
  return ExpandWith<false>(line, classes);
}

namespace observed {

int32_t PickAlternative(const char* source, char* destination) {
  return PickAlternativeWith<true>(source, destination);
}

int32_t PickClassifiedAlternative(const char* source, const LineClasses& classes,
                                  char* destination) {
  return PickWith<true>(source, classes, destination);
}

int32_t ExpandGroups(char* line) {
  ClassifyWhole(line, expandClasses);
  return ExpandWith<true>(line, expandClasses);
}

int32_t ExpandClassifiedGroups(char* line, LineClasses& classes) {
  return ExpandWith<true>(line, classes);
}

}  // namespace observed

}  // namespace yarnloom
