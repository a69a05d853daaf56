# SPDX-License-Identifier: MIT
# Correct programs compile against the installed header with no warning,
# and the project's own misuse programs compile at all, with GCC
# (QUARN_COMPILER=gcc: cc and c++, 12 or later, also with -fanalyzer) or
# clang (QUARN_COMPILER=clang).
load ../support/quarn
load compiler

setup() {
  case ${QUARN_COMPILER:-} in
    gcc)
      gcc_12_or_later cc
      c=cc cxx=c++ switch_sets=("-Wall -Wextra" "-Wall -Wextra -fanalyzer") ;;
    clang)
      need clang clang
      need clang++ clang
      c=clang cxx=clang++ switch_sets=("-Wall -Wextra") ;;
    *) fail "QUARN_COMPILER is gcc or clang, not '${QUARN_COMPILER:-}'" ;;
  esac
  programs_of_own
}

builds_clean() { # PROGRAM: with each set of switches, under -Werror
  local switches
  for switches in "${switch_sets[@]}"; do
    # shellcheck disable=SC2086 # a set of switches is words
    links build.log "$c" -O2 $switches -Werror "$1" -o "${1%.c}"
  done
}

@test "the README's example compiles with no warning (-O2 -Wall -Wextra -Werror, and GCC's -fanalyzer)" {
  builds_clean example.c
}

@test "the list program compiles with no warning (-O2 -Wall -Wextra -Werror, and GCC's -fanalyzer)" {
  builds_clean node_list.c
}

@test "the list program runs and walks its list" {
  links build.log "$c" -O2 node_list.c -o node_list
  run ./node_list
  assert_success
  assert_output "10 items, sum 45"
}

@test "the memory checkers' program of deliberate misuses compiles with no warning (-O2 -Wall -Wextra -Werror)" {
  compiles misuse.log "$c" -O2 -Wall -Wextra -Werror -c misuse.c
}

@test "the compiler takes the programs of warned misuses, C and C++, whatever it warns (-O2 -Wall)" {
  compiles warned.log "$c" -O2 -Wall -c misuse_warned.c
  compiles warned.log "$cxx" -O2 -Wall -c misuse_warned.cpp
}
