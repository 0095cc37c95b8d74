// The window program's command line: its options, the help text and the version line.
//
// Parsed before the window exists, so that --help and --version work where there is no display.
#pragma once

#include <QString>
#include <QStringList>

namespace yarnloom {

struct WindowCommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  // kRun: the arguments left for the document/view layer (none, or the file to show).
  QStringList files;
  // kRun: the scenario files given with --scenario, and the text given with --seed (if any).
  QStringList scenarioFiles;
  QString seed;
  bool seedGiven = false;
  // kHelp: the help text; kVersion: the version line; kUsageError: what was wrong, one line.
  QString text;
};

// arguments[0] is the program's name. --help and --version win over any error elsewhere on the
// line, so they answer even beside options that only Qt understands.
WindowCommandLine ParseWindowCommandLine(const QStringList& arguments);

}  // namespace yarnloom
