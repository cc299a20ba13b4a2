# Every target of the project gets the same warnings; CI turns them into errors.
function(stiromat_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  if(STIROMAT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
