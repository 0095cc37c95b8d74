// Where the built-in scenario's scenes, lines and links were written, as the build compiled them.
//
// A library of its own beside the built-in tables: the engine never links it, only the tools that
// map story lines back to the scenario's source (yarnloom-cli run --trace, coverage).
#pragma once

#include "compiler/provenance.h"

namespace yarnloom::compiler {

// File names relative to the repository root, e.g. "scenario/20_yama.scenario".
const Provenance& BuiltInProvenance();

}  // namespace yarnloom::compiler
