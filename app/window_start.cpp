// The window program's own options, and the scenario it plays.
#include "app/window_start.h"

#include <QCommandLineParser>

#include <filesystem>
#include <string>
#include <vector>

#include "app/visit_counts.h"
#include "compiler/compiler.h"

namespace yarnloom {
namespace {

constexpr int kExitScenarioError = 1;
constexpr int kExitUsageError = 2;

struct Options {
  QCommandLineOption scenario{QStringList{QStringLiteral("scenario")},
                              QStringLiteral("Play this scenario file instead of the built-in "
                                             "scenario (repeatable; no counts file is kept)."),
                              QStringLiteral("FILE")};
  QCommandLineOption seed{QStringList{QStringLiteral("seed")},
                          QStringLiteral("Seed the random source with N instead of the clock."),
                          QStringLiteral("N")};
  QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")},
                          QStringLiteral("Show this help and exit.")};

  void AddTo(QCommandLineParser& parser) const {
    parser.setApplicationDescription(
        QStringLiteral("Yarnloom: a new Japanese story in a window, or FILE shown as it is."));
    parser.addOption(scenario);
    parser.addOption(seed);
    parser.addOption(help);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A text file to show instead of a new story."),
                                 QStringLiteral("[FILE]"));
  }
};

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
  auto store = std::make_unique<ScenarioStore>(std::move(result.scenes));
  store->Activate();
  return store;
}

}  // namespace

QString WindowHelpText() {
  QCommandLineParser parser;
  Options().AddTo(parser);
  return parser.helpText().replace(QCoreApplication::applicationFilePath(),
                                   QStringLiteral("yarnloom"));
}

WindowStart PrepareWindowStart(const QStringList& arguments, VisitCountsSettings settings,
                               dv::Dialogs& dialogs, std::ostream& out, std::ostream& err) {
  WindowStart start;
  QCommandLineParser parser;
  const Options options;
  options.AddTo(parser);
  // The parser wants the program name first.
  if (!parser.parse(QStringList{QStringLiteral("yarnloom")} + arguments)) {
    start.exitCode = UsageError(parser.errorText(), err);
    return start;
  }
  if (parser.positionalArguments().size() > 1) {
    start.exitCode = UsageError(QStringLiteral("one file at most"), err);
    return start;
  }
  if (parser.isSet(options.help)) {
    out << WindowHelpText().toStdString();
    start.exitCode = 0;
    return start;
  }
  if (parser.isSet(options.seed)) {
    bool ok = false;
    const qlonglong seed = parser.value(options.seed).toLongLong(&ok);
    if (!ok) {
      start.exitCode = UsageError(
          QStringLiteral("--seed: \"%1\" is not a whole number").arg(parser.value(options.seed)),
          err);
      return start;
    }
    settings.clock = seed;
  }
  if (parser.isSet(options.scenario)) {
    settings.useFile = false;
    start.scenario = LoadScenario(parser.values(options.scenario), dialogs, err);
    if (start.scenario == nullptr) {
      start.exitCode = kExitScenarioError;
      return start;
    }
  }
  ConfigureVisitCounts(settings);
  start.arguments = parser.positionalArguments();
  return start;
}

}  // namespace yarnloom
