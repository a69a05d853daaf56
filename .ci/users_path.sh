#!/bin/bash
# SPDX-License-Identifier: MIT
# A user's path after the quick start, in a fresh system that CI made, run
# there from the project's clone. Every command comes from the README or
# orvek_memory(3), as typed.
#
#   .ci/users_path.sh root
#       as root: the README's install into /usr/local, which must tell
#       nothing to set; then the user's commands (below); then the same as
#       the user `quarn`, from a clone of the user's own
#   .ci/users_path.sh user
#       as the user: the README's install into $HOME/.local, which must tell
#       the README's lines; in a fresh login shell that has pasted them, the
#       user's commands; then the library built for ThreadSanitizer, as
#       orvek_memory(3) builds, installs and uses it; the clone stays clean
#   .ci/users_path.sh commands MANDIR
#       the user's commands, in a folder of the user's own: the example
#       built and run as the README links it, through pkg-config and
#       through find_package; the README's AddressSanitizer command; cppcheck
#       as orvek_memory(3) gives it; man orvek_memory, which must open the
#       page installed in MANDIR; and every command of that page, through
#       the tests of the memory checkers and cppcheck, against this install
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
clone=$PWD
# shellcheck source=readme.sh
source .ci/readme.sh
# shellcheck source=../tests/support/page.sh
source tests/support/page.sh
expected="a node of 64 bytes"
fails() { echo "::: $*"; exit 1; }
# install_as_typed BLOCK: runs the README's install block BLOCK as typed;
# what the install told is in $told.
install_as_typed() {
  local line
  while IFS= read -r line; do
    echo "\$ $line"
    told=$(bash -c "$line" 2>&1) || { printf '%s\n' "$told"; fails "failed: $line"; }
  done < <(readme_block "Building and installing" sh "$1")
  # What the install said, but for the files it installed.
  grep -vE '^-- (Installing|Up-to-date): ' <<<"$told"
  told=$(grep '^export ' <<<"$told" || true)
}

case $1 in
root)
  install_as_typed 1
  [[ -z $told ]] || fails "installed into /usr/local, the install told: $told"
  bash .ci/users_path.sh commands /usr/local/share/man
  id quarn >/dev/null 2>&1 || useradd --create-home quarn
  rm -rf /home/quarn/quarn_orvek
  git clone --quiet "$clone" /home/quarn/quarn_orvek
  chown -R quarn: /home/quarn/quarn_orvek
  runuser --login quarn --command 'bash quarn_orvek/.ci/users_path.sh user'
  ;;
user)
  install_as_typed 2
  mapfile -t pasted < <(readme_block "Building and installing" sh 3)
  [[ $told == "$(printf '%s\n' "${pasted[@]//\$HOME/$HOME}")" ]] ||
    fails "the install told, for \$HOME/.local:"$'\n'"$told"$'\n'"::: the README says:"$'\n'"$(printf '%s\n' "${pasted[@]}")"
  env -i HOME="$HOME" USER="$USER" LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin \
    bash --login -c "$(printf '%s\n' "${pasted[@]}")"$'\n'"bash '$clone/.ci/users_path.sh' commands \"\$HOME/.local/share/man\""
  # The library built for ThreadSanitizer, from the user's clone.
  page=$HOME/.local/share/man/man3/orvek_memory.3
  for key in "cmake -S . -B build/tsan " "cmake --build build/tsan" "cmake --install build/tsan "; do
    command=$(page_command "$page" "$key")
    echo "\$ $command"
    bash -c "$command" >/dev/null 2>&1
  done
  command=$(page_command "$page" "cc -g -fsanitize=thread prog.c \$(PKG_CONFIG_PATH=")
  user=$(mktemp -d)
  cp docs/example.c "$user/prog.c"
  echo "\$ $command"
  printed=$(cd "$user" && bash -c "$command" 2>/dev/null)
  echo "$printed"
  [[ $printed == "$expected" ]] ||
    fails "the example, built against the library built for ThreadSanitizer, did not print its line"
  [[ -z $(git status --porcelain) ]] || fails "the docs' commands left files that git sees: $(git status --porcelain)"
  ;;
commands)
  mandir=$2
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
  command=$(page_command "$mandir/man3/orvek_memory.3" "cppcheck ")
  echo "\$ $command"
  checked=$(bash -c "$command" 2>&1) || { printf '%s\n' "$checked"; fails "cppcheck failed"; }
  printf '%s\n' "$checked"
  ! grep -q 'Failed to load' <<<"$checked" || fails "cppcheck did not load the library's configuration"
  echo "\$ man orvek_memory"
  man orvek_memory 2>/dev/null | head -n 1
  # Debian's /usr/local/man is a link to /usr/local/share/man.
  [[ $(realpath "$(man -w orvek_memory)") == $(realpath "$mandir/man3/orvek_memory.3") ]] ||
    fails "man orvek_memory did not open $mandir/man3/orvek_memory.3"
  grep -q 'ORVEK_MEMORY(3)' <<<"$(man orvek_memory 2>/dev/null)" || fails "man orvek_memory did not render"
  # The page's commands, run as typed by the tests that read what each
  # shows, against the install that pkg-config finds, which is optimised.
  page=$mandir/man3/orvek_memory.3
  libdir=$(dirname "$(pkg-config --variable=pcfiledir orvek_memory_debug)")
  cd "$clone"
  tests=()
  for compiler in cc clang; do
    tests+=("tests/checkers/user_reports.sh asan $compiler" "tests/checkers/user_reports.sh tsan $compiler")
  done
  for checker in memcheck helgrind drd massif heaptrack mtrace efence duma glibc fiu; do
    tests+=("tests/checkers/user_reports.sh $checker cc")
  done
  for test in "${tests[@]}"; do
    read -ra words <<<"$test"
    echo "::: $test, with orvek_memory(3)'s commands"
    checked=$(bash "${words[@]}" / "${libdir#/}" "$page" --optimisation -O2 2>&1) ||
      { printf '%s\n' "$checked"; fails "$test failed"; }
    grep -E '^(as typed|all [0-9]+ checks)' <<<"$checked"
  done
  echo "::: cppcheck, as orvek_memory(3) gives it"
  checked=$(bash tests/compiler/compiler_checks.sh cppcheck "$page" / "${libdir#/}" 2>&1) ||
    { printf '%s\n' "$checked"; fails "cppcheck's test failed"; }
  grep -E '^(as typed|all [0-9]+ checks)' <<<"$checked"
  ;;
*) echo "usage: .ci/users_path.sh root|user|commands MANDIR"; exit 2 ;;
esac
