# Writes the CTest entries of one test program, from its own list of cases: one entry a test
# suite ("Suite.*", its cases run in one process), or one a case ("Suite.Case") for the
# suites that need a process of their own for each case. Run after each build of the program.
# Each entry is labelled with the program's name (ctest -L NAME).
#   cmake -DPROGRAM=... -DLABEL=... -DOUTPUT=... -DWORKING_DIRECTORY=... -DCASE_SECONDS=600
#         [-DISOLATED=Suite|Suite...] -P SuiteEntries.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${PROGRAM} --gtest_list_tests WORKING_DIRECTORY ${WORKING_DIRECTORY}
  TIMEOUT 300 RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()
string(REPLACE "|" ";" isolated "${ISOLATED}")

# An entry: its name, the cases it runs, its time limit (that of its cases, to a bound).
set(entries "")
function(add_entry name filter cases)
  math(EXPR seconds "${CASE_SECONDS} * ${cases}")
  if(seconds GREATER 5400)
    set(seconds 5400)
  endif()
  string(APPEND entries "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==] --gtest_brief=1)\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]
    TIMEOUT ${seconds} LABELS [==[${LABEL}]==])\n")
  set(entries "${entries}" PARENT_SCOPE)
endfunction()

function(add_suite suite cases)
  if(NOT suite OR cases EQUAL 0)
    return()
  endif()
  string(REGEX REPLACE "^([^/]*/)?([^/]+)(/[0-9]+)?$" "\\2" bare "${suite}")
  if(bare IN_LIST isolated)
    foreach(case ${ARGN})
      add_entry("${suite}.${case}" "${suite}.${case}" 1)
    endforeach()
  else()
    add_entry("${suite}.*" "${suite}.*" ${cases})
  endif()
  set(entries "${entries}" PARENT_SCOPE)
endfunction()

# The listing: "Suite." (perhaps "  # TypeParam = ..." after it), then "  Case" lines.
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(cases "")
foreach(line IN LISTS lines)
  if(line MATCHES "^  ([^ #]+)")
    list(APPEND cases "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    list(LENGTH cases count)
    add_suite("${suite}" ${count} ${cases})
    set(suite "${CMAKE_MATCH_1}")
    set(cases "")
  endif()
endforeach()
list(LENGTH cases count)
add_suite("${suite}" ${count} ${cases})
file(WRITE "${OUTPUT}" "${entries}")
