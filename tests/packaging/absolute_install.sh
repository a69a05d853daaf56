#!/bin/bash
# SPDX-License-Identifier: MIT
# Install folders given as absolute paths, as GNUInstallDirs allows and some
# distributions pass them: the install puts each file there, and the
# installed pkg-config file and CMake package lead a user's build of the
# example to the library, which then runs.
#   absolute_install.sh SOURCE C_COMPILER CXX_COMPILER
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=sub_build.sh
source "$here/sub_build.sh"
source=$1 cc=$2 cxx=$3
need_compiler "$cc"
need pkg-config pkgconf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

folders=$work/folders
sub_build "$cc" "$cxx" "$source" "$work/build" -DCMAKE_INSTALL_PREFIX="$work/prefix" \
  -DCMAKE_INSTALL_BINDIR="$folders/bin" -DCMAKE_INSTALL_LIBDIR="$folders/lib64" \
  -DCMAKE_INSTALL_INCLUDEDIR="$folders/include" || { fail "configured and built"; finish "absolute install folders"; }
expect "installs" cmake --install "$work/build"
for file in bin/quarn2_version bin/quarn_vadel_version include/orvek_memory.h lib64/liborvek_memory_debug.so.0 \
  lib64/pkgconfig/orvek_memory_debug.pc; do
  expect "$file in its absolute folder" test -e "$folders/$file"
done
expect "the installed tools carry no run path" \
  bash -c '! readelf -d "$1" "$2" | grep -Eq "R(UN)?PATH"' _ "$folders/bin/quarn2_version" "$folders/bin/quarn_vadel_version"

expected="a node of 64 bytes"
example=$source/docs/example.c
declare -a flags
PKG_CONFIG_PATH=$folders/lib64/pkgconfig pkg_config_words flags --cflags --libs orvek_memory_debug || exit 1
if "$cc" "$example" "${flags[@]}" -o "$work/example-pc" 2>"$work/cc.log"; then
  expect "the example, built through pkg-config, runs" \
    test "$(LD_LIBRARY_PATH=$folders/lib64 "$work/example-pc")" = "$expected"
else
  cat "$folders/lib64/pkgconfig/orvek_memory_debug.pc" "$work/cc.log"
  fail "the example builds through pkg-config"
fi
# CMake looks in lib64 only where the platform asks it to (not on Debian):
# the package's folder is named, as for any package in a folder of its own.
if cmake -S "$source/tests/install/consumer" -B "$work/consumer" -DCMAKE_C_COMPILER="$cc" \
  -Dorvek_memory_debug_DIR="$folders/lib64/cmake/orvek_memory_debug" -DEXAMPLE_SOURCE="$example" >"$work/consumer.log" 2>&1 &&
  cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1; then
  expect "the example, built through find_package, runs" test "$("$work/consumer/consumer")" = "$expected"
else
  cat "$work/consumer.log"
  fail "the example builds through find_package"
fi
finish "absolute install folders"
