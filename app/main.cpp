// The window program: the built-in scenario (or the one given with --scenario) in a
// word-wrapping story window.
#include <QApplication>

#include <iostream>
#include <memory>

#include "app/dv_dialogs.h"
#include "app/window_start.h"
#include "app/yarnloom_app.h"
#include "engine/builtin_scenario.h"

int main(int argc, char** argv) {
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
