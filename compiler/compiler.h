// The scenario compiler: *.scenario source files to the scene list the tables are built from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/limits.h"
#include "compiler/diagnostic.h"
#include "compiler/provenance.h"
#include "engine/scenario_store.h"

namespace yarnloom::compiler {

struct SourceFile {
  std::string name;  // as messages show it
  std::string text;  // UTF-8
};

struct CompileResult {
  std::vector<SceneSource> scenes;  // scene 1 first; empty when there are errors
  std::vector<Diagnostic> diagnostics;
  std::vector<std::string> fileNames;  // for FormatDiagnostic
  Provenance provenance;               // where each scene, line and link was written

  bool ok() const;
  // Every message, one per line, in FILE:LINE:COLUMN form.
  std::string FormatMessages() const;
};

// Compiles the files as one scenario: the scenes of all of them together are numbered 1 to N.
CompileResult CompileSources(const std::vector<SourceFile>& files);

// The most bytes of source one scenario may hold, all its files together: the most scenes the
// engine holds (kMaxScenes), each with a line work buffer's worth of text (kWorkBufferBytes), so
// 40,960,000 bytes. The full-scale scenario averages under 300 bytes a scene; a scenario near this
// bound compiles within a few hundred megabytes. A file past it is refused before it is read to
// the end.
inline constexpr int64_t kMaxScenarioBytes = int64_t{kMaxScenes} * kWorkBufferBytes;

// Reads and compiles the files; a file that cannot be read (missing, a folder, a FIFO or device,
// past kMaxScenarioBytes) is an error at its line 1.
CompileResult CompileFiles(const std::vector<std::filesystem::path>& paths);

}  // namespace yarnloom::compiler
