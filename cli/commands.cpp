// The commands of yarnloom-cli: run, check and graph.
#include "cli/commands.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/visit_counts.h"
#include "cli/trace.h"
#include "codec/cp932.h"
#include "compiler/builtin_provenance.h"
#include "compiler/compiler.h"
#include "compiler/graph.h"
#include "compiler/statistics.h"
#include "engine/builtin_scenario.h"
#include "engine/observer.h"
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

// Sets the observer for as long as it lives, so that no return path leaves it set.
class ObserverScope {
 public:
  explicit ObserverScope(StoryObserver* observer) { SetStoryObserver(observer); }
  ~ObserverScope() { SetStoryObserver(nullptr); }
  ObserverScope(const ObserverScope&) = delete;
  ObserverScope& operator=(const ObserverScope&) = delete;
};

int Run(const RunOptions& options, std::ostream& out, std::ostream& err) {
  // The compiled scenario must outlive every run: the engine reads its tables directly.
  std::unique_ptr<ScenarioStore> store;
  compiler::Provenance provenance;
  const compiler::Provenance* origins = &provenance;
  if (!options.scenarioFiles.empty()) {
    compiler::CompileResult result = CompilePaths(options.scenarioFiles);
    if (!result.ok()) {
      PrintErrors(result, err);
      return kExitScenarioError;
    }
    provenance = std::move(result.provenance);
    store = std::make_unique<ScenarioStore>(std::move(result.scenes));
    store->Activate();
  } else {
    ActivateBuiltInScenario();
    origins = &compiler::BuiltInProvenance();
  }

  std::ofstream traceStream;
  std::unique_ptr<TraceWriter> trace;
  if (options.traceFile) {
    traceStream.open(*options.traceFile, std::ios::binary | std::ios::trunc);
    if (!traceStream) {
      err << "yarnloom-cli: cannot write the trace file " << *options.traceFile << "\n";
      return kExitScenarioError;
    }
    trace = std::make_unique<TraceWriter>(*origins, traceStream);
  }
  const ObserverScope observing(trace.get());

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
    if (trace) {
      trace->BeginStory(run + 1);
    }
    RunStory(options.startText.c_str());
    WriteStory(options.utf8, out);
  }
  out.flush();
  bool failed = false;
  if (trace && !traceStream.flush()) {
    err << "yarnloom-cli: cannot write the trace file " << *options.traceFile << "\n";
    failed = true;
  }
  if (!SaveVisitCounts()) {
    err << "yarnloom-cli: cannot write the counts file " << settings.file.string() << "\n";
    failed = true;
  }
  return failed ? kExitScenarioError : kExitSuccess;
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
