// The built-in scenario, compiled into its own library from scenario/*.scenario.
#pragma once

namespace yarnloom {

// Makes the built-in scenario the engine's active scenario.
void ActivateBuiltInScenario();

}  // namespace yarnloom
