# The fuzz targets and the libraries each links: shared by the libFuzzer build (fuzz/) and the
# replay of saved inputs in the test suite (tests/fuzz_replay/). Source: fuzz/NAME_fuzzer.cpp;
# seeds: fuzz/corpus/NAME/; inputs that once failed: fuzz/crashes/NAME/.
# The names come from fuzz/targets.txt, which the fuzz scripts read too.
set(YARNLOOM_FUZZ_TARGET_LIST ${CMAKE_CURRENT_LIST_DIR}/targets.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${YARNLOOM_FUZZ_TARGET_LIST})
file(STRINGS ${YARNLOOM_FUZZ_TARGET_LIST} YARNLOOM_FUZZ_TARGETS REGEX "^[^#]")
set(YARNLOOM_FUZZ_LIBS_line yarnloom_engine)
set(YARNLOOM_FUZZ_LIBS_story yarnloom_engine)
set(YARNLOOM_FUZZ_LIBS_counts yarnloom_session)
set(YARNLOOM_FUZZ_LIBS_counts_merge yarnloom_session)
set(YARNLOOM_FUZZ_LIBS_codec yarnloom_codec)
set(YARNLOOM_FUZZ_LIBS_compiler yarnloom_compiler)
foreach(name ${YARNLOOM_FUZZ_TARGETS})
  if(NOT DEFINED YARNLOOM_FUZZ_LIBS_${name})
    message(FATAL_ERROR "fuzz target ${name} (fuzz/targets.txt) has no YARNLOOM_FUZZ_LIBS_${name}")
  endif()
endforeach()

# True in `result` when every library the target needs exists in this build.
function(yarnloom_fuzz_target_available name result)
  set(available TRUE)
  foreach(library ${YARNLOOM_FUZZ_LIBS_${name}})
    if(NOT TARGET ${library})
      set(available FALSE)
    endif()
  endforeach()
  set(${result} ${available} PARENT_SCOPE)
endfunction()
