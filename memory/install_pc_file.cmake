# SPDX-License-Identifier: MIT
# Installs orvek_memory_debug.pc, written for the prefix and folders that
# this install really uses, known only now (cmake --install --prefix may
# change the prefix). Set by the install rule that includes this file:
#   pc_template    the .pc file, with @pc_prefix@, @pc_libdir@, @pc_includedir@
#   pc_libdir      CMAKE_INSTALL_LIBDIR, relative or absolute
#   pc_includedir  CMAKE_INSTALL_INCLUDEDIR, relative or absolute
#
# Into /usr, the file names the system's own folders, which pkg-config leaves
# out of its answers, as distributions expect. Into any other prefix with
# relative folders, its paths are relative to the file itself, so that the
# installed tree may be moved. An absolute folder is named as it stands.
# The prefix without its trailing slash, so "" for the root, which is how
# `cmake --install --prefix /` gives it.
string(REGEX REPLACE "/+$" "" prefix "${CMAKE_INSTALL_PREFIX}")

set(relocatable TRUE)
if(prefix STREQUAL "/usr" OR IS_ABSOLUTE "${pc_libdir}" OR IS_ABSOLUTE "${pc_includedir}")
  set(relocatable FALSE)
endif()
# As install() places them: a relative folder under the prefix.
foreach(dir IN ITEMS pc_libdir pc_includedir)
  if(IS_ABSOLUTE "${${dir}}")
    string(FIND "${${dir}}/" "${prefix}/" at)
    if(at EQUAL 0)
      string(LENGTH "${prefix}" length)
      string(SUBSTRING "${${dir}}" ${length} -1 below)
      set(${dir} "\${prefix}${below}")
    endif()
  else()
    set(${dir} "\${prefix}/${${dir}}")
  endif()
endforeach()
string(REPLACE "\${prefix}" "${prefix}" pc_dir "${pc_libdir}/pkgconfig")

set(pc_prefix "${prefix}")
if(relocatable)
  file(RELATIVE_PATH up "${pc_dir}" "${prefix}/")
  string(REGEX REPLACE "/$" "" up "${up}")
  set(pc_prefix "\${pcfiledir}/${up}")
endif()
# Written beside the template, in a folder of this install's own: installs
# of one build may run at once.
get_filename_component(written "${pc_template}" DIRECTORY)
string(RANDOM LENGTH 12 own)
set(written "${written}/install-${own}")
configure_file("${pc_template}" "${written}/orvek_memory_debug.pc" @ONLY)
file(INSTALL DESTINATION "${pc_dir}" TYPE FILE FILES "${written}/orvek_memory_debug.pc")
file(REMOVE_RECURSE "${written}")
