// Statement arguments to code page 932: UTF-8 text with the escapes \\ and \xHH.
#include "compiler/text_converter.h"

#include <cstdio>

#include "codec/cp932.h"
#include "codec/utf8.h"
#include "engine/limits.h"

namespace yarnloom::compiler {
namespace {

const char* KindName(TextKind kind) {
  switch (kind) {
    case TextKind::kLine:
      return "a line";
    case TextKind::kMark:
      return "a mark";
    case TextKind::kSceneName:
      return "a scene name";
    case TextKind::kCondition:
      return "a condition";
  }
  return "a text";
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

std::string CodePointName(char32_t codePoint) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(codePoint));
  return buffer;
}

std::string ByteName(unsigned char byte) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%02X", byte);
  return buffer;
}

}  // namespace

std::string PrintableExcerpt(std::string_view text, size_t maxCharacters) {
  std::string out;
  size_t i = 0;
  size_t count = 0;
  while (i < text.size() && count < maxCharacters) {
    const codec::Utf8Step step = codec::ReadUtf8(text, i);
    // A malformed sequence shows one replacement character per byte, as the columns count it.
    const size_t length = step.valid ? step.length : 1;
    if (!step.valid || step.codePoint < 0x20) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
    ++count;
  }
  if (i < text.size()) {
    out += "...";
  }
  return out;
}

const std::string& TextConverter::Encode(char32_t codePoint) {
  auto found = cache_.find(codePoint);
  if (found == cache_.end()) {
    const codec::EncodeResult result =
        codec::EncodeCp932(std::u32string_view(&codePoint, 1), codec::Unmappable::kStop);
    found = cache_.emplace(codePoint, result.ok() ? result.bytes : std::string()).first;
  }
  return found->second;
}

ConvertedText TextConverter::Convert(std::string_view argument, SourcePosition start, TextKind kind,
                                     DiagnosticList& diagnostics) {
  ConvertedText out;
  out.bytes.reserve(argument.size());
  SourcePosition at = start;
  bool lengthReported = false;
  auto append = [&](std::string_view bytes) {
    if (!lengthReported && out.bytes.size() + bytes.size() > static_cast<size_t>(kMaxLineBytes)) {
      diagnostics.Error(at, std::string("too many bytes in ") + KindName(kind) + " (limit is " +
                                std::to_string(kMaxLineBytes) + ")");
      lengthReported = true;
      out.ok = false;
    }
    out.bytes.append(bytes);
    out.columns.insert(out.columns.end(), bytes.size(), at.column);
  };
  auto fail = [&](std::string message) {
    diagnostics.Error(at, std::move(message));
    out.ok = false;
  };

  size_t i = 0;
  while (i < argument.size()) {
    const char c = argument[i];
    if (c == '\\') {
      // An escape is one, two or four source characters; the column moves on by that many.
      if (i + 1 >= argument.size()) {
        fail("bad escape \"\\\" at the end of the text (write \\\\ for a backslash)");
        break;
      }
      const char kind2 = argument[i + 1];
      if (kind2 == '\\') {
        append("\\");
        i += 2, at.column += 2;
        continue;
      }
      if (kind2 == 'x') {
        const int high = i + 2 < argument.size() ? HexValue(argument[i + 2]) : -1;
        const int low = i + 3 < argument.size() ? HexValue(argument[i + 3]) : -1;
        if (high < 0 || low < 0) {
          fail("bad escape: \\x needs two hex digits");
          i += 2, at.column += 2;
          continue;
        }
        const auto byte = static_cast<char>(high * 16 + low);
        if (byte == '\0') {
          fail("bad escape: \\x00 is not allowed (a NUL byte would end the text)");
        } else {
          append(std::string_view(&byte, 1));
        }
        i += 4, at.column += 4;
        continue;
      }
      const codec::Utf8Step escaped = codec::ReadUtf8(argument, i + 1);
      const size_t length = escaped.valid ? escaped.length : 1;
      const std::string shown = !escaped.valid
                                    ? ByteName(static_cast<unsigned char>(kind2))
                                    : "\"\\" + std::string(argument.substr(i + 1, length)) + "\"";
      fail("bad escape " + shown + " (only \\\\ and \\xHH are escapes)");
      i += 1 + length, at.column += 2;
      continue;
    }
    const codec::Utf8Step step = codec::ReadUtf8(argument, i);
    const char32_t codePoint = step.codePoint;
    const size_t length = step.length;
    if (!step.valid) {
      fail("invalid UTF-8 byte " + ByteName(static_cast<unsigned char>(c)));
      i += 1, at.column += 1;
      continue;
    }
    if (c == '\0') {
      // A raw NUL in the source would end the compiled text there, silently dropping the rest.
      fail("a NUL byte is not allowed in a text (it would end the text)");
    } else if (codePoint < 0x80) {
      append(std::string_view(&c, 1));
    } else {
      const std::string& bytes = Encode(codePoint);
      if (bytes.empty()) {
        fail("character \"" + std::string(argument.substr(i, length)) + "\" (" +
             CodePointName(codePoint) + ") has no code page 932 form");
      } else {
        append(bytes);
      }
    }
    i += length, at.column += 1;
  }
  return out;
}

}  // namespace yarnloom::compiler
