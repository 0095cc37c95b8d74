// Scenario tables built at run time from a plain description of the scenes.
//
// The compiled-in scenario is static data; this store builds the same model in memory for a
// scenario compiled from files (yarnloom-cli --scenario), for test fixtures and for fuzzing. It
// owns every string and array it points to, so the tables stay valid for the store's lifetime.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scenario.h"

namespace yarnloom {

// One link of a scene: the first becomes the header's target and condition, the rest link records.
struct LinkSource {
  int32_t target = 0;
  std::optional<std::string> condition;  // condition text without the opening "<"
};

// One scene, numbered by its position in the list (the first is scene 1).
struct SceneSource {
  std::string name;
  std::vector<std::string> lines;
  std::vector<LinkSource> links;
  std::vector<std::string> marks;  // empty: the header has no marks list
  bool linesAbsent = false;        // true: the header has no lines list at all (not even empty)
};

class ScenarioStore {
 public:
  explicit ScenarioStore(std::vector<SceneSource> scenes);
  // Deactivates the tables if they are still the active scenario, so that no engine call can
  // read them after they are gone.
  ~ScenarioStore();
  ScenarioStore(const ScenarioStore&) = delete;
  ScenarioStore& operator=(const ScenarioStore&) = delete;

  // Makes these tables the engine's active scenario.
  void Activate() const;

  const std::vector<SceneSource>& Scenes() const { return scenes_; }
  SceneRecord* const* SceneTableData() const { return sceneTable_.data(); }
  const Line* NameTableData() const { return nameTable_.data(); }

 private:
  LineList StoreList(const std::vector<std::string>& texts);

  std::vector<SceneSource> scenes_;
  std::deque<std::string> strings_;         // stable addresses for every stored text
  std::deque<std::vector<Line>> lists_;     // stable addresses for every line list
  std::unique_ptr<SceneRecord[]> records_;  // all scenes' records, each run ended by a terminator
  std::vector<SceneRecord*> sceneTable_;
  std::vector<Line> nameTable_;
};

}  // namespace yarnloom
