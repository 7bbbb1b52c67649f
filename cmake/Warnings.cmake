# Every target of the project compiles with the same warnings; a warning is a defect to mend.
# A flag one compiler alone knows is given only where the compiler takes it (Clang has no
# -Wshadow=local, and an unknown warning option is itself a warning).
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-Wshadow=local LINDARO_CXX_HAS_WSHADOW_LOCAL)
function(lindaro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wno-missing-field-initializers)
  if(LINDARO_CXX_HAS_WSHADOW_LOCAL)
    target_compile_options(${target} PRIVATE -Wshadow=local)
  endif()
  if(DEFINED ENV{CI} OR LINDARO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A test program: Qt's test macros (QSKIP with its message alone, QTEST_APPLESS_MAIN) leave a
# variadic macro's "..." empty, which Clang reports under -Wpedantic and GCC does not.
function(lindaro_qtest_warnings target)
  lindaro_warnings(${target})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wno-gnu-zero-variadic-macro-arguments)
  endif()
endfunction()

# Put before Qt's headers for the data libraries: every Qt Widgets header, however named, stops there.
set(LINDARO_NO_WIDGETS_DIR ${CMAKE_CURRENT_LIST_DIR}/nowidgets)
# Put before the system's headers for every library that holds no database handle of its own (the
# rooms' screens, Mostrel's shell in app/, the shared widgets in core/ui): <sqlite3.h> and
# <sqlite3ext.h> stop there. Tests and benchmarks stay outside it.
set(LINDARO_NO_SQLITE_DIR ${CMAKE_CURRENT_LIST_DIR}/nosqlite)

# lindaro_room(name USES <rooms>... [SCREEN_FILES <files>...]): a room of Mostrel (settings,
# records ...). It builds two libraries:
#   <name>_data  its record models, data access and other widget-free sources, linked with core and
#                the _data libraries of the rooms it uses, never with Qt Widgets: a widget header in
#                a data file does not compile, whether named short (<QLabel>, not on its include
#                path) or by its path (<QtWidgets/QLabel>, stopped by LINDARO_NO_WIDGETS_DIR);
#   <name>       its screens, linked with core/ui, its own _data and the rooms it uses.
# Screens are the files named frm*/Frm*, *Screens.cpp and *SelectKinds.cpp (which register with
# core/ui), and any file listed after SCREEN_FILES; every other .cpp of the folder is data.
# Screens are compiled with LINDARO_SCREEN_SOURCE: they run no statement of their own, and the
# headers of the statement functions (sqlHelper.h, sqlHelper_backup.h, sqlHelper_engine.h,
# ReportConnection.h, the list filler of FormHelpers.h) refuse them; nor do they hold a handle of
# their own: SQLite's headers (<sqlite3.h>, <sqlite3ext.h>) stop at LINDARO_NO_SQLITE_DIR, before the
# system's on the screens' include path. What a screen shows, its room's data classes read.
# Its tests are in tests/ when that folder has them.
function(lindaro_room name)
  cmake_parse_arguments(R "" "" "USES;SCREEN_FILES" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(_data_sources "")
  set(_screen_sources "")
  foreach(f ${_sources})
    get_filename_component(_file ${f} NAME)
    if(_file MATCHES "^[Ff][Rr][Mm]" OR _file MATCHES "(Screens|SelectKinds)\\.cpp$"
       OR _file IN_LIST R_SCREEN_FILES)
      list(APPEND _screen_sources ${f})
    else()
      list(APPEND _data_sources ${f})
    endif()
  endforeach()

  set(_used_data "")
  foreach(u ${R_USES})
    list(APPEND _used_data ${u}_data)
  endforeach()

  if(_data_sources)
    add_library(${name}_data STATIC ${_data_sources})
    target_include_directories(${name}_data PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_include_directories(${name}_data BEFORE PRIVATE ${LINDARO_NO_WIDGETS_DIR})
    target_link_libraries(${name}_data PUBLIC core ${_used_data})
    lindaro_warnings(${name}_data)
  else()
    add_library(${name}_data INTERFACE)
    target_include_directories(${name}_data INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name}_data INTERFACE core ${_used_data})
  endif()

  if(_screen_sources)
    add_library(${name} STATIC ${_screen_sources})
    target_link_libraries(${name} PUBLIC coreui ${name}_data ${R_USES})
    target_compile_definitions(${name} PRIVATE LINDARO_SCREEN_SOURCE)
    target_include_directories(${name} BEFORE PRIVATE ${LINDARO_NO_SQLITE_DIR})
    lindaro_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE coreui ${name}_data ${R_USES})
  endif()

  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt)
    add_subdirectory(tests)
  endif()
endfunction()
