// Messages of the scenario compiler: "FILE:LINE:COLUMN: error: MESSAGE" and their warning kin.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace yarnloom::compiler {

enum class Severity { kError, kWarning };

// Where a message points: 1-based line and column (columns count characters of the source line).
struct SourcePosition {
  int32_t fileIndex = 0;  // index of the file in the compiled list
  int32_t line = 1;
  int32_t column = 1;
};

struct Diagnostic {
  Severity severity = Severity::kError;
  SourcePosition position;
  std::string message;  // UTF-8
};

// Collects messages in the order they are found.
class DiagnosticList {
 public:
  void Error(const SourcePosition& position, std::string message);
  void Warning(const SourcePosition& position, std::string message);

  bool HasErrors() const { return errorCount_ > 0; }
  // Sorts by file, line and column; messages at one position keep the order they were found in.
  std::vector<Diagnostic> TakeSorted();

 private:
  std::vector<Diagnostic> messages_;
  int32_t errorCount_ = 0;
};

// "FILE:LINE:COLUMN: error: MESSAGE" (or "warning:").
std::string FormatDiagnostic(const Diagnostic& diagnostic,
                             const std::vector<std::string>& fileNames);

}  // namespace yarnloom::compiler
