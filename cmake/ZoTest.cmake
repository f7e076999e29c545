# One test executable per source folder:
# zo_add_test(NAME <name> SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s] [MAIN <main library>])
include(GoogleTest)

# The tests' own code is built for a short compile, not for speed: at -O2 two thirds of
# a test file's compile time went to optimising the expanded assertions, and the test
# files are most of a cold build. The libraries they test keep the build's flags.
set(ZO_TEST_OPTIMIZE "$<$<CONFIG:RelWithDebInfo,Release>:-Og>")

function(zo_add_test)
  cmake_parse_arguments(ZT "" "NAME;TIMEOUT;MAIN" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ZT_TIMEOUT)
    set(ZT_TIMEOUT 300)
  endif()
  add_executable(${ZT_NAME} ${ZT_SOURCES})
  # Where the test's sources are, for its golden files (zotest::expectGolden).
  set(source_dir_cpp ${CMAKE_CURRENT_BINARY_DIR}/${ZT_NAME}_source_dir.cpp)
  file(CONFIGURE OUTPUT ${source_dir_cpp}
       CONTENT "#include \"support/Golden.h\"\nnamespace zotest { const char* testSourceDir() { return \"${CMAKE_CURRENT_SOURCE_DIR}\"; } }\n")
  target_sources(${ZT_NAME} PRIVATE ${source_dir_cpp})
  set_source_files_properties(${source_dir_cpp} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  if(NOT ZT_MAIN)
    set(ZT_MAIN zo_test_main_core)
  endif()
  target_link_libraries(${ZT_NAME} PRIVATE ${ZT_LIBS} zo_test_support ${ZT_MAIN} GTest::gtest GTest::gmock)
  target_compile_options(${ZT_NAME} PRIVATE ${ZO_TEST_OPTIMIZE})
  if(ZT_MAIN STREQUAL "zo_test_main_core" OR ZT_MAIN STREQUAL "zo_test_main_guiapp")
    zo_precompile(${ZT_NAME} CORE TEST)
  else()
    zo_precompile(${ZT_NAME} GUI TEST)
  endif()
  set(workdir ${CMAKE_CURRENT_BINARY_DIR}/${ZT_NAME}.work)
  file(MAKE_DIRECTORY ${workdir})
  gtest_discover_tests(${ZT_NAME}
    WORKING_DIRECTORY ${workdir}
    DISCOVERY_TIMEOUT 60
    # One variable only: a list here would be split by the discovery script.
    # The widget test main sets QT_QPA_PLATFORM=offscreen itself.
    PROPERTIES LABELS "${ZT_LABELS}" TIMEOUT ${ZT_TIMEOUT}
               ENVIRONMENT "ZO_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
