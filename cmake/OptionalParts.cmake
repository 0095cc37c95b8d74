# The optional parts of the build and what each needs. A part that is switched on but lacks what it
# needs stops the configure step with one message naming the missing Debian packages and the
# option that switches the part off, instead of a search error from deep inside a folder.

# yarnloom_require_part(OPTION DESCRIPTION PACKAGES FOUND): stops when OPTION is on and FOUND is
# false.
function(yarnloom_require_part option description packages found)
  if(${option} AND NOT ${found})
    message(FATAL_ERROR
      "${description} cannot be built: ${packages} not found.\n"
      "Install with: sudo apt-get install ${packages}\n"
      "or leave them out: configure with -D${option}=OFF")
  endif()
endfunction()

# yarnloom-cli is always built.
find_package(CLI11 CONFIG QUIET)
if(NOT CLI11_FOUND)
  message(FATAL_ERROR "yarnloom-cli needs CLI11, which was not found. "
                      "Install it (Debian: sudo apt-get install libcli11-dev).")
endif()

if(YARNLOOM_BUILD_TESTS)
  find_package(GTest QUIET)
  yarnloom_require_part(YARNLOOM_BUILD_TESTS "The tests" "libgtest-dev libgmock-dev" GTest_FOUND)
  find_package(Python3 QUIET COMPONENTS Interpreter)
  yarnloom_require_part(YARNLOOM_BUILD_TESTS "The tests" "python3" Python3_Interpreter_FOUND)
endif()
if(YARNLOOM_BUILD_BENCH)
  find_package(benchmark QUIET)
  yarnloom_require_part(YARNLOOM_BUILD_BENCH "The benchmarks" "libbenchmark-dev" benchmark_FOUND)
  find_package(Python3 QUIET COMPONENTS Interpreter)
  yarnloom_require_part(YARNLOOM_BUILD_BENCH "The benchmarks" "python3" Python3_Interpreter_FOUND)
endif()
if(YARNLOOM_BUILD_MANPAGES)
  find_program(YARNLOOM_SCDOC scdoc)
  set(scdoc_found TRUE)
  if(NOT YARNLOOM_SCDOC)
    set(scdoc_found FALSE)
  endif()
  yarnloom_require_part(YARNLOOM_BUILD_MANPAGES "The manual pages" "scdoc" scdoc_found)
endif()
if(YARNLOOM_BUILD_WINDOW)
  find_package(Qt6 QUIET COMPONENTS Widgets)
  yarnloom_require_part(YARNLOOM_BUILD_WINDOW "The window (yarnloom)" "qt6-base-dev" Qt6_FOUND)
endif()

# One line saying which parts this build folder makes and how to change that.
function(yarnloom_report_parts)
  set(built "yarnloom-cli")
  set(left "")
  foreach(part WINDOW MANPAGES TESTS BENCH FUZZ)
    string(TOLOWER ${part} name)
    if(YARNLOOM_BUILD_${part})
      string(APPEND built ", ${name}")
    else()
      string(APPEND left " ${name} (-DYARNLOOM_BUILD_${part}=ON)")
    endif()
  endforeach()
  message(STATUS "Yarnloom ${PROJECT_VERSION} builds: ${built}")
  if(left)
    message(STATUS "Yarnloom leaves out:${left}")
  endif()
endfunction()
