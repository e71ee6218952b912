# Helpers that keep each folder's CMakeLists short: sources are picked up by folder,
# so adding a file never means editing a list here.

# quor_static_library(NAME DIR [LIBS...] [EXCLUDE SUBDIRS...]): a static library of every .cpp
# below DIR, except those below the folders of DIR named after EXCLUDE. A folder whose files use
# an outside library is excluded this way and made a library of its own, which alone links that
# library: a program then needs it only when it calls those files.
function(quor_static_library name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  foreach(sub ${arg_EXCLUDE})
    set(kept)
    foreach(src ${srcs})
      string(FIND "${src}" "${dir}/${sub}/" at)
      if(NOT at EQUAL 0)
        list(APPEND kept ${src})
      endif()
    endforeach()
    set(srcs ${kept})
  endforeach()
  if(NOT srcs)
    # A folder whose first sources have not landed yet still takes part in the link graph.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${arg_UNPARSED_ARGUMENTS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_UNPARSED_ARGUMENTS})
endfunction()

# quor_test(NAME DIR [LIBS...]): one GoogleTest program of every .cpp below DIR.
function(quor_test name dir)
  find_package(GTest REQUIRED)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${QUOR_TEST_COMPILE_OPTIONS})
  if(QUOR_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUOR_UNITY_BATCH_SIZE})
    # A fixture in a file's anonymous namespace is no longer in the main file once the file is
    # included into a batch; gcc then warns about every test of it, though nothing is shared.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <memory>)
  target_compile_definitions(${name} PRIVATE
    QUOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUOR_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data/public"
    QUOR_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  quor_add_test_suites(${name})
endfunction()

# quor_add_test_suites(TARGET): one ctest test per GoogleTest suite of TARGET, listed when ctest
# runs (cmake/QuorTestSuites.cmake), so that the list follows the program without a new configure.
# The target's QUOR_SUITES_LAUNCHER property, when set, is the program each suite runs under; the
# suites named in its QUOR_SUITES_WINDOW_MANAGER property give that program --window-manager, and
# those its QUOR_SUITES_SCREENS property names (SUITE=WIDTHxHEIGHT) a screen of that size. The
# suites its QUOR_SUITES_EACH_CASE property names are listed as one ctest test per case, and those
# its QUOR_SUITES_ALONE property names run with no other test beside them.
function(quor_add_test_suites target)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"if(EXISTS \"$<TARGET_FILE:${target}>\")
  if(NOT EXISTS \"${ctest_file}\" OR NOT \"${ctest_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\"
     OR NOT \"${ctest_file}\" IS_NEWER_THAN \"${include_file}\")
    set(QUOR_SUITES_EXECUTABLE \"$<TARGET_FILE:${target}>\")
    set(QUOR_SUITES_LAUNCHER \"$<TARGET_PROPERTY:${target},QUOR_SUITES_LAUNCHER>\")
    set(QUOR_SUITES_WINDOW_MANAGER \"$<TARGET_PROPERTY:${target},QUOR_SUITES_WINDOW_MANAGER>\")
    set(QUOR_SUITES_SCREENS \"$<TARGET_PROPERTY:${target},QUOR_SUITES_SCREENS>\")
    set(QUOR_SUITES_EACH_CASE \"$<TARGET_PROPERTY:${target},QUOR_SUITES_EACH_CASE>\")
    set(QUOR_SUITES_ALONE \"$<TARGET_PROPERTY:${target},QUOR_SUITES_ALONE>\")
    set(QUOR_SUITES_WORKING_DIR \"${CMAKE_CURRENT_BINARY_DIR}\")
    set(QUOR_SUITES_CTEST_FILE \"${ctest_file}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/QuorTestSuites.cmake\")
  endif()
  include(\"${ctest_file}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# quor_benchmark(NAME SOURCE [LIBS...])
function(quor_benchmark name src)
  find_package(benchmark REQUIRED)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE ${ARGN} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests) # shared test support, e.g. log readers
  target_compile_definitions(${name} PRIVATE QUOR_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data/public")
endfunction()
