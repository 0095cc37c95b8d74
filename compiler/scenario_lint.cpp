// Warnings about a scenario as a whole: its lines' markup, its variables, and where stories go.
#include "compiler/scenario_lint.h"

#include <algorithm>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <unordered_map>

#include "codec/cp932.h"
#include "compiler/line_lint.h"
#include "compiler/text_converter.h"
#include "engine/scenario.h"
#include "markup/directive.h"

namespace yarnloom::compiler {
namespace {

// Scenes a message lists before it says "...".
constexpr size_t kScenesListed = 8;

std::string Quoted(const std::string& cp932) {
  return "\"" + PrintableExcerpt(codec::Cp932ToUtf8(cp932), 40) + "\"";
}

std::string SceneList(const std::vector<int32_t>& scenes) {
  std::string out;
  for (size_t i = 0; i < scenes.size() && i < kScenesListed; ++i) {
    out += (i == 0 ? "" : ", ") + std::to_string(scenes[i]);
  }
  return scenes.size() > kScenesListed ? out + ", ..." : out;
}

// The links that take part in link selection: every link up to an all-zero record.
std::vector<const ParsedLink*> LinksInSelection(const ParsedScene& scene) {
  std::vector<const ParsedLink*> links;
  const size_t taking = LinksTakingPart(scene.links);
  for (size_t i = 0; i < taking; ++i) {
    links.push_back(&scene.links[i]);
  }
  return links;
}

struct VariableFacts {
  std::optional<SourcePosition> firstRead;
  std::optional<SourcePosition> firstAssign;
  bool textAssigned = false;
  std::vector<SourcePosition> textComparisons;
};

class ScenarioLint {
 public:
  ScenarioLint(const std::map<int32_t, ParsedScene*>& scenes,
               const std::unordered_map<int32_t, std::vector<int32_t>>& calls,
               DiagnosticList& diagnostics)
      : scenes_(scenes), calls_(calls), diagnostics_(diagnostics) {
    sceneCount_ = scenes.empty() ? 0 : scenes.rbegin()->first;
  }

  void Run() {
    if (sceneCount_ < kStopScene) {
      return;
    }
    FindDisableable();
    successors_.resize(static_cast<size_t>(sceneCount_) + 1);
    for (int32_t scene = 1; scene <= sceneCount_; ++scene) {
      successors_[static_cast<size_t>(scene)] = FindSuccessors(scene);
    }
    LintLines();
    LintVariables();
    LintEmptyName();
    LintLastSceneTargets();
    const std::vector<std::vector<int32_t>> groups = StronglyConnected();
    const std::set<int32_t> silentLoops = LintSilentLoops(groups);
    LintWayToTheEnd(groups, silentLoops);
  }

 private:
  const ParsedScene& Scene(int32_t number) const { return *scenes_.at(number); }

  // Whether link selection can come up with no scene: no link always takes part (a link may be
  // guarded by a condition, or lead to a scene some directive disables), or one leads to 0. The
  // story then returns to the caller, or goes on to the ending scene.
  bool CanFallThrough(const ParsedScene& scene) const {
    bool alwaysLinked = false;
    for (const ParsedLink* link : LinksInSelection(scene)) {
      if (link->target == 0) {
        return true;
      }
      alwaysLinked = alwaysLinked || (!link->condition && disableable_.count(link->target) == 0);
    }
    return !alwaysLinked;
  }

  // Scenes that some "{!name}" directive can disable.
  void FindDisableable() {
    std::unordered_map<std::string, int32_t> firstByName;
    for (const auto& [number, scene] : scenes_) {
      firstByName.emplace(scene->name, number);
    }
    for (const auto& [number, scene] : scenes_) {
      for (const ParsedDirective& directive : scene->directives) {
        for (const DirectiveTarget& target :
             ScanDirective(scene->lines[directive.lineIndex]).targets) {
          const auto found = firstByName.find(target.name);
          if (target.operation == kOperationDisable && found != firstByName.end()) {
            disableable_.insert(found->second);
          }
        }
      }
    }
  }

  std::vector<int32_t> CallsOf(int32_t number) const {
    const auto found = calls_.find(number);
    return found == calls_.end() ? std::vector<int32_t>() : found->second;
  }

  // The scenes a story can go on to from a scene: its links, its calls, and the ending scene
  // when link selection can come up empty.
  std::vector<int32_t> FindSuccessors(int32_t number) const {
    std::vector<int32_t> next = CallsOf(number);
    for (const ParsedLink* link : LinksInSelection(Scene(number))) {
      if (link->target > 0 && link->target <= sceneCount_) {
        next.push_back(static_cast<int32_t>(link->target));
      }
    }
    if (CanFallThrough(Scene(number))) {
      next.push_back(kEndingScene);
    }
    return next;
  }

  const std::vector<int32_t>& Successors(int32_t number) const {
    return successors_[static_cast<size_t>(number)];
  }

  void Report(const LineReport& report, int32_t fileIndex, int32_t sourceLine,
              const std::vector<int32_t>& columns) {
    const auto at = [&](int32_t offset) {
      const int32_t column =
          columns.empty() ? 1 : columns[std::min(static_cast<size_t>(offset), columns.size() - 1)];
      return SourcePosition{fileIndex, sourceLine, column};
    };
    for (const LineFinding& finding : report.findings) {
      diagnostics_.Warning(at(finding.offset), finding.message);
    }
    for (const VariableUse& use : report.uses) {
      if (use.name.empty()) {
        continue;
      }
      VariableFacts& facts = variables_[use.name];
      const SourcePosition position = at(use.offset);
      if (use.access == VariableAccess::kRead) {
        if (!facts.firstRead) {
          facts.firstRead = position;
        }
        if (use.comparedAsText) {
          facts.textComparisons.push_back(position);
        }
      } else {
        if (!facts.firstAssign) {
          facts.firstAssign = position;
        }
        facts.textAssigned = facts.textAssigned || !use.assignsNumber;
      }
    }
  }

  void LintLines() {
    for (const auto& [number, scene] : scenes_) {
      for (size_t i = 0; i < scene->lines.size() && i < scene->lineOrigins.size(); ++i) {
        const LineOrigin& origin = scene->lineOrigins[i];
        const LineReport report = LintSceneLine(scene->lines[i]);
        printing_[number] = printing_[number] || report.mayPrint;
        Report(report, scene->position.fileIndex, origin.sourceLine, origin.columns);
      }
      for (const ParsedLink* link : LinksInSelection(*scene)) {
        if (link->condition) {
          Report(LintLinkCondition(*link->condition), link->position.fileIndex, link->position.line,
                 link->conditionColumns);
        }
      }
    }
  }

  void LintVariables() {
    for (const auto& [name, facts] : variables_) {
      if (facts.firstRead && !facts.firstAssign) {
        diagnostics_.Warning(*facts.firstRead,
                             "variable " + Quoted(name) +
                                 " is read but never assigned anywhere: printed it shows its "
                                 "name (or 0), compared it equals only an empty operand");
      } else if (facts.firstAssign && !facts.firstRead) {
        diagnostics_.Warning(*facts.firstAssign,
                             "variable " + Quoted(name) +
                                 " is assigned but never read: no condition compares it and no "
                                 "line prints it");
      }
      if (facts.firstAssign && !facts.textAssigned) {
        for (const SourcePosition& position : facts.textComparisons) {
          diagnostics_.Warning(position, "the condition compares the text of " + Quoted(name) +
                                             ", which is only ever given a number: write \"%" +
                                             PrintableExcerpt(codec::Cp932ToUtf8(name), 40) + "\"");
        }
      }
    }
  }

  // A story started without a name (or with an empty one) begins at the first scene whose name
  // is empty.
  void LintEmptyName() {
    for (const auto& [number, scene] : scenes_) {
      if (scene->name.empty()) {
        if (number != kStartScene) {
          diagnostics_.Warning(scene->position,
                               "scene " + std::to_string(number) +
                                   " has an empty name: a story started without a name begins "
                                   "here, not at scene " +
                                   std::to_string(kStartScene));
        }
        return;
      }
    }
  }

  // The counts file holds a row for every scene but the last: the last scene's visits start at 0
  // at every program start, so link selection, which prefers the least visited, favours it.
  void LintLastSceneTargets() {
    if (sceneCount_ == kStopScene) {
      return;  // reaching the stop scene ends the story: its visits never count
    }
    for (const auto& [number, scene] : scenes_) {
      for (const ParsedLink* link : LinksInSelection(*scene)) {
        if (link->target == sceneCount_) {
          diagnostics_.Warning(
              link->position,
              "link to scene " + std::to_string(sceneCount_) +
                  ", the highest-numbered scene: the counts file keeps no row for it, so its "
                  "visits are forgotten at every program start and it is chosen too often");
        }
      }
    }
  }

  // Strongly connected groups of scenes along links and calls (Tarjan's algorithm, with a stack
  // of its own: a chain of 10,000 scenes would go as deep).
  std::vector<std::vector<int32_t>> StronglyConnected() const {
    struct Frame {
      int32_t scene;
      std::vector<int32_t> next;
      size_t done = 0;
    };
    std::vector<int32_t> index(static_cast<size_t>(sceneCount_) + 1, -1);
    std::vector<int32_t> low(index.size(), 0);
    std::vector<bool> onStack(index.size(), false);
    std::vector<int32_t> stack;
    std::vector<std::vector<int32_t>> groups;
    int32_t counter = 0;
    std::vector<Frame> frames;
    const auto enter = [&](int32_t v) {
      const auto at = static_cast<size_t>(v);
      index[at] = low[at] = counter++;
      stack.push_back(v);
      onStack[at] = true;
      frames.push_back({v, Successors(v)});
    };
    for (int32_t root = 1; root <= sceneCount_; ++root) {
      if (index[static_cast<size_t>(root)] >= 0) {
        continue;
      }
      enter(root);
      while (!frames.empty()) {
        Frame& frame = frames.back();
        const auto at = static_cast<size_t>(frame.scene);
        if (frame.done < frame.next.size()) {
          const int32_t w = frame.next[frame.done++];
          const auto wat = static_cast<size_t>(w);
          if (index[wat] < 0) {
            enter(w);  // frame may dangle from here on
          } else if (onStack[wat]) {
            low[at] = std::min(low[at], index[wat]);
          }
          continue;
        }
        const int32_t v = frame.scene;
        frames.pop_back();
        if (!frames.empty()) {
          const auto parent = static_cast<size_t>(frames.back().scene);
          low[parent] = std::min(low[parent], low[at]);
        }
        if (low[at] == index[at]) {
          std::vector<int32_t> group;
          int32_t w = 0;
          do {
            w = stack.back();
            stack.pop_back();
            onStack[static_cast<size_t>(w)] = false;
            group.push_back(w);
          } while (w != v);
          std::sort(group.begin(), group.end());
          groups.push_back(std::move(group));
        }
      }
    }
    return groups;
  }

  // A group of scenes that print nothing and lead only to one another keeps a story inside it,
  // silent, until the step limit (or, with no line at all, the limit of scene changes per step).
  std::set<int32_t> LintSilentLoops(const std::vector<std::vector<int32_t>>& groups) {
    std::set<int32_t> members;
    for (const std::vector<int32_t>& group : groups) {
      const std::set<int32_t> inside(group.begin(), group.end());
      bool closedAndSilent = inside.count(kStopScene) == 0;
      bool cycle = group.size() > 1;
      for (int32_t scene : group) {
        for (int32_t next : Successors(scene)) {
          closedAndSilent = closedAndSilent && inside.count(next) != 0;
          cycle = cycle || next == scene;
        }
        closedAndSilent = closedAndSilent && !printing_[scene];
      }
      if (!closedAndSilent || !cycle) {
        continue;
      }
      members.insert(group.begin(), group.end());
      diagnostics_.Warning(
          Scene(group.front()).position,
          (group.size() == 1
               ? "scene " + SceneList(group) + " prints nothing and leads only to itself"
               : "scenes " + SceneList(group) + " print nothing and lead only to one another") +
              " by links and calls: a story that gets here prints nothing more "
              "and ends only at the step limit");
    }
    return members;
  }

  // Every scene should have a way on to the stop scene. A group of scenes whose links and calls
  // only go round among themselves keeps a story there until the step limit; it is reported once,
  // not at every scene that leads into it.
  void LintWayToTheEnd(const std::vector<std::vector<int32_t>>& groups,
                       const std::set<int32_t>& reported) {
    const std::vector<bool> ends = ScenesThatCanEnd();
    if (!ends[kEndingScene]) {
      diagnostics_.Warning(Scene(kEndingScene).position,
                           "the ending scene (" + std::to_string(kEndingScene) +
                               ") never leads to scene " + std::to_string(kStopScene) +
                               ": a story that reaches it takes it again and again and ends only "
                               "at the step limit");
      return;  // every scene that falls through would be reported again
    }
    for (const std::vector<int32_t>& group : groups) {
      const std::set<int32_t> inside(group.begin(), group.end());
      bool closed = !ends[static_cast<size_t>(group.front())] && reported.count(group.front()) == 0;
      bool cycle = group.size() > 1;
      for (int32_t scene : group) {
        for (int32_t next : Successors(scene)) {
          closed = closed && inside.count(next) != 0;
          cycle = cycle || next == scene;
        }
      }
      if (!closed || !cycle) {
        continue;
      }
      const ParsedScene& first = Scene(group.front());
      diagnostics_.Warning(
          first.links.empty() ? first.position : first.links.front().position,
          (group.size() == 1 ? "the links of scene " + SceneList(group) + " lead only to itself"
                             : "the links and calls of scenes " + SceneList(group) +
                                   " lead only to one another") +
              ", never to the ending scene (" + std::to_string(kEndingScene) +
              "): a story that gets here ends only at the step limit");
    }
  }

  // Whether a story can go on from each scene to the stop scene.
  std::vector<bool> ScenesThatCanEnd() const {
    std::vector<std::vector<int32_t>> predecessors(static_cast<size_t>(sceneCount_) + 1);
    for (int32_t scene = 1; scene <= sceneCount_; ++scene) {
      if (scene == kStopScene) {
        continue;
      }
      for (int32_t next : Successors(scene)) {
        predecessors[static_cast<size_t>(next)].push_back(scene);
      }
    }
    std::vector<bool> ends(predecessors.size(), false);
    std::queue<int32_t> pending;
    ends[kStopScene] = true;
    pending.push(kStopScene);
    while (!pending.empty()) {
      const int32_t scene = pending.front();
      pending.pop();
      for (int32_t before : predecessors[static_cast<size_t>(scene)]) {
        if (!ends[static_cast<size_t>(before)]) {
          ends[static_cast<size_t>(before)] = true;
          pending.push(before);
        }
      }
    }
    return ends;
  }

  const std::map<int32_t, ParsedScene*>& scenes_;
  const std::unordered_map<int32_t, std::vector<int32_t>>& calls_;
  DiagnosticList& diagnostics_;
  int32_t sceneCount_ = 0;
  std::map<int32_t, bool> printing_;
  std::set<int64_t> disableable_;
  std::vector<std::vector<int32_t>> successors_;  // by scene number
  std::map<std::string, VariableFacts> variables_;
};

}  // namespace

void LintScenario(const std::map<int32_t, ParsedScene*>& scenes,
                  const std::unordered_map<int32_t, std::vector<int32_t>>& calls,
                  DiagnosticList& diagnostics) {
  ScenarioLint(scenes, calls, diagnostics).Run();
}

}  // namespace yarnloom::compiler
