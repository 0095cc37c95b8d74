// Story variables: registration up to the table's limit, assignment, stepping, the print forms and
// the locale-independent number conversions.
#include "expr/variables.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "base/story_text.h"
#include "tests/support/test_support.h"

namespace yarnloom {
namespace {

// ":変数オーバーフロー" as the engine appends it.
const std::string kOverflow =
    ":\x95\xcf\x90\x94\x83\x49\x81\x5b\x83\x6f\x81\x5b\x83\x74\x83\x8d\x81\x5b";

// Takes exactly FragmentLength bytes and leaves the fragment as it is, so output from several
// calls adds up until something resets it.
std::string Pending() {
  return std::string(Fragment, static_cast<size_t>(FragmentLength));
}

// Prints reference into an empty fragment; returns what was appended, and the result in count.
std::string Printed(const std::string& reference, int32_t* count = nullptr) {
  // Without this reset, leftovers such as overflow messages would be counted in FragmentLength and
  // break the comparison with the return value below.
  ResetFragment();
  // This is a real print: for a registered variable it raises printCount, so every use of Printed
  // in a test shifts the counts checked later.
  const int32_t appended = PrintVariable(reference.c_str());
  if (count != nullptr) {
    *count = appended;
  }
  EXPECT_EQ(appended, FragmentLength) << reference;
  return Pending();
}

std::string NameNumber(int i) {
  return "v" + std::to_string(i);
}

// A failed ASSERT leaves only this helper, not the calling test. Names run from v0 to v(count-1),
// so 79 registrations end with v78.
void RegisterMany(int count) {
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(AssignVariable(NameNumber(i).c_str(), "x"), 1) << i;
  }
}

TEST(VariableTable, HoldsSeventyNineVariablesAndRefusesTheEightiethWithAMessage) {
  RegisterMany(kUsableVariables);
  EXPECT_EQ(VariableCount, 79);
  EXPECT_EQ(Pending(), "");

  // By assignment: the name, then the message; nothing registered.
  EXPECT_EQ(AssignVariable("late", "1"), 0);
  EXPECT_EQ(Pending(), "late" + kOverflow);
  EXPECT_EQ(FindVariable("late"), -1);
  // By a step: the name without its "%", and the message again, at every attempt.
  EXPECT_EQ(StepVariable("%later", 1), 0);
  EXPECT_EQ(StepVariable("%later", 1), 0);
  // The fragment has not been reset since the refused assignment, so all three messages stand here
  // in call order.
  EXPECT_EQ(Pending(), "late" + kOverflow + "later" + kOverflow + "later" + kOverflow);
  EXPECT_EQ(VariableCount, 79);
  EXPECT_EQ(VariableTable[79].name[0], '\0') << "the last slot is never used";

  // Registered variables still work in full.
  EXPECT_EQ(AssignVariable("v0", "abc"), 1);
  // The variable v78 was given only a text, so its number is still the 0 set at registration and
  // one step makes it 1.
  EXPECT_EQ(StepVariable("%v78", 1), 1);
  EXPECT_EQ(Printed("v0"), "abc");
  EXPECT_EQ(Printed("%v78"), "1");
  // Printing an unknown name is no registration and so never overflows.
  EXPECT_EQ(Printed("late"), "late");
}

TEST(VariableTable, FindsOnlyRegisteredNamesInOrderOfRegistration) {
  EXPECT_EQ(FindVariable("a"), -1);
  EXPECT_EQ(FindOrAddVariable("a"), 0);
  EXPECT_EQ(FindOrAddVariable("b"), 1);
  // Asking again for a registered name returns its old index and adds no entry, which is why the
  // count below is 2 after three calls.
  EXPECT_EQ(FindOrAddVariable("a"), 0);
  EXPECT_EQ(FindVariable("b"), 1);
  EXPECT_EQ(FindVariable("a "), -1) << "names are compared byte for byte";
  EXPECT_EQ(FindVariable(""), -1);
  EXPECT_EQ(VariableCount, 2);
}

TEST(VariableTable, ALaterRunReusesSlotsWithTheirTextAndPrintCount) {
  AssignVariable("first", "kept");
  Printed("first");
  Printed("first");
  // A value other than 0 is needed here: if registration kept the old number, the step below would
  // give 6 instead of 1.
  VariableTable[0].number = 5;

  ResetVariableCount();  // what every run does
  EXPECT_EQ(FindVariable("first"), -1);
  // With the count back at 0, this new name takes slot 0, the one "first" had used.
  EXPECT_EQ(StepVariable("%other", 1), 1);
  EXPECT_EQ(VariableTable[0].number, 1.0) << "registration sets the number to 0";
  EXPECT_EQ(Printed("other"), "kept");
  // Two prints under the old name and one under the new one: the count belongs to the slot and
  // survives the reset.
  EXPECT_EQ(VariableTable[0].printCount, 3);
}

TEST(VariableTable, NamesAndTextsAreCutToTheirFieldsWithoutSplittingACharacter) {
  // 127 bytes is the longest text kept whole; the 300 bytes assigned further down are cut to the
  // same length.
  const std::string exact(127, 't');
  AssignVariable("exact", exact.c_str());
  EXPECT_EQ(Printed("exact"), exact);

  AssignVariable("long", std::string(300, 'u').c_str());
  EXPECT_EQ(Printed("long"), std::string(127, 'u'));

  // 126 single bytes and then a two-byte character: the character does not fit and goes whole.
  const std::string straddling = std::string(126, 'w') + test::Sjis("字") + "zz";
  AssignVariable("wide", straddling.c_str());
  EXPECT_EQ(Printed("wide"), std::string(126, 'w'));

  // A short text is stored as it is, even one that ends in a lone lead byte.
  AssignVariable("lone", "ab\x88");
  EXPECT_EQ(Printed("lone"), "ab\x88");

  // A long name is stored cut, and its later uses find that same slot again.
  const std::string longName(200, 'n');
  EXPECT_EQ(StepVariable(("%" + longName).c_str(), 1), 1);
  EXPECT_EQ(StepVariable(("%" + longName).c_str(), 1), 1);
  // Four texts and one long name: had the second step missed the cut name, it would have
  // registered a sixth variable.
  EXPECT_EQ(VariableCount, 5);
  EXPECT_EQ(std::string(VariableTable[4].name), std::string(127, 'n'));
  EXPECT_EQ(Printed("%" + longName), "2");
}

TEST(AssignVariable, PicksTextOrNumberByThePercentPrefix) {
  // A plain name gets text and leaves the number alone.
  EXPECT_EQ(AssignVariable("p", "5"), 1);
  EXPECT_EQ(Printed("p"), "5");
  // The text "5" is not converted, so the number still has its registration value.
  EXPECT_EQ(Printed("%p"), "0");
  // "%D" is no prefix when assigning: it names the variable "Dq".
  EXPECT_EQ(AssignVariable("%Dq", "3"), 1);
  EXPECT_EQ(FindVariable("Dq"), 1);
  EXPECT_EQ(Printed("%Dq"), "0") << "printing reads %D as full-width and finds no \"q\"";
  // "$" is a plain name outside conditions.
  EXPECT_EQ(AssignVariable("$r", "dollar"), 1);
  EXPECT_EQ(Printed("$r"), "dollar");
  // A value beginning with "%" assigns nothing but registers the name.
  AssignVariable("s", "before");
  // The result is 1 although the text stays "before", so a 1 from AssignVariable does not prove
  // that the value was stored.
  EXPECT_EQ(AssignVariable("s", "%after"), 1);
  EXPECT_EQ(AssignVariable("%t", "%9"), 1);
  EXPECT_EQ(Printed("s"), "before");
  EXPECT_NE(FindVariable("t"), -1);
  EXPECT_EQ(Printed("%t"), "0");
}

TEST(AssignVariable, NumbersAreReadFromTheBeginningOfTheValue) {
  struct Case {
    const char* value;
    double number;  // after starting from 7
  };
  // Reading stops at the first byte that cannot continue the number: "-2e1x" gives -20, and "1e"
  // gives 1 because its exponent has no digits. A value with no number at its start leaves the 7
  // in place.
  const Case cases[] = {
      {"12abc", 12}, {"abc", 7},   {"", 7},      {"  3.5", 3.5}, {"-2e1x", -20},
      {"+4", 4},     {"0x10", 16}, {". 5", 7},   {"1e", 1},      {"\xef\xbc\x91", 7},
      {"-", 7},      {"9]", 9},    {"\t\n8", 8},
  };
  for (const Case& c : cases) {
    // Each case needs an empty table, because the check below reads slot 0 and expects "n" there.
    test::ResetAll();
    AssignVariable("%n", "7");
    AssignVariable("%n", c.value);
    EXPECT_EQ(VariableTable[0].number, c.number) << c.value;
  }
}

TEST(StepVariable, StepsOnlyNumberReferences) {
  EXPECT_EQ(StepVariable("%new", 1), 1);
  EXPECT_EQ(VariableTable[0].number, 1.0);
  EXPECT_EQ(StepVariable("%new", -1), 1);
  EXPECT_EQ(StepVariable("%new", -1), 1);
  // 1 - 1 - 1 = -1: stepping does not stop at zero.
  EXPECT_EQ(Printed("%new"), "-1");

  EXPECT_EQ(StepVariable("plain", 1), 0);
  EXPECT_EQ(StepVariable("$plain", 1), 0);
  EXPECT_EQ(FindVariable("plain"), -1);
  EXPECT_EQ(VariableCount, 1);
}

TEST(PrintVariable, PrintFormsOfRegisteredVariables) {
  struct Case {
    double number;
    const char* reference;
    std::string printed;
  };
  // The "%D" form writes two bytes per character and at most four characters, so 987654 loses its
  // last two digits, and it drops the fraction of 2.5. The "%" form rounds to the nearest whole
  // number with ties going to the even one: 0.5 gives 0, while 1.5 and 2.5 both give 2. A negative
  // value that rounds to zero keeps its sign.
  const Case cases[] = {
      {7, "%Dn", "\x82\x56"},
      {1234, "%Dn", "\x82\x50\x82\x51\x82\x52\x82\x53"},
      {987654, "%Dn", "\x82\x58\x82\x57\x82\x56\x82\x55"},
      {-5, "%Dn", "\x82\x4c\x82\x54"},
      {0, "%Dn", "\x82\x4f"},
      {2.5, "%Dn", "\x82\x51"},
      {7, "%n", "7"},
      {-12.75, "%n", "-13"},
      {0.5, "%n", "0"},
      {1.5, "%n", "2"},
      {2.5, "%n", "2"},
      {-0.25, "%n", "-0"},
      {1e20, "%n", "100000000000000000000"},
      {7, "n", "text"},
  };
  for (const Case& c : cases) {
    test::ResetAll();
    AssignVariable("n", "text");
    // Set directly, so that the number does not depend on how AssignVariable parses a text.
    VariableTable[0].number = c.number;
    int32_t count = 0;
    EXPECT_EQ(Printed(c.reference, &count), c.printed) << c.number << " " << c.reference;
    // The result counts bytes, not characters: 1234 printed through "%Dn" gives 8.
    EXPECT_EQ(count, static_cast<int32_t>(c.printed.size()));
    EXPECT_EQ(VariableTable[0].printCount, 1);
  }
}

TEST(PrintVariable, LargeNumbersArePrintedInFull) {
  AssignVariable("%big", "1e308");
  const std::string printed = Printed("%big");
  // 1e308 is a 1 followed by 308 zeros, hence 309 digits. Only the leading ones are compared,
  // because a double cannot hold that value exactly.
  EXPECT_EQ(printed.size(), 309u);
  EXPECT_EQ(printed.substr(0, 5), "10000");
  int32_t count = 0;
  EXPECT_EQ(Printed("%Dbig", &count), "\x82\x50\x82\x4f\x82\x4f\x82\x4f");
  // Four characters of two bytes each, from a number of 309 digits.
  EXPECT_EQ(count, 8);
}

TEST(PrintVariable, ATextBeginningWithAColonPrintsAsAPairForEveryKind) {
  AssignVariable("c", test::Sjis(":名前").c_str());
  VariableTable[0].number = 42;
  for (const char* reference : {"c", "%c", "%Dc"}) {
    // The leading colon is dropped and the rest is put between "(1," and ")". The text decides
    // this even for the number forms, so the 42 never shows.
    EXPECT_EQ(Printed(reference), "(1," + test::Sjis("名前") + ")") << reference;
  }
  EXPECT_EQ(VariableTable[0].printCount, 3);
  AssignVariable("c", ":");
  EXPECT_EQ(Printed("c"), "(1,)");
}

TEST(PrintVariable, UnregisteredNamesPrintAPlaceholderAndCountNothing) {
  struct Case {
    const char* reference;
    std::string printed;
  };
  // Text forms echo the reference, "$" included, while both number forms print a single-byte "0",
  // even "%D", which uses two-byte digits for registered variables.
  const Case cases[] = {
      {"ghost", "ghost"}, {"%ghost", "0"}, {"%Dghost", "0"}, {"$ghost", "$ghost"}, {"", ""},
  };
  // One registered variable gives the last two checks something to catch: a stray registration
  // would raise the count to 2, and a wrong match would raise printCount.
  AssignVariable("real", "r");
  for (const Case& c : cases) {
    int32_t count = -1;
    EXPECT_EQ(Printed(c.reference, &count), c.printed) << c.reference;
    EXPECT_EQ(count, static_cast<int32_t>(c.printed.size()));
  }
  EXPECT_EQ(VariableCount, 1);
  EXPECT_EQ(VariableTable[0].printCount, 0);
}

TEST(PrintVariable, EveryPrintCountsEvenWhenNothingIsAppended) {
  AssignVariable("empty", "");
  int32_t count = -1;
  EXPECT_EQ(Printed("empty", &count), "");
  EXPECT_EQ(count, 0);
  Printed("empty");
  EXPECT_EQ(VariableTable[0].printCount, 2);
}

TEST(ScanNumber, ReadsWhatTheCConversionReads) {
  struct Case {
    const char* text;
    bool read;
    double number;
  };
  const double inf = HUGE_VAL;
  // The longest valid beginning counts: "0x" and "0xg" read just the "0", and "7e+" reads 7.
  // Hexadecimal works with a binary exponent, so "-0X.8p1" is -(0.5 * 2) = -1. Values out of range
  // still count as read and become infinity or 0.
  const Case cases[] = {
      {"42", true, 42},         {"  -3.25rest", true, -3.25},
      {"\v\f\r+.5", true, 0.5}, {"6.", true, 6},
      {"1e3", true, 1000},      {"1E+2x", true, 100},
      {"2e-1", true, 0.2},      {"7e", true, 7},
      {"7e+", true, 7},         {"0x1A", true, 26},
      {"-0X.8p1", true, -1},    {"0x", true, 0},
      {"0xg", true, 0},         {"0x-1", true, 0},
      {"inf", true, inf},       {"-Infinity", true, -inf},
      {"INFx", true, inf},      {"1e400", true, inf},
      {"-1e400", true, -inf},   {"0x1p99999", true, inf},
      {"1e-400", true, 0},      {"0.000001e-400", true, 0},
      {"", false, 0},           {"   ", false, 0},
      {".", false, 0},          {"-", false, 0},
      {"+-1", false, 0},        {"--1", false, 0},
      {"e5", false, 0},         {"in", false, 0},
      {"%5", false, 0},         {"\xef\xbc\x95", false, 0},
  };
  for (const Case& c : cases) {
    // The value -99 appears in no case, so finding it afterwards shows that a failed scan leaves
    // the output untouched.
    double number = -99;
    EXPECT_EQ(ScanNumber(c.text, number), c.read) << c.text;
    EXPECT_EQ(number, c.read ? c.number : -99) << c.text;
  }
  // NaN cases stay out of the table because NaN compares unequal even to itself.
  double number = 0;
  EXPECT_TRUE(ScanNumber("nan(12)", number));
  EXPECT_TRUE(std::isnan(number));
  EXPECT_TRUE(ScanNumber(" -NaN", number));
  EXPECT_TRUE(std::isnan(number) && std::signbit(number));
  EXPECT_TRUE(ScanNumber("1e-310", number));
  EXPECT_GT(number, 0.0) << "a subnormal value is kept";
}

TEST(FormatWholeNumber, WritesWhatTheCConversionWritesAndCutsToTheBuffer) {
  struct Case {
    double number;
    const char* text;
  };
  // Ties go to the even neighbour, so 3.5 and 4.5 both become "4".
  const Case cases[] = {
      {0, "0"},          {-0.0, "-0"},        {3.5, "4"},
      {4.5, "4"},        {-7.2, "-7"},        {1e15, "1000000000000000"},
      {HUGE_VAL, "inf"}, {-HUGE_VAL, "-inf"},
  };
  for (const Case& c : cases) {
    char buffer[64];
    EXPECT_EQ(FormatWholeNumber(c.number, buffer, sizeof buffer),
              static_cast<int32_t>(std::string(c.text).size()));
    EXPECT_STREQ(buffer, c.text);
  }
  // Filled with no terminator, so the string comparison below holds only if the function writes
  // one itself.
  char small[4] = {'x', 'x', 'x', 'x'};
  // Four bytes hold "-12" and the terminator. The result is the 3 characters written, not the 6
  // that the full text would need.
  EXPECT_EQ(FormatWholeNumber(-12345, small, sizeof small), 3);
  EXPECT_STREQ(small, "-12");
  EXPECT_EQ(FormatWholeNumber(5, small, 0), 0);
  EXPECT_EQ(small[0], '-') << "a zero-sized buffer is not written";
}

TEST(NumberConversions, AProcessLocaleWithADecimalCommaChangesNothing) {
  // Copied into a string because later setlocale calls may overwrite the text behind the returned
  // pointer.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* german = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    // The decimal point is read only after the switch succeeded, since localeconv describes the
    // locale now in force. The first match stays active for the checks below.
    if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
      german = name;
      break;
    }
  }
  if (german == nullptr) {
    // The loop may have switched to a locale that had no decimal comma, so the old one is restored
    // before skipping too.
    std::setlocale(LC_ALL, previous.c_str());
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  double number = 0;
  EXPECT_TRUE(ScanNumber("2.5", number));
  EXPECT_EQ(number, 2.5) << german;
  EXPECT_TRUE(ScanNumber("2,5", number));
  // The comma ends the number even where the locale uses it as the decimal point, so only the 2 is
  // read.
  EXPECT_EQ(number, 2.0) << german;
  char buffer[32];
  FormatWholeNumber(1234567.0, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "1234567") << german;
  AssignVariable("%n", "1.5");
  // If parsing had stopped at the point, the value would be 1; the printed 2 comes from 1.5
  // rounded to even.
  EXPECT_EQ(Printed("%n"), "2") << german;
  // The locale is shared by the whole process. The checks above are EXPECTs, which do not leave
  // the test on failure, so this line is still reached.
  std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
}  // namespace yarnloom
