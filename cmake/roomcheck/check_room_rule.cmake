# Builds the probes of the room rule: the plain data file must build and link, each one with a
# widget header (short or by its path) must fail on that header. Then the screen probes, settings
# and report screens: the screen that shows what its data class read must build and link, each
# screen with a statement of its own (through the data layer's headers or through SQLite's) must
# fail on it. Last the shell and the shared widgets: a file of each must build and link, and fail
# on SQLite's header.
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
probe_refused(roomcheck_widget_path
  "a records data file including a widget header by its path <QtWidgets/QLabel> (data libraries must not see Qt Widgets)"
  "qtwidgets-config\\.h:[^\n]*uses no widget")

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

probe_refused(roomcheck_screen_sqlite
  "a settings screen running a statement through SQLite on a handle of its own (only core's data layer uses SQLite)"
  "nosqlite/sqlite3\\.h:[^\n]*only core's data layer uses SQLite")
probe_refused(roomcheck_screen_sqlite_ext
  "a settings screen running a statement through SQLite's extension header (only core's data layer uses SQLite)"
  "nosqlite/sqlite3ext\\.h:[^\n]*only core's data layer uses SQLite")

probe_builds(roomcheck_report_ok "a report screen asking its data class for the rows")
probe_refused(roomcheck_report_own
  "a report screen running a statement on a report connection of its own (screens reach the database through their data classes)"
  "ReportConnection\\.h:[^\n]*runs no statement")
probe_refused(roomcheck_report_frame
  "a report screen running a statement on a report connection with the frame's headers only"
  "incomplete type[^\n]*ReportConnection|ReportConnection[^\n]*incomplete type")
probe_refused(roomcheck_report_data
  "a report screen running a statement on its data class's report connection"
  "incomplete type[^\n]*ReportConnection|ReportConnection[^\n]*incomplete type")
probe_refused(roomcheck_report_sqlite
  "a report screen running a statement through SQLite on a handle of its own (only core's data layer uses SQLite)"
  "nosqlite/sqlite3\\.h:[^\n]*only core's data layer uses SQLite")

probe_builds(roomcheck_shell_ok "a source of Mostrel's shell making the login window")
probe_refused(roomcheck_shell_sqlite
  "a source of Mostrel's shell running a statement through SQLite on a handle of its own (only core's data layer uses SQLite)"
  "nosqlite/sqlite3\\.h:[^\n]*only core's data layer uses SQLite")
probe_builds(roomcheck_coreui_ok "a shared widget of core/ui making the grid")
probe_refused(roomcheck_coreui_sqlite
  "a shared widget of core/ui running a statement through SQLite on a handle of its own (only core's data layer uses SQLite)"
  "nosqlite/sqlite3\\.h:[^\n]*only core's data layer uses SQLite")
message(STATUS "room rule holds")
