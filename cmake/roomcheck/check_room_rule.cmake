# Builds the probes of the room rule: the plain data file must build and link, the one with a
# widget header must fail on that header. Then the screen probes: the screen that binds what its
# data class read must build and link, each screen with a text of its own must fail on that text.
function(probe_builds target what)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} does not build:\n${out}")
  endif()
endfunction()

# `reason` is a regular expression the compiler's output must match: the refusal, not another error.
function(probe_refused target what reason)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(result EQUAL 0)
    message(FATAL_ERROR "${what} built")
  endif()
  if(NOT out MATCHES "${reason}")
    message(FATAL_ERROR "${what} failed for another reason than the rule:\n${out}")
  endif()
endfunction()

probe_builds(roomcheck_ok "a records data file using the settings data classes")
probe_refused(roomcheck_widget
  "a records data file including a widget header (data libraries must not see Qt Widgets)" "QComboBox")

probe_builds(roomcheck_screen_ok "a settings screen binding the rows of its data class")
probe_refused(roomcheck_screen_statement
  "a settings screen running a statement of its own (screens reach the database through their data classes)"
  "sqlHelper\\.h:[^\n]*runs no statement")
probe_refused(roomcheck_screen_backup
  "a settings screen calling the backup itself (screens reach it through their data classes)"
  "sqlHelper_backup\\.h:[^\n]*runs no statement")
probe_refused(roomcheck_screen_list
  "a settings screen filling a list from a query of its own (its data class reads the list)"
  "error: [^\n]*FillListFromSql")
message(STATUS "room rule holds")
