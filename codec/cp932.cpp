// Code page 932 to and from Unicode: table lookups both ways, reserved code points for the rest.
#include "codec/cp932.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

#include "codec/utf8.h"

namespace yarnloom::codec {
namespace {

struct SharedPair {
  uint16_t pair;
  char16_t character;
};

// Single-byte table entries outside Unicode's range, so they can never be taken for a character.
constexpr char32_t kLeadByteMark = 0x110000;
constexpr char32_t kNoCharacterMark = 0x110001;

#include "codec/cp932_table.inc"

constexpr int kLeadRows = 60;       // 0x81-0x9F and 0xE0-0xFC
constexpr int kTrailColumns = 188;  // 0x40-0x7E and 0x80-0xFC
static_assert(std::size(kPairChar) == kLeadRows && std::size(kPairChar[0]) == kTrailColumns);

constexpr std::array<int16_t, 256> MakeLeadRows() {
  std::array<int16_t, 256> rows{};
  int16_t next = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    rows[byte] = lead ? next++ : -1;
  }
  return rows;
}

constexpr std::array<int16_t, 256> MakeTrailColumns() {
  std::array<int16_t, 256> columns{};
  int16_t next = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const bool trail = byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
    columns[byte] = trail ? next++ : -1;
  }
  return columns;
}

// Row of kPairChar for each lead byte, -1 for any other byte.
constexpr std::array<int16_t, 256> kLeadRow = MakeLeadRows();
// Column of kPairChar for each trail byte, -1 for a byte that cannot follow a lead byte.
constexpr std::array<int16_t, 256> kTrailColumn = MakeTrailColumns();

// The generated table and the lead-byte rows must agree on which bytes are lead bytes.
constexpr bool LeadBytesAgree() {
  for (int byte = 0; byte < 256; ++byte) {
    if ((kSingleByteChar[byte] == kLeadByteMark) != (kLeadRow[byte] >= 0)) {
      return false;
    }
  }
  return true;
}
static_assert(LeadBytesAgree());

// DisplayCharacter searches the shared pairs by their bytes.
constexpr bool SharedPairsSorted() {
  for (std::size_t i = 1; i < std::size(kSharedPairs); ++i) {
    if (kSharedPairs[i - 1].pair >= kSharedPairs[i].pair) {
      return false;
    }
  }
  return true;
}
static_assert(SharedPairsSorted());

// An encoded form: a single byte (below 0x100) or a lead byte times 0x100 plus a trail byte.
using Form = uint16_t;
constexpr Form kNoForm = 0xFFFF;  // 0xFF is never a lead byte, so this is never a real form

char32_t ReservedFor(unsigned value) {
  return kReservedBase + value;
}

// Calls emit(codePoint) for each character of bytes, in order. Reads only inside bytes.
template <typename Emit>
void DecodeEach(std::string_view bytes, Emit&& emit) {
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    const char32_t single = kSingleByteChar[byte];
    if (single < kLeadByteMark) {
      emit(single);
      ++i;
      continue;
    }
    if (single == kLeadByteMark && i + 1 < size) {
      const unsigned char trail = static_cast<unsigned char>(bytes[i + 1]);
      const int column = kTrailColumn[trail];
      if (column >= 0) {
        const char16_t character = kPairChar[kLeadRow[byte]][column];
        emit(character != 0 ? char32_t{character} : ReservedFor(byte << 8 | trail));
        i += 2;
        continue;
      }
    }
    // A byte with no character, or a lead byte that has no trail byte behind it.
    emit(ReservedFor(byte));
    ++i;
  }
}

// The form of every BMP code point, the inverse of the single-byte and canonical pair tables.
struct EncodeTable {
  std::array<Form, 0x10000> forms;
  constexpr EncodeTable() : forms() {
    forms.fill(kNoForm);
    for (int byte = 0; byte < 256; ++byte) {
      if (kSingleByteChar[byte] < kLeadByteMark) {
        forms[kSingleByteChar[byte]] = static_cast<Form>(byte);
      }
    }
    for (int lead = 0; lead < 256; ++lead) {
      for (int trail = 0; trail < 256; ++trail) {
        if (kLeadRow[lead] < 0 || kTrailColumn[trail] < 0) {
          continue;
        }
        const char16_t character = kPairChar[kLeadRow[lead]][kTrailColumn[trail]];
        if (character != 0) {
          forms[character] = static_cast<Form>(lead << 8 | trail);
        }
      }
    }
  }
};

constexpr EncodeTable kEncodeTable;

// The bytes a reserved code point stands for, or kNoForm when the decoder never produces it.
Form ReservedForm(char32_t codePoint) {
  const char32_t value = codePoint - kReservedBase;
  if (value < 0x100) {
    const char32_t single = kSingleByteChar[value];
    const bool reserved = single == kLeadByteMark || single == kNoCharacterMark;
    return reserved ? static_cast<Form>(value) : kNoForm;
  }
  if (value > 0xFFFF) {
    return kNoForm;
  }
  const int row = kLeadRow[value >> 8];
  const int column = kTrailColumn[value & 0xFF];
  if (row < 0 || column < 0 || kPairChar[row][column] != 0) {
    return kNoForm;
  }
  return static_cast<Form>(value);
}

Form FormOf(char32_t codePoint) {
  if (codePoint <= 0xFFFF) {
    return kEncodeTable.forms[codePoint];
  }
  return codePoint >= kReservedBase ? ReservedForm(codePoint) : kNoForm;
}

// Collects encoded bytes and the unmappable code points, as the mode says.
class Encoder {
 public:
  Encoder(Unmappable mode, std::size_t sizeHint) : mode_(mode) { result_.bytes.reserve(sizeHint); }

  // Encodes codePoint, found at position of the input. Returns false when encoding must stop.
  bool Put(char32_t codePoint, std::size_t position) {
    const Form form = FormOf(codePoint);
    if (form == kNoForm) {
      return Refuse(codePoint, position);
    }
    if (form > 0xFF) {
      result_.bytes.push_back(static_cast<char>(form >> 8));
    }
    result_.bytes.push_back(static_cast<char>(form & 0xFF));
    return true;
  }

  // Records codePoint at position as unmappable. Returns false when encoding must stop.
  bool Refuse(char32_t codePoint, std::size_t position) {
    if (result_.unmappableCount++ == 0) {
      result_.firstUnmappable = position;
      result_.firstUnmappableCodePoint = codePoint;
    }
    if (mode_ == Unmappable::kStop) {
      return false;
    }
    result_.bytes.push_back('?');
    return true;
  }

  EncodeResult Take() { return std::move(result_); }

 private:
  Unmappable mode_;
  EncodeResult result_;
};

void AppendUtf16(std::u16string& out, char32_t codePoint) {
  if (codePoint < 0x10000) {
    out.push_back(static_cast<char16_t>(codePoint));
    return;
  }
  const char32_t offset = codePoint - 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 | offset >> 10));
  out.push_back(static_cast<char16_t>(0xDC00 | (offset & 0x3FF)));
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::u32string DecodeCp932(std::string_view bytes) {
  std::u32string text;
  text.reserve(bytes.size());
  DecodeEach(bytes, [&text](char32_t codePoint) { text.push_back(codePoint); });
  return text;
}

char32_t DisplayCharacter(char32_t codePoint) {
  if (codePoint < kReservedBase || codePoint > kReservedBase + 0xFFFF) {
    return codePoint;
  }
  const auto pair = static_cast<uint16_t>(codePoint - kReservedBase);
  const SharedPair* end = std::end(kSharedPairs);
  const SharedPair* found = std::lower_bound(
      std::begin(kSharedPairs), end, pair,
      [](const SharedPair& shared, uint16_t wanted) { return shared.pair < wanted; });
  return found != end && found->pair == pair ? char32_t{found->character} : codePoint;
}

EncodeResult EncodeCp932(std::u32string_view text, Unmappable mode) {
  Encoder encoder(mode, text.size() * 2);
  for (std::size_t i = 0; i < text.size() && encoder.Put(text[i], i); ++i) {
  }
  return encoder.Take();
}

std::string Cp932ToUtf8(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size() * 3 / 2);
  DecodeEach(bytes, [&utf8](char32_t codePoint) { AppendUtf8(utf8, codePoint); });
  return utf8;
}

std::u16string Cp932ToUtf16(std::string_view bytes) {
  std::u16string utf16;
  utf16.reserve(bytes.size());
  DecodeEach(bytes, [&utf16](char32_t codePoint) { AppendUtf16(utf16, codePoint); });
  return utf16;
}

EncodeResult Utf8ToCp932(std::string_view utf8, Unmappable mode) {
  Encoder encoder(mode, utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const Utf8Step step = ReadUtf8(utf8, i);
    const bool go = step.valid ? encoder.Put(step.codePoint, i) : encoder.Refuse(step.codePoint, i);
    if (!go) {
      break;
    }
    i += step.length;
  }
  return encoder.Take();
}

EncodeResult Utf16ToCp932(std::u16string_view utf16, Unmappable mode) {
  Encoder encoder(mode, utf16.size() * 2);
  std::size_t i = 0;
  while (i < utf16.size()) {
    const char16_t unit = utf16[i];
    bool go = true;
    std::size_t length = 1;
    if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      const char32_t codePoint = 0x10000 + ((unit - 0xD800) << 10 | (utf16[i + 1] - 0xDC00));
      go = encoder.Put(codePoint, i);
      length = 2;
    } else {
      go = encoder.Put(unit, i);  // a lone surrogate has no form, so it is refused here
    }
    if (!go) {
      break;
    }
    i += length;
  }
  return encoder.Take();
}

}  // namespace yarnloom::codec
