// Compiled scenes back to scenario source text that compiles to the same scenes.
#pragma once

#include <string>
#include <vector>

#include "engine/scenario_store.h"

namespace yarnloom::compiler {

// Writes one source text for the scenes (scene 1 first). Characters are written as UTF-8 where
// they convert back to exactly the same bytes; every other byte, a backslash, control characters
// and trailing spaces are escaped. A header with no lines list at all is written like an empty one,
// and a condition that is present but empty is written as "link N " (which the compiler refuses):
// the source format has no way to say either.
std::string DecompileScenario(const std::vector<SceneSource>& scenes);

// One text (code page 932) as it is written after a statement keyword.
std::string EscapeText(const std::string& cp932);

}  // namespace yarnloom::compiler
