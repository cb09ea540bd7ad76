# The tests of a Windows build. Cross-built on Linux, they run under wine:
# the fixture "wine" makes a wine prefix of their own before the first of
# them and removes it, and ends wine, after the last. The GoogleTest cases,
# each an entry of its own, run through wine_run.sh in the same prefix.
if(NOT (CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR))
  return()  # built on Windows itself: unit and e2e run as they are
endif()

set(HORAX_WINE_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/windows)

add_test(NAME demo-wine
  COMMAND sh ${HORAX_WINE_SCRIPTS}/demo_wine_test.sh ${CMAKE_SOURCE_DIR}
          $<TARGET_FILE:horax> $<TARGET_FILE:horax-session>
          $<TARGET_FILE:horax-usage>)
add_test(NAME console-wine
  COMMAND sh ${HORAX_WINE_SCRIPTS}/console_wine_test.sh $<TARGET_FILE:horax>)
set_tests_properties(console-wine PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME package-wine
  COMMAND sh ${HORAX_WINE_SCRIPTS}/package_test.sh ${CMAKE_COMMAND}
          ${CMAKE_BINARY_DIR} ${HORAX_WINDOWS_ZIP} ${CMAKE_SOURCE_DIR})

get_property(HORAX_WINE_TESTS DIRECTORY PROPERTY TESTS)
add_test(NAME wine-start
  COMMAND sh ${HORAX_WINE_SCRIPTS}/wine_prefix.sh start ${HORAX_WINE_PREFIX})
add_test(NAME wine-stop
  COMMAND sh ${HORAX_WINE_SCRIPTS}/wine_prefix.sh stop ${HORAX_WINE_PREFIX})
set_tests_properties(wine-start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine-stop PROPERTIES FIXTURES_CLEANUP wine)
set_tests_properties(${HORAX_WINE_TESTS} PROPERTIES
  FIXTURES_REQUIRED wine
  TIMEOUT 600)
# No debug output (it would mix with the programs'), no .NET or HTML engine
# to install into the new prefix. Debian's wineserver keeps a directory in
# TMPDIR, where every wine program must look for it: one inside the prefix
# goes with it.
set_tests_properties(${HORAX_WINE_TESTS} wine-start wine-stop PROPERTIES
  ENVIRONMENT
  "WINEPREFIX=${HORAX_WINE_PREFIX};TMPDIR=${HORAX_WINE_PREFIX}/tmp;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")

# The tests' own code is built without optimization: it is most of what the
# cross build compiles, and the programs and HORAX's code under test keep
# the build type's.
foreach(target horax_tests horax_e2e_tests horax_test_support gtest
               gtest_main)
  target_compile_options(${target} PRIVATE -O0)
endforeach()
