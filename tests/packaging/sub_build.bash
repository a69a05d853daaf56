# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Shared by the packaging tests and the set-ups (`load sub_build`): builds
# of the project apart from the build under test, where two trees are the
# point (two paths, a parent project, switches without their frameworks,
# refusals), and what CMake said while configuring them.
#
#   sub_build C_COMPILER CXX_COMPILER SOURCE BUILD_DIR [cmake arguments...]
#       configures and builds with those compilers and no CFLAGS, CXXFLAGS
#       or LDFLAGS but those given, two compilers at a time; the log is
#       BUILD_DIR.log, shown when something fails
#   copy_source SOURCE DEST
#       the project's own files (project_files), writable by the test
#       whatever their mode in SOURCE
#   checkout SOURCE DEST
#       the same, as a git checkout that tracks them, as a user's clone does
#   said LOG TEXT
#       LOG holds TEXT, however CMake wrapped its message's lines
#   cmake_error LOG TEXT
#       ... as the text of an error that CMake stopped configuring with

sub_build() {
  local cc=$1 cxx=$2 source=$3 dir=$4
  shift 4
  mkdir -p "$(dirname "$dir")"
  if env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS \
    cmake -S "$source" -B "$dir" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DBUILD_TESTING=OFF -DQUARN_BUILD_BENCHMARKS=OFF "$@" >"$dir.log" 2>&1 &&
    cmake --build "$dir" --parallel 2 >>"$dir.log" 2>&1; then
    return 0
  fi
  cat "$dir.log"
  return 1
}

copy_source() {
  mkdir -p "$2"
  project_files "$1" | (cd "$1" && tar -T - -cf -) | tar -C "$2" -xf - && chmod -R u+w "$2"
}

checkout() {
  copy_source "$1" "$2" && git -C "$2" init -q && git -C "$2" add -A
}

said() { grep -qF -- "$2" <<<"$(tr -s ' \n' '  ' <"$1")"; }
cmake_error() { said "$1" "(message): $2" && grep -q '^-- Configuring incomplete, errors occurred!' "$1"; }
