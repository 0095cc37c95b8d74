// The line renderer: the markup of a text line, what reaches the story, what stays pending, and
// whole lines run the way the story run runs them.
#include "markup/renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/story_text.h"
#include "expr/variables.h"
#include "markup/alternatives.h"
#include "tests/support/test_support.h"

namespace yarnloom {
namespace {

std::string Pending() {
  return std::string(Fragment, static_cast<size_t>(FragmentLength));
}

int32_t Render(const std::string& line) {
  static ByteClass classes[kWorkBufferBytes];
  ClassifyBytes(line.c_str(), classes);
  return RenderLine(line.c_str(), classes);
}

// One text line as the story run takes it: copied, one alternative picked, groups resolved,
// classified again and rendered.
void RunTextLine(const std::string& line) {
  static char copied[kWorkBufferBytes];
  static char picked[kWorkBufferBytes];
  static ByteClass classes[kWorkBufferBytes];
  ASSERT_LE(line.size(), static_cast<size_t>(kMaxLineBytes));
  std::memcpy(copied, line.c_str(), line.size() + 1);
  PickAlternative(copied, picked);
  ExpandGroups(picked);
  ClassifyBytes(picked, classes);
  RenderLine(picked, classes);
}

// The lines below run with 名 = 太郎 and %n = 3, and 空 registered with an empty text.
void Prepare() {
  AssignVariable(test::Sjis("名").c_str(), test::Sjis("太郎").c_str());
  AssignVariable("%n", "3");
  AssignVariable(test::Sjis("空").c_str(), "");
}

struct Case {
  const char* what;
  std::string line;  // UTF-8, or raw code page 932 bytes when raw is set
  std::string story;
  int32_t result;
  bool raw = false;
};

void Check(const Case& c) {
  test::ResetAll();
  Prepare();
  const std::string line = c.raw ? c.line : test::Sjis(c.line);
  const std::string story = c.raw ? c.story : test::Sjis(c.story);
  EXPECT_EQ(Render(line), c.result) << c.what;
  EXPECT_EQ(test::Story(), story) << c.what << ": " << test::Utf8(test::Story());
  EXPECT_EQ(Pending(), "") << c.what;
}

TEST(RenderLine, PrintsTextAndVariables) {
  const Case cases[] = {
      {"plain text", "今日は", "今日は\r\n", 6 + 2},
      {"tilde is a space", "a~b", "a b\r\n", 3 + 2},
      {"text variable", "[名]が来た", "太郎が来た\r\n", 10 + 2},
      {"number variable", "[%n]つ", "3つ\r\n", 3 + 2},
      {"wide number", "[%Dn]つ", "３つ\r\n", 4 + 2},
      {"unknown text prints its name", "[誰]", "誰\r\n", 2 + 2},
      {"unknown number prints 0", "[%誰]", "0\r\n", 1 + 2},
      {"empty variable only: no line", "[空]", "", 0},
      {"empty variable beside text", "[空]a", "a\r\n", 1 + 2},
      {"assignment then print", "[x=五][x]", "五\r\n", 2 + 2},
      {"steps", "[%c++][%c++][%c--][%c++][%c]", "2\r\n", 1 + 2},
      {"single sign does nothing", "[%c+1][%c]", "1]0\r\n", 3 + 2},
      {"step skips the byte behind the signs", "[%c++x]y[%c]", "]y1\r\n", 3 + 2},
      {"step skips a whole character", "[%c++字]y", "]y\r\n", 2 + 2},
      {"reference to the end", "a[名", "a\r\n", 1 + 2},
      {"assignment to the end", "a[x=1", "a\r\n", 1 + 2},
  };
  for (const Case& c : cases) {
    Check(c);
  }
}

TEST(RenderLine, ConditionsAndSwitches) {
  const Case cases[] = {
      {"false condition silences", "a<%n==0>b;c", "ac\r\n", 2 + 2},
      {"true condition prints", "a<%n==3>b", "ab\r\n", 2 + 2},
      {"later condition switches back on", "<%n<3>x<%n>=3>y", "y\r\n", 1 + 2},
      {"no operator never holds", "a<%n==3>b<name", "ab\r\n", 2 + 2},
      {"unclosed condition ends the line", "a<%n==3", "a\r\n", 1 + 2},
      {"condition last on the line", "a<%n==0>", "a\r\n", 1 + 2},
      {"prints stay off while silent", "<名==花子>[名];[名]", "太郎\r\n", 4 + 2},
      {"semicolon behind a condition prints", "<%n==3>;x", ";x\r\n", 2 + 2},
      {"brace behind a condition prints", "<%n==3>{x", "{x\r\n", 2 + 2},
      {"closer behind a condition prints", "<%n==3>}x{y", "}x\r\n", 2 + 2},
      {"opener behind a condition prints", "<%n==3><x", "<x\r\n", 2 + 2},
      {"reference behind a condition", "<%n==3>[名]", "太郎\r\n", 4 + 2},
      {"silent line: no flush", "<%n==0>abc", "", 0},
  };
  for (const Case& c : cases) {
    Check(c);
  }
}

TEST(RenderLine, HiddenSpans) {
  const Case cases[] = {
      {"braces hide", "a{b}c", "ac\r\n", 2 + 2},
      {"nested braces", "a{b{c}d}e", "ae\r\n", 2 + 2},
      {"stray closer hides until an opener", "a}b{c", "ac\r\n", 2 + 2},
      {"semicolon works while hidden", "<%n==0> {;}a", "a\r\n", 1 + 2},
      {"condition inside decides after the braces", "x<%n==0> {<%n==3> }a", "xa\r\n", 2 + 2},
      {"closer right behind a condition stays hidden", "{<%n==3>}a", "", 0},
      {"opener right behind a silencing condition opens nothing", "<%n==0>{;}a", "", 0},
      {"hidden references do nothing", "{[x=9][%s++][名]}[x][%s]", "x0\r\n", 2 + 2},
  };
  for (const Case& c : cases) {
    Check(c);
  }
  EXPECT_EQ(FindVariable("x"), -1);
  EXPECT_EQ(FindVariable("s"), -1);
  EXPECT_EQ(VariableTable[0].printCount, 0);
}

TEST(RenderLine, TrailBytesWithMarkupValuesPassThrough) {
  // ゼ 0x835B "[", ゾ 0x835D "]", ボ 0x837B "{", マ 0x837D "}", ポ 0x837C "|", ミ 0x837E "~";
  // no character has a trail byte below 0x40, so ";", "<" and ">" are shown with raw pairs.
  const std::string wide = test::Sjis("ゼゾボマポミ");
  const std::string raw = "\x88\x3b\x88\x3c\x88\x3e";
  const Case cases[] = {
      {"real characters", wide, wide + "\r\n", 12 + 2, true},
      {"raw pairs", raw, raw + "\r\n", 6 + 2, true},
      {"behind a condition", "<%n==3>" + wide + raw, wide + raw + "\r\n", 18 + 2, true},
      {"in a variable name", "[" + test::Sjis("名ゾ") + "]", test::Sjis("名ゾ") + "\r\n", 4 + 2,
       true},
  };
  for (const Case& c : cases) {
    Check(c);
  }
}

TEST(RenderLine, SlashAndHashLines) {
  const Case cases[] = {
      {"slash prints verbatim", "/[名]~{x}<a;", "[名]~{x}<a;\r\n", 0},
      {"slash alone is an empty line", "/", "\r\n", 0},
  };
  for (const Case& c : cases) {
    Check(c);
  }

  test::ResetAll();
  AppendString("pending");
  EXPECT_EQ(Render("#[x=1]abc"), 0);
  EXPECT_EQ(IndentRequest, 1);
  EXPECT_EQ(Pending(), "pending");
  EXPECT_EQ(FindVariable("x"), -1);
  EXPECT_EQ(test::Story(), "");
  Render("line");
  EXPECT_EQ(test::Story(), "\x81\x40pendingline\r\n");

  // A slash line is still subject to the repeat filter, and flushes whatever is pending.
  test::ResetAll();
  Render("/same");
  Render("/same");
  AppendString("left");
  Render("/");
  EXPECT_EQ(test::Story(), "same\r\nleft\r\n");

  // A markup character as the second byte of a two-byte first character is no slash or hash.
  test::ResetAll();
  Render("\x88/a");
  Render("\x88#b");
  EXPECT_EQ(test::Story(), "\x88/a\r\n\x88#b\r\n");
  EXPECT_EQ(IndentRequest, 0);
}

TEST(RenderLine, SilentLinesLeaveTheFragmentPending) {
  AppendString("pre");
  EXPECT_EQ(Render("[x=1][%y++]"), 0);
  EXPECT_EQ(Render("[zz]"), 2 + 2) << "an unknown name prints itself, so this line flushes";
  EXPECT_EQ(test::Story(), "prezz\r\n");
  AssignVariable("e", "");
  EXPECT_EQ(Render("[e]"), 0);
  EXPECT_EQ(Render("<%y==0>abc"), 0);
  EXPECT_EQ(Pending(), "");
  AppendString("kept");
  EXPECT_EQ(Render("[e]"), 0);
  EXPECT_EQ(Pending(), "kept");
}

TEST(RenderLine, ARepeatedLineCountsItsBytesButNotTheDroppedFlush) {
  EXPECT_EQ(Render("abc"), 5);
  EXPECT_EQ(Render("abc"), 3);
  EXPECT_EQ(test::Story(), "abc\r\n");
}

TEST(RenderLine, StaysInsideItsBuffers) {
  // The longest line, all references and conditions, with nothing closed.
  std::string line;
  while (line.size() + 3 <= static_cast<size_t>(kMaxLineBytes)) {
    line += line.size() % 2 == 0 ? "[a=" : "<b=";
  }
  Render(line);
  EXPECT_EQ(test::Story(), "");

  // A line of printable bytes longer than the fragment: the fragment keeps what fits.
  test::ResetAll();
  static char unterminated[kWorkBufferBytes];
  static ByteClass classes[kWorkBufferBytes];
  std::memset(unterminated, 'z', sizeof unterminated);
  for (ByteClass& byteClass : classes) {
    byteClass = kSingleByte;
  }
  EXPECT_EQ(RenderLine(unterminated, classes), kFragmentBytes - 1)
      << "no terminator within the buffer: the walk ends there, without a flush";
  EXPECT_EQ(StoryLength, 0);

  // A reference and a step reaching the buffer's end.
  test::ResetAll();
  std::memcpy(unterminated + kWorkBufferBytes - 6, "[%a++", 5);
  RenderLine(unterminated, classes);
  EXPECT_EQ(FindVariable("a"), 0);
}

TEST(LineRun, AHandfulOfLinesMakeExactlyThisStory) {
  const char* lines[] = {
      "#章の始まり",
      "[名=太郎][%歳=17]朝、(雨|晴れ)の中を[名]は歩いた。",
      "<%歳>=18>大人だった。;<%歳<18>[名]はまだ[%D歳]歳だった。",
      "(静かな|賑やかな)町に着いた。|遠い町を見た。",
      "[%回++][%回++]鐘が[%回]度鳴った~{内緒の話}……",
      "/[これ]は{そのまま}~",
      "<$名==2>名前を二度呼んだ。",
      "ゼゾボマポミ(の|が)文字。",
      "鐘が[%回]度鳴った~{別の話}……",
      "[x=1]",
      "/",
      "<%回==2>終わり[%D回]|<%回!=2>別の終わり",
  };
  const char* story =
      "　朝、晴れの中を太郎は歩いた。\r\n"
      "太郎はまだ１７歳だった。\r\n"
      "賑やかな町に着いた。\r\n"
      "鐘が2度鳴った ……\r\n"
      "[これ]は{そのまま}~\r\n"
      "名前を二度呼んだ。\r\n"
      "ゼゾボマポミの文字。\r\n"
      "\r\n"
      "終わり２\r\n";
  // Draws: the group of line 2, line 4's alternative and then its group, line 8's group, and
  // the last line's alternative.
  test::ScriptedDraws draws({32767, 0, 16384, 0, 0});
  for (const char* line : lines) {
    RunTextLine(test::Sjis(line));
  }
  EXPECT_EQ(test::Story(), test::Sjis(story)) << test::Utf8(test::Story());
  EXPECT_EQ(draws.Taken(), 5u);
  EXPECT_EQ(Pending(), "");
}

}  // namespace
}  // namespace yarnloom
