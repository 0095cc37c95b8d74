// Where each scene, scene line and link of a compiled scenario was written: file and line.
//
// Kept beside the tables, never inside them: the engine does not need it, only the tools that tell
// an author where a story line came from (the trace) or what a scenario never reaches (coverage).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace yarnloom::compiler {

struct SceneOrigin {
  int32_t file = 0;            // index into Provenance::files
  int32_t line = 0;            // the scene statement; 0 when unknown
  std::vector<int32_t> lines;  // the source line of each entry of the scene's lines
  std::vector<int32_t> links;  // the source line of each link, the header's first
};

struct Provenance {
  std::vector<std::string> files;   // as given to the compiler
  std::vector<SceneOrigin> scenes;  // scenes[0] is scene 1

  // The origin of a scene, or nullptr for a number outside 1..N.
  const SceneOrigin* Scene(int32_t scene) const;
  // "FILE:LINE" of the scene statement, or "" when the scene is unknown.
  std::string SceneWhere(int32_t scene) const;
  // "FILE:LINE" of the scene's line at index; the scene statement when the index is out of range.
  std::string LineWhere(int32_t scene, int32_t lineIndex) const;
  // "FILE:LINE" of the scene's link at index (0 is the header's); the scene statement when the
  // index is out of range.
  std::string LinkWhere(int32_t scene, int32_t linkIndex) const;
};

}  // namespace yarnloom::compiler
