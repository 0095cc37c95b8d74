// Short builders for the fixture scenarios of the story walk's tests.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scenario_store.h"

namespace yarnloom::test {

// Builds scene and link sources in one expression each, so a test can write a scenario as a nested
// list; the optional parts default to empty, and a link made without a condition text carries
// none.
inline SceneSource Scene(std::string name, std::vector<std::string> lines = {},
                         std::vector<LinkSource> links = {}, std::vector<std::string> marks = {}) {
  SceneSource scene;
  scene.name = std::move(name);
  scene.lines = std::move(lines);
  scene.links = std::move(links);
  scene.marks = std::move(marks);
  return scene;
}

inline LinkSource To(int32_t target) {
  return {target, std::nullopt};
}
inline LinkSource To(int32_t target, const char* condition) {
  return {target, condition};
}

}  // namespace yarnloom::test
