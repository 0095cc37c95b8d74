// Statement arguments to code page 932: UTF-8 text with the escapes \\ and \xHH.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/diagnostic.h"

namespace yarnloom::compiler {

// What an argument is, for the length message ("too many bytes in a line (limit is 2047)").
enum class TextKind { kLine, kMark, kSceneName, kCondition };

struct ConvertedText {
  std::string bytes;             // code page 932
  std::vector<int32_t> columns;  // the source column each byte came from
  bool ok = true;                // false when an error was reported
};

// Up to maxCharacters of text for a message: malformed UTF-8 and control characters become U+FFFD,
// and "..." marks a cut.
std::string PrintableExcerpt(std::string_view text, size_t maxCharacters = 40);

class TextConverter {
 public:
  // Converts argument, whose first character sits at start. Every bad escape, malformed UTF-8
  // sequence and character with no code page 932 form is reported, and a result longer than
  // kMaxLineBytes once, at the character that crosses the limit.
  ConvertedText Convert(std::string_view argument, SourcePosition start, TextKind kind,
                        DiagnosticList& diagnostics);

 private:
  // One conversion's result so far, the source position it has reached and its error reporting.
  class Output;

  // Reads the escape at argument[i] (a backslash): "\\" and "\xHH" add their byte, anything else
  // is reported. Returns the source bytes it took.
  static size_t ReadEscape(std::string_view argument, size_t i, Output& out);
  // Reads the UTF-8 character at argument[i] and adds its code page 932 bytes, or reports why it
  // has none. Returns the source bytes it took (one for a malformed byte).
  size_t ReadCharacter(std::string_view argument, size_t i, Output& out);

  // The code page 932 bytes of one character, or an empty string when it has none.
  const std::string& Encode(char32_t codePoint);

  std::unordered_map<char32_t, std::string> cache_;
};

}  // namespace yarnloom::compiler
