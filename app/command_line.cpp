// The window program's options, parsed with QCommandLineParser.
#include "app/command_line.h"

#include <QCommandLineParser>

#include "yarnloom_version.h"

namespace yarnloom {
namespace {

constexpr char kProgramName[] = "yarnloom";

// The parser keeps pointers to its options, so they live beside it.
struct WindowOptions {
  QCommandLineOption scenario{QStringLiteral("scenario"),
                              QStringLiteral("Play this scenario file instead of the built-in "
                                             "scenario (repeatable; no counts file is kept)."),
                              QStringLiteral("FILE")};
  QCommandLineOption seed{QStringLiteral("seed"),
                          QStringLiteral("Seed the random source with N instead of the clock."),
                          QStringLiteral("N")};
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                          QStringLiteral("Show this help and exit.")};
  QCommandLineOption version{QStringLiteral("version"),
                             QStringLiteral("Show the program's version and exit.")};
};

void Describe(QCommandLineParser& parser, const WindowOptions& options) {
  parser.setApplicationDescription(
      QStringLiteral("Yarnloom writes a fresh Japanese story and shows it in an editable window."));
  parser.addOption(options.scenario);
  parser.addOption(options.seed);
  parser.addOption(options.help);
  parser.addOption(options.version);
  parser.addPositionalArgument(
      QStringLiteral("FILE"),
      QStringLiteral("A text file (code page 932) to show instead of a new story."),
      QStringLiteral("[FILE]"));
}

// QCommandLineParser names the program after the path it was started by, or not at all before
// the application object exists; the help always names it by its installed name.
QString HelpText(const QCommandLineParser& parser) {
  QString text = parser.helpText();
  const qsizetype usageEnd = text.indexOf(QLatin1Char('\n'));
  const QString usage = text.left(usageEnd);
  const qsizetype options = usage.indexOf(QStringLiteral(" [options]"));
  if (options >= 0) {
    text.replace(0, options, QStringLiteral("Usage: ") + QLatin1String(kProgramName));
  }
  return text;
}

}  // namespace

WindowCommandLine ParseWindowCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  const WindowOptions options;
  Describe(parser, options);
  const bool parsed = parser.parse(arguments);

  WindowCommandLine result;
  if (parser.isSet(options.help)) {
    result.action = WindowCommandLine::Action::kHelp;
    result.text = HelpText(parser);
  } else if (parser.isSet(options.version)) {
    result.action = WindowCommandLine::Action::kVersion;
    result.text = QLatin1String(kProgramName) + QLatin1Char(' ') + QLatin1String(kVersion);
  } else if (!parsed) {
    result.action = WindowCommandLine::Action::kUsageError;
    // One line, ended by the caller's pointer to --help.
    result.text = parser.errorText().trimmed();
    if (result.text.endsWith(QLatin1Char('.'))) {
      result.text.chop(1);
    }
  } else {
    result.files = parser.positionalArguments();
    result.scenarioFiles = parser.values(options.scenario);
    result.seedGiven = parser.isSet(options.seed);
    result.seed = parser.value(options.seed);
  }
  return result;
}

}  // namespace yarnloom
