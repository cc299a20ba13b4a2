# SPDX-License-Identifier: GPL-3.0-or-later
# The programs of the package. stiromat_program(TARGET MANUAL PAGE.6.in)
# installs a program where Debian puts games, its manual page (configured,
# then compressed as Debian wants it) in its section, and enters both in the
# table that the command-line tests go through: every program answers
# --help and --version, and its manual page names every option and
# environment variable that --help lists. A new program calls it once, in
# its own CMakeLists.txt, instead of install(TARGETS).

# Manual pages and the compressed changelog are for Unix systems; Windows
# builds install the programs alone.
if(NOT WIN32)
  find_program(STIROMAT_GZIP gzip REQUIRED)
endif()

function(stiromat_program target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "MANUAL" "")
  if(NOT ARG_MANUAL OR NOT ARG_MANUAL MATCHES "\\.([1-9])\\.in$")
    message(FATAL_ERROR "stiromat_program(${target}): MANUAL must name a PAGE.N.in")
  endif()
  set(section ${CMAKE_MATCH_1})
  set_property(GLOBAL APPEND PROPERTY STIROMAT_PROGRAMS "${target}")
  install(TARGETS ${target} DESTINATION ${STIROMAT_PROGRAM_DIR})
  if(WIN32)
    return()
  endif()
  get_filename_component(page_name ${ARG_MANUAL} NAME_WLE)
  set(page ${PROJECT_BINARY_DIR}/man/${page_name})
  configure_file(${ARG_MANUAL} ${page} @ONLY)
  # -n: no name or time stamp in the archive, so that a rebuild is the same.
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${STIROMAT_GZIP} -9 -n -f -k ${page}
    DEPENDS ${page}
    COMMENT "Compressing the manual page ${page_name}"
    VERBATIM)
  add_custom_target(${target}_manual DEPENDS ${page}.gz)
  add_dependencies(${target} ${target}_manual)

  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  set_property(TARGET ${target} PROPERTY STIROMAT_MANUAL_PAGE ${page})
endfunction()
