// Byte classes of code page 932 text, the shared tokenizer and bounded text comparison.
#include "base/byte_classes.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace yarnloom {
namespace {

constexpr std::array<uint8_t, 256> MakeLeadTable() {
  std::array<uint8_t, 256> table{};
  for (int byte = 0x80; byte <= 0x9F; ++byte) {
    table[byte] = 1;
  }
  for (int byte = 0xE0; byte <= 0xFF; ++byte) {
    table[byte] = 1;
  }
  return table;
}

constexpr std::array<uint8_t, 256> kLeadTable = MakeLeadTable();

bool IsLead(unsigned char byte) {
  return kLeadTable[byte] != 0;
}

// The kind of a two-byte character, from its lead and trail bytes (classes 2 to 7).
constexpr ByteClass LeadClass(unsigned char lead, unsigned char trail) {
  if (lead == 0x81) {
    return 2;  // full-width space, punctuation and symbols
  }
  if (lead == 0x82) {
    if (trail >= 0x4F && trail <= 0x59) {
      return 3;  // full-width digits
    }
    if (trail >= 0x60 && trail <= 0x9A) {
      return 4;  // full-width Latin letters
    }
    if (trail >= 0x9F && trail <= 0xF1) {
      return 5;  // hiragana
    }
  }
  if (lead == 0x83 && trail >= 0x40 && trail <= 0x95) {
    return 6;  // katakana
  }
  return 7;  // kanji and every other two-byte character
}

// LeadClass as tables: kPairTables[kLeadKinds[lead]][trail] is the class of a two-byte character.
// Kind 0 marks a single byte (the terminator included); leads other than 0x81, 0x82 and 0x83 share
// the last table, since their class does not depend on the trail.
enum LeadKind : uint8_t { kNotLead, kLead81, kLead82, kLead83, kOtherLead };
static_assert(kOtherLead + 1 == detail::kLeadKinds);

constexpr std::array<uint8_t, 256> MakeLeadKinds() {
  std::array<uint8_t, 256> kinds{};
  for (int byte = 0; byte < 256; ++byte) {
    if (kLeadTable[byte] != 0) {
      kinds[byte] = kOtherLead;
    }
  }
  kinds[0x81] = kLead81;
  kinds[0x82] = kLead82;
  kinds[0x83] = kLead83;
  return kinds;
}

constexpr std::array<std::array<int8_t, 256>, detail::kLeadKinds> MakePairTables() {
  constexpr unsigned char kLeadOfKind[detail::kLeadKinds] = {0, 0x81, 0x82, 0x83, 0x88};
  std::array<std::array<int8_t, 256>, detail::kLeadKinds> tables{};
  for (int kind = kLead81; kind < detail::kLeadKinds; ++kind) {
    for (int trail = 0; trail < 256; ++trail) {
      tables[kind][trail] =
          static_cast<int8_t>(LeadClass(kLeadOfKind[kind], static_cast<unsigned char>(trail)));
    }
  }
  return tables;
}

// The stop bytes of a token and its terminator, as one bit per byte value.
class StopSet {
 public:
  explicit StopSet(const char* stops) {
    Add(0);
    for (int32_t i = 0; i < kTokenMax && stops[i] != '\0'; ++i) {
      Add(static_cast<unsigned char>(stops[i]));
    }
  }
  bool Has(unsigned char byte) const { return ((bits_[byte >> 6] >> (byte & 63)) & 1) != 0; }

 private:
  void Add(unsigned char byte) { bits_[byte >> 6] |= uint64_t{1} << (byte & 63); }
  uint64_t bits_[4] = {};
};

// ReadToken for either kind of classes. The token's bytes are found first and copied at once; only
// the stop candidates and the byte where a long token is cut need their class.
template <typename Classes>
int32_t ReadTokenWith(const char* line, const Classes& classes, int32_t& position,
                      const char* stops, char* token, int32_t tokenSize) {
  const int32_t start = position;
  const int32_t limit = start + std::min(kTokenMax, kWorkBufferBytes - 1 - start);
  const StopSet stopSet(stops);
  int32_t result = 0;
  int32_t end = start;
  for (; end < limit; ++end) {
    const auto byte = static_cast<unsigned char>(line[end]);
    if (stopSet.Has(byte) && (byte == 0 || classes[end] == kSingleByte)) {
      result = byte;
      break;
    }
  }
  position = std::max(start, end);
  // Bytes are kept while they fit before the terminator's place; a two-byte character is kept
  // whole or not at all, so a cut token never ends in a lone lead byte, and nothing behind a cut is
  // kept.
  const int32_t capacity = tokenSize > 0 ? tokenSize - 1 : 0;
  const int32_t length = end - start;
  int32_t kept = std::min(length, capacity);
  if (capacity > 0 && length >= capacity && classes[start + capacity - 1] >= 2) {
    kept = capacity - 1;
  }
  if (kept > 0) {
    std::memcpy(token, line + start, static_cast<size_t>(kept));
  }
  if (tokenSize > 0) {
    token[kept] = '\0';
  }
  return result;
}

}  // namespace

namespace detail {

const std::array<uint8_t, 256> kLeadKindOf = MakeLeadKinds();
const std::array<std::array<int8_t, 256>, kLeadKinds> kPairTables = MakePairTables();

}  // namespace detail

using detail::kLeadKindOf;
using detail::kPairTables;

bool LineClasses::StartsCharacterAfterLeads(int32_t position) const {
  const int32_t floor = knownStart_ < position ? knownStart_ : 0;
  int32_t first = position - 1;  // the first of the lead-range bytes right before position
  while (first > floor && kLeadKindOf[static_cast<unsigned char>(line_[first - 1])] != 0) {
    --first;
  }
  const bool starts = (position - first) % 2 == 0;
  knownStart_ = starts ? position : position - 1;
  return starts;
}

int32_t IsLeadByte(uint32_t byte) {
  return byte <= 0xFF && IsLead(static_cast<unsigned char>(byte));
}

int32_t ClassifyBytes(const char* line, ByteClass* classes) {
  int32_t i = 0;
  while (i < kClassifiedBytes) {
    const auto byte = static_cast<unsigned char>(line[i]);
    const uint8_t kind = kLeadKindOf[byte];
    if (kind == kNotLead) {
      if (byte == 0) {
        classes[i] = kTerminator;
        return 0;
      }
      classes[i] = kSingleByte;
      ++i;
      continue;
    }
    // A lead byte takes the next byte as its trail, even when that is the terminator. Two-byte
    // characters usually follow each other, so they are taken in a loop of their own.
    for (uint8_t leadKind = kind; leadKind != kNotLead;
         leadKind = i < kClassifiedBytes ? kLeadKindOf[static_cast<unsigned char>(line[i])]
                                         : static_cast<uint8_t>(kNotLead)) {
      const auto trail = static_cast<unsigned char>(line[i + 1]);
      classes[i] = kPairTables[leadKind][trail];
      classes[i + 1] = kTrailByte;
      if (trail == 0) {
        return 0;
      }
      i += 2;
    }
  }
  return 0;
}

int32_t ReadToken(const char* line, const ByteClass* classes, int32_t& position, const char* stops,
                  char* token, int32_t tokenSize) {
  return ReadTokenWith(line, classes, position, stops, token, tokenSize);
}

int32_t ReadToken(const char* line, const LineClasses& classes, int32_t& position,
                  const char* stops, char* token, int32_t tokenSize) {
  return ReadTokenWith(line, classes, position, stops, token, tokenSize);
}

int32_t FindAnyOf(const char* text, int32_t from, int32_t length, bool terminated,
                  const char* stops) {
  if (from >= length) {
    return length;
  }
  if (terminated) {
    return from + static_cast<int32_t>(std::strcspn(text + from, stops));
  }
  for (int32_t position = from; position < length; ++position) {
    if (text[position] != '\0' && std::strchr(stops, text[position]) != nullptr) {
      return position;
    }
  }
  return length;
}

int32_t CompareText(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) {
    return 1;
  }
  for (int32_t i = 0; i < kWorkBufferBytes; ++i) {
    if (a[i] != b[i]) {
      return 1;
    }
    if (a[i] == '\0') {
      return 0;
    }
  }
  return 1;
}

}  // namespace yarnloom
