// Source positions of a compiled scenario's scenes, lines and links.
#include "compiler/provenance.h"

namespace yarnloom::compiler {
namespace {

// Turns scene, line and link indexes into "FILE:LINE" texts. The public lookups find the scene's
// origin through Scene, choose a line number, with LineAt for lines and links, and format it here.
// A file index outside the list, negative ones included as the cast makes them huge, prints "?"
// for the file.
std::string Where(const Provenance& provenance, const SceneOrigin& origin, int32_t line) {
  const auto file = static_cast<size_t>(origin.file);
  const std::string name = file < provenance.files.size() ? provenance.files[file] : "?";
  return name + ":" + std::to_string(line);
}

// Negative indexes are refused before the cast to an unsigned type.
int32_t LineAt(const std::vector<int32_t>& lines, int32_t index, int32_t fallback) {
  if (index < 0 || static_cast<size_t>(index) >= lines.size()) {
    return fallback;
  }
  return lines[static_cast<size_t>(index)];
}

}  // namespace

// Scene 3 is scenes[2]. The pointer is good only until scenes changes.
const SceneOrigin* Provenance::Scene(int32_t scene) const {
  if (scene < 1 || static_cast<size_t>(scene) > scenes.size()) {
    return nullptr;
  }
  return &scenes[static_cast<size_t>(scene) - 1];
}

std::string Provenance::SceneWhere(int32_t scene) const {
  const SceneOrigin* origin = Scene(scene);
  return origin == nullptr ? std::string() : Where(*this, *origin, origin->line);
}

std::string Provenance::LineWhere(int32_t scene, int32_t lineIndex) const {
  const SceneOrigin* origin = Scene(scene);
  return origin == nullptr ? std::string()
                           : Where(*this, *origin, LineAt(origin->lines, lineIndex, origin->line));
}

std::string Provenance::LinkWhere(int32_t scene, int32_t linkIndex) const {
  const SceneOrigin* origin = Scene(scene);
  return origin == nullptr ? std::string()
                           : Where(*this, *origin, LineAt(origin->links, linkIndex, origin->line));
}

}  // namespace yarnloom::compiler
