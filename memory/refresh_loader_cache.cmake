# SPDX-License-Identifier: MIT
# Once the library is installed, the loader must find it: a program linked
# against it fails to start until the loader's cache knows the new file.
# Where that is safe, this install refreshes the cache itself, as root would
# with ldconfig: never under DESTDIR (a packager's staging, whose packages
# refresh the cache when they are installed) and never for a folder that the
# loader does not search. Otherwise it says what the user must do. Set by the
# install rule that includes this file:
#   installed_libdir  CMAKE_INSTALL_LIBDIR, relative or absolute
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
set(libdir "${installed_libdir}")
if(NOT IS_ABSOLUTE "${libdir}")
  set(libdir "${CMAKE_INSTALL_PREFIX}/${libdir}")
endif()
file(REAL_PATH "${libdir}" libdir)
set(library liborvek_memory_debug.so.0)

find_program(ldconfig NAMES ldconfig PATHS /sbin /usr/sbin NO_CACHE)
if(NOT ldconfig)
  message(STATUS "No ldconfig found: programs find ${library} in ${libdir} only if told where it is.")
  return()
endif()
# The folders that the loader searches, one a line as "FOLDER: (from ...)".
execute_process(COMMAND "${ldconfig}" -v -N -X OUTPUT_VARIABLE scanned ERROR_QUIET)
string(REGEX MATCHALL "(^|\n)/[^:\n]*:" folders "${scanned}")
set(searched FALSE)
foreach(folder IN LISTS folders)
  string(REGEX REPLACE "^\n?(.*):$" "\\1" folder "${folder}")
  file(REAL_PATH "${folder}" folder)
  if(folder STREQUAL libdir)
    set(searched TRUE)
  endif()
endforeach()

if(NOT searched)
  message(STATUS "${libdir} is not a folder the loader searches: run programs linked against ${library} "
    "with LD_LIBRARY_PATH=${libdir}, or link them with -Wl,-rpath,${libdir}.")
  return()
endif()
execute_process(COMMAND "${ldconfig}" RESULT_VARIABLE refreshed OUTPUT_QUIET ERROR_QUIET)
if(refreshed EQUAL 0)
  message(STATUS "Refreshed the loader's cache (ldconfig): programs find ${library} in ${libdir}.")
else()
  message(STATUS "The loader's cache could not be refreshed: run ldconfig as root, "
    "so that programs find ${library} in ${libdir}.")
endif()
