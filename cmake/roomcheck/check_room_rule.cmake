# Builds the two probes of the room rule: the plain data file must build and link, the one with a
# widget header must fail on that header.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target roomcheck_ok
                RESULT_VARIABLE ok_result OUTPUT_VARIABLE ok_out ERROR_VARIABLE ok_out)
if(NOT ok_result EQUAL 0)
  message(FATAL_ERROR "a records data file using the settings data classes does not build:\n${ok_out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target roomcheck_widget
                RESULT_VARIABLE bad_result OUTPUT_VARIABLE bad_out ERROR_VARIABLE bad_out)
if(bad_result EQUAL 0)
  message(FATAL_ERROR "a records data file including a widget header built; data libraries must not see Qt Widgets")
endif()
if(NOT bad_out MATCHES "QComboBox")
  message(FATAL_ERROR "the widget probe failed for another reason than its widget header:\n${bad_out}")
endif()
message(STATUS "room rule holds")
