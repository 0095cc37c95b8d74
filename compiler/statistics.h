// Figures that describe a compiled scenario: its scale, its links and its directive lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scenario_store.h"

namespace yarnloom::compiler {

struct ScenarioStatistics {
  int64_t scenes = 0;
  int64_t lines = 0;
  int64_t textBytes = 0;  // bytes of all lines, code page 932, terminators not counted
  int64_t mostLinesInScene = 0;
  int64_t scenesWithoutLines = 0;
  // Links that take part in link selection: nonzero header targets and link records (the records
  // after a scene's all-zero record are never examined and are not counted).
  int64_t links = 0;
  int64_t headerTargets = 0;
  int64_t linkRecords = 0;
  int64_t mostLinkRecords = 0;  // after one header
  int64_t scenesWithLinkRecords = 0;
  int64_t scenesWithHeaderTargetOnly = 0;
  int64_t scenesWithoutLinks = 0;  // header target 0 and no link records
  int64_t recordsWithCondition = 0;
  int64_t lowestLinkTarget = 0;  // over nonzero targets; 0 when there are none
  int64_t highestLinkTarget = 0;
  int64_t linksToStopScene = 0;
  int64_t longestLine = 0;  // bytes
  int64_t longestName = 0;  // bytes
  int64_t emptyNames = 0;
  int64_t repeatedNames = 0;  // names that more than one scene carries
  int64_t directiveLines = 0;
  int64_t calls = 0;
  int64_t disables = 0;
  int64_t enables = 0;
  int64_t prioritySets = 0;
  int64_t priorityRaises = 0;
  int64_t priorityLowers = 0;
  int64_t priorityClears = 0;
  int64_t directivesWithConditions = 0;
  int64_t directivesNamingNoScene = 0;  // lines with an alternative whose name matches no scene
};

// A directive line counts as the kind of its first alternative.
ScenarioStatistics ComputeStatistics(const std::vector<SceneSource>& scenes);

// One "label: value" line per figure, in a fixed order.
std::string FormatStatistics(const ScenarioStatistics& statistics);

}  // namespace yarnloom::compiler
