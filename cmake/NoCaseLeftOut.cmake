# Fails when a test program has a case outside every file's filter: run with
# -DPROGRAM=<program> -DFILTER=-<every suite of the files>.
execute_process(COMMAND ${PROGRAM} --gtest_list_tests --gtest_filter=${FILTER}
  OUTPUT_VARIABLE listed RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${rc}):\n${listed}")
endif()
string(REGEX MATCHALL "\n  [^\n]+" cases "\n${listed}")
if(cases)
  message(FATAL_ERROR "cases of ${PROGRAM} that no test selects (a suite the filters miss):\n${listed}")
endif()
