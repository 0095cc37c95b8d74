// Reads a directive line's alternatives the way the story run does, without evaluating anything.
#include "compiler/directive_scan.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/byte_classes.h"
#include "base/limits.h"
#include "engine/directive.h"

namespace yarnloom::compiler {
namespace {

bool IsMarkup(const char* line, const ByteClass* classes, int32_t position, char c) {
  return classes[position] == kSingleByte && line[position] == c;
}

// Steps over a condition the way the condition parser reads it: the left operand up to an
// operator byte, the operator, and the right operand up to and including the closing ">".
void SkipCondition(const char* line, const ByteClass* classes, int32_t& position) {
  std::array<char, kWorkBufferBytes> scratch{};
  ReadToken(line, classes, position, "!=><", scratch.data(), kDirectiveLeftOperandBytes);
  const char op = line[position];
  if (op == '=' || op == '!') {
    ++position;
    if (line[position] != '\0') {
      ++position;  // the operator's second byte is skipped unexamined
    }
  } else if (op == '<' || op == '>') {
    ++position;
    if (line[position] == '=') {
      ++position;
    }
  }
  ReadToken(line, classes, position, ">", scratch.data(), kDirectiveRightOperandBytes);
  if (line[position] == '>') {
    ++position;
  }
}

// The operation a token's first bytes select, and how many bytes the prefix takes.
int32_t ReadOperation(const char* token, int32_t& prefixLength) {
  prefixLength = 1;
  switch (token[0]) {
    case '!':
      return kOperationDisable;
    case '#':
      return kOperationEnable;
    case '*':
      return kOperationClearPriority;
    case '&':
      if (token[1] == '+' || token[1] == '-') {
        prefixLength = 2;
        return token[1] == '+' ? kOperationRaisePriority : kOperationLowerPriority;
      }
      return kOperationSetPriority;
    default:
      prefixLength = 0;
      return kOperationCall;
  }
}

}  // namespace

DirectiveScan ScanDirective(std::string_view text) {
  DirectiveScan scan;
  // The engine's buffers: the line NUL-terminated within the work buffer, and its classes.
  std::array<char, kWorkBufferBytes> line{};
  std::memcpy(line.data(), text.data(), std::min<size_t>(text.size(), kMaxLineBytes));
  std::array<ByteClass, kWorkBufferBytes> classes{};
  ClassifyBytes(line.data(), classes.data());
  if (!IsMarkup(line.data(), classes.data(), 0, '{')) {
    return scan;
  }
  scan.isDirective = true;

  int32_t p = 0;
  for (;;) {
    const char c = line[static_cast<size_t>(p)];
    if (classes[static_cast<size_t>(p)] != kSingleByte || (c != '{' && c != '<' && c != ';')) {
      return scan;
    }
    if (c == '{') {
      ++p;
    }
    if (line[static_cast<size_t>(p)] == ';') {
      ++p;
    }
    if (line[static_cast<size_t>(p)] == '\0') {
      return scan;
    }
    bool hasCondition = false;
    int32_t conditionOffset = -1;
    if (IsMarkup(line.data(), classes.data(), p, '<')) {
      ++p;
      conditionOffset = p;
      SkipCondition(line.data(), classes.data(), p);
      hasCondition = true;
    }
    DirectiveTarget target;
    target.offset = p;
    target.hasCondition = hasCondition;
    target.conditionOffset = conditionOffset;
    std::array<char, kTargetTokenBytes> token{};
    const int32_t stop =
        ReadToken(line.data(), classes.data(), p, "}<;", token.data(), kTargetTokenBytes);
    int32_t prefixLength = 0;
    target.operation = ReadOperation(token.data(), prefixLength);
    target.token = token.data();
    target.name = target.token.substr(static_cast<size_t>(prefixLength));
    scan.targets.push_back(std::move(target));
    // Without a condition this alternative is always chosen: the engine never reads further.
    if (!hasCondition || stop == '}' || stop == 0) {
      return scan;
    }
  }
}

}  // namespace yarnloom::compiler
