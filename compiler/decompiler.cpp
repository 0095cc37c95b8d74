// Compiled scenes back to scenario source text that compiles to the same scenes.
#include "compiler/decompiler.h"

#include <cstdio>

#include "base/byte_classes.h"
#include "codec/cp932.h"
#include "codec/utf8.h"

namespace yarnloom::compiler {
namespace {

void AppendHex(std::string& out, unsigned char byte) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
  out += buffer;
}

// Private-use characters, and the codec's reserved code points for bytes with no character: both
// round-trip, but only \x escapes make them readable.
bool IsPrivateUse(char32_t c) {
  return (c >= 0xE000 && c <= 0xF8FF) || c >= codec::kReservedBase;
}

// Writes one character of code page 932 (one or two bytes) readably when the compiler would turn
// its UTF-8 form back into exactly these bytes.
void AppendCharacter(std::string& out, std::string_view bytes) {
  const std::u32string decoded = codec::DecodeCp932(bytes);
  if (decoded.size() == 1 && decoded[0] >= 0x80 && !IsPrivateUse(decoded[0]) &&
      codec::EncodeCp932(decoded, codec::Unmappable::kStop).bytes == bytes) {
    codec::AppendUtf8(out, decoded[0]);
    return;
  }
  for (char byte : bytes) {
    AppendHex(out, static_cast<unsigned char>(byte));
  }
}

void AppendStatement(std::string& out, const char* keyword, const std::string& text) {
  out += keyword;
  if (!text.empty()) {
    out += ' ';
    out += EscapeText(text);
  }
  out += '\n';
}

}  // namespace

std::string EscapeText(const std::string& cp932) {
  // Spaces and tabs at the end would be lost to any editor that trims lines; escape them.
  size_t keptEnd = cp932.find_last_not_of(" \t");
  keptEnd = keptEnd == std::string::npos ? 0 : keptEnd + 1;
  std::string out;
  size_t i = 0;
  while (i < cp932.size()) {
    const auto byte = static_cast<unsigned char>(cp932[i]);
    if (IsLeadByte(byte) && i + 1 < cp932.size()) {
      AppendCharacter(out, std::string_view(cp932).substr(i, 2));
      i += 2;
      continue;
    }
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F && i < keptEnd) {
      out += static_cast<char>(byte);
    } else if (byte >= 0x80) {
      AppendCharacter(out, std::string_view(cp932).substr(i, 1));
    } else {
      AppendHex(out, byte);
    }
    ++i;
  }
  return out;
}

std::string DecompileScenario(const std::vector<SceneSource>& scenes) {
  std::string out;
  for (size_t index = 0; index < scenes.size(); ++index) {
    const SceneSource& scene = scenes[index];
    if (index > 0) {
      out += '\n';
    }
    const std::string number = std::to_string(index + 1);
    out += "scene " + number;
    if (!scene.name.empty()) {
      out += " " + EscapeText(scene.name);
    }
    out += '\n';
    for (const std::string& mark : scene.marks) {
      AppendStatement(out, "mark", mark);
    }
    for (const std::string& line : scene.lines) {
      AppendStatement(out, "line", line);
    }
    for (const LinkSource& link : scene.links) {
      out += "link " + std::to_string(link.target);
      if (link.condition) {
        out += " " + EscapeText(*link.condition);
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace yarnloom::compiler
