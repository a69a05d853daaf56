# SPDX-License-Identifier: MIT
# Run last by the install, so that the loader, pkg-config, CMake's
# find_package and man find the files in place. Each tool is asked where it
# searches, as a fresh shell would ask; find_package's prefixes are fixed.
# Where the loader searches the library's folder, the install refreshes its
# cache, as root would with ldconfig; elsewhere it leaves it alone. For each
# tool that misses this install's folder, it tells one line to paste into a
# shell (or ~/.profile). Under DESTDIR, a packager's staging, it does and
# tells nothing: the package puts the files where the tools look, and
# refreshes the cache when it is installed.
# Set by the install rule that includes this file: installed_libdir and
# installed_mandir, CMAKE_INSTALL_LIBDIR and CMAKE_INSTALL_MANDIR as given.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
set(library liborvek_memory_debug.so.0)
# The folders as installed (a relative one below the prefix given at
# install time), as real paths: on Debian 12 ldconfig names
# /lib/x86_64-linux-gnu for /usr/lib/x86_64-linux-gnu.
file(REAL_PATH "${installed_libdir}" libdir BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}")
file(REAL_PATH "${installed_mandir}" mandir BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}")

# asked(OUT FOLDER PROGRAM ARGUMENTS...): whether FOLDER is among the
# folders that PROGRAM answers, asked as a fresh shell would (no MANPATH,
# the system's PATH): the words of its answer, split at colons and line
# ends, that name a folder, compared as real paths. A missing program
# searches nothing.
function(asked out folder program)
  set(${out} FALSE PARENT_SCOPE)
  find_program(found ${program} PATHS /usr/sbin /sbin NO_CACHE)
  if(found)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=MANPATH PATH=/usr/local/bin:/usr/bin:/bin
      "${found}" ${ARGN} OUTPUT_VARIABLE answer ERROR_QUIET)
    string(REGEX REPLACE "[:\n]" ";" answer "${answer}")
    foreach(word IN LISTS answer)
      if(IS_ABSOLUTE "${word}" AND EXISTS "${word}")
        file(REAL_PATH "${word}" word)
        if(word STREQUAL folder)
          set(${out} TRUE PARENT_SCOPE)
        endif()
      endif()
    endforeach()
  endif()
endfunction()

# tell(VARIABLE FOLDER): adds to `told` the line that puts FOLDER first on
# VARIABLE, inside double quotes as the shell reads them. An empty entry in
# MANPATH, as an unset one leaves at the end, stands for the system's own.
set(told "")
function(tell variable folder)
  foreach(special IN ITEMS "\\" "\"" "$" "`")
    string(REPLACE "${special}" "\\${special}" folder "${folder}")
  endforeach()
  set(rest "\${${variable}:+:\$${variable}}")
  if(variable STREQUAL "MANPATH")
    set(rest ":\$MANPATH")
  endif()
  set(told "${told}export ${variable}=\"${folder}${rest}\"\n" PARENT_SCOPE)
endfunction()

# The loader: ldconfig -v lists the folders that it searches, one a line as
# "FOLDER: (from FILE:LINE)", their libraries indented below; -N -X change
# nothing.
asked(searched "${libdir}" ldconfig -v -N -X)
if(searched)
  find_program(ldconfig ldconfig PATHS /usr/sbin /sbin NO_CACHE)
  execute_process(COMMAND "${ldconfig}" RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  if(NOT failed)
    message(STATUS "Refreshed the loader's cache (ldconfig): programs find ${library} in ${libdir}.")
  else()
    message(STATUS "The loader's cache could not be refreshed: run ldconfig as root, "
      "so that programs find ${library} in ${libdir}.")
  endif()
else()
  message(STATUS "${libdir} is not a folder the loader searches: programs find ${library} there "
    "through LD_LIBRARY_PATH (below), or when linked with -Wl,-rpath,${libdir}.")
  tell(LD_LIBRARY_PATH "${libdir}")
endif()

asked(searched "${libdir}/pkgconfig" pkg-config --variable pc_path pkg-config)
if(NOT searched)
  tell(PKG_CONFIG_PATH "${libdir}/pkgconfig")
endif()

# find_package: on Linux, whatever the project, it searches the prefixes
# /usr/local, /usr, /, /usr/X11R6, /usr/pkg and /opt, each as
# <prefix>/lib/<arch>, <prefix>/lib and <prefix>/share (CMake's
# Platform/UnixPaths.cmake). Any other prefix is told; for a library folder
# of another layout, the package's own folder, which it also searches.
if(NOT libdir MATCHES "^(/usr/local|/usr|/usr/X11R6|/usr/pkg|/opt)?/lib(/x86_64-linux-gnu)?$")
  if(libdir MATCHES "^(.+)/lib(/x86_64-linux-gnu)?$")
    tell(CMAKE_PREFIX_PATH "${CMAKE_MATCH_1}")
  else()
    tell(CMAKE_PREFIX_PATH "${libdir}/cmake/orvek_memory_debug")
  endif()
endif()

# man: the system's manual path, as man-db finds it (less the folders that
# it takes from PATH, which a fresh shell may lack).
asked(searched "${mandir}" manpath -q)
if(NOT searched)
  tell(MANPATH "${mandir}")
endif()

if(told)
  message(STATUS "For programs, pkg-config, CMake and man to find this install, set in each shell "
    "(or in ~/.profile):")
  string(REGEX REPLACE "\n$" "" told "${told}")
  message(NOTICE "${told}")
endif()
