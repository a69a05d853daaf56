# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# What the compiler tests share: the installed header, as a user compiles
# against it (`cc -O2 -Wall $(pkg-config --cflags orvek_memory_debug)`).
#
#   programs_of_own             pkg-config pointed at the build under test,
#                               installed once (installed_for_tests), and
#                               the programs copied out of the source into
#                               the current folder, the test's own
#   compiles LOG COMPILER ARGS...
#                               compiles with the header's flags added, the
#                               diagnostics in LOG; fails showing them
#   links LOG COMPILER ARGS...  ... and the library's, to a program
#   gcc_12_or_later COMPILER    skips where COMPILER is no GCC 12 or later,
#                               whose warnings the marks describe
programs_of_own() {
  need pkg-config pkgconf
  use_installed
  pkg-config --exists orvek_memory_debug || fail "pkg-config finds no orvek_memory_debug in $PKG_CONFIG_PATH"
  cd "$BATS_TEST_TMPDIR" || return 1
  copy_own "$BATS_TEST_DIRNAME"/*.c "$BATS_TEST_DIRNAME"/*.cpp "$BATS_TEST_DIRNAME/../../docs/example.c" \
    "$BATS_TEST_DIRNAME/../checkers/misuse.c" .
}
compiles() {
  local log=$1 cflags
  pkg_config_words cflags --cflags orvek_memory_debug
  "${@:2}" "${cflags[@]}" >"$log" 2>&1 || fail "$(printf '%s\n' "failed: ${*:2}" "$(cat "$log")")"
}
links() {
  local log=$1 libs
  pkg_config_words libs --libs orvek_memory_debug
  compiles "$log" "${@:2}" "${libs[@]}"
}
gcc_12_or_later() {
  need "$1" gcc
  local major clang
  read -r major clang < <(echo '__GNUC__ __clang__' | "$1" -E -P -x c -)
  [[ $clang == __clang__ && $major =~ ^[0-9]+$ ]] && ((major >= 12)) ||
    cannot_show "$1 is not GCC 12 or later, whose warnings the marks describe"
}
