# The window's Qt Test programs, run on the offscreen platform (no display needed).
if(YARNLOOM_BUILD_WINDOW)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_library(yarnloom_window_test_support STATIC window_test_support.cpp)
  target_link_libraries(yarnloom_window_test_support PUBLIC yarnloom_window Qt6::Test)
  target_include_directories(yarnloom_window_test_support PUBLIC ${PROJECT_SOURCE_DIR})
  yarnloom_warnings(yarnloom_window_test_support)

  file(GLOB window_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/window_*_test.cpp)
  foreach(source ${window_tests})
    get_filename_component(name ${source} NAME_WE)
    add_executable(app_${name} ${source})
    set_target_properties(app_${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(app_${name} PRIVATE yarnloom_window_test_support)
    # The program itself, for tests that run it as a process of its own.
    target_compile_definitions(app_${name} PRIVATE YARNLOOM_WINDOW="$<TARGET_FILE:yarnloom>")
    add_dependencies(app_${name} yarnloom)
    yarnloom_warnings(app_${name})
    add_test(NAME app.${name} COMMAND app_${name})
    set_tests_properties(app.${name} PROPERTIES
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false"
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endforeach()
endif()
