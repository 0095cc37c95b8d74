// The commands of yarnloom-cli: run, check and graph.
#include "cli/commands.h"

#include <filesystem>
#include <memory>

#include "app/visit_counts.h"
#include "codec/cp932.h"
#include "compiler/compiler.h"
#include "compiler/graph.h"
#include "compiler/statistics.h"
#include "engine/builtin_scenario.h"
#include "engine/scenario.h"
#include "engine/scenario_store.h"
#include "engine/story.h"
#include "render/story_text.h"

namespace yarnloom::cli {
namespace {

constexpr char kFormFeed = '\f';

compiler::CompileResult CompilePaths(const std::vector<std::string>& files) {
  return compiler::CompileFiles(std::vector<std::filesystem::path>(files.begin(), files.end()));
}

int32_t CountWarnings(const compiler::CompileResult& result) {
  int32_t warnings = 0;
  for (const compiler::Diagnostic& diagnostic : result.diagnostics) {
    warnings += diagnostic.severity == compiler::Severity::kWarning ? 1 : 0;
  }
  return warnings;
}

// The start text names no scene: the story starts at scene 1, which an author should know.
void ReportUnknownStart(const std::string& startText, std::ostream& err) {
  if (!startText.empty() && FindScene(startText.c_str(), SceneNameTable) == 0) {
    err << "yarnloom-cli: --start: no scene is named \"" << codec::Cp932ToUtf8(startText)
        << "\"; the stories start at scene 1\n";
  }
}

// The visits the counts file holds for each scene of the active scenario (the last scene, which
// has no row, stays 0). False when the file cannot be read.
bool ReadVisits(const std::string& file, std::vector<int32_t>& visits, std::ostream& err) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    err << "yarnloom-cli: cannot read the counts file " << file << ": "
        << (std::filesystem::exists(file, error) ? "it is not a file" : "no such file") << "\n";
    return false;
  }
  VisitCountsSettings settings;
  settings.file = file;
  settings.clock = 0;  // no story is told: any seed does
  ConfigureVisitCounts(settings);
  LoadVisitCounts();
  const int32_t scenes = CountScenes();
  visits.assign(SceneState.visits + 1, SceneState.visits + 1 + scenes);
  return true;
}

void WriteStory(bool utf8, std::ostream& out) {
  const std::string_view story(StoryText, static_cast<size_t>(StoryLength));
  if (utf8) {
    out << codec::Cp932ToUtf8(story);
  } else {
    out.write(story.data(), static_cast<std::streamsize>(story.size()));
  }
}

}  // namespace

int Run(const RunOptions& options, std::ostream& out, std::ostream& err) {
  // The compiled scenario must outlive every run: the engine reads its tables directly.
  std::unique_ptr<ScenarioStore> store;
  if (!options.scenarioFiles.empty()) {
    compiler::CompileResult result = CompilePaths(options.scenarioFiles);
    err << result.FormatMessages();
    if (!result.ok()) {
      return kExitScenarioError;
    }
    store = std::make_unique<ScenarioStore>(std::move(result.scenes));
    store->Activate();
  } else {
    ActivateBuiltInScenario();
  }
  ReportUnknownStart(options.startText, err);

  VisitCountsSettings settings;
  settings.clock = options.seed;
  settings.useFile = options.countsFile.has_value();
  if (options.countsFile) {
    settings.file = *options.countsFile;
  }
  ConfigureVisitCounts(settings);

  // The window's order: the counts are loaded once, then the runs, then the counts are saved.
  LoadVisitCounts();
  for (int64_t run = 0; run < options.runs; ++run) {
    if (run > 0) {
      out.put(kFormFeed);
    }
    RunStory(options.startText.c_str());
    WriteStory(options.utf8, out);
  }
  out.flush();
  if (!SaveVisitCounts()) {
    err << "yarnloom-cli: cannot write the counts file " << settings.file.string() << "\n";
    return kExitScenarioError;
  }
  return kExitSuccess;
}

int Check(const std::vector<std::string>& files, bool strict, std::ostream& out,
          std::ostream& err) {
  const compiler::CompileResult result = CompilePaths(files);
  err << result.FormatMessages();
  if (!result.ok()) {
    return kExitScenarioError;
  }
  out << compiler::FormatStatistics(compiler::ComputeStatistics(result.scenes));
  const int32_t warnings = CountWarnings(result);
  if (strict && warnings > 0) {
    err << "yarnloom-cli: " << warnings << (warnings == 1 ? " warning" : " warnings")
        << " (--strict makes them fail the check)\n";
    return kExitScenarioError;
  }
  return kExitSuccess;
}

int Graph(const GraphOptions& options, std::ostream& out, std::ostream& err) {
  compiler::CompileResult result = CompilePaths(options.files);
  err << result.FormatMessages();
  if (!result.ok()) {
    return kExitScenarioError;
  }
  std::vector<int32_t> visits;
  if (options.countsFile) {
    ScenarioStore store(result.scenes);
    store.Activate();
    if (!ReadVisits(*options.countsFile, visits, err)) {
      return kExitScenarioError;
    }
  }
  out << compiler::ScenarioGraphDot(result.scenes, visits);
  return kExitSuccess;
}

}  // namespace yarnloom::cli
