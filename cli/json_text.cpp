// JSON string literals.
#include "cli/json_text.h"

#include <cstdio>

#include "codec/cp932.h"

namespace yarnloom::cli {

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  out.reserve(utf8.size() + 2);
  for (const char c : utf8) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, pass the
    // test below 0x20 and be escaped as control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonCp932String(std::string_view cp932) {
  return JsonString(codec::Cp932ToUtf8(cp932));
}

}  // namespace yarnloom::cli
