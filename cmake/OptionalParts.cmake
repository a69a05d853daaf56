# SPDX-License-Identifier: MIT
# Tests and benchmarks are switches of their own; the deliverables need
# neither framework.
#
# optional_part(SWITCH WHAT FRAMEWORK DEBIAN_PACKAGE PACKAGE [find_package arguments])
#
# Left at its default, SWITCH follows what is installed at every configure:
# ON where PACKAGE is found, and otherwise OFF, with one line saying what is
# left out and which Debian package brings it. A framework installed since
# the last configure turns its part on, with one line saying so. The
# default is therefore a plain variable, never cached: a cached value is
# one that the user gave (-DSWITCH=ON or OFF), and it stays as given. Given
# as ON, a missing PACKAGE stops the configuration, so that a build that
# asked for tests or benchmarks never runs without them.
include_guard(GLOBAL)

macro(optional_part switch what framework debian package)
  if(DEFINED CACHE{${switch}})
    if(${switch})
      find_package(${package} ${ARGN} QUIET)
      if(NOT ${package}_FOUND)
        message(FATAL_ERROR "${switch} is ON but ${framework} was not found (Debian package ${debian}); "
          "install it, or configure with -D${switch}=OFF.")
      endif()
    endif()
  else()
    find_package(${package} ${ARGN} QUIET)
    if(${package}_FOUND)
      set(${switch} ON)
      if(DEFINED CACHE{QUARN_FOUND_${package}} AND NOT QUARN_FOUND_${package})
        message(STATUS "${what} turned on: ${framework} found since the last configure.")
      endif()
    else()
      set(${switch} OFF)
      message(STATUS "${what} left out: ${framework} not found (Debian package ${debian}).")
    endif()
    # What this configure found, for the next one's line.
    set(QUARN_FOUND_${package} ${${package}_FOUND} CACHE INTERNAL "${framework} found at the last configure")
  endif()
endmacro()
