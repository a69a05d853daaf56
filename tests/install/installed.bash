# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# What the install tests share (`load installed`): the build under test as
# installed for the tests (staged at the prefix /), taken elsewhere as a
# user moving the tree would take it, since the installed files must not
# care where they lie. Below the moved tree each folder is $MOVED/$LIBDIR,
# and so on; EXAMPLE is the example's source and EXPECTED what it prints.
#
#   move_installed      in setup_file: copies the stage to $MOVED
#   movable             skips, naming them, where the install folders are
#                       given as absolute paths: such a tree cannot be
#                       moved, and installs outside any prefix that a test
#                       gives; absolute_install_folders and every other
#                       build prove what rests on either
#   installed_version   the version of the installed package, as its CMake
#                       package file says
# shellcheck disable=SC2034 # read by the files that load this one
{
  MOVED=$BATS_FILE_TMPDIR/prefix
  BINDIR=${QUARN_BINDIR#/} LIBDIR=${QUARN_LIBDIR#/} INCLUDEDIR=${QUARN_INCLUDEDIR#/}
  MANDIR=${QUARN_MANDIR#/} DOCDIR=${QUARN_DOCDIR#/}
  EXAMPLE=$QUARN_SOURCE/docs/example.c
  EXPECTED="a node of 64 bytes"
}

absolute_folders() {
  local dir
  for dir in "$QUARN_BINDIR" "$QUARN_LIBDIR" "$QUARN_INCLUDEDIR" "$QUARN_MANDIR" "$QUARN_DOCDIR"; do
    [[ $dir != /* ]] || printf ' %s' "$dir"
  done
}
movable() {
  local absolute
  absolute=$(absolute_folders)
  [[ -z $absolute ]] ||
    cannot_show "install folders given as absolute paths ($absolute): no moved prefix to use, no prefix of the test's own to install into"
}
move_installed() {
  cp -a "$QUARN_INSTALLED" "$MOVED"
}
installed_version() {
  local version
  version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' \
    "$MOVED/$LIBDIR/cmake/orvek_memory_debug/orvek_memory_debug-config-version.cmake")
  [[ -n $version ]] || fail "the installed CMake package names no version"
  echo "$version"
}
