// Reads one scene line or link condition the way the story run reads it, for every choice of its
// alternatives and groups, and reports what it does with story variables and which of its markup
// is legal but almost certainly not what the author meant.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yarnloom::compiler {

enum class VariableAccess {
  kRead,    // compared in a condition, printed, or stepped
  kAssign,  // given a text or a number, or stepped
};

struct VariableUse {
  std::string name;  // code page 932, without its "%", "%D" or "$"
  VariableAccess access = VariableAccess::kRead;
  bool comparedAsText = false;  // "<name op right>": the variable's text is compared
  bool assignsNumber = false;   // "[%name=...]" or a step
  int32_t offset = 0;           // byte index in the line
};

struct LineFinding {
  int32_t offset = 0;   // byte index in the line
  std::string message;  // UTF-8
};

struct LineReport {
  std::vector<VariableUse> uses;
  std::vector<LineFinding> findings;  // in the order of their offsets, each one once
  bool mayPrint = false;              // some choice of the line prints something
};

// A scene's line: a directive when its first byte is a single-byte "{", text otherwise.
LineReport LintSceneLine(std::string_view line);

// A link record's condition, written without its opening "<".
LineReport LintLinkCondition(std::string_view condition);

}  // namespace yarnloom::compiler
