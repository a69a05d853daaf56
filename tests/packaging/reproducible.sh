#!/bin/bash
# SPDX-License-Identifier: MIT
# The same source, built at two paths of different lengths in the default
# build type and installed unstripped, gives byte-identical files, whether
# the build folder lies inside the source tree or outside it. The plain
# build's vadel tool reports the documented package version.
#   reproducible.sh SOURCE C_COMPILER CXX_COMPILER
set -uo pipefail
here=$(dirname "$0")
# shellcheck source=sub_build.sh
source "$here/sub_build.sh"
source=$1 cc=$2 cxx=$3
need_compiler "$cc"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# SOURCE_COPY:BUILD_FOLDER, the first the reference: a build folder inside
# the tree, then two outside it, one of them for a copy at a path of another
# length.
builds=(a/src:a/src/build a/src:outside/b a-folder-of-another-length/quarn_orvek-0.1.0:a-build-folder-outside-the-tree)
roots=()
for pair in "${builds[@]}"; do
  copy=$work/${pair%%:*} build=$work/${pair#*:}
  roots+=("$build/root")
  [[ -d $copy ]] || copy_source "$source" "$copy"
  sub_build "$cc" "$cxx" "$copy" "$build" || { fail "plain build of ${pair%%:*} in ${pair#*:}"; finish "reproducible build"; }
  DESTDIR=$build/root cmake --install "$build" --prefix /usr/local >/dev/null || fail "install from ${pair#*:}"
done
a=$work/${builds[0]#*:}/root
for pair in "${builds[@]:1}"; do
  b=$work/${pair#*:}/root
  what="${pair%%:*} built in ${pair#*:}"
  expect "$what: the same files installed" diff <(cd "$a" && find . | sort) <(cd "$b" && find . | sort)
  expect "$what: every installed file byte for byte the same" diff -r --no-dereference "$a" "$b"
done
expect "installed unstripped (debug info kept)" \
  grep -q '\.debug_info' <(readelf -SW "$a/usr/local/lib/liborvek_memory_debug.so.0")
# Every source and build folder above lies below $work.
expect "no build path in any installed file" bash -c 'grep -rl -e "$1" "${@:2}"; (($? == 1))' _ "$work" "${roots[@]}"

line=$(LD_LIBRARY_PATH=$work/a/src/build/stand-ins/quarn_vadel "$a/usr/local/bin/quarn_vadel_version")
expect "a plain build's quarn_vadel_version prints quarn-vadel--1.24.3 (got '$line')" \
  test "$line" = "quarn-vadel--1.24.3"
finish "reproducible build"
