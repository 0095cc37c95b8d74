// Figures that describe a compiled scenario: its scale, its links and its directive lines.
#include "compiler/statistics.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/scenario.h"
#include "markup/directive.h"

namespace yarnloom::compiler {
namespace {

// Adds one scene's links to the running totals, so it must run exactly once per scene. Index 0 of
// the links is the header and the rest are link records.
void CountLinks(const SceneSource& scene, ScenarioStatistics& s) {
  const size_t count = LinksTakingPart(scene.links);
  // The header takes one of the counted places, so three links taking part give two records.
  // Without the test a count of 0 would give -1.
  const int64_t records = count > 0 ? static_cast<int64_t>(count) - 1 : 0;
  const int32_t headerTarget = count > 0 ? scene.links[0].target : 0;
  s.headerTargets += headerTarget != 0;
  s.linkRecords += records;
  s.mostLinkRecords = std::max(s.mostLinkRecords, records);
  s.scenesWithLinkRecords += records > 0;
  s.scenesWithHeaderTargetOnly += headerTarget != 0 && records == 0;
  // This and the two scene counts above exclude each other and cover every case, so together they
  // add up to the number of scenes.
  s.scenesWithoutLinks += headerTarget == 0 && records == 0;
  for (size_t i = 0; i < count; ++i) {
    const LinkSource& link = scene.links[i];
    // The loop starts at the header, so a condition on the header's link counts here too.
    s.recordsWithCondition += link.condition.has_value();
    if (link.target != 0) {
      // 0 stands for "no target yet" and has to be replaced outright, since a plain minimum would
      // stay at 0. Targets 12 and then 5 take it from 0 to 12 to 5.
      s.lowestLinkTarget = s.lowestLinkTarget == 0
                               ? link.target
                               : std::min<int64_t>(s.lowestLinkTarget, link.target);
      s.highestLinkTarget = std::max<int64_t>(s.highestLinkTarget, link.target);
      s.linksToStopScene += link.target == kStopScene;
    }
  }
  // Assigned, not added: both operands already cover the earlier scenes, and += would count those
  // again.
  s.links = s.headerTargets + s.linkRecords;
}

void CountDirective(const DirectiveScan& scan,
                    const std::unordered_map<std::string, int32_t>& nameCounts,
                    ScenarioStatistics& s) {
  // Counted before the targets are looked at, so a directive without any still appears in this
  // total.
  ++s.directiveLines;
  bool conditioned = false;
  bool namesNoScene = false;
  for (const DirectiveTarget& target : scan.targets) {
    conditioned = conditioned || target.hasCondition;
    namesNoScene = namesNoScene || nameCounts.count(target.name) == 0;
  }
  // The flags gather over all alternatives first, so a line adds at most one however many of them
  // match.
  s.directivesWithConditions += conditioned;
  s.directivesNamingNoScene += namesNoScene;
  // front() below needs at least one target.
  if (scan.targets.empty()) {
    return;
  }
  // Indexed by the operation code, so the order must follow the codes. The assert checks only the
  // length: two swapped entries would still compile and count under each other's label.
  int64_t* const byOperation[] = {&s.calls,         &s.disables,       &s.enables,
                                  &s.prioritySets,  &s.priorityRaises, &s.priorityLowers,
                                  &s.priorityClears};
  static_assert(std::size(byOperation) == kOperationClearPriority + 1);
  ++*byOperation[scan.targets.front().operation];
}

}  // namespace

ScenarioStatistics ComputeStatistics(const std::vector<SceneSource>& scenes) {
  ScenarioStatistics s;
  std::unordered_map<std::string, int32_t> nameCounts;
  // Names are gathered in a pass of their own, so that a directive naming a later scene still
  // finds it.
  for (const SceneSource& scene : scenes) {
    ++nameCounts[scene.name];
  }
  s.scenes = static_cast<int64_t>(scenes.size());
  for (const SceneSource& scene : scenes) {
    const auto lineCount = static_cast<int64_t>(scene.lines.size());
    s.lines += lineCount;
    s.mostLinesInScene = std::max(s.mostLinesInScene, lineCount);
    s.scenesWithoutLines += lineCount == 0;
    s.longestName = std::max<int64_t>(s.longestName, static_cast<int64_t>(scene.name.size()));
    s.emptyNames += scene.name.empty();
    for (const std::string& line : scene.lines) {
      s.textBytes += static_cast<int64_t>(line.size());
      s.longestLine = std::max<int64_t>(s.longestLine, static_cast<int64_t>(line.size()));
      const DirectiveScan scan = ScanDirective(line);
      if (scan.isDirective) {
        CountDirective(scan, nameCounts, s);
      }
    }
    CountLinks(scene, s);
  }
  for (const auto& [name, count] : nameCounts) {
    // Counts names, not scenes: three scenes sharing one name add 1. A shared empty name counts as
    // well.
    s.repeatedNames += count > 1;
  }
  return s;
}

std::string FormatStatistics(const ScenarioStatistics& s) {
  // The labels are std::string because one is built from kStopScene at run time. The array order
  // is the output order.
  const std::pair<std::string, int64_t> rows[] = {
      {"scenes", s.scenes},
      {"lines", s.lines},
      {"bytes of text", s.textBytes},
      {"most lines in one scene", s.mostLinesInScene},
      {"scenes without lines", s.scenesWithoutLines},
      {"links", s.links},
      {"header targets", s.headerTargets},
      {"link records", s.linkRecords},
      {"most link records after one header", s.mostLinkRecords},
      {"scenes with link records", s.scenesWithLinkRecords},
      {"scenes with a header target only", s.scenesWithHeaderTargetOnly},
      {"scenes without links", s.scenesWithoutLinks},
      {"records with a condition", s.recordsWithCondition},
      {"lowest link target", s.lowestLinkTarget},
      {"highest link target", s.highestLinkTarget},
      {"links to scene " + std::to_string(kStopScene), s.linksToStopScene},
      {"longest line (bytes)", s.longestLine},
      {"longest name (bytes)", s.longestName},
      {"empty names", s.emptyNames},
      {"repeated names", s.repeatedNames},
      {"directive lines", s.directiveLines},
      {"calls", s.calls},
      {"disables", s.disables},
      {"enables", s.enables},
      {"priority sets", s.prioritySets},
      {"priority raises", s.priorityRaises},
      {"priority lowers", s.priorityLowers},
      {"priority clears", s.priorityClears},
      {"directives with conditions", s.directivesWithConditions},
      {"directives naming no scene", s.directivesNamingNoScene},
  };
  std::string out;
  for (const auto& [label, value] : rows) {
    out += label + ": " + std::to_string(value) + "\n";
  }
  return out;
}

}  // namespace yarnloom::compiler
