# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# What every .bats file of the suite loads (`load ../support/quarn`):
# bats-support and bats-assert, and the few helpers that no harness gives.
# tests/README.md says what each is for; the facts of the build under test
# come in the environment (QUARN_SOURCE, QUARN_INSTALLED, ...), set by
# run_bats.sh from the test's registration.
#
#   need TOOL DEBIAN_PACKAGE    skips the check where TOOL is not on PATH,
#                               naming it and its package; fails instead
#                               where QUARN_REQUIRE_TEST_TOOLS=1. For a
#                               tool that every check of a file needs, call
#                               it in setup(), not setup_file: bats before
#                               1.9 (Debian 12) fails a file that skips in
#                               setup_file
#   need_compiler COMPILER      need, for a C compiler: clang's package for
#                               clang, gcc's for any other
#   need_library LIBRARY PACKAGE
#                               need, for a library that the loader must
#                               find (ldconfig's cache)
#   missing REASON              skips or fails, as need does
#   cannot_show REASON          skips, whatever the tools: for a fact that
#                               this build cannot show
#   use_installed               points pkg-config and the loader at the
#                               build under test, installed once for all
#                               tests (the installed_for_tests fixture),
#                               through a link without a space
#   pkg_config_words ARRAY ARGS...
#                               pkg-config's answer to ARGS as the shell
#                               reads it, a word an element of ARRAY: never
#                               split on spaces
#   page_commands, page_runs    the page's commands, and the files that
#                               run each (page.bash)
#   project_files SOURCE        the project's own files, relative to
#                               SOURCE, one a line: what git tracks and new
#                               text files that it does not ignore; never a
#                               build folder, the user's
#                               CMakeUserPresets.json or a program built in
#                               the tree
#   shipped_files SOURCE        the files that the project ships, relative
#                               to SOURCE, into the array `shipped`: what
#                               git tracks, but a packager's debian/; skips,
#                               saying why, where git tracks nothing
#   copy_own FILE... DEST       copies files out of the source as the
#                               test's own: writable, whatever their mode
#                               in the source (a read-only tree)
bats_load_library bats-support
bats_load_library bats-assert
# shellcheck source=page.bash
source "${BASH_SOURCE[0]%/*}/page.bash"

missing() {
  if [[ ${QUARN_REQUIRE_TEST_TOOLS:-} == 1 ]]; then
    fail "$1 (QUARN_REQUIRE_TEST_TOOLS=1 makes a missing tool fail)"
  fi
  skip "$1"
}
cannot_show() { skip "$1"; }
need() {
  command -v "$1" >/dev/null || missing "$1 is not installed (Debian: $2)"
}
need_compiler() {
  local package=gcc
  [[ ${1##*/} != clang* ]] || package=clang
  need "$1" "$package"
}
need_library() {
  grep -q "^[[:space:]]*$1 " <<<"$("$(command -v ldconfig || echo /sbin/ldconfig)" -p)" ||
    missing "$1 is not installed (Debian: $2)"
}

use_installed() {
  local stage=$BATS_FILE_TMPDIR/stage libdir=${QUARN_LIBDIR#/}
  [[ -e $QUARN_INSTALLED/$libdir/liborvek_memory_debug.so.0 ]] ||
    fail "no installed library in $QUARN_INSTALLED/$libdir"
  # The stage is reached through a link of the test's own: the build
  # folder's path may hold a space, which a user's $(pkg-config ...) would
  # split, and pkgconf 1.8 would double in a sysroot.
  [[ -L $stage ]] || ln -s "$QUARN_INSTALLED" "$stage"
  export PKG_CONFIG_PATH=$stage/$libdir/pkgconfig LD_LIBRARY_PATH=$stage/$libdir
  # With a folder given as an absolute path, the .pc file names each folder
  # as it will be once installed: pkg-config finds them below the stage,
  # its sysroot.
  if ! grep -q '^prefix=${pcfiledir}' "$PKG_CONFIG_PATH/orvek_memory_debug.pc"; then
    export PKG_CONFIG_SYSROOT_DIR=$stage
  else
    unset PKG_CONFIG_SYSROOT_DIR
  fi
}
pkg_config_words() {
  local answer
  answer=$(pkg-config "${@:2}") || return 1
  eval "$1=($answer)"
}

project_files() {
  (
    cd "$1" || exit
    # Build folders, wherever they are: what a build wrote is no source.
    builds=$(find . -name .git -prune -o -name CMakeCache.txt -printf '%h/\n' | sed 's|^\./||')
    if command -v git >/dev/null && [[ -n $(git ls-files --cached 2>/dev/null) ]]; then
      git ls-files --cached | grep -vxF -f <(git ls-files --deleted; echo CMakeUserPresets.json)
      # A new file is a source only where it is text: a program that the
      # user built in the tree (the README's a.out) is the user's.
      git ls-files --others --exclude-standard | text_files
    else
      find . -name .git -prune -o -type f -print | sed 's|^\./||' | text_files
    fi | grep -vxF CMakeUserPresets.json | awk -v builds="$builds" '
      BEGIN {n = split(builds, build, "\n")}
      {for (i = 1; i <= n; i++) if (build[i] != "" && index($0, build[i]) == 1) next; print}' | sort -u
  )
}
# The names on standard input of the files that hold text.
text_files() { xargs -r -d '\n' grep -lI -- . || true; }
shipped_files() {
  need git git
  local file
  shipped=()
  while IFS= read -r -d '' file; do
    [[ -f $1/$file ]] && shipped+=("$file")
  done < <(git -C "$1" ls-files -z --cached -- . ':!:debian/' 2>/dev/null)
  ((${#shipped[@]} > 0)) ||
    cannot_show "git tracks no file in $1: the project's files are known where git tracks them, as in CI's clean checkout"
}
copy_own() { cp --no-preserve=mode -- "$@"; }
