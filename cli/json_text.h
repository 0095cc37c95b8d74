// JSON text for the authoring tools' reports: strings escaped for JSON, numbers as written.
#pragma once

#include <string>
#include <string_view>

namespace yarnloom::cli {

// Returns utf8 as a JSON string literal, quotes included: '"', '\' and control characters are
// escaped, everything else is kept as it is (the text is valid UTF-8 already).
std::string JsonString(std::string_view utf8);

// The same for code page 932 bytes, converted to UTF-8 by the lossless codec first.
std::string JsonCp932String(std::string_view cp932);

}  // namespace yarnloom::cli
