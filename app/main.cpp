// The window program: the built-in scenario in a word-wrapping story window.
#include <QApplication>

#include <cstdio>

#include "app/command_line.h"
#include "app/yarnloom_app.h"
#include "engine/builtin_scenario.h"

namespace {

// Exit status of a usage error, as for yarnloom-cli.
constexpr int kExitUsageError = 2;

QStringList RawArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) {
    arguments.append(QString::fromLocal8Bit(argv[i]));
  }
  return arguments;
}

// Prints the help or the version line and returns true when the command line asks for either.
bool Answered(const yarnloom::WindowCommandLine& commandLine) {
  using Action = yarnloom::WindowCommandLine::Action;
  if (commandLine.action != Action::kHelp && commandLine.action != Action::kVersion) {
    return false;
  }
  std::fputs(qPrintable(commandLine.text), stdout);
  if (!commandLine.text.endsWith(QLatin1Char('\n'))) {
    std::fputc('\n', stdout);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version answer before Qt looks for a display.
  if (Answered(yarnloom::ParseWindowCommandLine(RawArguments(argc, argv)))) {
    return 0;
  }
  QApplication qtApplication(argc, argv);
  // Qt has taken its own options (-platform, -style...) out of the arguments by now.
  const yarnloom::WindowCommandLine commandLine =
      yarnloom::ParseWindowCommandLine(QApplication::arguments());
  if (commandLine.action == yarnloom::WindowCommandLine::Action::kUsageError) {
    std::fprintf(stderr, "yarnloom: %s (see yarnloom --help)\n", qPrintable(commandLine.text));
    return kExitUsageError;
  }
  yarnloom::ActivateBuiltInScenario();
  yarnloom::CMyYarnloomApp application;
  return application.Run(commandLine.files);
}
