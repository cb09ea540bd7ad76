# Read by ctest after gtest_discover_tests has listed the cases of a test
# program (tests/CMakeLists.txt, horax_case_entries): one entry more per
# suite, PREFIX + SUITE, runs the suite's cases in one process
# (suite_run.sh), and the entry of each case waits for it and shows its
# result from that run (case_result.sh). Without the list (a program not
# built) nothing is added, and the cases' entries run their cases alone.
#   HORAX_CASES_FILE       gtest_discover_tests's list of the cases' entries
#   HORAX_CASES_PREFIX     the prefix of their names ("unit.")
#   HORAX_SUITE_COMMAND    sh suite_run.sh RESULTS, before the suite's name
#   HORAX_SUITE_PROGRAM    the test program, with what runs it before it
#   HORAX_SUITE_DIRECTORY  where the cases run
#   HORAX_SUITE_PROPERTIES more properties of the suites' entries
if(NOT EXISTS "${HORAX_CASES_FILE}")
  return()
endif()
file(STRINGS "${HORAX_CASES_FILE}" horax_lines REGEX "^add_test\\(")
set(horax_suites)
foreach(horax_line IN LISTS horax_lines)
  # add_test([=[NAME]=]  COMMAND... [==[--gtest_filter=SUITE.CASE]==] ...)
  if(NOT horax_line MATCHES
     "^add_test\\(\\[=\\[(.+)\\]=\\] .*\\[==\\[--gtest_filter=([^].]+)\\.")
    continue()
  endif()
  set(horax_case "${CMAKE_MATCH_1}")
  set(horax_suite "${CMAKE_MATCH_2}")
  if(horax_suite MATCHES "^DISABLED_")
    continue()
  endif()
  list(FIND horax_suites "${horax_suite}" horax_known)
  if(horax_known EQUAL -1)
    list(APPEND horax_suites "${horax_suite}")
    add_test("${HORAX_CASES_PREFIX}${horax_suite}" ${HORAX_SUITE_COMMAND}
             "${horax_suite}" ${HORAX_SUITE_PROGRAM})
    set_tests_properties("${HORAX_CASES_PREFIX}${horax_suite}" PROPERTIES
      WORKING_DIRECTORY "${HORAX_SUITE_DIRECTORY}" ${HORAX_SUITE_PROPERTIES})
  endif()
  set_tests_properties("${horax_case}" PROPERTIES
    DEPENDS "${HORAX_CASES_PREFIX}${horax_suite}")
endforeach()
