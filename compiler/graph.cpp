// The scene graph of a compiled scenario in Graphviz DOT: links and calls between scenes.
#include "compiler/graph.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <utility>

#include "codec/cp932.h"
#include "engine/scenario.h"
#include "markup/directive.h"

namespace yarnloom::compiler {
namespace {

// A DOT string literal: quotes and backslashes escaped, line breaks written as \n.
std::string DotString(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n' || c == '\r') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Node(size_t number) {
  return "s" + std::to_string(number);
}

// Shades of the fill for visited scenes, lightest first (a Graphviz colour scheme).
constexpr int32_t kHeatShades = 7;

// Whether link selection can come up with no scene (no link always takes part, or one leads to
// 0): the story then returns to its caller or, with none, goes on to the ending scene.
bool CanFallThrough(const SceneSource& scene) {
  bool alwaysLinked = false;
  const size_t taking = LinksTakingPart(scene.links);
  for (size_t l = 0; l < taking; ++l) {
    const LinkSource& link = scene.links[l];
    if (link.target == 0) {
      return true;
    }
    alwaysLinked = alwaysLinked || !link.condition;
  }
  return !alwaysLinked;
}

// The node's look with visit counts: red for never visited, then ever darker shades of orange on
// a logarithmic scale up to the most visited scene. The stop scene's visits never count (reaching
// it ends the story) and the last scene's are not kept in the counts file: both are grey.
std::string HeatAttributes(size_t number, size_t sceneCount, const std::vector<int32_t>& visits,
                           int32_t most) {
  const int32_t count = visits[number - 1];
  if (number == kStopScene || number == sceneCount) {
    return ", style=\"filled,dashed\", fillcolor=gray90, tooltip=\"" +
           std::string(number == kStopScene ? "reaching it ends the story: visits never count"
                                            : "the counts file keeps no row for the last scene") +
           "\"";
  }
  if (count <= 0) {
    return ", style=filled, fillcolor=red, fontcolor=white, penwidth=2";
  }
  const double scale =
      std::log1p(static_cast<double>(count)) / std::log1p(static_cast<double>(most));
  const int32_t shade = 1 + static_cast<int32_t>(std::lround(scale * (kHeatShades - 1)));
  return ", style=filled, colorscheme=oranges9, fillcolor=" + std::to_string(shade);
}

std::string Label(size_t number, const SceneSource& scene, const std::vector<int32_t>& visits) {
  std::string label = std::to_string(number) + ": " + codec::Cp932ToUtf8(scene.name);
  if (!visits.empty()) {
    label += "\n" + std::to_string(visits[number - 1]) + " visits";
  }
  return label;
}

}  // namespace

std::string ScenarioGraphDot(const std::vector<SceneSource>& scenes,
                             const std::vector<int32_t>& visits) {
  const bool heat = visits.size() == scenes.size() && !scenes.empty();
  const int32_t most = heat ? std::max(1, *std::max_element(visits.begin(), visits.end())) : 1;
  std::unordered_map<std::string, size_t> firstByName;
  for (size_t i = 0; i < scenes.size(); ++i) {
    firstByName.emplace(scenes[i].name, i + 1);
  }
  std::string out = "digraph scenario {\n  node [shape=box];\n";
  for (size_t i = 0; i < scenes.size(); ++i) {
    out += "  " + Node(i + 1) +
           " [label=" + DotString(Label(i + 1, scenes[i], heat ? visits : std::vector<int32_t>())) +
           (heat ? HeatAttributes(i + 1, scenes.size(), visits, most) : "") + "];\n";
  }
  for (size_t i = 0; i < scenes.size(); ++i) {
    const SceneSource& scene = scenes[i];
    const size_t taking = LinksTakingPart(scene.links);
    for (size_t l = 0; l < taking; ++l) {
      const LinkSource& link = scene.links[l];
      if (link.target == 0) {
        continue;
      }
      out += "  " + Node(i + 1) + " -> " + Node(static_cast<size_t>(link.target));
      out += link.condition ? " [style=dotted];\n" : ";\n";
    }
    std::set<size_t> called;  // one edge per called scene
    for (const std::string& line : scene.lines) {
      for (const DirectiveTarget& target : ScanDirective(line).targets) {
        const auto found = firstByName.find(target.name);
        if (target.operation == kOperationCall && found != firstByName.end()) {
          called.insert(found->second);
        }
      }
    }
    for (size_t target : called) {
      out += "  " + Node(i + 1) + " -> " + Node(target) + " [style=dashed];\n";
    }
    if (i + 1 != kStopScene && scenes.size() >= kEndingScene && CanFallThrough(scene)) {
      out += "  " + Node(i + 1) + " -> " + Node(kEndingScene) +
             " [color=gray60, arrowhead=empty, tooltip=\"no link: back to the caller, or on to the "
             "ending scene\"];\n";
    }
  }
  return out + "}\n";
}

}  // namespace yarnloom::compiler
