// The code page 932 codec: any byte string decodes to text that encodes back to the same bytes,
// directly and through UTF-8 and UTF-16; any UTF-8 input encodes without harm.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codec/cp932.h"
#include "fuzz/fuzz_support.h"

using namespace yarnloom::codec;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const EncodeResult direct = EncodeCp932(DecodeCp932(bytes), Unmappable::kStop);
  FUZZ_CHECK(direct.ok());
  FUZZ_CHECK(direct.bytes == bytes);

  const EncodeResult viaUtf8 = Utf8ToCp932(Cp932ToUtf8(bytes), Unmappable::kStop);
  FUZZ_CHECK(viaUtf8.ok());
  FUZZ_CHECK(viaUtf8.bytes == bytes);

  const EncodeResult viaUtf16 = Utf16ToCp932(Cp932ToUtf16(bytes), Unmappable::kStop);
  FUZZ_CHECK(viaUtf16.ok());
  FUZZ_CHECK(viaUtf16.bytes == bytes);

  // The same bytes read as UTF-8 source text, as the compiler and the window receive it.
  const EncodeResult replaced = Utf8ToCp932(bytes, Unmappable::kReplace);
  FUZZ_CHECK(replaced.unmappableCount == 0 || replaced.firstUnmappable < size);
  const EncodeResult stopped = Utf8ToCp932(bytes, Unmappable::kStop);
  FUZZ_CHECK(stopped.ok() == replaced.ok());
  return 0;
}
