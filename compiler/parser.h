// One scenario source file to scene statements, with the position of everything a check names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/diagnostic.h"
#include "compiler/text_converter.h"

namespace yarnloom::compiler {

struct ParsedLink {
  int64_t target = 0;  // as written; checked against the scene count once all files are read
  std::optional<std::string> condition;
  SourcePosition position;                // of the target number
  std::vector<int32_t> conditionColumns;  // the source column of each byte of the condition
};

// Where a text or directive line came from: its source line and the column of each of its bytes.
struct LineOrigin {
  int32_t sourceLine = 0;
  std::vector<int32_t> columns;
};

// A directive line kept for the checks that need every scene's name first.
struct ParsedDirective {
  size_t lineIndex = 0;          // index in ParsedScene::lines
  std::vector<int32_t> columns;  // the source column of each byte of the line
  int32_t sourceLine = 0;
};

struct ParsedScene {
  int64_t number = 0;
  std::string name;
  SourcePosition position;  // of the scene number
  std::vector<std::string> marks;
  std::vector<std::string> lines;
  std::vector<int32_t> lineNumbers;  // the source line of each entry of lines
  std::vector<ParsedLink> links;
  std::vector<ParsedDirective> directives;
  std::vector<LineOrigin> lineOrigins;  // one per entry of lines
};

// Parses text (UTF-8, a leading byte-order mark ignored, LF or CR LF line ends) and appends its
// scenes to scenes. Every error is reported; statements in error are left out.
void ParseScenarioText(std::string_view text, int32_t fileIndex, TextConverter& converter,
                       std::vector<ParsedScene>& scenes, DiagnosticList& diagnostics);

}  // namespace yarnloom::compiler
