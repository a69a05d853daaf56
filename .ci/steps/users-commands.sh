#!/bin/bash
# SPDX-License-Identifier: MIT
# The user's commands, in a folder of the user's own, against an install
# of the project: the example built and run as the README links it,
# through pkg-config and through find_package; the README's
# AddressSanitizer command; cppcheck as orvek_memory(3) gives it; man
# orvek_memory, which must open the installed page; then every command of
# that page, run as typed by the memory checkers' and cppcheck's tests
# against that install, which is optimised. The clone stays clean.
#
#   .ci/steps/users-commands.sh ROOT root
#       as root, against the README's install into /usr/local
#       (users-root.sh makes it)
#   .ci/steps/users-commands.sh ROOT quarn
#       as the user quarn, in a fresh login shell that has pasted the
#       README's lines, against the user's install into $HOME/.local
#       (users-user.sh makes it)
#   .ci/steps/users-commands.sh / MANDIR
#       inside, here, against the install whose pages are in MANDIR
# shellcheck source=../step.sh
source "$(dirname "$0")/../step.sh"
step_system "$@"
who=${2:-}
[[ $who == root || $who == quarn || $who == /* ]] || fails "usage: $0 ROOT root|quarn"
inside || { in_system "bash .ci/steps/users-commands.sh / $who"; exit; }
case $who in
root) exec bash .ci/steps/users-commands.sh / /usr/local/share/man ;;
quarn)
  [[ $(id -u) != 0 ]] || { as_quarn users-commands.sh / quarn; exit; }
  mapfile -t pasted < <(readme_block "Building and installing" sh 3)
  ((${#pasted[@]} > 0)) || fails "the README's section \"Building and installing\" has no block 3, the lines to paste"
  exec env -i HOME="$HOME" USER="$USER" LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin \
    bash --login -c "$(printf '%s\n' "${pasted[@]}")"$'\n'"bash '$clone/.ci/steps/users-commands.sh' / \"\$HOME/.local/share/man\""
  ;;
esac
mandir=$who page=$who/man3/orvek_memory.3
[[ -f $page ]] || fails "no installed page $page"
# shellcheck source=../../tests/support/page.bash
source "$ci/../tests/support/page.bash"
user=$(mktemp -d)
cp docs/example.c "$user/"
cp docs/example.c "$user/prog.c"
cd "$user"
run() { # run WHAT COMMAND: runs COMMAND as typed; it must print the example's line
  local printed
  echo "\$ $2"
  printed=$(bash -c "$2")
  echo "$printed"
  [[ $printed == "$expected" ]] || fails "$1 did not print '$expected'"
}
run "the example, built through pkg-config," "$(cd "$clone" && readme_block "Linking the library" sh 1)"
mkdir consumer
cp example.c consumer/
printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(example LANGUAGES C)' \
  'add_executable(example example.c)' >consumer/CMakeLists.txt
(cd "$clone" && readme_block "Linking the library" cmake 1) >>consumer/CMakeLists.txt
run "the example, built through find_package," \
  "cmake -S consumer -B consumer/build >/dev/null && cmake --build consumer/build >/dev/null && consumer/build/example"
run "the README's AddressSanitizer command" "$(cd "$clone" && readme_block "Finding misuse" sh 1)"

mapfile -t commands < <(page_commands tests/compiler/cppcheck.bats "$page")
wait $! || fails "orvek_memory(3) could not be read: $page (why, above)"
((${#commands[@]} == 1)) || fails "orvek_memory(3) gives ${#commands[@]} cppcheck commands, not one"
echo "\$ ${commands[0]}"
checked=$(bash -c "${commands[0]}" 2>&1) || { printf '%s\n' "$checked"; fails "cppcheck failed"; }
printf '%s\n' "$checked"
! grep -q 'Failed to load' <<<"$checked" || fails "cppcheck did not load the library's configuration"

echo "\$ man orvek_memory"
man orvek_memory 2>/dev/null | head -n 1
# Debian's /usr/local/man is a link to /usr/local/share/man.
[[ $(realpath "$(man -w orvek_memory)") == $(realpath "$page") ]] ||
  fails "man orvek_memory did not open $page"
grep -q 'ORVEK_MEMORY(3)' <<<"$(man orvek_memory 2>/dev/null)" || fails "man orvek_memory did not render"

# The page's commands, run as typed by the tests that read what each
# shows, against the install that pkg-config finds.
libdir=$(dirname "$(pkg-config --variable=pcfiledir orvek_memory_debug)")
cd "$clone"
# Every memory checker's test, and cppcheck's, as the build that made this
# install registers them (ctest's own list, read with jq): a new checker
# runs here without a change to this file.
[[ -f build/CTestTestfile.cmake ]] || fails "no build with tests in $clone/build, where the README's install built"
mapfile -t tests < <(ctest --test-dir build --show-only=json-v1 | jq -r '.tests[]
  | select(([.properties[] | select(.name == "LABELS") | .value[]] | index("checkers")) or .name == "cppcheck_sees_misuse")
  | .command[1:] | @sh')
((${#tests[@]} > 1)) || fails "the build registers no checker's test"
facts=("QUARN_SOURCE=$clone" QUARN_INSTALLED=/ "QUARN_LIBDIR=$libdir" "QUARN_MANDIR=$mandir"
  QUARN_EXPECT_OPTIMISATION=-O2 QUARN_REQUIRE_TEST_TOOLS=1)
words=()
for test in "${tests[@]}"; do
  # The test's name, its file and its registered facts, then this
  # install's, which take their place.
  eval "words=($test)"
  echo "::: ${words[0]} (${words[1]#"$clone"/}), with orvek_memory(3)'s commands"
  checked=$(bash tests/support/run_bats.sh "${words[@]}" "${facts[@]}" 2>&1) ||
    { printf '%s\n' "$checked"; fails "${words[0]} failed"; }
  grep -E '^(1\.\.[0-9]+|(not )?ok )' <<<"$checked"
done
clone_stays_clean
