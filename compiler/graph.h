// The scene graph of a compiled scenario in Graphviz DOT: links and calls between scenes.
#pragma once

#include <string>
#include <vector>

#include "engine/scenario_store.h"

namespace yarnloom::compiler {

// One node per scene, labelled "N: NAME" in UTF-8; solid edges for the links that take part in
// link selection (dotted where a condition guards them), dashed edges for calls by directive.
std::string ScenarioGraphDot(const std::vector<SceneSource>& scenes);

}  // namespace yarnloom::compiler
