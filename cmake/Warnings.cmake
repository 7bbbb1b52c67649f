# Every target of the project compiles with the same warnings; a warning is a defect to mend.
function(lindaro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
    -Wno-missing-field-initializers)
  if(DEFINED ENV{CI} OR LINDARO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
