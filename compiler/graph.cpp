// The scene graph of a compiled scenario in Graphviz DOT: links and calls between scenes.
#include "compiler/graph.h"

#include <set>
#include <unordered_map>
#include <utility>

#include "codec/cp932.h"
#include "compiler/directive_scan.h"
#include "engine/directive.h"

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

}  // namespace

std::string ScenarioGraphDot(const std::vector<SceneSource>& scenes) {
  std::unordered_map<std::string, size_t> firstByName;
  for (size_t i = 0; i < scenes.size(); ++i) {
    firstByName.emplace(scenes[i].name, i + 1);
  }
  std::string out = "digraph scenario {\n  node [shape=box];\n";
  for (size_t i = 0; i < scenes.size(); ++i) {
    const std::string label = std::to_string(i + 1) + ": " + codec::Cp932ToUtf8(scenes[i].name);
    out += "  " + Node(i + 1) + " [label=" + DotString(label) + "];\n";
  }
  for (size_t i = 0; i < scenes.size(); ++i) {
    const SceneSource& scene = scenes[i];
    for (size_t l = 0; l < scene.links.size(); ++l) {
      const LinkSource& link = scene.links[l];
      if (l > 0 && link.target == 0 && !link.condition) {
        break;  // an all-zero record ends the scene's links
      }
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
  }
  return out + "}\n";
}

}  // namespace yarnloom::compiler
