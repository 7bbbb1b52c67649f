# cmake -DLIST=<list file> -DFROM=<shipped folder> -DTO=<program folder> -DLOCK=<lock file>
#       -P place_shipped.cmake
# Puts each file the list names (one path below FROM a line: the files the build makes there) into
# TO at the same relative path, only where TO has no file or link of that name; a file TO has is
# left byte for byte as it is. Nothing else found under FROM is placed (the -wal and -shm a program
# opened on the shipped database leaves there, a file put there by hand), and never a name ending
# in -wal, -shm or -journal. No zdx.db is put where its log or journal (zdx.db-wal, -shm, -journal)
# lies beside the free name: the engine would read that log with the new file; nor while the
# shipped zdx.db has a -wal or -journal beside it: a program may be writing it, or hold rows in
# that log. A template of qvPrint's template folders under FROM that is not on the list (its source
# was removed) is removed from FROM, a line naming it; nothing else under FROM, and nothing in TO, is
# removed but the leftovers of an interrupted step.
#
# Each file is copied to a temporary name in its target folder, .<name>.placing-<tag>, and linked
# under its name only if the name is still free, so a program that makes the file meanwhile keeps
# it. Where the program folder's disk takes no links (exFAT, FAT), the temporary copy is renamed
# onto the name after one more look that the name is free. A file is never copied straight to its
# name: an interrupted copy would leave a truncated file there, which every later build keeps as
# the shop's. The temporary copies an interrupted step left are removed before anything is placed,
# for every name on the list, under LOCK, which is held until the step ends: a second build of the
# same build folder waits instead of removing the first one's temporary copy.
#
# TEST_TEMPORARY_FOLDER (for tests only): the first temporary copy is made in this folder instead.
# On another disk than TO the link then fails for real (EXDEV) and the step goes the way it goes on
# a disk that takes no links.
#
# cmake -DNEW_DATABASE=<shipped zdx.db> -DTO=<program folder> -P place_shipped.cmake
# Run when the build has made a new shipped database: one line when the program folder keeps its
# own (a zdx.db there that is a link to nothing is none).
cmake_minimum_required(VERSION 3.25)

function(taken path out)
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The names of a database's log and journal that lie beside `path`, among `suffixes`, joined by ", ",
# and "lies" or "lie".
function(logs_beside path suffixes out verb)
  get_filename_component(name "${path}" NAME)
  set(found "")
  foreach(suffix IN LISTS suffixes)
    taken("${path}${suffix}" lies)
    if(lies)
      list(APPEND found "${name}${suffix}")
    endif()
  endforeach()
  list(LENGTH found n)
  if(n GREATER 1)
    set(${verb} "lie" PARENT_SCOPE)
  else()
    set(${verb} "lies" PARENT_SCOPE)
  endif()
  list(JOIN found ", " found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# A copy of `from` at `to`, whole, or the step stops. file(COPY_FILE) also sets the mode, which a
# FAT disk through FUSE refuses ("Function not implemented") after the bytes are written: then the
# bytes alone are copied, and the copy is taken only at the source's size.
function(copy_whole from to folder)
  file(COPY_FILE "${from}" "${to}" RESULT copied)
  if(copied STREQUAL "0")
    return()
  endif()
  file(REMOVE "${to}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${from}" OUTPUT_FILE "${to}" RESULT_VARIABLE catted)
  file(SIZE "${from}" want)
  set(got -1)
  if(EXISTS "${to}")
    file(SIZE "${to}" got)
  endif()
  if(NOT catted STREQUAL "0" OR NOT got EQUAL want)
    file(REMOVE "${to}")
    message(FATAL_ERROR "cannot copy ${from} into ${folder}: ${copied}")
  endif()
endfunction()

if(DEFINED NEW_DATABASE)
  # a zdx.db that is a link to nothing keeps no database: the placing step says so instead
  if(EXISTS "${TO}/zdx.db")
    message(NOTICE "The program folder keeps its own database ${TO}/zdx.db; the new shipped one, "
                   "an empty database, is ${NEW_DATABASE}")
  endif()
  return()
endif()

foreach(needed LIST FROM TO LOCK)
  if(NOT DEFINED ${needed})
    message(FATAL_ERROR "place_shipped.cmake: ${needed} not given")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${FROM}")
  message(FATAL_ERROR "no shipped folder ${FROM}")
endif()
# read as UTF-8: without an encoding, file(STRINGS) splits a line at every byte outside ASCII, and a
# template named in Chinese would come apart into pieces that name no file
file(STRINGS "${LIST}" listed ENCODING UTF-8)
set(names "")
foreach(rel IN LISTS listed)
  if(NOT rel MATCHES "(-wal|-shm|-journal)$")
    list(APPEND names "${rel}")
  endif()
endforeach()
list(SORT names)

file(LOCK "${LOCK}" GUARD PROCESS TIMEOUT 600 RESULT_VARIABLE locked)
if(NOT locked STREQUAL "0")
  message(FATAL_ERROR "cannot hold ${LOCK}: ${locked}")
endif()

# Templates whose source is gone: their old output is not placed, and no longer lies among the
# shipped ones.
foreach(kind IN ITEMS "qvPrint/templeteXls:xlsx" "qvPrint/templeteXml:xml")
  string(REPLACE ":" ";" kind "${kind}")
  list(GET kind 0 sub)
  list(GET kind 1 extension)
  file(GLOB found LIST_DIRECTORIES false RELATIVE "${FROM}" "${FROM}/${sub}/*.${extension}")
  foreach(rel IN LISTS found)
    if(NOT rel IN_LIST names)
      file(REMOVE "${FROM}/${rel}")
      message(NOTICE "Removed ${FROM}/${rel}: no longer built (its source is gone)")
    endif()
  endforeach()
endforeach()

# The temporary copies an interrupted step left: a hidden second link of a file placed, or a
# truncated copy.
foreach(rel IN LISTS names)
  get_filename_component(name "${rel}" NAME)
  get_filename_component(folder "${TO}/${rel}" DIRECTORY)
  file(GLOB leftovers LIST_DIRECTORIES false "${folder}/.${name}.placing-*")
  if(leftovers)
    file(REMOVE ${leftovers})
  endif()
endforeach()

foreach(rel IN LISTS names)
  set(source "${FROM}/${rel}")
  set(target "${TO}/${rel}")
  get_filename_component(name "${rel}" NAME)
  get_filename_component(folder "${target}" DIRECTORY)
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "no shipped file ${source}")
  endif()
  if(IS_SYMLINK "${target}" AND NOT EXISTS "${target}")
    file(READ_SYMLINK "${target}" where)
    if(name STREQUAL "zdx.db")
      message(NOTICE "${target} is a link to nothing (${where}): no database put there. Put the "
                     "database itself in place of the link (Mostrel opens no zdx.db that is a link), "
                     "then build again.")
    else()
      message(NOTICE "${target} is a link to nothing (${where}): the shipped ${name} not put there.")
    endif()
    continue()
  endif()
  taken("${target}" kept)
  if(kept)
    continue()
  endif()
  if(name STREQUAL "zdx.db")
    logs_beside("${target}" "-wal;-shm;-journal" beside verb)
    if(beside)
      message(NOTICE "No database put into ${folder}: ${beside} ${verb} there without its zdx.db. "
                     "Put the database back beside it, or move it away, then build again.")
      continue()
    endif()
    logs_beside("${source}" "-wal;-journal" beside verb)
    if(beside)
      message(NOTICE "No database put into ${folder}: ${beside} ${verb} beside the shipped ${source}, "
                     "which a program may be writing. Close the programs on it, then build again. "
                     "Where no program is on it (one was killed, or a look at the file left its log), "
                     "remove ${source} (or touch core/schema/zdx.sql): the next build makes it anew "
                     "without a log and puts it in.")
      continue()
    endif()
  endif()
  file(MAKE_DIRECTORY "${folder}")
  string(RANDOM LENGTH 8 ALPHABET "abcdefghijklmnopqrstuvwxyz0123456789" tag)
  set(temporary "${folder}/.${name}.placing-${tag}")
  set(first "${temporary}")
  if(DEFINED TEST_TEMPORARY_FOLDER)
    set(first "${TEST_TEMPORARY_FOLDER}/.${name}.placing-${tag}")
  endif()
  copy_whole("${source}" "${first}" "${folder}")
  # NO_REPLACE links the new name and may leave the temporary one as a second link: it is removed
  # whether the name was still free or not
  file(RENAME "${first}" "${target}" NO_REPLACE RESULT linked)
  taken("${target}" kept)
  if(linked STREQUAL "0" OR linked STREQUAL "NO_REPLACE" OR kept)
    file(REMOVE "${first}")
    continue()
  endif()
  # The link was refused and the name is still free: the copy in the target folder is renamed onto
  # it. CMake has no way to make a name only where it is free other than the link, so a program
  # that makes the file between this look and the rename would lose it to the shipped copy; the
  # window is that of one rename, at a build of a program folder whose disk takes no links.
  if(NOT first STREQUAL temporary)
    copy_whole("${source}" "${temporary}" "${folder}")
    file(REMOVE "${first}")
  endif()
  taken("${target}" kept)
  if(kept)
    file(REMOVE "${temporary}")
    continue()
  endif()
  file(RENAME "${temporary}" "${target}" RESULT renamed)
  if(NOT renamed STREQUAL "0")
    file(REMOVE "${temporary}")
    message(FATAL_ERROR "cannot put ${name} into ${folder}: ${renamed} (a link there was refused too: "
                        "${linked}; the program folder's disk may not take links)")
  endif()
endforeach()
file(LOCK "${LOCK}" RELEASE)
