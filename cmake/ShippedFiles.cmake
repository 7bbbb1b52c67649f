# The files a shop keeps in its program folder (the database, qvPrint's templates and settings
# file) are made by the build into a folder of their own, SHIPPED_DIR (build/shipped/, laid out as
# the program folder is). The build puts each into the program folder only where the program folder
# has no file or link of that name, so no build, rebuild, reconfigure or clean ever writes over,
# renames over or removes what a shop keeps there. Nothing in the program folder that a shop keeps
# is an output of the build.

set(LINDARO_PLACE_SHIPPED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/place_shipped.cmake)

# lindaro_place_shipped(<target> FROM <shipped folder> TO <program folder> DEPENDS <targets>...):
# a target that runs at every build, after the targets that make the shipped files, and puts every
# file under FROM that TO lacks into TO (see place_shipped.cmake).
function(lindaro_place_shipped target)
  cmake_parse_arguments(P "" "FROM;TO" "DEPENDS" ${ARGN})
  add_custom_target(${target} ALL
    COMMAND ${CMAKE_COMMAND} -DFROM=${P_FROM} -DTO=${P_TO} -P ${LINDARO_PLACE_SHIPPED_SCRIPT}
    COMMENT "Shipped files into the program folder where it has none of that name"
    VERBATIM)
  if(P_DEPENDS)
    add_dependencies(${target} ${P_DEPENDS})
  endif()
endfunction()
