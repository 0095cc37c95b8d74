// The window program: the built-in scenario (or the one given with --scenario) in a
// word-wrapping story window.
#include <QApplication>

#include <cstdio>
#include <iostream>
#include <memory>

#include "app/command_line.h"
#include "app/dv_dialogs.h"
#include "app/window_start.h"
#include "app/yarnloom_app.h"
#include "engine/builtin_scenario.h"

namespace {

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
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();  // the program's own name
  auto dialogs = std::make_shared<yarnloom::dv::QtDialogs>();
  const yarnloom::WindowStart start =
      yarnloom::PrepareWindowStart(arguments, {}, *dialogs, std::cout, std::cerr);
  if (start.exitCode) {
    return *start.exitCode;
  }
  if (start.scenario == nullptr) {
    yarnloom::ActivateBuiltInScenario();
  }
  yarnloom::CMyYarnloomApp application(dialogs);
  return application.Run(start.arguments);
}
