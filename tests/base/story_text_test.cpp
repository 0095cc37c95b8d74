// Story text assembly: appends into the fragment, the flush into the story, the repeat filter and
// the indent request, each at its capacity.
#include "base/story_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace yarnloom {
namespace {

const std::string kWideSpace = "\x81\x40";

std::string FragmentText() {
  return std::string(Fragment, static_cast<size_t>(FragmentLength));
}

// Renders text into the fragment and flushes it, as the line renderer does for one line.
int32_t FlushLine(const std::string& text) {
  AppendString(text.c_str());
  return FlushFragment();
}

// Makes the story hold filler so that exactly `room` bytes are left before the terminator's place.
void FillStory(int32_t room) {
  StoryLength = kStoryTextBytes - 1 - room;
  std::memset(StoryText, 'x', static_cast<size_t>(StoryLength));
  StoryText[StoryLength] = '\0';
}

TEST(AppendByte, OnlyTheLowByteCounts) {
  struct Case {
    uint32_t value;
    int32_t result;
    std::string fragment;
  };
  const Case cases[] = {
      {0x41, 1, "A"}, {0x141, 1, "A"}, {0xFF, 1, "\xFF"},
      {0x100, 0, ""}, {0x00, 0, ""},   {0xFFFFFF00, 0, ""},
  };
  for (const Case& c : cases) {
    test::ResetAll();
    EXPECT_EQ(AppendByte(c.value), c.result) << std::hex << c.value;
    EXPECT_EQ(FragmentText(), c.fragment) << std::hex << c.value;
    EXPECT_EQ(Fragment[FragmentLength], '\0') << std::hex << c.value;
  }
}

TEST(AppendString, AppendsBehindPendingBytes) {
  struct Case {
    const char* what;
    const char* text;
    int32_t result;
    std::string fragment;
  };
  const Case cases[] = {
      {"none", nullptr, 0, "ab"},
      {"empty", "", 0, "ab"},
      {"text", "cde", 3, "abcde"},
      {"two-byte text", "\x88\x9F", 2, "ab\x88\x9F"},
  };
  for (const Case& c : cases) {
    test::ResetAll();
    AppendString("ab");
    EXPECT_EQ(AppendString(c.text), c.result) << c.what;
    EXPECT_EQ(FragmentText(), c.fragment) << c.what;
  }
}

// The fragment holds 4,095 bytes and its terminator; an append past that is dropped.
TEST(Fragment, CapacityAtItsLimit) {
  struct Case {
    const char* what;
    int32_t pending;     // bytes already in the fragment
    std::string append;  // then appended with AppendString, or all at once with AppendBytes
    int32_t result;
    int32_t length;
  };
  const Case cases[] = {
      {"the last byte fits", kFragmentBytes - 2, "a", 1, kFragmentBytes - 1},
      {"one past the limit", kFragmentBytes - 1, "a", 0, kFragmentBytes - 1},
      {"a long string is cut at the limit", kFragmentBytes - 3, "abcdef", 2, kFragmentBytes - 1},
      {"a string longer than the fragment", 0, std::string(5000, 'a'), kFragmentBytes - 1,
       kFragmentBytes - 1},
      {"nothing to append", 7, "", 0, 7},
  };
  for (const bool whole : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(whole ? "AppendBytes" : "AppendString");
      test::ResetAll();
      for (int32_t i = 0; i < c.pending; ++i) {
        ASSERT_EQ(AppendByte('p'), 1);
      }
      const auto size = static_cast<int32_t>(c.append.size());
      EXPECT_EQ(whole ? AppendBytes(c.append.data(), size) : AppendString(c.append.c_str()),
                c.result)
          << c.what;
      EXPECT_EQ(FragmentLength, c.length) << c.what;
      EXPECT_EQ(FragmentText(), std::string(static_cast<size_t>(c.pending), 'p') +
                                    c.append.substr(0, static_cast<size_t>(c.result)))
          << c.what;
      EXPECT_EQ(Fragment[FragmentLength], '\0') << c.what;
    }
  }
}

// A line of the script: text flushed as one line, with an indent request made before it.
struct Step {
  std::string text;
  bool requestIndent = false;
};

TEST(FlushFragment, RepeatsIndentsAndLineEnds) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<int32_t> results;
    std::string story;
    int32_t indentAfter;
  };
  const std::string wide = kWideSpace;
  const Case cases[] = {
      {"the same line twice", {{"A"}, {"A"}}, {2, 0}, "A\r\n", 0},
      {"an empty line between repeats lets both through",
       {{"A"}, {""}, {"A"}},
       {2, 2, 2},
       "A\r\n\r\nA\r\n",
       0},
      {"a repeat with other lines between", {{"A"}, {"B"}, {"A"}}, {2, 2, 0}, "A\r\nB\r\n", 0},
      {"five lines remembered",
       {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"1"}},
       {2, 2, 2, 2, 2, 0},
       "1\r\n2\r\n3\r\n4\r\n5\r\n",
       0},
      // "6" takes the entry of "1", "1" that of "2", "2" that of "3": "4" is still remembered.
      {"the sixth line overwrites the first",
       {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"1"}, {"2"}, {"4"}},
       {2, 2, 2, 2, 2, 2, 2, 2, 0},
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n1\r\n2\r\n",
       0},
      {"indent in front", {{"A", true}, {"B"}}, {2, 2}, wide + "A\r\nB\r\n", 0},
      {"a one-byte line gets the indent", {{"A", true}}, {2}, wide + "A\r\n", 0},
      {"no indent before a full-width space",
       {{wide + "A", true}, {"B"}},
       {2, 2},
       wide + "A\r\nB\r\n",
       0},
      {"no indent before two spaces", {{"  A", true}}, {2}, "  A\r\n", 0},
      {"one space is indented", {{" A", true}}, {2}, wide + " A\r\n", 0},
      {"an empty line leaves the request pending",
       {{"", true}, {"A"}},
       {2, 2},
       "\r\n" + wide + "A\r\n",
       0},
      {"a dropped repeat leaves the request pending",
       {{"A"}, {"A", true}, {"B"}},
       {2, 0, 2},
       "A\r\n" + wide + "B\r\n",
       0},
      {"a request after the last line stays", {{"A"}, {"", true}}, {2, 2}, "A\r\n\r\n", 1},
  };
  for (const Case& c : cases) {
    test::ResetAll();
    std::vector<int32_t> results;
    for (const Step& step : c.steps) {
      if (step.requestIndent) {
        IndentRequest = 1;
      }
      results.push_back(FlushLine(step.text));
      ASSERT_EQ(FragmentLength, 0) << c.what;
    }
    EXPECT_EQ(results, c.results) << c.what;
    EXPECT_EQ(test::Story(), c.story) << c.what;
    EXPECT_EQ(StoryText[StoryLength], '\0') << c.what;
    EXPECT_EQ(IndentRequest, c.indentAfter) << c.what;
  }
}

// The repeat filter compares whole lines, up to the fragment's full 4,095 bytes.
TEST(RememberFragment, LongestFragmentIsRememberedWhole) {
  const std::string longest(kFragmentBytes - 1, 'a');
  std::string almost = longest;
  almost.back() = 'b';
  EXPECT_EQ(RememberFragment(longest.c_str()), 1);
  EXPECT_EQ(RememberFragment(almost.c_str()), 1);
  EXPECT_EQ(RememberFragment(longest.c_str()), 0);
  EXPECT_EQ(RememberFragment(almost.c_str()), 0);
  EXPECT_EQ(RepeatFilter.count, 2);
  EXPECT_EQ(RememberFragment(""), 1);
  EXPECT_EQ(RepeatFilter.count, 0);
  EXPECT_EQ(RememberFragment(longest.c_str()), 1);
}

// The story holds 327,671 bytes and its terminator; a line that does not fit is dropped whole.
TEST(FlushFragment, StoryCapacityDropsTheWholeLine) {
  struct Case {
    const char* what;
    int32_t room;
    Step line;
    int32_t result;
  };
  const std::string text(100, 'L');
  const Case cases[] = {
      {"line and CR LF fit exactly", 102, {text}, 2},
      {"one byte short", 101, {text}, 0},
      {"with its indent, fits exactly", 104, {text, true}, 2},
      {"the indent does not fit", 103, {text, true}, 0},
      {"an empty line fits exactly", 2, {""}, 2},
      {"no room for an empty line", 1, {""}, 0},
      {"a full fragment fits exactly",
       kFragmentBytes + 1,
       {std::string(kFragmentBytes - 1, 'F')},
       2},
  };
  for (const Case& c : cases) {
    test::ResetAll();
    FillStory(c.room);
    const int32_t before = StoryLength;
    IndentRequest = c.line.requestIndent ? 1 : 0;
    EXPECT_EQ(FlushLine(c.line.text), c.result) << c.what;
    EXPECT_EQ(FragmentLength, 0) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(StoryLength, before) << c.what;
      EXPECT_EQ(IndentRequest, c.line.requestIndent ? 1 : 0) << c.what;
    } else {
      EXPECT_EQ(StoryLength, kStoryTextBytes - 1) << c.what;
      EXPECT_EQ(std::string(StoryText + StoryLength - 2), "\r\n") << c.what;
    }
    EXPECT_EQ(StoryText[StoryLength], '\0') << c.what;
  }
}

// A line dropped for lack of room never reached the story, so it must not push a line that did
// out of the repeat filter.
TEST(FlushFragment, LineDroppedForRoomIsNotRemembered) {
  for (const char* line : {"1", "2", "3", "4", "5"}) {
    ASSERT_EQ(FlushLine(line), 2);
  }
  FillStory(20);
  EXPECT_EQ(FlushLine(std::string(50, 'L')), 0);
  EXPECT_EQ(FlushLine("1"), 0);
  EXPECT_EQ(RepeatFilter.count, kRememberedLines);
}

// Distinct lines of one length until the story is full: it ends in a whole line and its
// terminator.
TEST(FlushFragment, FillingTheStoryNeverCutsALine) {
  const auto numbered = [](int32_t i) {
    char number[8];
    std::snprintf(number, sizeof number, "%05d", i);
    return "line " + std::string(number) + std::string(90, '.');
  };
  const int32_t lineBytes = static_cast<int32_t>(numbered(0).size()) + 2;
  int32_t accepted = 0;
  for (int32_t i = 0; i < 2 * kStoryTextBytes / lineBytes; ++i) {
    if (FlushLine(numbered(i)) == 2) {
      ASSERT_EQ(i, accepted) << "a line was accepted after one was dropped";
      ++accepted;
    }
  }
  EXPECT_EQ(accepted, (kStoryTextBytes - 1) / lineBytes);
  EXPECT_EQ(StoryLength, accepted * lineBytes);
  EXPECT_EQ(test::Story().substr(static_cast<size_t>(StoryLength - lineBytes)),
            numbered(accepted - 1) + "\r\n");
  EXPECT_EQ(StoryText[StoryLength], '\0');
}

TEST(StoryAssembly, PerRunResetsKeepTheIndentRequest) {
  FlushLine("A");
  AppendString("pending");
  IndentRequest = 1;
  ResetStoryText();
  ResetFragment();
  ResetRepeatFilter();
  EXPECT_EQ(test::Story(), "");
  EXPECT_EQ(StoryText[0], '\0');
  EXPECT_EQ(FragmentText(), "");
  EXPECT_EQ(Fragment[0], '\0');
  EXPECT_EQ(IndentRequest, 1);
  EXPECT_EQ(FlushLine("A"), 2);
  EXPECT_EQ(test::Story(), kWideSpace + "A\r\n");
}

}  // namespace
}  // namespace yarnloom
