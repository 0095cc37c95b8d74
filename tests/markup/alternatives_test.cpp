// Random alternatives and groups: which alternative a draw picks, which separators are top-level,
// how groups resolve pass by pass, and how many draws each line takes.
#include "markup/alternatives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "base/random.h"
#include "tests/support/test_support.h"

namespace yarnloom {
namespace {

// Code page 932 characters whose trail byte has the value of a markup character.
const std::string kTrailBar = test::Sjis("ポ");      // 0x83 0x7C, "|"
const std::string kTrailOpen = test::Sjis("ボ");     // 0x83 0x7B, "{"
const std::string kTrailClose = test::Sjis("マ");    // 0x83 0x7D, "}"
const std::string kTrailBracket = test::Sjis("ゾ");  // 0x83 0x5D, "]"

std::string Pick(const std::string& source) {
  static char destination[kWorkBufferBytes];
  EXPECT_EQ(PickAlternative(source.c_str(), destination), 0);
  return destination;
}

// ExpandGroups rewrites its buffer in place, so the line is copied into one first.
// std::string::copy writes no terminator, so it is added by hand, and the line must be shorter
// than kWorkBufferBytes.
std::string Expand(const std::string& line) {
  static char buffer[kWorkBufferBytes];
  line.copy(buffer, line.size());
  buffer[line.size()] = '\0';
  EXPECT_EQ(ExpandGroups(buffer), 0);
  return buffer;
}

int32_t Separators(const std::string& text) {
  static ByteClass classes[kWorkBufferBytes];
  ClassifyBytes(text.c_str(), classes);
  return CountSeparators(text.c_str(), classes, '|');
}

TEST(PickAlternative, TheDrawChoosesTheAlternative) {
  struct Case {
    std::string source;
    int32_t draw;
    std::string chosen;
  };
  // The cases fit draw * alternatives / 32768, rounded down. With three alternatives, 10922 gives
  // 32766 / 32768 = 0 and 10923 gives 32769 / 32768 = 1; with two, the step lies between 16383 and
  // 16384.
  const Case cases[] = {
      {"a|b|c", 0, "a"},
      {"a|b|c", 10922, "a"},
      {"a|b|c", 10923, "b"},
      {"a|b|c", 16384, "b"},
      {"a|b|c", 21846, "c"},
      {"a|b|c", 32767, "c"},
      {"a|b", 16383, "a"},
      {"a|b", 16384, "b"},
      {"|b", 0, ""},
      {"a|", 32767, ""},
      {"||", 16384, ""},
      {test::Sjis("朝|昼|夜"), 32767, test::Sjis("夜")},
      {"x(1|2)|y", 0, "x(1|2)"},
      {"<%n>2>a|b", 0, "<%n>2>a|b"} /* the ">" operator leaves "<>" open */,
      {"<%n<2>a|b", 32767, "<%n<2>a|b"},
      {"<%n==2>a|b", 32767, "b"},
      {"[v]|{x|y}|z", 32767, "z"},
      {"a" + kTrailBar + "|b", 0, "a" + kTrailBar},
  };
  for (const Case& c : cases) {
    test::ScriptedDraws draws({c.draw});
    EXPECT_EQ(Pick(c.source), c.chosen) << c.source << " draw " << c.draw;
    // A line takes one draw however many separators it has, and none when there is no choice to
    // make.
    EXPECT_EQ(draws.Taken(), Separators(c.source) == 0 ? 0u : 1u) << c.source;
  }
}

TEST(PickAlternative, ALineWithoutTopLevelSeparatorsIsCopiedWithoutADraw) {
  const std::string lines[] = {
      "",
      "plain text",
      "(a|b)",
      "[a|b]",
      "<a|b>",
      "{a|b}",
      ")a|b(" /* a closer opens its pair as much as an opener */,
      kTrailBar + kTrailOpen + kTrailClose + kTrailBracket,
  };
  for (const std::string& line : lines) {
    test::ScriptedDraws draws({32767});
    EXPECT_EQ(Pick(line), line);
    EXPECT_EQ(draws.Taken(), 0u) << line;
  }
}

TEST(CountSeparators, CountsTopLevelSeparatorsInTheFirst1024Bytes) {
  struct Case {
    std::string text;
    int32_t count;
  };
  // A pair whose openers and closers do not balance hides what follows: "<a>b>|c" ends at minus
  // one and "<a<b>|c" at plus one, so neither bar counts. With 1023 bytes in front, the bar is the
  // last of the 1024 bytes looked at; with 1024 it lies just past them.
  const Case cases[] = {
      {"a|b|c", 2},
      {"(|)|[|]|<|>|{|}", 3},
      {"((|)|)|", 1},
      {"<a>b>|c", 0},
      {"<a<b>|c", 0},
      {"<a==b>|c", 1},
      {kTrailBar + "|" + kTrailOpen + "|" + kTrailBracket, 2},
      {std::string(1023, 'x') + "|", 1},
      {std::string(1024, 'x') + "|", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Separators(c.text), c.count) << c.text;
  }
}

TEST(PickAlternative, OnlyAlternativesBeginningInTheFirst1024BytesCanBeChosen) {
  // The last counted alternative runs on to the next separator, wherever it stands.
  const std::string line = "a|" + std::string(1100, 'x') + "|late";
  test::ScriptedDraws draws({32767});
  EXPECT_EQ(Pick(line), std::string(1100, 'x'));
  EXPECT_EQ(draws.Taken(), 1u);
}

TEST(AnyOpen, AnyNonZeroCounterIsOpen) {
  const int32_t closed[] = {0, 0, 0, 0};
  const int32_t negative[] = {0, 0, -1, 0};
  const int32_t positive[] = {0, 0, 0, 2};
  EXPECT_EQ(AnyOpen(4, closed), 0);
  EXPECT_EQ(AnyOpen(4, negative), 1);
  EXPECT_EQ(AnyOpen(4, positive), 1);
  EXPECT_EQ(AnyOpen(3, positive), 0) << "only the given counters count";
}

TEST(HasGroup, AGroupCountsOnlyBeforeTheFirstSlash) {
  struct Case {
    std::string line;
    int32_t result;
  };
  // In the split literal, 0x88 is a lead byte and takes the 0x28 after it as its trail byte, so
  // there is no "(". The literal is split because the "a" would otherwise be read as part of the
  // hex escape. In the last case 0x88 takes the slash the same way, so the group still counts.
  const Case cases[] = {
      {"(a)", 1},
      {"x/(a)", 0},
      {"(a)/(b)", 1},
      {"no group", 0},
      {"/", 0},
      {")(", 1},
      {"\x88\x28"
       "a)",
       0},
      {"\x88/(a)", 1},
  };
  static ByteClass classes[kWorkBufferBytes];
  for (const Case& c : cases) {
    ClassifyBytes(c.line.c_str(), classes);
    EXPECT_EQ(HasGroup(c.line.c_str(), classes), c.result) << c.line;
  }
}

TEST(ExpandGroups, ResolvesGroupsPassByPass) {
  struct Case {
    const char* what;
    std::string line;
    std::vector<int32_t> draws;
    std::string expanded;
    size_t drawsTaken;
  };
  // In "(a|(b|c))" the first pass picks "(b|c)" and the second picks "b", which takes two draws;
  // when the first draw picks "a", the inner group is gone and takes none. In "x(a|(b" the first
  // pass leaves "x(b", and the second removes the "(" without a draw.
  const Case cases[] = {
      {"two alternatives, first", "I (run|walk).", {0}, "I run.", 1},
      {"two alternatives, second", "I (run|walk).", {16384}, "I walk.", 1},
      {"no separator, no draw", "(only)", {}, "only", 0},
      {"empty group", "a()b", {}, "ab", 0},
      {"empty alternative", "a(|x)b", {0}, "ab", 1},
      {"groups left to right", "(a|b)(c|d)", {16384, 0}, "bc", 2},
      {"slash between groups", "(a|b)/(c|d)", {0, 32767}, "a/d", 2},
      {"slash first keeps all", "/(a|b)(c|d)", {}, "/(a|b)(c|d)", 0},
      {"inner group next pass", "(a|(b|c))", {32767, 0}, "b", 2},
      {"inner group not chosen", "(a|(b|c))", {0}, "a", 1},
      {"nested without separators", "((x))", {}, "x", 0},
      {"unclosed takes the rest", "a(b|c)d(e|f", {0, 32767}, "abdf", 2},
      {"unclosed nested", "x(a|(b", {32767}, "xb", 1},
      {"stray closer is text", "a)b(c)", {}, "a)bc", 0},
      {"brackets inside a group", "([v]|<a==b>)", {32767}, "<a==b>", 1},
      {"trail bytes are no markup",
       "(" + kTrailBar + "|" + kTrailClose + ")",
       {16384},
       kTrailClose,
       1},
      {"trail byte 0x28 opens nothing",
       "\x88\x28(a|b)\x88\x29",
       {0},
       "\x88\x28"
       "a\x88\x29",
       1},
  };
  for (const Case& c : cases) {
    test::ScriptedDraws draws(c.draws);
    EXPECT_EQ(Expand(c.line), c.expanded) << c.what;
    EXPECT_EQ(draws.Taken(), c.drawsTaken) << c.what;
  }
}

TEST(ExpandGroups, StopsAfterTenPasses) {
  std::string line = "x";
  // Eleven levels are one more than the passes, and each pass removes one level, so one pair
  // remains. No group here has a separator, so no draws are scripted.
  for (int depth = 0; depth < 11; ++depth) {
    line = "(" + line + ")";
  }
  EXPECT_EQ(Expand(line), "(x)") << "the innermost group is left with its parentheses";
  EXPECT_EQ(Expand("((((((((((x))))))))))"), "x") << "ten deep resolves fully";
}

TEST(ExpandGroups, DrawsInLineOrderAfterTheLinesOwnAlternative) {
  // One draw for the top-level alternative, then one per group with a separator, pass by pass.
  char source[kWorkBufferBytes] = "skip|(a|b)(c)(d|(e|f))";
  char line[kWorkBufferBytes];
  // The first draw picks the second of two top-level alternatives, the next picks "a", "(c)" takes
  // none, the third picks "(e|f)" and the last, in the second pass, picks "e". A change in the
  // order of drawing would hand these values to other choices.
  test::ScriptedDraws draws({32767, 0, 32767, 0});
  PickAlternative(source, line);
  EXPECT_STREQ(line, "(a|b)(c)(d|(e|f))");
  ExpandGroups(line);
  EXPECT_STREQ(line, "ace");
  EXPECT_EQ(draws.Taken(), 4u);
}

TEST(ExpandGroups, LongLinesStayInsideTheirBuffers) {
  // A group whose content fills the longest line, and a line of nothing but unclosed groups,
  // which loses one "(" per pass.
  const std::string wide = "(" + std::string(5, 'v') + "|" + std::string(2039, 'w') + ")";
  // The sum is 1 + 5 + 1 + 2039 + 1 = 2047 bytes, so a change of the limit shows here first.
  ASSERT_EQ(wide.size(), static_cast<size_t>(kMaxLineBytes));
  test::ScriptedDraws draws({32767});
  EXPECT_EQ(Expand(wide), std::string(2039, 'w'));
  // Ten passes take one "(" each, so 2037 of the 2047 remain.
  EXPECT_EQ(Expand(std::string(kMaxLineBytes, '(')), std::string(kMaxLineBytes - 10, '('));
  // Past the classified span no byte is markup, whatever an earlier line left in the classes.
  const std::string overlong = std::string(3000, 'a') + "(b|c)";
  EXPECT_EQ(Expand(overlong), overlong);
  EXPECT_EQ(Pick(std::string(3000, 'a') + "|b"), std::string(3000, 'a') + "|b");
}

// The forms that take a line already classified give the same text and the same draws as
// PickAlternative followed by ExpandGroups, and leave the classes of the result behind.
TEST(ClassifiedAlternatives, MatchThePlainFormsAndLeaveTheResultsClasses) {
  std::string tenDeep = "x";
  // Eleven levels outlast the ten passes, so the result keeps "(x)" and its classes still have
  // markup to describe.
  for (int depth = 0; depth < 11; ++depth) {
    tenDeep = "(" + tenDeep + ")";
  }
  struct Case {
    std::string line;
    std::vector<int32_t> draws;
  };
  const Case cases[] = {
      {"plain text", {}},
      {test::Sjis("朝の山") + kTrailBar + kTrailOpen, {}},
      {"a|b|c", {21846}},
      {"a|b\x88", {32767}},
      {"\x88|" + kTrailBar + "|(x|y)" + kTrailOpen, {16384, 0}},
      {"I (run|walk).", {16384}},
      {"skip|(a|b)(c)(d|(e|f))", {32767, 0, 32767, 0}},
      {test::Sjis("朝(は|に)|夜(は|も)"), {32767, 16384}},
      {"(a|b)/(c|d)", {0, 32767}},
      {"/(a|b)|c", {0}},
      {"a(b|c)d(e|f", {0, 32767}},
      {"\x88\x28(a|b)\x88\x29|z", {0, 16384}},
      {tenDeep, {}},
      {"(" + std::string(5, 'v') + "|" + std::string(2039, 'w') + ")", {32767}},
  };
  static char plain[kWorkBufferBytes];
  static char source[kWorkBufferBytes];
  static char picked[kWorkBufferBytes];
  static ByteClass classes[kWorkBufferBytes];
  static ByteClass expected[kWorkBufferBytes];
  for (const Case& c : cases) {
    ASSERT_LT(c.line.size(), static_cast<size_t>(kClassifiedBytes));
    size_t plainDraws = 0;
    {
      // The inner block ends this script before the second one starts, so both forms draw the same
      // values from the beginning.
      test::ScriptedDraws draws(c.draws);
      PickAlternative(c.line.c_str(), plain);
      ExpandGroups(plain);
      plainDraws = draws.Taken();
    }
    test::ScriptedDraws draws(c.draws);
    c.line.copy(source, c.line.size());
    source[c.line.size()] = '\0';
    // The filler shows whether picked was written to: a line without separators must leave it
    // untouched.
    std::string(kWorkBufferBytes - 1, 'u').copy(picked, kWorkBufferBytes - 1);
    picked[kWorkBufferBytes - 1] = '\0';
    ClassifyBytes(source, classes);
    char* text = source;
    const int32_t separators = Separators(c.line);
    if (PickClassifiedAlternative(source, classes, picked) == 1) {
      EXPECT_NE(separators, 0) << c.line;
      text = picked;
      // The classes still belong to source here, and the chosen text may start at another offset,
      // so they are made anew before the groups are expanded. Without a separator the text stays
      // in source and its classes stay valid.
      ClassifyBytes(text, classes);
    } else {
      EXPECT_EQ(separators, 0) << c.line;
      EXPECT_EQ(draws.Taken(), 0u) << c.line;
      EXPECT_EQ(std::string(picked), std::string(kWorkBufferBytes - 1, 'u')) << c.line;
    }
    EXPECT_EQ(ExpandClassifiedGroups(text, classes), 0);
    EXPECT_STREQ(text, plain) << c.line;
    EXPECT_EQ(draws.Taken(), plainDraws) << c.line;
    ClassifyBytes(text, expected);
    const size_t length = std::string(text).size();
    // The range includes the terminator's class. Bytes behind it are left out, since they may hold
    // remains of the longer line.
    EXPECT_EQ(std::vector<ByteClass>(classes, classes + length + 1),
              std::vector<ByteClass>(expected, expected + length + 1))
        << c.line;
  }
}

TEST(ReplaceGroups, ReplacesEachTopLevelGroupOnce) {
  struct Case {
    std::string source;
    int32_t draw;  // every draw
    std::string replaced;
  };
  // In "(a|(b|c))z" the inner group stays, as there is only one pass. In "(\x88)|b)c" the first
  // ")" is a trail byte, so the group runs to the second one and the draw picks "\x88)".
  const Case cases[] = {
      {"no groups", 0, "no groups"},
      {"a(b|c)d(e)", 32767, "acde"},
      {"(a|(b|c))z", 32767, "(b|c)z"},
      {"\x88(x(a|b)", 0, "\x88(xa"},
      {"(\x88)|b)c", 0, "\x88)c"},
      {"((a)|\x88()z", 32767, "\x88(z"},
      {"a(b|c", 32767, "ac"},
      {test::Sjis("朝(は|に)") + kTrailBar, 16384, test::Sjis("朝に") + kTrailBar},
  };
  static char destination[kWorkBufferBytes];
  static ByteClass classes[kWorkBufferBytes];
  for (const Case& c : cases) {
    test::ScriptedDraws draws({c.draw});
    ClassifyBytes(c.source.c_str(), classes);
    EXPECT_EQ(ReplaceGroups(c.source.c_str(), classes, destination), 0);
    EXPECT_EQ(std::string(destination), c.replaced) << c.source;
  }

  // A source that fills the whole buffer without a terminator is read up to the buffer's end.
  static char full[kWorkBufferBytes];
  std::fill(std::begin(full), std::end(full), 'x');
  // Copying five characters leaves out the literal's terminator, so the buffer has no zero byte at
  // all.
  std::copy_n("(a|b)", 5, full);
  std::fill(std::begin(classes), std::end(classes), kSingleByte);
  test::ScriptedDraws draws({0});
  ReplaceGroups(full, classes, destination);
  // The five bytes of the group become one, so the result is four bytes shorter than the buffer
  // and has room for its terminator.
  EXPECT_EQ(std::string(destination), "a" + std::string(kWorkBufferBytes - 5, 'x'));
}

}  // namespace
}  // namespace yarnloom
