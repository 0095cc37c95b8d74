// Collecting, ordering and formatting the compiler's messages.
#include "compiler/diagnostic.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace yarnloom::compiler {

// Collects errors and warnings in one list, hands them over in source order and formats each as a
// line of text that starts with its file, line and column.
void DiagnosticList::Error(const SourcePosition& position, std::string message) {
  messages_.push_back({Severity::kError, position, std::move(message)});
  ++errorCount_;
}

void DiagnosticList::Warning(const SourcePosition& position, std::string message) {
  messages_.push_back({Severity::kWarning, position, std::move(message)});
}

std::vector<Diagnostic> DiagnosticList::TakeSorted() {
  // Compares file, then line, then column. The sort is stable, so messages at the same position
  // stay in the order they were reported.
  std::stable_sort(messages_.begin(), messages_.end(),
                   [](const Diagnostic& a, const Diagnostic& b) {
                     return std::tie(a.position.fileIndex, a.position.line, a.position.column) <
                            std::tie(b.position.fileIndex, b.position.line, b.position.column);
                   });
  errorCount_ = 0;
  // Leaves an empty list behind, matching the count just reset, so the object can collect again.
  return std::exchange(messages_, {});
}

std::string FormatDiagnostic(const Diagnostic& diagnostic,
                             const std::vector<std::string>& fileNames) {
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // one. An index without a name shows as <input>.
  const int32_t index = diagnostic.position.fileIndex;
  const std::string file = index >= 0 && static_cast<size_t>(index) < fileNames.size()
                               ? fileNames[static_cast<size_t>(index)]
                               : std::string("<input>");
  return file + ":" + std::to_string(diagnostic.position.line) + ":" +
         std::to_string(diagnostic.position.column) +
         (diagnostic.severity == Severity::kError ? ": error: " : ": warning: ") +
         diagnostic.message;
}

}  // namespace yarnloom::compiler
