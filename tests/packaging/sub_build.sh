# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Shared by the packaging tests: builds of the project apart from the build
# under test, where two trees are the point (two paths, a parent project,
# switches without their frameworks, refusals). Sourcing it also gives the
# helpers of ../support/expect.sh.
#
#   sub_build C_COMPILER CXX_COMPILER SOURCE BUILD_DIR [cmake arguments...]
#       configures and builds with those compilers and no CFLAGS, CXXFLAGS
#       or LDFLAGS but those given; the log is BUILD_DIR.log, shown when
#       something fails
#   copy_source SOURCE DEST
#       the project's own files (project_files), writable by the test
#       whatever their mode in SOURCE
#   checkout SOURCE DEST
#       the same, as a git checkout that tracks them, as a user's clone does
# shellcheck source=../support/expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"

sub_build() {
  local cc=$1 cxx=$2 source=$3 dir=$4
  shift 4
  mkdir -p "$(dirname "$dir")"
  if env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS \
    cmake -S "$source" -B "$dir" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DBUILD_TESTING=OFF -DQUARN_BUILD_BENCHMARKS=OFF "$@" >"$dir.log" 2>&1 &&
    cmake --build "$dir" >>"$dir.log" 2>&1; then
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
