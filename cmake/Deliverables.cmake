# SPDX-License-Identifier: MIT
# The one list of what this project ships. The folder that builds a
# deliverable declares it here, with what the built file must need, import
# and export, as the platform's tools read them off it:
#
#   quarn_deliverable(TARGET
#     NEEDS library...      exactly the libraries it needs
#     [IMPORTS symbol...]   a program: exactly these imports, beside the C
#                           library's start files', formatted output and
#                           the stack protector's
#     [EXPORTS symbol...]   exactly these exports of its own; none if left
#                           out
#     [FRAMES function...]  the functions that must keep their frames for
#                           unwinders: those that call into the C library
#     [LINKED target...]    the outside libraries it is linked against: its
#                           build-tree run path may name their folders)
#
# Each deliverable's facts are written, one item a line, to
# <build>/deliverables/<configuration>/TARGET/<fact>, beside the facts that
# the build itself knows: its kind (program or library), file, SONAME and
# own objects. The checks of the built files read every deliverable found
# there (tests/artifacts/deliverable.bats), so a new one is read as soon as
# it is declared; the install test proves that the programs and libraries
# installed are exactly those declared. A parent project that takes this
# one in gets the list too, in this project's build folder.
include_guard(GLOBAL)
# Written anew at each configure: a deliverable no longer declared leaves
# nothing behind.
file(REMOVE_RECURSE "${PROJECT_BINARY_DIR}/deliverables")

function(quarn_deliverable target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "NEEDS;IMPORTS;EXPORTS;FRAMES;LINKED")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(kind program)
    set(soname "")
  elseif(type STREQUAL "SHARED_LIBRARY")
    set(kind library)
    set(soname "$<TARGET_SONAME_FILE_NAME:${target}>")
  else()
    message(FATAL_ERROR "quarn_deliverable(${target}): a deliverable is a program or a shared library, not ${type}")
  endif()
  if(NOT arg_NEEDS)
    message(FATAL_ERROR "quarn_deliverable(${target}): NEEDS names no library")
  endif()
  set(file "$<TARGET_FILE:${target}>")
  set(objects "$<TARGET_OBJECTS:${target}>")
  set(linked "")
  foreach(library IN LISTS arg_LINKED)
    list(APPEND linked "$<TARGET_FILE:${library}>")
  endforeach()
  set(needs ${arg_NEEDS})
  set(imports ${arg_IMPORTS})
  set(exports ${arg_EXPORTS})
  set(frames ${arg_FRAMES})
  foreach(fact IN ITEMS kind file soname objects linked needs imports exports frames)
    # One item a line; a list given as a generator expression is joined when
    # the file is written.
    file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/deliverables/$<CONFIG>/${target}/${fact}"
      CONTENT "$<$<BOOL:${${fact}}>:$<JOIN:${${fact}},\n>\n>")
  endforeach()
endfunction()
