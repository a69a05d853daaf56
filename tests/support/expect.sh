# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Shared by the test scripts: one line per check, and a count of failures.
#   expect DESCRIPTION COMMAND...   passes when COMMAND succeeds
#   need TOOL DEBIAN_PACKAGE        skips the test (status 77, which every
#                                   script test is registered with) where
#                                   TOOL is absent, saying which tool and
#                                   package; fails instead where
#                                   QUARN_REQUIRE_TEST_TOOLS=1 (as in CI,
#                                   which installs every tool)
#   skip_or_fail REASON             skips, saying why, or fails, as need
#   skip REASON                     skips, saying why, whatever the tools:
#                                   for what this build cannot show
#   need_compiler COMPILER          need, for a C compiler: clang's package
#                                   for clang, gcc's for any other
#   said FILE TEXT                  FILE holds TEXT, however CMake wrapped
#                                   its message's lines
#   cmake_error FILE TEXT           ... as the text of an error that CMake
#                                   stopped with
#   use_installed ROOT LIBDIR SCRATCH
#                                   points pkg-config and the loader at the
#                                   build under test, installed once for all
#                                   tests (the installed_for_tests fixture),
#                                   staged below ROOT with its library in
#                                   ROOT/LIBDIR, through a link in SCRATCH,
#                                   a folder of the test's own
#   pkg_config_words ARRAY ARGS...  pkg-config's answer to ARGS as the shell
#                                   reads it, a word an element of ARRAY: it
#                                   escapes spaces and shell characters, so
#                                   it is never split on spaces
#   project_files SOURCE            the project's own files, relative to
#                                   SOURCE, one a line: what git tracks and
#                                   new text files that it does not ignore;
#                                   never a build folder (one holding a
#                                   CMakeCache.txt), the user's
#                                   CMakeUserPresets.json or a program built
#                                   in the tree
#   shipped_files SOURCE            fills the array `shipped` with the files
#                                   that the project ships, relative to
#                                   SOURCE: what git tracks there, but a
#                                   Debian packager's debian/ folder, which
#                                   is never the project's; skips, saying
#                                   why, where git tracks nothing there (an
#                                   unpacked release, a packager's tree)
#   copy_own FILE... DEST           copies files out of the source as the
#                                   test's own: writable, whatever their
#                                   mode in the source (a read-only tree)
#   failures_so_far                 prints how many checks have failed
#   finish WHAT                     exits 1 if any check failed, or if none
#                                   was made
failures=0 checks=0
pass() { echo "ok:   $1"; checks=$((checks + 1)); }
fail() { echo "FAIL: $1"; failures=$((failures + 1)) checks=$((checks + 1)); }
expect() {
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
skip_or_fail() {
  if [[ ${QUARN_REQUIRE_TEST_TOOLS:-} == 1 ]]; then
    echo "FAIL: $1"
    exit 1
  fi
  skip "$1"
}
skip() {
  echo "skip: $1"
  exit 77
}
need() {
  command -v "$1" >/dev/null || skip_or_fail "$1 is not installed (Debian: $2)"
}
need_compiler() { need "$1" "$([[ $(basename "$1") == clang* ]] && echo clang || echo gcc)"; }
said() { grep -qF -- "$2" <<<"$(tr -s ' \n' '  ' <"$1")"; }
cmake_error() { said "$1" "(message): $2" && grep -q '^-- Configuring incomplete, errors occurred!' "$1"; }
use_installed() {
  [[ -e $1/$2/liborvek_memory_debug.so.0 ]] || { echo "FAIL: no installed library in $1/$2"; exit 1; }
  # The stage is reached through a link in SCRATCH: the build folder's path
  # may hold a space, which a user's $(pkg-config ...) would split, and
  # pkgconf 1.8 would double in a sysroot.
  local root=$3/stage
  ln -s "$1" "$root" || exit 1
  export PKG_CONFIG_PATH=$root/$2/pkgconfig LD_LIBRARY_PATH=$root/$2
  # With a folder given as an absolute path, the .pc file names each folder
  # as it will be once installed, not relative to itself: pkg-config finds
  # them below the stage, its sysroot.
  if ! grep -q '^prefix=${pcfiledir}' "$PKG_CONFIG_PATH/orvek_memory_debug.pc"; then
    export PKG_CONFIG_SYSROOT_DIR=$root
  fi
}
project_files() {
  local builds file build tracked=""
  builds=$(cd "$1" && find . -name .git -prune -o -name CMakeCache.txt -printf '%h\n')
  {
    if command -v git >/dev/null && git -C "$1" rev-parse --show-toplevel >/dev/null 2>&1; then
      tracked=$(git -C "$1" ls-files --cached)
      git -C "$1" ls-files --cached --others --exclude-standard
    else
      (cd "$1" && find . -name .git -prune -o -type f -print)
    fi
  } | sed 's|^\./||' | while IFS= read -r file; do
    [[ -f $1/$file && $file != CMakeUserPresets.json ]] || continue
    # A new file is a source only where it is text: a program that the
    # user built in the tree (the README's a.out) is the user's.
    if ! grep -qxF -- "$file" <<<"$tracked" && ! grep -qI . "$1/$file"; then
      continue
    fi
    while IFS= read -r build; do
      [[ -n $build && ./$file == "$build"/* ]] && continue 2
    done <<<"$builds"
    printf '%s\n' "$file"
  done
}
pkg_config_words() {
  local answer
  answer=$(pkg-config "${@:2}") || return 1
  eval "$1=($answer)"
}
shipped_files() {
  need git git
  local file
  shipped=()
  while IFS= read -r -d '' file; do
    [[ -f $1/$file ]] && shipped+=("$file")
  done < <(git -C "$1" ls-files -z --cached -- . ':!:debian/' 2>/dev/null)
  ((${#shipped[@]} > 0)) ||
    skip "git tracks no file in $1: the project's files are known where git tracks them, as in CI's clean checkout"
}
copy_own() { cp --no-preserve=mode -- "$@"; }
failures_so_far() { echo "$failures"; }
finish() {
  ((checks > 0)) || { echo "FAIL: nothing was checked: $1"; exit 1; }
  ((failures == 0)) || { echo "$failures check(s) failed: $1"; exit 1; }
  echo "all $checks checks passed: $1"
}
