# Strict warnings for our own targets; third-party headers are included as system headers.
#
# GCC 12's libstdc++ gives a false -Wrestrict at -O3 inside std::string whenever a literal is put
# before a temporary string ("s" + std::to_string(n)): the inlined insert looks to the optimiser
# as if it could copy an overlapping range (GCC bug 105329, fixed in GCC 13). The warning's
# location is in the library's own headers, so string_restrict_guard.h includes <string> with
# -Wrestrict ignored for those headers only; our code keeps the warning.
set(YARNLOOM_STRING_RESTRICT_GUARD ${CMAKE_CURRENT_LIST_DIR}/string_restrict_guard.h)

function(yarnloom_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wcast-align -Woverloaded-virtual)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE "SHELL:-include ${YARNLOOM_STRING_RESTRICT_GUARD}")
  endif()
  if(YARNLOOM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
