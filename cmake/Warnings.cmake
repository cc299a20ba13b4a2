# SPDX-License-Identifier: GPL-3.0-or-later
# The one warnings target: every target of the project links it, so that all
# code is held to the same warnings; CI turns them into errors. The flags are
# chosen per compiler, so MSVC and clang-cl configure as well as GCC and clang.
add_library(stiromat_warnings INTERFACE)
if(MSVC)
  target_compile_options(stiromat_warnings INTERFACE /W4 /permissive-)
  if(STIROMAT_WERROR)
    target_compile_options(stiromat_warnings INTERFACE /WX)
  endif()
else()
  target_compile_options(stiromat_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  if(STIROMAT_WERROR)
    target_compile_options(stiromat_warnings INTERFACE -Werror)
  endif()
endif()
