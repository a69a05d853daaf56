# SPDX-License-Identifier: MIT
# The compiler (QUARN_COMPILER: gcc or clang) takes the installed header
# at every language level that it supports, with -Wall -Wextra
# -pedantic-errors -Werror.
load ../support/quarn
load compiler

c_levels=(c89 c99 c11 c17)
cxx_levels=(c++98 c++11 c++14 c++17 c++20)

setup() {
  [[ ${QUARN_COMPILER:-} == @(gcc|clang) ]] || fail "QUARN_COMPILER is gcc or clang, not '${QUARN_COMPILER:-}'"
  need "$QUARN_COMPILER" "$QUARN_COMPILER"
  programs_of_own
}

# refused PROGRAM SWITCH... -- LEVEL...: each level at which the compiler
# refuses PROGRAM, with what it said.
refused() {
  local program=$1 switches=() level
  shift
  while [[ $1 != -- ]]; do
    switches+=("$1")
    shift
  done
  shift
  for level in "$@"; do
    ( compiles "$level.log" "$QUARN_COMPILER" "${switches[@]}" -std="$level" -Wall -Wextra -pedantic-errors -Werror \
      -c "$program" ) >/dev/null 2>&1 || printf '%s\n' "-std=$level:" "$(cat "$level.log")"
  done
}

@test "the header compiles as C at every level, c89 to c17" {
  run refused header_use.c -- "${c_levels[@]}"
  assert_output ""
}

@test "the header compiles as C++ at every level, c++98 to c++20" {
  run refused header_use.cpp -x c++ -- "${cxx_levels[@]}"
  assert_output ""
}
