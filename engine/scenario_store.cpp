// Builds the scenario model in memory from scene descriptions.
#include "engine/scenario_store.h"

#include <utility>

namespace yarnloom {

// Two passes: the first counts records so that the array is allocated once, because sceneTable_
// keeps pointers into it; the second fills it in the same order.
ScenarioStore::ScenarioStore(std::vector<SceneSource> scenes) : scenes_(std::move(scenes)) {
  size_t recordCount = 0;
  for (const SceneSource& scene : scenes_) {
    // Header, the link records after it, and a terminator.
    const size_t linkRecords = scene.links.empty() ? 0 : scene.links.size() - 1;
    // Must match the steps of next below: three links take 4 records, while none or one takes 2,
    // as the first link lives in the header.
    recordCount += 2 + linkRecords;
  }
  records_ = std::make_unique<SceneRecord[]>(recordCount);  // value-initialised: all zero

  sceneTable_.push_back(nullptr);
  size_t next = 0;
  for (const SceneSource& scene : scenes_) {
    SceneRecord& header = records_[next++];
    header.marks = scene.marks.empty() ? nullptr : StoreList(scene.marks);
    // An empty but present list still gives a non-null pointer, which link selection relies on to
    // recognise the next scene's header.
    header.lines = scene.linesAbsent ? nullptr : StoreList(scene.lines);
    sceneTable_.push_back(&header);
    for (size_t i = 0; i < scene.links.size(); ++i) {
      SceneRecord& record = i == 0 ? header : records_[next++];
      record.target = scene.links[i].target;
      if (scene.links[i].condition) {
        record.condition = StoreList({*scene.links[i].condition});
      }
    }
    ++next;  // the terminator stays all zero
    strings_.push_back(scene.name);
    nameTable_.push_back(strings_.back().c_str());
  }
  // Scene counting stops at this entry; with no scenes the table is two nullptrs and the count is
  // 0.
  sceneTable_.push_back(nullptr);
  nameTable_.push_back(nullptr);
}

ScenarioStore::~ScenarioStore() {
  // A store activated later stays active when this one is destroyed.
  if (SceneTable == sceneTable_.data()) {
    SetScenarioTables(nullptr, nullptr);
  }
}

void ScenarioStore::Activate() const {
  SetScenarioTables(sceneTable_.data(), nameTable_.data());
}

LineList ScenarioStore::StoreList(const std::vector<std::string>& texts) {
  std::vector<Line> list;
  list.reserve(texts.size() + 1);
  for (const std::string& text : texts) {
    strings_.push_back(text);
    // Points into the stored copy, since the caller's texts may be temporaries, as the condition
    // list is.
    list.push_back(strings_.back().c_str());
  }
  list.push_back(nullptr);
  lists_.push_back(std::move(list));
  return lists_.back().data();
}

}  // namespace yarnloom
