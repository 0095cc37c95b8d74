// Conditions: parsing, comparing operands against story variables, and the verdict table.
#include "expr/condition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/story_text.h"
#include "expr/variables.h"
#include "tests/support/test_support.h"

namespace yarnloom {
namespace {

struct Parsed {
  std::string left;
  int32_t operation = kNoOperator;
  std::string right;
  int32_t position = 0;
};

Parsed Parse(const std::string& text, int32_t leftSize = kWorkBufferBytes,
             int32_t rightSize = kWorkBufferBytes) {
  static ByteClass classes[kWorkBufferBytes];
  static char left[kWorkBufferBytes];
  static char right[kWorkBufferBytes];
  ClassifyBytes(text.c_str(), classes);
  Parsed parsed;
  ParseCondition(text.c_str(), classes, left, leftSize, right, rightSize, parsed.position,
                 parsed.operation);
  parsed.left = left;
  parsed.right = right;
  return parsed;
}

// The verdict of a condition text, as every caller evaluates one.
int32_t Holds(const std::string& text) {
  const Parsed parsed = Parse(text);
  return ConditionHolds(parsed.operation,
                        CompareOperands(parsed.left.c_str(), parsed.right.c_str()));
}

TEST(ConditionHolds, VerdictForEveryOperatorAndResult) {
  struct Case {
    int32_t operation;
    int32_t equal, less, greater, none;
  };
  const Case cases[] = {
      {kOperatorEqual, 1, 0, 0, 0},
      {kOperatorNotEqual, 0, 1, 1, 1},
      {kOperatorLessEqual, 1, 1, 0, 0},
      {kOperatorLess, 0, 1, 0, 0},
      {kOperatorGreaterEqual, 1, 0, 1, 0},
      {kOperatorGreater, 0, 0, 1, 0},
      {kNoOperator, 0, 0, 0, 0},
      {-1, 0, 0, 0, 0},
      {4, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConditionHolds(c.operation, kCompareEqual), c.equal) << c.operation;
    EXPECT_EQ(ConditionHolds(c.operation, kCompareLess), c.less) << c.operation;
    EXPECT_EQ(ConditionHolds(c.operation, kCompareGreater), c.greater) << c.operation;
    EXPECT_EQ(ConditionHolds(c.operation, kCompareNone), c.none) << c.operation;
  }
}

TEST(ParseCondition, SplitsOperandsAndOperator) {
  const std::string wideBracket = test::Sjis("ゾ");  // trail byte 0x5D
  struct Case {
    std::string text;
    Parsed expected;
  };
  const Case cases[] = {
      {"a==b>rest", {"a", kOperatorEqual, "b", 5}},
      {"a!=b>", {"a", kOperatorNotEqual, "b", 5}},
      {"a<=b>", {"a", kOperatorLessEqual, "b", 5}},
      {"a<b>", {"a", kOperatorLess, "b", 4}},
      {"a>=b>", {"a", kOperatorGreaterEqual, "b", 5}},
      // The left operand's own ">" is the operator; the right operand runs to the next ">".
      {"a>b>", {"a", kOperatorGreater, "b", 4}},
      {"a>b", {"a", kOperatorGreater, "b", 3}},
      // A single "=" or "!" takes the next byte as its second one.
      {"a=xb>", {"a", kOperatorEqual, "b", 5}},
      {"a!xb>", {"a", kOperatorNotEqual, "b", 5}},
      {"a=", {"a", kOperatorEqual, "", 2}},
      {"a!", {"a", kOperatorNotEqual, "", 2}},
      // Spaces belong to the operands; the right operand may hold "<", "=" and "!".
      {" a == b >", {" a ", kOperatorEqual, " b ", 9}},
      {"a==<=!x>y", {"a", kOperatorEqual, "<=!x", 8}},
      // No closing ">": the position stays on the terminator.
      {"a==b", {"a", kOperatorEqual, "b", 4}},
      {"==>", {"", kOperatorEqual, "", 3}},
      // No operator: the operator is left as it was and the right operand is empty.
      {"abc", {"abc", kNoOperator, "", 3}},
      {"", {"", kNoOperator, "", 0}},
      // Bytes of two-byte characters never end an operand.
      {"\x88\x3c\x88\x3d==\x88\x3e>", {"\x88\x3c\x88\x3d", kOperatorEqual, "\x88\x3e", 9}},
      {wideBracket + "==" + wideBracket + ">", {wideBracket, kOperatorEqual, wideBracket, 7}},
  };
  for (const Case& c : cases) {
    const Parsed parsed = Parse(c.text);
    EXPECT_EQ(parsed.left, c.expected.left) << c.text;
    EXPECT_EQ(parsed.operation, c.expected.operation) << c.text;
    EXPECT_EQ(parsed.right, c.expected.right) << c.text;
    EXPECT_EQ(parsed.position, c.expected.position) << c.text;
  }
}

TEST(ParseCondition, CutsOperandsToTheirBuffersButReadsThemWhole) {
  const std::string text = std::string(300, 'L') + "==" + std::string(900, 'R') + ">tail";
  const Parsed parsed = Parse(text, kDirectiveLeftOperandBytes, kDirectiveRightOperandBytes);
  EXPECT_EQ(parsed.left, std::string(255, 'L'));
  EXPECT_EQ(parsed.right, std::string(767, 'R'));
  EXPECT_EQ(parsed.operation, kOperatorEqual);
  EXPECT_EQ(parsed.position, 1203);
  EXPECT_EQ(text.substr(static_cast<size_t>(parsed.position)), "tail");
}

TEST(ParseCondition, StartsAtTheGivenPosition) {
  static ByteClass classes[kWorkBufferBytes];
  const std::string line = "x<%n>=2>y";
  ClassifyBytes(line.c_str(), classes);
  char left[8];
  char right[8];
  int32_t position = 2;
  int32_t operation = kNoOperator;
  ParseCondition(line.c_str(), classes, left, sizeof left, right, sizeof right, position,
                 operation);
  EXPECT_STREQ(left, "%n");
  EXPECT_EQ(operation, kOperatorGreaterEqual);
  EXPECT_STREQ(right, "2");
  EXPECT_EQ(position, 8);
}

TEST(CompareOperands, ResultsAgainstRegisteredVariables) {
  AssignVariable("name", "value");
  AssignVariable("empty", "");
  // Assignment never stores a text beginning with "%"; set one directly to show that a right
  // operand "%x" beside a text is compared as the literal bytes.
  std::strcpy(VariableTable[FindOrAddVariable("pct")].text, "%x");
  AssignVariable("%three", "3");
  AssignVariable("%two", "2");
  AssignVariable("%nan", "nan");
  PrintVariable("two");  // print count 1
  PrintVariable("two");  // print count 2
  struct Case {
    const char* left;
    const char* right;
    int32_t result;
  };
  const Case cases[] = {
      // Texts: equal or not, never less or greater.
      {"name", "value", kCompareEqual},
      {"name", "valu", kCompareNone},
      {"name", "", kCompareNone},
      {"empty", "", kCompareEqual},
      {"pct", "%x", kCompareEqual},
      {"name ", "value", kCompareNone},
      // An unregistered left side is equal only to an empty right side, whatever its kind.
      {"ghost", "", kCompareEqual},
      {"ghost", "x", kCompareNone},
      {"%ghost", "0", kCompareNone},
      {"$ghost", "", kCompareEqual},
      // Numbers against literals.
      {"%three", "2", kCompareGreater},
      {"%three", "3", kCompareEqual},
      {"%three", "4", kCompareLess},
      {"%three", "12abc", kCompareLess},
      {"%three", "  3", kCompareEqual},
      {"%three", "3.0e0", kCompareEqual},
      {"%three", "0x3", kCompareEqual},
      // A literal that does not begin with a number compares with nothing.
      {"%three", "", kCompareNone},
      {"%three", "abc", kCompareNone},
      {"%three", "\x82\x52", kCompareNone},
      // Numbers against variables.
      {"%three", "%two", kCompareGreater},
      {"%two", "%three", kCompareLess},
      {"%three", "%ghost", kCompareNone},
      {"%two", "$two", kCompareEqual},
      {"%three", "$ghost", kCompareNone},
      // Print counts.
      {"$two", "2", kCompareEqual},
      {"$three", "0", kCompareEqual},
      {"$three", "$two", kCompareLess},
      {"$two", "%three", kCompareLess},
      // NaN equals nothing and orders with nothing.
      {"%nan", "0", kCompareNone},
      {"%nan", "%nan", kCompareNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareOperands(c.left, c.right), c.result) << c.left << " vs " << c.right;
  }
}

TEST(CompareOperands, RegistersAndChangesNothing) {
  AssignVariable("a", "x");
  VariableTable[0].number = 4;
  for (const char* condition : {"new==x>", "%new2>=1>", "$new3==0>", "%a==%new4>", "a==new5>"}) {
    Holds(condition);
  }
  EXPECT_EQ(VariableCount, 1);
  EXPECT_EQ(VariableTable[0].printCount, 0);
  EXPECT_EQ(VariableTable[0].number, 4.0);
  EXPECT_EQ(FragmentLength, 0);
}

TEST(Conditions, VerdictsOfWholeConditions) {
  AssignVariable("name", "value");
  AssignVariable("%n", "3");
  AssignVariable("%two", "2");
  AssignVariable("sp ", "spaced");
  PrintVariable("n");
  PrintVariable("n");
  struct Case {
    const char* condition;
    int32_t verdict;
  };
  const Case cases[] = {
      {"name==value>", 1},
      {"name!=value>", 0},
      {"name<=value>", 1},
      {"name>=value>", 1},
      {"name<value>", 0},
      {"name>value>", 0},
      {"name>=other>", 0},
      {"name<=other>", 0},
      {"name!=other>", 1},
      {"name==%value>", 0},
      {"name=xvalue>", 1},
      {"name!xvalue>", 0},
      {"%n>2>", 1},
      {"%n>3>", 0},
      {"%n>=3>", 1},
      {"%n<4>", 1},
      {"%n<=2>", 0},
      {"%n!=3>", 0},
      {"%n==%two>", 0},
      {"%n>%two>", 1},
      {"%n==%ghost>", 0},
      {"%n!=%ghost>", 1},
      {"%ghost==0>", 0},
      {"%ghost!=0>", 1},
      {"%ghost==>", 1},
      {"ghost==>", 1},
      {"$n==2>", 1},
      {"$n>1>", 1},
      {"$two==0>", 1},
      {"%n==abc>", 0},
      {"%n!=abc>", 1},
      {"%n>=>", 0},
      {"%n<=>", 0},
      {"sp ==spaced>", 1},
      {"sp==spaced>", 0},
      // No operator: never holds, whatever an earlier condition left.
      {"name", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Holds(c.condition), c.verdict) << c.condition;
  }
}

}  // namespace
}  // namespace yarnloom
