# SPDX-License-Identifier: MIT
# Run last by the install. Once the files are in place, the loader,
# pkg-config, CMake's find_package and man must find them. Where it is
# safe, the install refreshes the loader's cache itself, as root would with
# ldconfig: only for a folder that the loader searches. For each tool whose
# own search misses this install's folder, it then prints one line to paste
# into a shell (or ~/.profile), with this install's folders. Under DESTDIR,
# a packager's staging, it does and says nothing: the package puts the
# files where the tools look, and refreshes the cache when it is installed.
# Set by the install rule that includes this file:
#   installed_libdir, installed_mandir
#       CMAKE_INSTALL_LIBDIR and CMAKE_INSTALL_MANDIR, relative or absolute
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
set(library liborvek_memory_debug.so.0)

# A folder as install() places it (an absolute one as it stands, a relative
# one under the prefix given at install time), as a real path.
function(installed_folder out dir)
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  file(REAL_PATH "${dir}" dir)
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()
installed_folder(libdir "${installed_libdir}")
installed_folder(mandir "${installed_mandir}")

# among(OUT FOLDER CANDIDATE...): whether FOLDER is one of the candidates,
# compared as real paths (on Debian 12, /lib/x86_64-linux-gnu stands for
# /usr/lib/x86_64-linux-gnu).
function(among out folder)
  foreach(candidate IN LISTS ARGN)
    if(IS_ABSOLUTE "${candidate}" AND EXISTS "${candidate}")
      file(REAL_PATH "${candidate}" candidate)
      if(candidate STREQUAL folder)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# told: the lines that the user is to paste, one for each tool, each
# putting this install's folder first on that tool's path. A folder is
# written inside double quotes, as the shell reads it.
set(told "")
function(tell variable folder)
  foreach(special IN ITEMS "\\" "\"" "$" "`")
    string(REPLACE "${special}" "\\${special}" folder "${folder}")
  endforeach()
  if(variable STREQUAL "MANPATH")
    # An empty entry, as the end of an unset MANPATH leaves, stands for the
    # system's own folders.
    set(line "export MANPATH=\"${folder}:\$MANPATH\"")
  else()
    set(line "export ${variable}=\"${folder}\${${variable}:+:\$${variable}}\"")
  endif()
  set(told "${told}${line}\n" PARENT_SCOPE)
endfunction()

# The loader: the folders it searches are ldconfig's, one a line as
# "FOLDER: (from ...)".
find_program(ldconfig NAMES ldconfig PATHS /sbin /usr/sbin NO_CACHE)
set(folders "")
if(ldconfig)
  execute_process(COMMAND "${ldconfig}" -v -N -X OUTPUT_VARIABLE scanned ERROR_QUIET)
  string(REGEX MATCHALL "(^|\n)/[^:\n]*:" folders "${scanned}")
  list(TRANSFORM folders REPLACE "^\n?(.*):$" "\\1")
endif()
among(searched "${libdir}" ${folders})
if(NOT searched)
  message(STATUS "${libdir} is not a folder the loader searches: programs find ${library} there "
    "through LD_LIBRARY_PATH (below), or when linked with -Wl,-rpath,${libdir}.")
  tell(LD_LIBRARY_PATH "${libdir}")
else()
  execute_process(COMMAND "${ldconfig}" RESULT_VARIABLE refreshed OUTPUT_QUIET ERROR_QUIET)
  if(refreshed EQUAL 0)
    message(STATUS "Refreshed the loader's cache (ldconfig): programs find ${library} in ${libdir}.")
  else()
    message(STATUS "The loader's cache could not be refreshed: run ldconfig as root, "
      "so that programs find ${library} in ${libdir}.")
  endif()
endif()

# searched_by(OUT FOLDER TOOL ARGUMENTS...): whether FOLDER is among the
# folders, separated by colons, that TOOL answers to ARGUMENTS, asked as in
# a fresh shell: no MANPATH, the system's PATH. A missing tool searches
# nothing.
function(searched_by out folder tool)
  find_program(found NAMES ${tool} NO_CACHE)
  set(folders "")
  if(found)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=MANPATH PATH=/usr/local/bin:/usr/bin:/bin
      "${found}" ${ARGN} OUTPUT_VARIABLE folders OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE ":" ";" folders "${folders}")
  endif()
  among(searched "${folder}" ${folders})
  set(${out} ${searched} PARENT_SCOPE)
endfunction()

# pkg-config: the folders it searches by default.
searched_by(searched "${libdir}/pkgconfig" pkg-config --variable pc_path pkg-config)
if(NOT searched)
  tell(PKG_CONFIG_PATH "${libdir}/pkgconfig")
endif()

# find_package: on Linux it searches the prefixes /usr/local, /usr, /,
# /usr/X11R6, /usr/pkg and /opt whatever the project, each in the layouts
# <prefix>/lib/<arch>, <prefix>/lib and <prefix>/share (see CMake's
# Platform/UnixPaths.cmake and find_package's search procedure). A package
# folder in none of those layouts is named itself, which find_package also
# searches.
set(package "${libdir}/cmake/orvek_memory_debug")
if(libdir MATCHES "^(.*)/lib(/x86_64-linux-gnu)?$")
  set(cmake_prefix "${CMAKE_MATCH_1}")
  if(cmake_prefix STREQUAL "")
    set(cmake_prefix /)
  endif()
  among(searched "${cmake_prefix}" /usr/local /usr / /usr/X11R6 /usr/pkg /opt)
else()
  set(cmake_prefix "${package}")
  set(searched FALSE)
endif()
if(NOT searched)
  tell(CMAKE_PREFIX_PATH "${cmake_prefix}")
endif()

# man: the system's manual path, as man-db finds it. man also takes
# folders from PATH, which a fresh shell may lack: they are left out.
searched_by(searched "${mandir}" manpath -q)
if(NOT searched)
  tell(MANPATH "${mandir}")
endif()

if(told)
  message(STATUS "For programs, pkg-config, CMake and man to find this install, set in each shell "
    "(or in ~/.profile):")
  string(REGEX REPLACE "\n$" "" told "${told}")
  message(NOTICE "${told}")
endif()
