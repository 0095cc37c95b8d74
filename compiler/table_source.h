// Compiled scenes as C++ source: static tables in the engine's scenario model.
#pragma once

#include <string>
#include <vector>

#include "compiler/provenance.h"
#include "engine/scenario_store.h"

namespace yarnloom::compiler {

// A C++ string literal holding exactly these bytes: printable ASCII as itself, every other byte
// as a hex escape, and the literal split ("\x82" "A") where a hex digit follows an escape.
std::string CppStringLiteral(const std::string& bytes);

// A source file that defines static SceneRecord arrays (each scene's records contiguous: header,
// link records, all-zero terminator), the scene table and the name table, and
// yarnloom::ActivateBuiltInScenario(), which makes them the active scenario.
std::string GenerateTableSource(const std::vector<SceneSource>& scenes);

// A source file that defines yarnloom::compiler::BuiltInProvenance(), declared in
// compiler/builtin_provenance.h, from static arrays holding the given provenance.
std::string GenerateProvenanceSource(const Provenance& provenance);

}  // namespace yarnloom::compiler
