// Helpers for compiler tests: compile a source held in a string and pick its messages apart.
#pragma once

#include <string>
#include <vector>

#include "compiler/compiler.h"

namespace yarnloom::test {

inline compiler::CompileResult CompileText(const std::string& text) {
  return compiler::CompileSources({{"t.scenario", text}});
}

// "LINE:COLUMN: MESSAGE" of every message of one severity (the file name left out).
inline std::vector<std::string> Messages(const compiler::CompileResult& result,
                                         compiler::Severity severity) {
  std::vector<std::string> out;
  for (const compiler::Diagnostic& diagnostic : result.diagnostics) {
    if (diagnostic.severity == severity) {
      out.push_back(std::to_string(diagnostic.position.line) + ":" +
                    std::to_string(diagnostic.position.column) + ": " + diagnostic.message);
    }
  }
  return out;
}

inline std::vector<std::string> Errors(const compiler::CompileResult& result) {
  return Messages(result, compiler::Severity::kError);
}

inline std::vector<std::string> Warnings(const compiler::CompileResult& result) {
  return Messages(result, compiler::Severity::kWarning);
}

// Scenes 2 to 7, each reached from the one before (scene 6 is reached anyway), with distinct
// names: appended behind a scene 1 that links to 2, the scenario compiles without a message.
inline const char* kTailScenes =
    "scene 2 b\nlink 3\nscene 3 c\nlink 4\nscene 4 d\nlink 5\nscene 5 e\n"
    "scene 6 f\nlink 7\nscene 7 g\n";

}  // namespace yarnloom::test
