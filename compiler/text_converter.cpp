// Statement arguments to code page 932: UTF-8 text with the escapes \\ and \xHH.
#include "compiler/text_converter.h"

#include <cstdio>

#include "base/limits.h"
#include "codec/cp932.h"
#include "codec/utf8.h"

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

class TextConverter::Output {
 public:
  Output(SourcePosition start, TextKind kind, DiagnosticList& diagnostics, size_t sourceBytes)
      : at_(start), kind_(kind), diagnostics_(diagnostics) {
    text_.bytes.reserve(sourceBytes);
  }

  // Adds the bytes of the source character being read. A text that grows past kMaxLineBytes is
  // reported once, at the character that crosses the limit.
  void Append(std::string_view bytes) {
    if (!lengthReported_ &&
        text_.bytes.size() + bytes.size() > static_cast<size_t>(kMaxLineBytes)) {
      diagnostics_.Error(at_, std::string("too many bytes in ") + KindName(kind_) + " (limit is " +
                                  std::to_string(kMaxLineBytes) + ")");
      lengthReported_ = true;
      text_.ok = false;
    }
    text_.bytes.append(bytes);
    text_.columns.insert(text_.columns.end(), bytes.size(), at_.column);
  }

  // Reports an error at the source character being read.
  void Fail(std::string message) {
    diagnostics_.Error(at_, std::move(message));
    text_.ok = false;
  }

  // Moves the column past the source characters just read.
  void MoveOn(int32_t columns) { at_.column += columns; }

  ConvertedText Take() { return std::move(text_); }

 private:
  ConvertedText text_;
  SourcePosition at_;
  TextKind kind_;
  DiagnosticList& diagnostics_;
  bool lengthReported_ = false;
};

ConvertedText TextConverter::Convert(std::string_view argument, SourcePosition start, TextKind kind,
                                     DiagnosticList& diagnostics) {
  Output out(start, kind, diagnostics, argument.size());
  size_t i = 0;
  while (i < argument.size()) {
    i += argument[i] == '\\' ? ReadEscape(argument, i, out) : ReadCharacter(argument, i, out);
  }
  return out.Take();
}

// An escape is one, two or four source characters; the column moves on by that many. A backslash
// that ends the text takes its one byte and ends the conversion.
size_t TextConverter::ReadEscape(std::string_view argument, size_t i, Output& out) {
  if (i + 1 >= argument.size()) {
    out.Fail("bad escape \"\\\" at the end of the text (write \\\\ for a backslash)");
    return 1;
  }
  const char kind = argument[i + 1];
  if (kind == '\\') {
    out.Append("\\");
    out.MoveOn(2);
    return 2;
  }
  if (kind == 'x') {
    const int high = i + 2 < argument.size() ? HexValue(argument[i + 2]) : -1;
    const int low = i + 3 < argument.size() ? HexValue(argument[i + 3]) : -1;
    if (high < 0 || low < 0) {
      out.Fail("bad escape: \\x needs two hex digits");
      out.MoveOn(2);
      return 2;
    }
    const auto byte = static_cast<char>(high * 16 + low);
    if (byte == '\0') {
      out.Fail("bad escape: \\x00 is not allowed (a NUL byte would end the text)");
    } else {
      out.Append(std::string_view(&byte, 1));
    }
    out.MoveOn(4);
    return 4;
  }
  const codec::Utf8Step escaped = codec::ReadUtf8(argument, i + 1);
  const size_t length = escaped.valid ? escaped.length : 1;
  const std::string shown = !escaped.valid
                                ? ByteName(static_cast<unsigned char>(kind))
                                : "\"\\" + std::string(argument.substr(i + 1, length)) + "\"";
  out.Fail("bad escape " + shown + " (only \\\\ and \\xHH are escapes)");
  out.MoveOn(2);
  return 1 + length;
}

size_t TextConverter::ReadCharacter(std::string_view argument, size_t i, Output& out) {
  const char c = argument[i];
  const codec::Utf8Step step = codec::ReadUtf8(argument, i);
  if (!step.valid) {
    out.Fail("invalid UTF-8 byte " + ByteName(static_cast<unsigned char>(c)));
    out.MoveOn(1);
    return 1;
  }
  if (c == '\0') {
    // A raw NUL in the source would end the compiled text there, silently dropping the rest.
    out.Fail("a NUL byte is not allowed in a text (it would end the text)");
  } else if (step.codePoint < 0x80) {
    out.Append(std::string_view(&c, 1));
  } else {
    const std::string& bytes = Encode(step.codePoint);
    if (bytes.empty()) {
      out.Fail("character \"" + std::string(argument.substr(i, step.length)) + "\" (" +
               CodePointName(step.codePoint) + ") has no code page 932 form");
    } else {
      out.Append(bytes);
    }
  }
  out.MoveOn(1);
  return step.length;
}

}  // namespace yarnloom::compiler
