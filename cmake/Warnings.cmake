# Every target of the project compiles with the same warnings; a warning is a defect to mend.
function(lindaro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
    -Wno-missing-field-initializers)
  if(DEFINED ENV{CI} OR LINDARO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# lindaro_room(name): a room of Mostrel (settings, records ...): every .cpp of the folder makes its
# library, linked to the widgets of core/ui; its tests are in tests/ when that folder has them.
function(lindaro_room name)
  file(GLOB _room_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_room_sources)
    add_library(${name} STATIC ${_room_sources})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC coreui)
    lindaro_warnings(${name})
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt)
    add_subdirectory(tests)
  endif()
endfunction()
