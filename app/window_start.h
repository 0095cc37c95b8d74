// The window program's start: its options (read by ParseWindowCommandLine) acted on, the
// scenario given with --scenario compiled, and what remains (a file to show) passed on.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <ostream>

#include "app/dv_dialogs.h"
#include "engine/scenario_store.h"
#include "session/visit_counts.h"

namespace yarnloom {

struct WindowStart {
  // Set when the program ends before any window: 0 after --help or --version, 1 for a scenario that
  // does not compile, 2 for a usage error.
  std::optional<int> exitCode;
  // The compiled scenario, active, when --scenario was given; it must outlive every story.
  std::unique_ptr<ScenarioStore> scenario;
  QStringList arguments;  // what the application is started with
};

// The options text that --help prints.
QString WindowHelpText();

// Reads the options; settings are the counts file settings to start from. A --scenario is compiled
// and made the active scenario: its messages go to err, and errors are also shown in one message
// box (through dialogs) listing every one of them.
// --seed N replaces the clock of the start-up seeding. With --scenario the counts file is neither
// read nor written, since its rows belong to the built-in scenario.
WindowStart PrepareWindowStart(const QStringList& arguments, VisitCountsSettings settings,
                               dv::Dialogs& dialogs, std::ostream& out, std::ostream& err);

}  // namespace yarnloom
