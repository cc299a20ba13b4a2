# SPDX-License-Identifier: GPL-3.0-or-later
# The catalogues of the programs' words: translations/stiromat_LANG.ts, kept
# by tools/translations.sh, made into build/…/translations/stiromat_LANG.qm
# by Qt's lrelease (Debian's qt6-l10n-tools) and installed into the data
# folder's translations/, where the programs look for them at run time (from
# the build tree, in the build folder's). The target stiromat_catalogues
# makes them; stiromat_language depends on it, so every program does.

find_program(STIROMAT_LRELEASE NAMES lrelease lrelease-qt6
  HINTS /usr/lib/qt6/bin "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}"
  REQUIRED)

set(STIROMAT_CATALOGUE_BUILD_DIR ${PROJECT_BINARY_DIR}/translations)
file(GLOB _stiromat_catalogues CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/translations/stiromat_*.ts)
set(_stiromat_built_catalogues)
foreach(catalogue IN LISTS _stiromat_catalogues)
  get_filename_component(name ${catalogue} NAME_WE)
  set(qm ${STIROMAT_CATALOGUE_BUILD_DIR}/${name}.qm)
  add_custom_command(OUTPUT ${qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${STIROMAT_CATALOGUE_BUILD_DIR}
    COMMAND ${STIROMAT_LRELEASE} -silent ${catalogue} -qm ${qm}
    DEPENDS ${catalogue}
    COMMENT "Making the catalogue ${name}.qm"
    VERBATIM)
  list(APPEND _stiromat_built_catalogues ${qm})
endforeach()
add_custom_target(stiromat_catalogues ALL DEPENDS ${_stiromat_built_catalogues})
install(FILES ${_stiromat_built_catalogues} DESTINATION ${CMAKE_INSTALL_DATADIR}/stiromat/translations)
