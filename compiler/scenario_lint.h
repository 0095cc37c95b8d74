// Warnings about what a scenario that compiles does that is almost always a mistake: malformed
// markup, variables read but never set (or set but never read), the highest-numbered scene as a
// link target, scenes no story can leave, and an empty scene name.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "compiler/diagnostic.h"
#include "compiler/parser.h"

namespace yarnloom::compiler {

// scenes: every scene by number, numbered 1 to N without a gap; calls: the scenes each scene's
// directives call, found by name.
void LintScenario(const std::map<int32_t, ParsedScene*>& scenes,
                  const std::unordered_map<int32_t, std::vector<int32_t>>& calls,
                  DiagnosticList& diagnostics);

}  // namespace yarnloom::compiler
