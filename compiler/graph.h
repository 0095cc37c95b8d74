// The scene graph of a compiled scenario in Graphviz DOT: links and calls between scenes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scenario_store.h"

namespace yarnloom::compiler {

// One node per scene, labelled "N: NAME" in UTF-8; solid edges for the links that take part in
// link selection (dotted where a condition guards them), dashed edges for calls by directive,
// and a grey edge to the ending scene from every scene whose link selection can come up empty.
// visits, when not empty, holds the visit count of scene i + 1 at i: the scenes are then filled
// by how often they were visited, the never visited ones in red.
std::string ScenarioGraphDot(const std::vector<SceneSource>& scenes,
                             const std::vector<int32_t>& visits = {});

}  // namespace yarnloom::compiler
