# Helpers that keep each folder's CMakeLists short: sources are picked up by folder,
# so adding a file never means editing a list here.

# quor_static_library(NAME DIR [LIBS...]): a static library of every .cpp below DIR.
function(quor_static_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  if(NOT srcs)
    # A folder whose first sources have not landed yet still takes part in the link graph.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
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
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <memory>)
  target_compile_definitions(${name} PRIVATE
    QUOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUOR_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data/public"
    QUOR_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  include(GoogleTest)
  # Parameterised tests are named by their name generators alone: a dump of the parameter in the
  # name would change with every run where it holds pointers or padding.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endfunction()

# quor_benchmark(NAME SOURCE [LIBS...])
function(quor_benchmark name src)
  find_package(benchmark REQUIRED)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE ${ARGN} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests) # shared test support, e.g. log readers
  target_compile_definitions(${name} PRIVATE QUOR_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data/public")
endfunction()
