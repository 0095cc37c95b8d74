// Story text assembly: fragment, story text, repeat filter and indent request.
#include "base/story_text.h"

#include <cstring>

#include "base/byte_classes.h"
#include "base/observer.h"

namespace yarnloom {

char Fragment[kFragmentBytes] = {};
int32_t FragmentLength = 0;
char StoryText[kStoryTextBytes] = {};
int32_t StoryLength = 0;
int32_t IndentRequest = 0;
RepeatFilterState RepeatFilter = {};

namespace {

constexpr char kIndent[] = "\x81\x40";  // the code page 932 full-width space
constexpr int32_t kIndentBytes = 2;
constexpr int32_t kLineEndBytes = 2;

bool BeginsWithSpace(const char* text) {
  return (text[0] == kIndent[0] && text[1] == kIndent[1]) || (text[0] == ' ' && text[1] == ' ');
}

// Whether the line being flushed gets the requested indent in front.
[[gnu::always_inline]] inline bool IndentsLine() {
  return FragmentLength > 0 && IndentRequest == 1 && !BeginsWithSpace(Fragment);
}

void AppendToStory(const char* bytes, int32_t count) {
  std::memcpy(StoryText + StoryLength, bytes, static_cast<size_t>(count));
  StoryLength += count;
}

// RememberFragment for a text whose length is known.
int32_t RememberText(const char* text, size_t length) {
  if (length == 0) {
    ResetRepeatFilter();
    return 1;
  }
  // Entries are compared by length first, which tells most lines apart without reading them.
  for (int32_t i = 0; i < RepeatFilter.count; ++i) {
    if (RepeatFilter.lengths[i] == length &&
        std::memcmp(RepeatFilter.entries[i], text, length) == 0 && text[length] == '\0') {
      return 0;
    }
  }
  char* entry = RepeatFilter.entries[RepeatFilter.writePosition];
  RepeatFilter.lengths[RepeatFilter.writePosition] = length;
  std::memcpy(entry, text, length);
  entry[length] = '\0';
  if (RepeatFilter.count < kRememberedLines) {
    ++RepeatFilter.count;
  }
  RepeatFilter.writePosition = (RepeatFilter.writePosition + 1) % kRememberedLines;
  return 1;
}

// Tells the observer which line was dropped and why; kept out of the flush's own code.
[[gnu::cold]] [[gnu::noinline]] void ReportDrop() {
  const int32_t lineBytes = (IndentsLine() ? kIndentBytes : 0) + FragmentLength + kLineEndBytes;
  const DropReason reason =
      StoryLength + lineBytes > kStoryTextBytes - 1 ? DropReason::kFull : DropReason::kRepeat;
  ActiveStoryObserver->LineDropped(reason, Fragment, FragmentLength);
}

}  // namespace

int32_t AppendByte(uint32_t value) {
  const auto byte = static_cast<unsigned char>(value & 0xFFu);
  if (byte == 0 || FragmentLength >= kFragmentBytes - 1) {
    return 0;
  }
  Fragment[FragmentLength++] = static_cast<char>(byte);
  Fragment[FragmentLength] = '\0';
  return 1;
}

int32_t AppendBytes(const char* bytes, int32_t count) {
  const int32_t room = kFragmentBytes - 1 - FragmentLength;
  const int32_t appended = count < room ? count : room;
  if (appended <= 0) {
    return 0;
  }
  std::memcpy(Fragment + FragmentLength, bytes, static_cast<size_t>(appended));
  FragmentLength += appended;
  Fragment[FragmentLength] = '\0';
  return appended;
}

int32_t AppendString(const char* text) {
  if (text == nullptr) {
    return 0;
  }
  return AppendBytes(text, static_cast<int32_t>(strnlen(text, kFragmentBytes)));
}

int32_t RememberFragment(const char* text) {
  return RememberText(text, strnlen(text, kFragmentBytes - 1));
}
int32_t FlushFragment() {
  const bool indent = IndentsLine();
  const int32_t lineBytes = (indent ? kIndentBytes : 0) + FragmentLength + kLineEndBytes;
  // A line that would not fit the story with its terminator goes whole, so the story never ends in
  // a cut line. The room is tested first: a line that never reaches the story must not take a
  // place in the repeat filter, where it would push out a line that did.
  if (StoryLength + lineBytes > kStoryTextBytes - 1 ||
      RememberText(Fragment, static_cast<size_t>(FragmentLength)) == 0) {
    if (ActiveStoryObserver != nullptr) [[unlikely]] {
      ReportDrop();
    }
    ResetFragment();
    return 0;
  }
  if (FragmentLength > 0) {
    if (IndentRequest == 1) {
      if (indent) {
        AppendToStory(kIndent, kIndentBytes);
      }
      IndentRequest = 0;
    }
    AppendToStory(Fragment, FragmentLength);
    ResetFragment();
  }
  AppendToStory("\r\n", kLineEndBytes);
  StoryText[StoryLength] = '\0';
  return kLineEndBytes;
}

void ResetStoryText() {
  StoryLength = 0;
  StoryText[0] = '\0';
}

void ResetFragment() {
  FragmentLength = 0;
  Fragment[0] = '\0';
}

void ResetRepeatFilter() {
  RepeatFilter.count = 0;
  RepeatFilter.writePosition = 0;
}

void ResetStoryAssembly() {
  ResetStoryText();
  ResetFragment();
  ResetRepeatFilter();
  IndentRequest = 0;
}

}  // namespace yarnloom
