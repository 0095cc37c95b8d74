// The window program: the built-in scenario in a word-wrapping story window.
#include <QApplication>

#include "app/yarnloom_app.h"
#include "engine/builtin_scenario.h"

int main(int argc, char** argv) {
  QApplication qtApplication(argc, argv);
  yarnloom::ActivateBuiltInScenario();
  yarnloom::CMyYarnloomApp application;
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();  // the program's own name
  return application.Run(arguments);
}
