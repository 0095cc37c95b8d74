// Story variables: the table, registration, assignment, stepping and printing.
#include "expr/variables.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "base/byte_classes.h"
#include "base/story_text.h"

namespace yarnloom {

StoryVariable VariableTable[kVariableSlots] = {};
int32_t VariableCount = 0;

namespace {

// ":変数オーバーフロー" in code page 932, appended after a name the full table refused.
constexpr char kOverflowMessage[] =
    ":\x95\xcf\x90\x94\x83\x49\x81\x5b\x83\x6f\x81\x5b\x83\x74\x83\x8d\x81\x5b";

// Longest text "%.0lf" gives for a double: a sign and 309 digits.
constexpr int32_t kWholeNumberBytes = 512;

// Bytes of text that fit a 128-byte field: all of a shorter text; of a longer one at most 127,
// never half of a two-byte character, so a cut name or text never ends in a lone lead byte.
int32_t FieldLength(const char* text) {
  const auto whole = static_cast<int32_t>(strnlen(text, kVariableFieldBytes));
  if (whole < kVariableFieldBytes) {
    return whole;
  }
  int32_t length = 0;
  for (;;) {
    const int32_t width = IsLeadByte(static_cast<unsigned char>(text[length])) != 0 ? 2 : 1;
    if (length + width > kVariableFieldBytes - 1) {
      return length;
    }
    length += width;
  }
}

void CopyToField(char* field, const char* text) {
  const int32_t length = FieldLength(text);
  std::memcpy(field, text, static_cast<size_t>(length));
  field[length] = '\0';
}

// A name as the table holds it: a name over 127 bytes is looked up by the part that fits, so that
// it finds the slot it registered instead of taking a new one on every use.
bool SameName(const char* name, const char* slotName) {
  const int32_t length = FieldLength(name);
  if (name[length] == '\0') {
    return CompareText(name, slotName) == 0;
  }
  return std::strncmp(name, slotName, static_cast<size_t>(length)) == 0 && slotName[length] == '\0';
}

bool IsCSpace(char byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' ||
         byte == '\r';
}

// from_chars leaves the value alone when the text is out of range, where the C conversion gives
// infinity for a too large and zero for a too small magnitude. Tells the two apart by where the
// first significant digit stands relative to the point (in bits for hex), plus the exponent.
bool TextOverflows(const char* first, const char* last, bool hex) {
  const int64_t digitWeight = hex ? 4 : 1;
  const char exponentMark = hex ? 'p' : 'e';
  int64_t magnitude = 0;
  bool seenPoint = false;
  bool seenDigit = false;
  const char* cursor = first;
  for (; cursor < last && (*cursor | 0x20) != exponentMark; ++cursor) {
    if (*cursor == '.') {
      seenPoint = true;
    } else if (!seenDigit && *cursor == '0') {
      magnitude -= seenPoint ? digitWeight : 0;
    } else {
      seenDigit = true;
      magnitude += seenPoint ? 0 : digitWeight;
    }
  }
  int64_t exponent = 0;
  if (cursor < last) {
    ++cursor;
    const bool negative = *cursor == '-';
    if (*cursor == '-' || *cursor == '+') {
      ++cursor;
    }
    // Past a few thousand the answer no longer changes; the cap keeps the sum from overflowing.
    for (; cursor < last && exponent < 100000; ++cursor) {
      exponent = exponent * 10 + (*cursor - '0');
    }
    exponent = negative ? -exponent : exponent;
  }
  return magnitude + exponent > 0;
}

// "0x" counts as a hex prefix only when hex digits follow; otherwise the number is the "0".
bool HasHexPrefix(const char* text) {
  if (text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
    return false;
  }
  return IsHexDigit(text[2]) || (text[2] == '.' && IsHexDigit(text[3]));
}

}  // namespace

bool ScanNumber(const char* text, double& number) {
  const char* cursor = text;
  while (IsCSpace(*cursor)) {
    ++cursor;
  }
  const bool negative = *cursor == '-';
  if (*cursor == '-' || *cursor == '+') {
    ++cursor;
  }
  // from_chars takes no "+" and a "-" only in front; after our own sign no second one may follow.
  if (*cursor == '-' || *cursor == '+') {
    return false;
  }
  const bool hex = HasHexPrefix(cursor);
  const char* digits = hex ? cursor + 2 : cursor;
  const char* end = digits + std::strlen(digits);
  double value = 0.0;
  const std::from_chars_result result = std::from_chars(
      digits, end, value, hex ? std::chars_format::hex : std::chars_format::general);
  if (result.ec == std::errc::invalid_argument) {
    return false;
  }
  if (result.ec == std::errc::result_out_of_range) {
    value = TextOverflows(digits, result.ptr, hex) ? HUGE_VAL : 0.0;
  }
  number = negative ? -value : value;
  return true;
}

int32_t FormatWholeNumber(double number, char* buffer, int32_t size) {
  if (size <= 0) {
    return 0;
  }
  char text[kWholeNumberBytes];
  // With a precision, to_chars gives exactly what printf gives in the "C" locale.
  const std::to_chars_result result =
      std::to_chars(text, text + sizeof text, number, std::chars_format::fixed, 0);
  const auto length = static_cast<int32_t>(result.ptr - text);
  const int32_t kept = length < size - 1 ? length : size - 1;
  std::memcpy(buffer, text, static_cast<size_t>(kept));
  buffer[kept] = '\0';
  return kept;
}

void ResetVariableTable() {
  for (StoryVariable& variable : VariableTable) {
    variable = {};
  }
  VariableCount = 0;
}

int32_t FindVariable(const char* name) {
  for (int32_t i = 0; i < VariableCount && i < kUsableVariables; ++i) {
    if (SameName(name, VariableTable[i].name)) {
      return i;
    }
  }
  return -1;
}

int32_t FindOrAddVariable(const char* name) {
  const int32_t found = FindVariable(name);
  if (found >= 0) {
    return found;
  }
  if (VariableCount >= kUsableVariables) {
    AppendString(name);
    AppendString(kOverflowMessage);
    return -1;
  }
  // A slot keeps the text and print count of whatever variable held it before.
  const int32_t index = VariableCount++;
  VariableTable[index].number = 0.0;
  CopyToField(VariableTable[index].name, name);
  return index;
}

int32_t AssignVariable(const char* reference, const char* value) {
  const bool toNumber = reference[0] == '%';
  const int32_t index = FindOrAddVariable(toNumber ? reference + 1 : reference);
  if (index < 0) {
    return 0;
  }
  if (value[0] == '%') {
    return 1;  // registered all the same, but nothing assigned
  }
  StoryVariable& variable = VariableTable[index];
  if (toNumber) {
    ScanNumber(value, variable.number);  // no number read: the number stays as it was
  } else {
    CopyToField(variable.text, value);
  }
  return 1;
}

int32_t StepVariable(const char* reference, int32_t step) {
  if (reference[0] != '%') {
    return 0;
  }
  const int32_t index = FindOrAddVariable(reference + 1);
  if (index < 0) {
    return 0;
  }
  VariableTable[index].number += step;
  return 1;
}

int32_t PrintVariable(const char* reference) {
  enum class Kind { kText, kNumber, kWideNumber };
  Kind kind = Kind::kText;
  const char* name = reference;
  if (reference[0] == '%' && reference[1] == 'D') {
    kind = Kind::kWideNumber;
    name = reference + 2;
  } else if (reference[0] == '%') {
    kind = Kind::kNumber;
    name = reference + 1;
  }
  const int32_t index = FindVariable(name);
  if (index < 0) {
    return AppendString(kind == Kind::kText ? reference : "0");
  }
  StoryVariable& variable = VariableTable[index];
  int32_t appended = 0;
  if (variable.text[0] == ':') {
    appended += AppendString("(1,");
    appended += AppendString(variable.text + 1);
    appended += AppendString(")");
  } else if (kind == Kind::kText) {
    appended = PrintText(variable.text);
  } else if (kind == Kind::kNumber) {
    char digits[kWholeNumberBytes];
    FormatWholeNumber(variable.number, digits, kWholeNumberBytes);
    appended = AppendString(digits);
  } else {
    appended = PrintWideNumber(variable.number);
  }
  ++variable.printCount;
  return appended;
}

int32_t PrintWideNumber(double number) {
  char digits[kWholeNumberBytes];
  const int32_t length = FormatWholeNumber(number, digits, kWholeNumberBytes);
  int32_t appended = 0;
  for (int32_t i = 0; i < length && i < kWideDigitsPrinted; ++i) {
    // 0x82 0x4F..0x58 are the full-width digits; "-" lands on 0x82 0x4C.
    appended += AppendByte(0x82);
    appended += AppendByte(static_cast<unsigned char>(digits[i] + 0x1F));
  }
  return appended;
}

int32_t PrintText(const char* text) {
  return AppendString(text);
}

}  // namespace yarnloom
