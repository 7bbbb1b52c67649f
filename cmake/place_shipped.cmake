# cmake -DFROM=<shipped folder> -DTO=<program folder> -P place_shipped.cmake
# Puts each file under FROM into TO at the same relative path, only where TO has no file or link of
# that name; a file TO has is left byte for byte as it is. A zdx.db is not put where its log or
# journal (zdx.db-wal, -shm, -journal) lies beside the free name: the engine would read that log
# with the new file. Each file is copied to a temporary name in its target folder and then linked
# under its name only if the name is still free, so a program that makes the file meanwhile keeps it.
#
# cmake -DNEW_DATABASE=<shipped zdx.db> -DTO=<program folder> -P place_shipped.cmake
# Run when the build has made a new shipped database: one line when the program folder keeps its
# own.
cmake_minimum_required(VERSION 3.25)

function(taken path out)
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

if(DEFINED NEW_DATABASE)
  taken("${TO}/zdx.db" kept)
  if(kept)
    message(NOTICE "The program folder keeps its own database ${TO}/zdx.db; the new shipped one, "
                   "an empty database, is ${NEW_DATABASE}")
  endif()
  return()
endif()

if(NOT IS_DIRECTORY "${FROM}")
  message(FATAL_ERROR "no shipped folder ${FROM}")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${FROM}" "${FROM}/*")
list(SORT files)
foreach(rel IN LISTS files)
  set(target "${TO}/${rel}")
  taken("${target}" kept)
  if(kept)
    continue()
  endif()
  get_filename_component(name "${rel}" NAME)
  get_filename_component(folder "${target}" DIRECTORY)
  if(name STREQUAL "zdx.db")
    set(beside "")
    foreach(suffix -wal -shm -journal)
      taken("${target}${suffix}" lies)
      if(lies)
        list(APPEND beside "zdx.db${suffix}")
      endif()
    endforeach()
    if(beside)
      list(JOIN beside ", " beside)
      message(NOTICE "No database put into ${folder}: ${beside} lies there without its zdx.db. "
                     "Put the database back beside it, or move it away, then build again.")
      continue()
    endif()
  endif()
  file(MAKE_DIRECTORY "${folder}")
  string(RANDOM LENGTH 8 ALPHABET "abcdefghijklmnopqrstuvwxyz0123456789" tag)
  set(temporary "${folder}/.${name}.placing-${tag}")
  file(COPY_FILE "${FROM}/${rel}" "${temporary}" RESULT copied)
  if(NOT copied STREQUAL "0")
    file(REMOVE "${temporary}")
    message(FATAL_ERROR "cannot copy ${FROM}/${rel} to ${folder}: ${copied}")
  endif()
  # NO_REPLACE links the new name and leaves the temporary one as a second link: remove it whether
  # the name was still free or not
  file(RENAME "${temporary}" "${target}" NO_REPLACE RESULT renamed)
  file(REMOVE "${temporary}")
  if(NOT renamed STREQUAL "0" AND NOT renamed STREQUAL "NO_REPLACE")
    message(FATAL_ERROR "cannot put ${rel} into ${folder}: ${renamed}")
  endif()
endforeach()
