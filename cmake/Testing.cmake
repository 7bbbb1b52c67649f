# lindaro_test(name SOURCES a.cpp b.cpp LIBS x y): one QTest executable registered with ctest.
# Screens are tested offscreen; each test gets the program folder of the build (what a workstation
# runs) and the shipped folder (the empty database, the templates), never a shop's files.
function(lindaro_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TEST_OUTPUT_DIR})
  target_link_libraries(${name} PRIVATE Qt6::Test testsupport ${T_LIBS})
  lindaro_qtest_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LINDARO_PROGRAM_DIR=${PROGRAM_DIR};LINDARO_SHIPPED_DIR=${SHIPPED_DIR};LINDARO_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    TIMEOUT 300)
endfunction()
