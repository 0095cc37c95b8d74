// The window program's own options, and the scenario it plays.
#include "app/window_start.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "compiler/compiler.h"
#include "session/visit_counts.h"

namespace yarnloom {
namespace {

// Turns the window program's options into a WindowStart, which carries either an exit code or the
// remaining file argument with an optional active scenario. PrepareWindowStart answers help,
// version and usage errors first, then checks the file count and the seed, so a bad option ends
// the start before LoadScenario compiles anything. The counts settings are a local copy adjusted
// along the way and handed over at the end.
constexpr int kExitScenarioError = 1;
constexpr int kExitUsageError = 2;

int UsageError(const QString& message, std::ostream& err) {
  err << "yarnloom: " << message.toStdString() << " (see yarnloom --help)\n";
  return kExitUsageError;
}

// Compiles the files and makes them the active scenario; nullptr (and the messages shown) when
// the scenario has errors.
std::unique_ptr<ScenarioStore> LoadScenario(const QStringList& files, dv::Dialogs& dialogs,
                                            std::ostream& err) {
  std::vector<std::filesystem::path> paths;
  for (const QString& file : files) {
    paths.emplace_back(file.toStdString());
  }
  compiler::CompileResult result = compiler::CompileFiles(paths);
  const std::string messages = result.FormatMessages();
  // Written before the result is checked, so messages of a successful compile appear too; the box
  // below picks out errors only.
  err << messages;
  if (!result.ok()) {
    QString shown;
    for (const compiler::Diagnostic& diagnostic : result.diagnostics) {
      if (diagnostic.severity == compiler::Severity::kError) {
        shown += QString::fromStdString(compiler::FormatDiagnostic(diagnostic, result.fileNames)) +
                 QLatin1Char('\n');
      }
    }
    dialogs.ShowError(nullptr,
                      QStringLiteral("The scenario cannot be played:\n\n") + shown.trimmed());
    return nullptr;
  }
  // The scenes are moved out of result, so it must not be read for them afterwards.
  auto store = std::make_unique<ScenarioStore>(std::move(result.scenes));
  store->Activate();
  return store;
}

}  // namespace

QString WindowHelpText() {
  return ParseWindowCommandLine({QStringLiteral("yarnloom"), QStringLiteral("--help")}).text;
}

WindowStart PrepareWindowStart(const QStringList& arguments, VisitCountsSettings settings,
                               dv::Dialogs& dialogs, std::ostream& out, std::ostream& err) {
  WindowStart start;
  // The parser wants the program name first.
  const WindowCommandLine commandLine =
      ParseWindowCommandLine(QStringList{QStringLiteral("yarnloom")} + arguments);
  switch (commandLine.action) {
    case WindowCommandLine::Action::kHelp:
    case WindowCommandLine::Action::kVersion:
      out << commandLine.text.toStdString();
      if (!commandLine.text.endsWith(QLatin1Char('\n'))) {
        out << '\n';
      }
      start.exitCode = 0;
      return start;
    case WindowCommandLine::Action::kUsageError:
      start.exitCode = UsageError(commandLine.text, err);
      return start;
    case WindowCommandLine::Action::kRun:
      break;
  }
  if (commandLine.files.size() > 1) {
    start.exitCode = UsageError(QStringLiteral("one file at most"), err);
    return start;
  }
  if (commandLine.seedGiven) {
    bool ok = false;
    // Empty, non-numeric and out-of-range text all clear ok: 12 is accepted, while 12x or
    // 9223372036854775808 ends with exit code 2.
    const qlonglong seed = commandLine.seed.toLongLong(&ok);
    if (!ok) {
      start.exitCode = UsageError(
          QStringLiteral("--seed: \"%1\" is not a whole number").arg(commandLine.seed), err);
      return start;
    }
    settings.clock = seed;
  }
  if (!commandLine.scenarioFiles.isEmpty()) {
    // Overrides the caller's choice; a seed set above still applies, since the clock is a separate
    // setting.
    settings.useFile = false;
    start.scenario = LoadScenario(commandLine.scenarioFiles, dialogs, err);
    if (start.scenario == nullptr) {
      start.exitCode = kExitScenarioError;
      return start;
    }
  }
  // Reached only when no exit code was set, so a start that ends early leaves the previous
  // configuration in place.
  ConfigureVisitCounts(settings);
  start.arguments = commandLine.files;
  return start;
}

}  // namespace yarnloom
