// The commands of yarnloom-cli: run, check and graph.
#include "cli/commands.h"

#include <signal.h>

#include <filesystem>
#include <memory>

#include "app/visit_counts.h"
#include "cli/stop_signals.h"
#include "codec/cp932.h"
#include "compiler/compiler.h"
#include "compiler/graph.h"
#include "compiler/statistics.h"
#include "engine/builtin_scenario.h"
#include "engine/scenario_store.h"
#include "engine/story.h"
#include "render/story_text.h"

namespace yarnloom::cli {
namespace {

constexpr char kFormFeed = '\f';

compiler::CompileResult CompilePaths(const std::vector<std::string>& files) {
  return compiler::CompileFiles(std::vector<std::filesystem::path>(files.begin(), files.end()));
}

// Only errors: a story is wanted here, not a review of the scenario (that is what check is for).
void PrintErrors(const compiler::CompileResult& result, std::ostream& err) {
  for (const compiler::Diagnostic& diagnostic : result.diagnostics) {
    if (diagnostic.severity == compiler::Severity::kError) {
      err << compiler::FormatDiagnostic(diagnostic, result.fileNames) << "\n";
    }
  }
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
    if (!result.ok()) {
      PrintErrors(result, err);
      return kExitScenarioError;
    }
    store = std::make_unique<ScenarioStore>(std::move(result.scenes));
    store->Activate();
  } else {
    ActivateBuiltInScenario();
  }

  VisitCountsSettings settings;
  settings.clock = options.seed;
  settings.useFile = options.countsFile.has_value();
  if (options.countsFile) {
    settings.file = *options.countsFile;
  }
  ConfigureVisitCounts(settings);

  // The window's order: the counts are loaded once, then the runs, then the counts are saved.
  LoadVisitCounts();
  if (!VisitCountsMessage().empty()) {
    err << "yarnloom-cli: warning: " << VisitCountsMessage() << "\n";
  }
  const StopSignals signals;
  for (int64_t run = 0; run < options.runs && out && StopSignals::StopRequested() == 0; ++run) {
    if (run > 0) {
      out.put(kFormFeed);
    }
    RunStory(options.startText.c_str());
    WriteStory(options.utf8, out);
  }
  out.flush();
  const bool written = static_cast<bool>(out);
  if (!SaveVisitCounts()) {
    err << "yarnloom-cli: " << VisitCountsMessage() << "\n";
    return kExitScenarioError;
  }
  if (StopSignals::OutputClosed()) {
    return kExitSignalBase + SIGPIPE;  // the reader has all it wanted: nothing to report
  }
  if (!written) {
    err << "yarnloom-cli: cannot write the stories to the output\n";
    return kExitScenarioError;
  }
  if (const int signal = StopSignals::StopRequested(); signal != 0) {
    return kExitSignalBase + signal;
  }
  return kExitSuccess;
}

int Check(const std::vector<std::string>& files, std::ostream& out) {
  const compiler::CompileResult result = CompilePaths(files);
  out << result.FormatMessages();
  if (!result.ok()) {
    return kExitScenarioError;
  }
  out << compiler::FormatStatistics(compiler::ComputeStatistics(result.scenes));
  return kExitSuccess;
}

int Graph(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  const compiler::CompileResult result = CompilePaths(files);
  if (!result.ok()) {
    PrintErrors(result, err);
    return kExitScenarioError;
  }
  out << compiler::ScenarioGraphDot(result.scenes);
  return kExitSuccess;
}

}  // namespace yarnloom::cli
