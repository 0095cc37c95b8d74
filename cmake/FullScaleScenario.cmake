# The full-scale generated scenario (bench/generate_scenario.py, seeded: the same file every time),
# generated once into the build folder for the tests and the benchmarks that need it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(YARNLOOM_FULL_SCALE_SCENARIO ${PROJECT_BINARY_DIR}/full_scale.scenario)
add_custom_command(
  OUTPUT ${YARNLOOM_FULL_SCALE_SCENARIO}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/bench/generate_scenario.py
          ${YARNLOOM_FULL_SCALE_SCENARIO}
  DEPENDS ${PROJECT_SOURCE_DIR}/bench/generate_scenario.py
  COMMENT "Generating the full-scale scenario"
  VERBATIM)
add_custom_target(yarnloom_full_scale_scenario DEPENDS ${YARNLOOM_FULL_SCALE_SCENARIO})
