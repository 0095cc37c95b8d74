// Random alternatives ("a|b|c") and parenthesised groups ("(x|y)") of a text line.
#include "render/alternatives.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/random.h"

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
void CollectGroup(const char* source, const ByteClass* classes, int32_t& position, int32_t length,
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
  // Only brackets and the separator matter; the scan jumps from one to the next.
  const char stops[] = {'(', '[', '<', '{', ')', ']', '>', '}', separator, '\0'};
  const auto length = static_cast<int32_t>(strnlen(text, kSeparatorScanBytes));
  if (std::memchr(text, separator, static_cast<size_t>(length)) == nullptr) {
    return 0;  // brackets alone count nothing
  }
  const bool terminated = length < kSeparatorScanBytes;
  int32_t counters[kBracketPairs] = {};
  int32_t count = 0;
  for (int32_t i = FindAnyOf(text, 0, length, terminated, stops); i < length;
       i = FindAnyOf(text, i + 1, length, terminated, stops)) {
    if (classes[i] != kSingleByte) {
      continue;
    }
    TrackBracket(text[i], counters);
    if (text[i] == separator && AnyOpen(kBracketPairs, counters) == 0) {
      ++count;
    }
  }
  return count;
}

int32_t PickAlternative(const char* source, char* destination) {
  ClassifyWhole(source, pickClasses);
  if (PickClassifiedAlternative(source, pickClasses, destination) == 0) {
    CopyLine(source, destination);
  }
  return 0;
}

int32_t PickClassifiedAlternative(const char* source, const ByteClass* classes, char* destination) {
  const int32_t separators = CountSeparators(source, classes, kSeparator);
  if (separators == 0) {
    return 0;
  }
  const int32_t chosen = DrawRandom() * (separators + 1) / kRandomRange;
  int32_t counters[kBracketPairs] = {};
  int32_t alternative = 0;
  int32_t length = 0;
  for (int32_t i = 0; i < kWorkBufferBytes && source[i] != '\0'; ++i) {
    if (classes[i] == kSingleByte) {
      TrackBracket(source[i], counters);
      if (source[i] == kSeparator && AnyOpen(kBracketPairs, counters) == 0) {
        ++alternative;
        if (alternative > chosen) {
          break;
        }
        continue;  // a top-level separator is never copied
      }
    }
    if (alternative == chosen && length < kWorkBufferBytes - 1) {
      destination[length++] = source[i];
    }
  }
  destination[length] = '\0';
  return 1;
}

int32_t HasGroup(const char* line, const ByteClass* classes) {
  const auto length = static_cast<int32_t>(strnlen(line, kWorkBufferBytes));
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

int32_t ReplaceGroups(const char* source, const ByteClass* classes, char* destination) {
  const auto length = static_cast<int32_t>(strnlen(source, kWorkBufferBytes));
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
    PickAlternative(groupContent, chosenAlternative);
    append(chosenAlternative, static_cast<int32_t>(strnlen(chosenAlternative, kWorkBufferBytes)));
  }
  destination[write] = '\0';
  return 0;
}

int32_t ExpandGroups(char* line) {
  ClassifyWhole(line, expandClasses);
  return ExpandClassifiedGroups(line, expandClasses);
}

int32_t ExpandClassifiedGroups(char* line, ByteClass* classes) {
  for (int32_t pass = 0; pass < kGroupPasses; ++pass) {
    if (HasGroup(line, classes) != 1) {
      return 0;
    }
    CopyLine(line, passCopy);
    ReplaceGroups(passCopy, classes, line);
    ClassifyWhole(line, classes);
  }
  return 0;
}

}  // namespace yarnloom
