// The scenario compiler: parses every file, then checks the scenario as a whole.
#include "compiler/compiler.h"

#include <map>
#include <queue>
#include <unordered_map>
#include <utility>

#include "base/limits.h"
#include "codec/cp932.h"
#include "compiler/parser.h"
#include "compiler/scenario_lint.h"
#include "engine/scenario.h"
#include "fileio/files.h"
#include "markup/directive.h"

namespace yarnloom::compiler {
namespace {

// Turns scenario source text into a list of scenes, gathering what is wrong as positioned messages
// instead of stopping at the first. CompileFiles reads the paths under one shared byte budget and
// passes the texts to CompileSources, which parses them into one vector and lets a ScenarioChecker
// judge the scenes together. The checker's passes build on each other: numbering fills the map the
// others walk, names must be indexed before directives look them up, and directives record the
// calls that reachability follows. An error leaves the scene list empty, while warnings let it
// through.
std::string Quoted(const std::string& cp932) {
  return "\"" + PrintableExcerpt(codec::Cp932ToUtf8(cp932), 60) + "\"";
}

// Checks that need every file read: numbering, link targets, names, directives and reachability.
class ScenarioChecker {
 public:
  // Keeps references, so all three arguments must outlive the checker. Check moves the contents
  // out of the parsed scenes, so one checker serves one call.
  ScenarioChecker(std::vector<ParsedScene>& parsed, const std::vector<std::string>& fileNames,
                  DiagnosticList& diagnostics)
      : parsed_(parsed), fileNames_(fileNames), diagnostics_(diagnostics) {}

  // Returns no scenes and leaves provenance untouched when there is any error, whether found here
  // or already in the list from parsing.
  std::vector<SceneSource> Check(Provenance& provenance) {
    if (!CheckNumbering()) {
      return {};
    }
    CheckLinkTargets();
    CheckNames();
    CheckDirectives();
    CheckDeadLinks();
    // The passes below rely on numbers 1 to sceneCount_ all being present; a gap would make the
    // map's at() throw in CheckReachable.
    if (diagnostics_.HasErrors()) {
      return {};
    }
    CheckReachable();
    LintScenario(byNumber_, calls_, diagnostics_);
    provenance = BuildProvenance();
    return BuildScenes();
  }

 private:
  std::string Where(const SourcePosition& position) const {
    return fileNames_[static_cast<size_t>(position.fileIndex)] + ":" +
           std::to_string(position.line);
  }

  // Fills byNumber_ (scene number -> parsed scene) and sceneCount_. False when there is nothing
  // further to check.
  bool CheckNumbering() {
    for (ParsedScene& scene : parsed_) {
      // A number below 1 keeps the scene out of byNumber_, so no later pass sees it.
      if (scene.number < 1) {
        continue;
      }
      // emplace keeps the first scene with a number; a second one is reported and otherwise
      // ignored.
      auto [found, inserted] = byNumber_.emplace(static_cast<int32_t>(scene.number), &scene);
      if (!inserted) {
        diagnostics_.Error(scene.position, "scene " + std::to_string(scene.number) +
                                               " is numbered twice (first at " +
                                               Where(found->second->position) + ")");
      }
    }
    if (byNumber_.empty()) {
      if (!diagnostics_.HasErrors()) {
        // Said only when nothing else is wrong, since earlier errors may be why no scene was
        // found. File index 0 has a name even without input, because CompileSources adds one.
        diagnostics_.Error({0, 1, 1}, "no scenes: a scenario needs scenes 1 to N, N at least " +
                                          std::to_string(kReservedScenes));
      }
      return false;
    }
    // The map is ordered, so its last key is the highest number. This equals the count of scenes
    // only when there are no gaps: scenes 1, 2 and 5 give 5.
    sceneCount_ = byNumber_.rbegin()->first;
    if (sceneCount_ < kReservedScenes) {
      diagnostics_.Error(byNumber_.rbegin()->second->position,
                         "too few scenes: " + std::to_string(sceneCount_) +
                             " (a scenario needs at least " + std::to_string(kReservedScenes) +
                             ", numbered 1 to N)");
    }
    // Each gap gives one message, placed at the scene after it. With scenes 1, 2 and 5, expected
    // is 3 on reaching 5, so scenes 3 to 4 are missing; with 1 and 3, only scene 2 is.
    int32_t expected = 1;
    for (const auto& [number, scene] : byNumber_) {
      if (number > expected) {
        diagnostics_.Error(scene->position,
                           number - 1 == expected
                               ? "scene " + std::to_string(expected) + " is missing"
                               : "scenes " + std::to_string(expected) + " to " +
                                     std::to_string(number - 1) + " are missing");
      }
      expected = number + 1;
    }
    return true;
  }

  void CheckLinkTargets() {
    for (const auto& [number, scene] : byNumber_) {
      for (const ParsedLink& link : scene->links) {
        // A target that falls in a numbering gap passes here, but the gap is already an error of
        // its own.
        if (link.target > sceneCount_) {
          diagnostics_.Error(link.position, "link target " + std::to_string(link.target) +
                                                " is not a scene (scenes are 1 to " +
                                                std::to_string(sceneCount_) + ", 0 is none)");
        }
      }
    }
  }

  // A lookup by name finds the lowest-numbered scene, so a repeated name hides the later scene.
  void CheckNames() {
    for (const auto& [number, scene] : byNumber_) {
      // Scenes come in ascending order and emplace never overwrites, which is what makes the
      // lowest number win.
      auto [found, inserted] = firstByName_.emplace(scene->name, number);
      if (!inserted) {
        diagnostics_.Warning(scene->position,
                             "scene " + std::to_string(number) + " has the same name as scene " +
                                 std::to_string(found->second) + " (" + Quoted(scene->name) +
                                 "); a lookup by name finds scene " +
                                 std::to_string(found->second));
      }
    }
  }

  // Returns 0 for an unknown name, which cannot clash with a scene because byNumber_ holds no
  // number below 1.
  int32_t FindByName(const std::string& name) const {
    const auto found = firstByName_.find(name);
    return found == firstByName_.end() ? 0 : found->second;
  }

  void CheckDirectives() {
    for (const auto& [number, scene] : byNumber_) {
      for (const ParsedDirective& directive : scene->directives) {
        const DirectiveScan scan = ScanDirective(scene->lines[directive.lineIndex]);
        for (const DirectiveTarget& target : scan.targets) {
          const int32_t found = FindByName(target.name);
          if (found == 0) {
            // The offset picks the source column of the target's name. One past the end takes the
            // last column (offset 7 of 5 columns uses entry 4), and no columns at all gives 1.
            const auto column = directive.columns.empty()
                                    ? 1
                                    : directive.columns[std::min(static_cast<size_t>(target.offset),
                                                                 directive.columns.size() - 1)];
            diagnostics_.Warning({scene->position.fileIndex, directive.sourceLine, column},
                                 "directive names no scene: " + Quoted(target.name));
          } else if (target.operation == kOperationCall) {
            // Only calls are kept, so another operation that names a scene does not make it
            // reachable. Repeated calls stay in the list.
            calls_[number].push_back(found);
          }
        }
      }
    }
  }

  // After a "link 0" with no condition (an all-zero record) the scene's links end.
  void CheckDeadLinks() {
    for (const auto& [number, scene] : byNumber_) {
      // This is the index of the ending link 0. For targets 4, 0, 7 with no conditions it is 1, so
      // the loop starts at index 2 and reports the link to 7.
      const size_t taking = LinksTakingPart(scene->links);
      for (size_t i = taking + 1; i < scene->links.size(); ++i) {
        diagnostics_.Warning(scene->links[i].position, "link can never take part: the link 0 at " +
                                                           Where(scene->links[taking].position) +
                                                           " ends the scene's links");
      }
    }
  }

  void CheckReachable() {
    // One slot more than there are scenes, so a scene number is the index and slot 0 stays unused.
    std::vector<bool> reached(static_cast<size_t>(sceneCount_) + 1, false);
    std::queue<int32_t> pending;
    // Marks a scene when it is queued, not when it is taken out, so each is queued once and loops
    // of links end. The range test also drops target 0 and comes before the narrowing to int32_t.
    auto reach = [&](int64_t scene) {
      if (scene >= 1 && scene <= sceneCount_ && !reached[static_cast<size_t>(scene)]) {
        reached[static_cast<size_t>(scene)] = true;
        pending.push(static_cast<int32_t>(scene));
      }
    };
    reach(kStartScene);
    // A scene with no link to follow and no caller to return to goes on to the ending scene.
    reach(kEndingScene);
    while (!pending.empty()) {
      const int32_t number = pending.front();
      pending.pop();
      const ParsedScene& scene = *byNumber_.at(number);
      const size_t taking = LinksTakingPart(scene.links);
      for (size_t i = 0; i < taking; ++i) {
        reach(scene.links[i].target);
      }
      // Indexing adds an empty list for a scene without calls, so LintScenario may later see such
      // entries in calls_.
      for (int32_t called : calls_[number]) {
        reach(called);
      }
    }
    for (const auto& [number, scene] : byNumber_) {
      if (!reached[static_cast<size_t>(number)]) {
        diagnostics_.Warning(scene->position,
                             "scene " + std::to_string(number) +
                                 " cannot be reached: no link or call from scene " +
                                 std::to_string(kStartScene) + " onwards leads to it");
      }
    }
  }

  // Read before BuildScenes moves the scenes' contents out.
  Provenance BuildProvenance() const {
    Provenance provenance;
    provenance.files = fileNames_;
    provenance.scenes.reserve(byNumber_.size());
    // Ascending order without gaps puts scene N at index N - 1, the same place BuildScenes gives
    // it.
    for (const auto& [number, scene] : byNumber_) {
      SceneOrigin origin;
      origin.file = scene->position.fileIndex;
      origin.line = scene->position.line;
      origin.lines = scene->lineNumbers;
      for (const ParsedLink& link : scene->links) {
        origin.links.push_back(link.position.line);
      }
      provenance.scenes.push_back(std::move(origin));
    }
    return provenance;
  }

  std::vector<SceneSource> BuildScenes() {
    std::vector<SceneSource> scenes;
    scenes.reserve(byNumber_.size());
    for (auto& [number, scene] : byNumber_) {
      SceneSource source;
      source.name = std::move(scene->name);
      source.lines = std::move(scene->lines);
      source.marks = std::move(scene->marks);
      // Links after an ending link 0 are kept too; they only drew a warning.
      for (ParsedLink& link : scene->links) {
        source.links.push_back({static_cast<int32_t>(link.target), std::move(link.condition)});
      }
      scenes.push_back(std::move(source));
    }
    return scenes;
  }

  std::vector<ParsedScene>& parsed_;
  const std::vector<std::string>& fileNames_;
  DiagnosticList& diagnostics_;
  // Points into parsed_, so that vector must not grow or shrink while the checker is in use.
  std::map<int32_t, ParsedScene*> byNumber_;
  int32_t sceneCount_ = 0;
  std::unordered_map<std::string, int32_t> firstByName_;
  std::unordered_map<int32_t, std::vector<int32_t>> calls_;  // scene -> scenes its lines call
};

}  // namespace

// Warnings do not count, and an empty list is a success.
bool CompileResult::ok() const {
  for (const Diagnostic& diagnostic : diagnostics) {
    if (diagnostic.severity == Severity::kError) {
      return false;
    }
  }
  return true;
}

std::string CompileResult::FormatMessages() const {
  std::string out;
  for (const Diagnostic& diagnostic : diagnostics) {
    out += FormatDiagnostic(diagnostic, fileNames) + "\n";
  }
  return out;
}

CompileResult CompileSources(const std::vector<SourceFile>& files) {
  CompileResult result;
  DiagnosticList diagnostics;
  TextConverter converter;
  std::vector<ParsedScene> parsed;
  for (size_t i = 0; i < files.size(); ++i) {
    // Names are added in file order because the index i given to the parser is how each position
    // later finds its file name.
    result.fileNames.push_back(files[i].name);
    ParseScenarioText(files[i].text, static_cast<int32_t>(i), converter, parsed, diagnostics);
  }
  if (files.empty()) {
    // Gives the error for a scenario without scenes a name to show at file index 0.
    result.fileNames.push_back("<no files>");
  }
  result.scenes = ScenarioChecker(parsed, result.fileNames, diagnostics).Check(result.provenance);
  result.diagnostics = diagnostics.TakeSorted();
  return result;
}

namespace {

// Reads one source file within what is left of the scenario's bound; the reason it cannot be read
// goes to reason instead.
std::string ReadSource(const std::filesystem::path& path, int64_t& bytesLeft, std::string& reason) {
  // An empty file and a failed read both return an empty string, so the caller must start with an
  // empty reason and test that.
  const fileio::ReadResult read = fileio::ReadBoundedFile(path, bytesLeft);
  switch (read.status) {
    case fileio::ReadResult::Status::kOk:
      // Only a successful read uses up the budget, so a smaller file after a refused one can still
      // be read.
      bytesLeft -= static_cast<int64_t>(read.bytes.size());
      return read.bytes;
    case fileio::ReadResult::Status::kMissing:
      reason = "no such file";
      break;
    case fileio::ReadResult::Status::kNotRegular:
      reason = "it is " + read.kind + ", not a regular file";
      break;
    case fileio::ReadResult::Status::kTooLarge:
      reason = "a scenario's files may hold " + std::to_string(kMaxScenarioBytes) +
               " bytes in all, and this one is over what is left of that (" +
               std::to_string(bytesLeft) + " bytes)";
      break;
    case fileio::ReadResult::Status::kFailed:
      reason = fileio::DescribeFailure(*read.failure);
      break;
  }
  return {};
}

}  // namespace

CompileResult CompileFiles(const std::vector<std::filesystem::path>& paths) {
  std::vector<SourceFile> files;
  std::vector<Diagnostic> readErrors;
  int64_t bytesLeft = kMaxScenarioBytes;
  for (const std::filesystem::path& path : paths) {
    std::string reason;
    std::string text = ReadSource(path, bytesLeft, reason);
    if (!reason.empty()) {
      // The file is added below, so the current size is the index it is about to get.
      readErrors.push_back({Severity::kError,
                            {static_cast<int32_t>(files.size()), 1, 1},
                            "cannot read the file: " + reason});
    }
    // A file that failed is added as well, with empty text, to keep later indexes in step with the
    // paths.
    files.push_back({path.string(), std::move(text)});
  }
  if (!readErrors.empty()) {
    // Whatever else would be reported (missing scenes, unknown names) may only follow from the
    // file that is not there, so the read errors are all that is said.
    CompileResult result;
    for (const SourceFile& file : files) {
      result.fileNames.push_back(file.name);
    }
    // These need no sorting: they were added in path order, at most one for each file.
    result.diagnostics = std::move(readErrors);
    return result;
  }
  return CompileSources(files);
}

}  // namespace yarnloom::compiler
