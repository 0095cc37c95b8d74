// The commands of yarnloom-cli: run, check and graph.
#include "cli/commands.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "app/visit_counts.h"
#include "cli/coverage.h"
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
// Sets the observer for as long as it lives, so that no return path leaves it set.
class ObserverScope {
 public:
  explicit ObserverScope(StoryObserver* observer) { SetStoryObserver(observer); }
  ~ObserverScope() { SetStoryObserver(nullptr); }
  ObserverScope(const ObserverScope&) = delete;
  ObserverScope& operator=(const ObserverScope&) = delete;
};

// The scenario a command runs: the compiled files, or the built-in one. The store must outlive
// every run, since the engine reads its tables directly.
struct LoadedScenario {
  std::unique_ptr<ScenarioStore> store;
  compiler::Provenance compiled;
  const compiler::Provenance* provenance = nullptr;
};

bool LoadScenario(const std::vector<std::string>& files, LoadedScenario& loaded,
                  std::ostream& err) {
  if (files.empty()) {
    ActivateBuiltInScenario();
    loaded.provenance = &compiler::BuiltInProvenance();
    return true;
  }
  compiler::CompileResult result = CompilePaths(files);
  if (!result.ok()) {
    PrintErrors(result, err);
    return false;
  }
  loaded.compiled = std::move(result.provenance);
  loaded.provenance = &loaded.compiled;
  loaded.store = std::make_unique<ScenarioStore>(std::move(result.scenes));
  loaded.store->Activate();
  return true;
}

// Loads the counts (or starts them at zero) and seeds the random source, as the window does.
void PrepareRuns(std::optional<int64_t> seed, const std::optional<std::string>& countsFile,
                 VisitCountsSettings& settings) {
  settings.clock = seed;
  settings.useFile = countsFile.has_value();
  if (countsFile) {
    settings.file = *countsFile;
  }
  ConfigureVisitCounts(settings);
  LoadVisitCounts();
}

// "coverage: [#####.....] 512/1000 stories" on one line of err, redrawn as it grows.
class ProgressBar {
 public:
  ProgressBar(std::ostream& err, int64_t total, bool shown)
      : err_(err), total_(total), shown_(shown) {}
  void Update(int64_t done) {
    constexpr int64_t kWidth = 40;
    if (!shown_ || (done * 100 / total_ == lastPercent_ && done != total_)) {
      return;
    }
    lastPercent_ = done * 100 / total_;
    const int64_t filled = done * kWidth / total_;
    err_ << "\rcoverage: [" << std::string(static_cast<size_t>(filled), '#')
         << std::string(static_cast<size_t>(kWidth - filled), '.') << "] " << done << "/" << total_
         << " stories" << std::flush;
  }
  void Finish() {
    if (shown_) {
      err_ << "\r" << std::string(80, ' ') << "\r" << std::flush;
    }
  }

 private:
  std::ostream& err_;
  int64_t total_;
  bool shown_;
  int64_t lastPercent_ = -1;
};

// The scenario's source texts for the HTML view: each file as named, or, for a relative name
// that is not found from here, below the source tree the program was built from.
std::vector<std::string> ReadSources(const std::vector<std::string>& files) {
  std::vector<std::string> sources;
  for (const std::string& name : files) {
    std::ifstream in(name, std::ios::binary);
    if (!in && std::filesystem::path(name).is_relative()) {
      in.open(std::filesystem::path(YARNLOOM_SOURCE_DIR) / name, std::ios::binary);
    }
    std::ostringstream text;
    if (in) {
      text << in.rdbuf();
    }
    sources.push_back(text.str());
  }
  return sources;
}

}  // namespace

int Run(const RunOptions& options, std::ostream& out, std::ostream& err) {
  LoadedScenario scenario;
  if (!LoadScenario(options.scenarioFiles, scenario, err)) {
    return kExitScenarioError;
  }

  std::ofstream traceStream;
  std::unique_ptr<TraceWriter> trace;
  if (options.traceFile) {
    traceStream.open(*options.traceFile, std::ios::binary | std::ios::trunc);
    if (!traceStream) {
      err << "yarnloom-cli: cannot write the trace file " << *options.traceFile << "\n";
      return kExitScenarioError;
    }
    trace = std::make_unique<TraceWriter>(*scenario.provenance, traceStream);
  }
  const ObserverScope observing(trace.get());

  // The window's order: the counts are loaded once, then the runs, then the counts are saved.
  VisitCountsSettings settings;
  PrepareRuns(options.seed, options.countsFile, settings);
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

int Coverage(const CoverageOptions& options, std::ostream& out, std::ostream& err) {
  LoadedScenario scenario;
  if (!LoadScenario(options.scenarioFiles, scenario, err)) {
    return kExitScenarioError;
  }
  std::ofstream file;
  std::ostream* report = &out;
  if (options.outputFile) {
    file.open(*options.outputFile, std::ios::binary | std::ios::trunc);
    if (!file) {
      err << "yarnloom-cli: cannot write the report file " << *options.outputFile << "\n";
      return kExitScenarioError;
    }
    report = &file;
  }

  CoverageCollector collector(*scenario.provenance);
  {
    const ObserverScope observing(&collector);
    VisitCountsSettings settings;
    PrepareRuns(options.seed, options.countsFile, settings);  // the counts file is only read
    ProgressBar progress(err, options.runs, options.progress);
    for (int64_t run = 0; run < options.runs; ++run) {
      RunStory(options.startText.c_str());
      collector.EndStory();
      progress.Update(run + 1);
    }
    progress.Finish();
  }

  const CoverageReport coverage =
      BuildCoverageReport(collector, *scenario.provenance, options.seed);
  if (options.format == "json") {
    *report << FormatCoverageJson(coverage);
  } else if (options.format == "html") {
    *report << FormatCoverageHtml(coverage, ReadSources(coverage.files));
  } else {
    *report << FormatCoverageText(coverage);
  }
  if (!report->flush()) {
    err << "yarnloom-cli: cannot write the report"
        << (options.outputFile ? " file " + *options.outputFile : std::string()) << "\n";
    return kExitScenarioError;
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
