# Proves that the layers below the application, the sheetwork library among them, build
# and pass their tests on a machine without Qt: configures the source in a folder of its
# own with Qt hidden from CMake and without the application, builds the sheetwork tests
# (and with them every library they link) and runs them. The folder is kept, so later runs
# only rebuild what changed. Without the application nothing asks for Qt, so the hint that
# the Qt switches went unused is left out. Plain flags (no sanitizers, no optimisation, no debug
# information) keep the first build short.
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... [-DLAUNCHER=...] [-DJOBS=2] -P BuildWithoutQt.cmake
foreach(required SOURCE_DIR BINARY_DIR GENERATOR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "BuildWithoutQt.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT JOBS)
  set(JOBS 2)
endif()

function(run step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${step} without Qt failed (${result})")
  endif()
endfunction()

set(launcher "")
if(LAUNCHER)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER})
endif()
run("Configuring" ${CMAKE_COMMAND} --no-warn-unused-cli -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE= -DKORVALIN_BUILD_APP=OFF -DKORVALIN_SANITIZE=OFF -DKORVALIN_BUILD_TESTS=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt5=ON ${launcher})
run("Building" ${CMAKE_COMMAND} --build ${BINARY_DIR} --target korvalin_sheetwork_tests -j ${JOBS})
run("Testing" ${BINARY_DIR}/tests/korvalin_sheetwork_tests --gtest_brief=1)
