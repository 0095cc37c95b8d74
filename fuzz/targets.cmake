# The fuzz targets and the libraries each links: shared by the libFuzzer build (fuzz/) and the
# replay of saved inputs in the test suite (tests/fuzz_replay/). Source: fuzz/NAME_fuzzer.cpp;
# seeds: fuzz/corpus/NAME/; inputs that once failed: fuzz/crashes/NAME/.
set(YARNLOOM_FUZZ_TARGETS line story counts counts_merge codec compiler)
set(YARNLOOM_FUZZ_LIBS_line yarnloom_engine)
set(YARNLOOM_FUZZ_LIBS_story yarnloom_engine)
set(YARNLOOM_FUZZ_LIBS_counts yarnloom_session)
set(YARNLOOM_FUZZ_LIBS_counts_merge yarnloom_session)
set(YARNLOOM_FUZZ_LIBS_codec yarnloom_codec)
set(YARNLOOM_FUZZ_LIBS_compiler yarnloom_compiler)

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
