# The files a shop keeps in its program folder (the database, qvPrint's templates and settings
# file) are made by the build into a folder of their own, SHIPPED_DIR (build/shipped/, laid out as
# the program folder is). The build puts each into the program folder only where the program folder
# has no file or link of that name, so no build, rebuild, reconfigure or clean ever writes over or
# removes what a shop keeps there, nor renames over it but on a disk that takes no links (exFAT,
# FAT): there the placing step renames its copy onto a name it found free a moment before, and a
# file a program makes under that name in between is renamed over (see place_shipped.cmake).
# Nothing in the program folder that a shop keeps is an output of the build.

set(LINDARO_PLACE_SHIPPED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/place_shipped.cmake)
# The build's list of the files it makes in SHIPPED_DIR, one path below it a line: the placing step
# puts these and nothing else into the program folder.
set(LINDARO_SHIPPED_LIST ${CMAKE_BINARY_DIR}/shipped_files.txt)

# lindaro_shipped_files(<file>...): files the build makes in SHIPPED_DIR (full paths), named in the
# build's list of shipped files.
function(lindaro_shipped_files)
  foreach(file IN LISTS ARGN)
    file(RELATIVE_PATH rel ${SHIPPED_DIR} ${file})
    set_property(GLOBAL APPEND PROPERTY LINDARO_SHIPPED_FILES ${rel})
  endforeach()
endfunction()

function(lindaro_write_shipped_list)
  get_property(files GLOBAL PROPERTY LINDARO_SHIPPED_FILES)
  list(SORT files)
  list(JOIN files "\n" content)
  file(GENERATE OUTPUT ${LINDARO_SHIPPED_LIST} CONTENT "${content}\n")
endfunction()

# lindaro_place_shipped(<target> FROM <shipped folder> TO <program folder> DEPENDS <targets>...):
# a target that runs at every build, after the targets that make the shipped files, and puts every
# file of the build's list that TO lacks into TO (see place_shipped.cmake). The list is written at
# the end of the top folder's configuration, when every folder has named its files.
function(lindaro_place_shipped target)
  cmake_parse_arguments(P "" "FROM;TO" "DEPENDS" ${ARGN})
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lindaro_write_shipped_list)
  add_custom_target(${target} ALL
    COMMAND ${CMAKE_COMMAND} -DLIST=${LINDARO_SHIPPED_LIST} -DFROM=${P_FROM} -DTO=${P_TO}
            -DLOCK=${CMAKE_BINARY_DIR}/place_shipped.lock -P ${LINDARO_PLACE_SHIPPED_SCRIPT}
    COMMENT "Shipped files into the program folder where it has none of that name"
    VERBATIM)
  if(P_DEPENDS)
    add_dependencies(${target} ${P_DEPENDS})
  endif()
endfunction()
