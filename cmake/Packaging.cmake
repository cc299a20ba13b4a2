# SPDX-License-Identifier: GPL-3.0-or-later
# Installing and packaging: where the help, the sample courses, the desktop
# entries, the scoreboard's manual page, the icon and the licence go beside
# the programs (whose own install rules sit with them), and the Debian
# package that CPack builds.
# Included once at the end of the top-level CMakeLists.txt, after every
# target exists.

set(_stiromat_data ${CMAKE_INSTALL_DATADIR}/stiromat)

set(_stiromat_source ${PROJECT_SOURCE_DIR}/data)
install(FILES ${_stiromat_source}/help/tarn.html DESTINATION ${_stiromat_data}/help)
install(FILES
  ${_stiromat_source}/courses/golven.png
  ${_stiromat_source}/courses/golven.txt
  ${_stiromat_source}/courses/README.md
  DESTINATION ${_stiromat_data}/courses)
install(FILES ${_stiromat_source}/stiromat.desktop ${_stiromat_source}/stiromat-scoreboard.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Manual pages go compressed, as Debian has them.
set(_stiromat_manual ${PROJECT_BINARY_DIR}/stiromat-scoreboard.1.gz)
add_custom_command(OUTPUT ${_stiromat_manual}
  COMMAND gzip -9n -c ${_stiromat_source}/man/stiromat-scoreboard.1 > ${_stiromat_manual}
  DEPENDS ${_stiromat_source}/man/stiromat-scoreboard.1 VERBATIM)
add_custom_target(stiromat_manual ALL DEPENDS ${_stiromat_manual})
install(FILES ${_stiromat_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_stiromat_source}/icons/stiromat.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${_stiromat_source}/icons/stiromat-256.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME stiromat.png)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${_stiromat_source}/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/stiromat)

set(STIROMAT_PACKAGE_MAINTAINER "Stiromat-Orn developers <stiromat@example.org>" CACHE STRING
  "The maintainer named in the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stiromat)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "steer a motorised model over a timed course")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${STIROMAT_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_PACKAGE_DESCRIPTION "Stiromat-Orn is a game for events: a player steers a model,
built around a programmable brick, with a joystick over a course against the
clock, and earns a place in the high-score list. It drives a built-in
simulator with its own course window, brick-sim over TCP or a
pseudo-terminal, or a real brick on a serial line. For events it keeps every
run in a record, and stiromat-scoreboard shows the high scores on a
projector and a live web page and exports them for the prize-giving.")
# dpkg-shlibdeps finds the libraries the programs link; Qt's platform
# plugins are loaded at run time and it cannot see them, nor the font whose
# widths the window's captions are measured for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
include(CPack)
