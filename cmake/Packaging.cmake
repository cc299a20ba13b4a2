# SPDX-License-Identifier: GPL-3.0-or-later
# Installing and packaging: where the help, the sample courses, the desktop
# entries, the icon, the changelog and the licence go beside the programs
# (whose own install rules and manual pages sit with them, through
# stiromat_program()), and the Debian package that CPack builds. Included
# once at the end of the top-level CMakeLists.txt, after every target
# exists. tools/package.sh builds the package and holds it to lintian.

set(_stiromat_data ${CMAKE_INSTALL_DATADIR}/stiromat)

set(_stiromat_source ${PROJECT_SOURCE_DIR}/data)
install(FILES ${_stiromat_source}/help/tarn.en.html ${_stiromat_source}/help/tarn.nl.html
  DESTINATION ${_stiromat_data}/help)
install(FILES
  ${_stiromat_source}/courses/golven.png
  ${_stiromat_source}/courses/golven.txt
  ${_stiromat_source}/courses/README.md
  DESTINATION ${_stiromat_data}/courses)
install(FILES ${_stiromat_source}/stiromat.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
if(STIROMAT_SCOREBOARD)
  install(FILES ${_stiromat_source}/stiromat-scoreboard.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
install(FILES ${_stiromat_source}/icons/stiromat.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${_stiromat_source}/icons/stiromat-256.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME stiromat.png)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${_stiromat_source}/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/stiromat)

# The changelog, in Debian's format, compressed as Debian wants it; its
# latest entry is the version being built.
if(NOT WIN32)
  file(STRINGS ${_stiromat_source}/changelog _stiromat_latest LIMIT_COUNT 1)
  if(NOT _stiromat_latest MATCHES "^stiromat \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "data/changelog begins with \"${_stiromat_latest}\": "
      "its latest entry must be version ${PROJECT_VERSION}")
  endif()
  set(_stiromat_changelog ${PROJECT_BINARY_DIR}/changelog)
  configure_file(${_stiromat_source}/changelog ${_stiromat_changelog} COPYONLY)
  add_custom_command(OUTPUT ${_stiromat_changelog}.gz
    COMMAND ${STIROMAT_GZIP} -9 -n -f -k ${_stiromat_changelog}
    DEPENDS ${_stiromat_changelog}
    COMMENT "Compressing the changelog"
    VERBATIM)
  add_custom_target(stiromat_changelog ALL DEPENDS ${_stiromat_changelog}.gz)
  install(FILES ${_stiromat_changelog}.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/stiromat)
  # Whatever builds a program (run.sh builds no more) leaves a tree that
  # installs.
  get_property(_stiromat_programs GLOBAL PROPERTY STIROMAT_PROGRAMS)
  foreach(program IN LISTS _stiromat_programs)
    add_dependencies(${program} stiromat_changelog)
  endforeach()
endif()

set(STIROMAT_PACKAGE_MAINTAINER "Stiromat-Orn developers <stiromat@example.org>" CACHE STRING
  "The maintainer named in the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stiromat)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "steer a motorised model over a timed course")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# As Debian wants them, whatever the umask of whoever builds the package.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${STIROMAT_PACKAGE_MAINTAINER})
# A game: its programs in /usr/games and their manual pages in section 6,
# as Debian's policy has it for that section.
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_PACKAGE_DESCRIPTION "Stiromat-Orn is a game for events: a player steers a model,
built around a programmable brick, with a joystick over a course against the
clock, and earns a place in the high-score list. It drives a built-in
simulator with its own course window, brick-sim over TCP or a
pseudo-terminal, or a real brick on a serial line. For events it keeps every
run in a record, and stiromat-scoreboard shows the high scores on a
projector and a live web page and exports them for the prize-giving.")
# dpkg-shlibdeps finds the libraries the programs link; Qt's platform
# plugins and SDL, which reads the joystick, are loaded at run time and it
# cannot see them, nor the font whose widths the window's captions are
# measured for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libsdl2-2.0-0, fonts-liberation")
include(CPack)
