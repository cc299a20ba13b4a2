# SPDX-License-Identifier: GPL-3.0-or-later
# Rules of the layering that the build itself keeps, so that a review need
# not: every target links the warnings target, the game's rules link no Qt
# beyond Core, and brick-sim, the course window and the scoreboard stay free
# of the game.
# Called once at the end of the top-level CMakeLists.txt, after every target
# exists.

# Every target below dir, recursively.
function(_stiromat_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _stiromat_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every library a target links, directly or through others.
function(_stiromat_link_closure target out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      # $<LINK_ONLY:x> is how CMake records a private link of a static library.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      list(APPEND queue ${link})
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_stiromat_forbid_links target)
  _stiromat_link_closure(${target} closure)
  foreach(forbidden IN LISTS ARGN)
    if(forbidden IN_LIST closure)
      message(FATAL_ERROR "${target} must not link ${forbidden}, but does (through: ${closure})")
    endif()
  endforeach()
endfunction()

function(stiromat_check_layers)
  _stiromat_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      get_target_property(links ${target} LINK_LIBRARIES)
      if(NOT links OR NOT "stiromat_warnings" IN_LIST links)
        message(FATAL_ERROR "${target} does not link stiromat_warnings")
      endif()
    endif()
  endforeach()

  # base holds only the shared types; the rules proper sit above it.
  set(rules stiromat_controls stiromat_brick stiromat_run stiromat_form)
  set(shell stiromat_window stiromat_platform stiromat_link stiromat_course_window stiromat_app)
  foreach(library IN LISTS rules ITEMS stiromat_base)
    _stiromat_forbid_links(${library} Qt6::Gui Qt6::Widgets Qt6::Network Qt6::SerialPort
      SDL2::SDL2 ${shell})
  endforeach()
  # Plain C++: the wire codecs, the simulated world, brick-sim's serving and
  # the event record.
  foreach(library stiromat_base stiromat_protocol stiromat_firmata stiromat_sim stiromat_board
      stiromat_peer stiromat_event)
    _stiromat_forbid_links(${library} Qt6::Core SDL2::SDL2)
  endforeach()
  # The stations' link to the broker is plain Qt Core over libmosquitto: the
  # board links it, so it must not reach the game.
  _stiromat_forbid_links(stiromat_stations Qt6::Gui Qt6::Widgets SDL2::SDL2 ${rules} ${shell})
  # A program reads its command line before anything needs a display.
  _stiromat_forbid_links(stiromat_cli Qt6::Gui Qt6::Widgets SDL2::SDL2)
  _stiromat_forbid_links(brick-sim SDL2::SDL2 ${rules} stiromat_window stiromat_platform
    stiromat_link stiromat_app)
  _stiromat_forbid_links(stiromat_course_window SDL2::SDL2 ${rules} ${shell} stiromat_peer)
  # The scoreboard reads the record and shows it; nothing an audience does
  # there may reach the game.
  foreach(target stiromat_scoreboard stiromat-scoreboard)
    _stiromat_forbid_links(${target} SDL2::SDL2 ${rules} ${shell} stiromat_brick_sim stiromat_peer
      stiromat_sim)
  endforeach()

  # The rules' objects, all of them, linked with nothing but Qt Core: a
  # Widgets or Gui symbol anywhere in them fails this link and the build.
  file(WRITE ${PROJECT_BINARY_DIR}/rules_link_check.cpp "int main() { return 0; }\n")
  add_executable(stiromat_rules_link_check ${PROJECT_BINARY_DIR}/rules_link_check.cpp)
  foreach(library IN LISTS rules ITEMS stiromat_base)
    target_sources(stiromat_rules_link_check PRIVATE $<TARGET_OBJECTS:${library}>)
  endforeach()
  target_link_libraries(stiromat_rules_link_check PRIVATE Qt6::Core stiromat_warnings)
endfunction()
