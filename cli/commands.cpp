// The commands of yarnloom-cli: run, check and graph.
#include "cli/commands.h"

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "base/observer.h"
#include "base/story_text.h"
#include "cli/coverage.h"
#include "cli/stop_signals.h"
#include "cli/trace.h"
#include "codec/cp932.h"
#include "compiler/builtin_provenance.h"
#include "compiler/compiler.h"
#include "compiler/graph.h"
#include "compiler/statistics.h"
#include "engine/builtin_scenario.h"
#include "engine/scenario.h"
#include "engine/scenario_store.h"
#include "engine/story.h"
#include "session/visit_counts.h"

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

// A counts file that could not be used starts the counts at zero; the user is told why.
void ReportCountsWarning(std::ostream& err) {
  if (!VisitCountsMessage().empty()) {
    err << "yarnloom-cli: warning: " << VisitCountsMessage() << "\n";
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
  ReportCountsWarning(err);
  const int32_t scenes = CountScenes();
  visits.assign(SceneState.visits + 1, SceneState.visits + 1 + scenes);
  return true;
}

void WriteStory(bool utf8, std::ostream& out) {
  const std::string_view story = StoryView();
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
  err << result.FormatMessages();
  if (!result.ok()) {
    return false;
  }
  loaded.compiled = std::move(result.provenance);
  loaded.provenance = &loaded.compiled;
  loaded.store = std::make_unique<ScenarioStore>(std::move(result.scenes));
  loaded.store->Activate();
  return true;
}

// Loads the counts (or starts them at zero, saying why when the file could not be used) and
// seeds the random source, as the window does.
void PrepareRuns(std::optional<int64_t> seed, const std::optional<std::string>& countsFile,
                 VisitCountsSettings& settings, std::ostream& err) {
  settings.clock = seed;
  settings.useFile = countsFile.has_value();
  if (countsFile) {
    settings.file = *countsFile;
  }
  ConfigureVisitCounts(settings);
  LoadVisitCounts();
  ReportCountsWarning(err);
}

// Saves the counts; a failure is told with its reason. True when saved.
bool SaveCounts(std::ostream& err) {
  const CountsSaveResult saved = SaveVisitCounts();
  if (!saved) {
    err << "yarnloom-cli: " << saved.failure << "\n";
  }
  return saved.ok();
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
      return kExitFileError;
    }
    trace = std::make_unique<TraceWriter>(*scenario.provenance, traceStream);
  }
  ReportUnknownStart(options.startText, err);
  const ObserverScope observing(trace.get());

  // The window's order: the counts are loaded once, then the runs, then the counts are saved.
  // Loading the counts is also what seeds the random source: --seed stands in for the clock's
  // reading there (LoadVisitCounts), so the seed takes effect here and not before.
  VisitCountsSettings settings;
  PrepareRuns(options.seed, options.countsFile, settings, err);
  const StopSignals signals;
  for (int64_t run = 0; run < options.runs && out && StopSignals::StopRequested() == 0; ++run) {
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
  const bool written = static_cast<bool>(out);
  if (trace && !traceStream.flush()) {
    err << "yarnloom-cli: cannot write the trace file " << *options.traceFile << "\n";
    SaveCounts(err);
    return kExitFileError;
  }
  if (!SaveCounts(err)) {
    return kExitFileError;
  }
  if (StopSignals::OutputClosed()) {
    return kExitSignalBase + SIGPIPE;  // the reader has all it wanted: nothing to report
  }
  if (!written) {
    err << "yarnloom-cli: cannot write the stories to the output\n";
    return kExitFileError;
  }
  if (const int signal = StopSignals::StopRequested(); signal != 0) {
    return kExitSignalBase + signal;
  }
  return kExitSuccess;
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
      return kExitFileError;
    }
    report = &file;
  }

  CoverageCollector collector(*scenario.provenance);
  {
    const ObserverScope observing(&collector);
    VisitCountsSettings settings;
    PrepareRuns(options.seed, options.countsFile, settings, err);  // the counts file is only read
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
    return kExitFileError;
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
      return kExitFileError;
    }
  }
  out << compiler::ScenarioGraphDot(result.scenes, visits);
  return kExitSuccess;
}

}  // namespace yarnloom::cli
