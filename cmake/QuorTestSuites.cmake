# Registers a GoogleTest program with ctest as one test per test suite, found when ctest runs:
# a process per suite rather than per test case (starting a test process under the sanitizers or
# with a window system costs more than most of the tests in it), while the suites still run in
# parallel and each has its own time-out. A suite whose cases each take long (a walk over many
# cases, split by its parameters) is registered as one test per case instead, so that no case
# waits behind the others and each has a time-out of its own.
#
# Included by ctest through the include file that quor_add_test_suites() writes; reads
#   QUOR_SUITES_EXECUTABLE   the test program
#   QUOR_SUITES_LAUNCHER     the program it runs under, or empty
#   QUOR_SUITES_WINDOW_MANAGER  the suites whose launcher is given --window-manager
#   QUOR_SUITES_SCREENS      SUITE=WIDTHxHEIGHT entries: the launcher gives that suite a screen of
#                            that size (--screen)
#   QUOR_SUITES_EACH_CASE    the suites registered as one test per case, named as GoogleTest lists
#                            them ("Prefix/Suite" for a parameterised one)
#   QUOR_SUITES_ALONE        the suites whose tests run with no other test beside them (RUN_SERIAL):
#                            those whose simulated device must answer within the program's own
#                            command time-outs, which a machine loaded by the tests beside them
#                            does not leave it
#   QUOR_SUITES_WORKING_DIR  the folder the tests run in
#   QUOR_SUITES_CTEST_FILE   the ctest file to write
# and writes add_test(<suite> [<launcher> [--window-manager] [--screen WxH]] <program>
# --gtest_filter=<suite>.*)
# for every suite it lists, or add_test(<suite>.<case> ... --gtest_filter=<suite>.<case>) for every
# case of a suite of QUOR_SUITES_EACH_CASE; the tests of a suite of QUOR_SUITES_ALONE are marked
# RUN_SERIAL.

# quor_append_test(NAME FILTER): the test NAME, the program run with --gtest_filter=FILTER under
# the suite's launcher, appended to the caller's script.
macro(quor_append_test name filter)
  string(APPEND script
    "add_test([==[${name}]==] ${suite_launcher}[==[${QUOR_SUITES_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${QUOR_SUITES_WORKING_DIR}]==])\n")
  if(alone GREATER -1)
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES RUN_SERIAL TRUE)\n")
  endif()
endmacro()

function(quor_write_test_suites)
  execute_process(
    COMMAND "${QUOR_SUITES_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${QUOR_SUITES_WORKING_DIR}"
    TIMEOUT 60
    OUTPUT_VARIABLE output
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Could not list the tests of ${QUOR_SUITES_EXECUTABLE} (${result}):\n${output}")
  endif()

  string(REPLACE ";" "\\;" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(launcher "")
  if(QUOR_SUITES_LAUNCHER)
    set(launcher "[==[${QUOR_SUITES_LAUNCHER}]==] ")
  endif()
  set(script "")
  set(each_case -1)
  set(alone -1)
  foreach(line IN LISTS lines)
    # A suite line ends in '.', possibly followed by a comment naming a type parameter; the
    # lines of its test cases are indented, a parameterised case's followed by a comment naming
    # its parameter.
    if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      set(suite_launcher "${launcher}")
      list(FIND QUOR_SUITES_WINDOW_MANAGER "${suite}" managed)
      if(launcher AND managed GREATER -1)
        string(APPEND suite_launcher "--window-manager ")
      endif()
      foreach(screen IN LISTS QUOR_SUITES_SCREENS)
        if(launcher AND screen MATCHES "^${suite}=([0-9]+x[0-9]+)$")
          string(APPEND suite_launcher "--screen ${CMAKE_MATCH_1} ")
        endif()
      endforeach()
      list(FIND QUOR_SUITES_ALONE "${suite}" alone)
      list(FIND QUOR_SUITES_EACH_CASE "${suite}" each_case)
      if(each_case EQUAL -1)
        quor_append_test("${suite}" "${suite}.*")
      endif()
    elseif(each_case GREATER -1 AND line MATCHES "^  ([^ #][^ ]*)( +#.*)?$")
      quor_append_test("${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}")
    endif()
  endforeach()
  file(WRITE "${QUOR_SUITES_CTEST_FILE}" "${script}")
endfunction()

quor_write_test_suites()
