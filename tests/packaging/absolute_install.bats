# SPDX-License-Identifier: MIT
# Install folders given as absolute paths, as GNUInstallDirs allows and some
# distributions pass them: the install puts each file there, and the
# installed pkg-config file and CMake package lead a user's build of the
# example to the library, which then runs.
load ../support/quarn
load sub_build

work=$BATS_FILE_TMPDIR
folders=$work/folders
example=$QUARN_SOURCE/docs/example.c
expected="a node of 64 bytes"

setup_file() {
  command -v "$QUARN_C_COMPILER" >/dev/null || return 0
  # Shown by the checks, should it fail.
  sub_build "$QUARN_C_COMPILER" "$QUARN_CXX_COMPILER" "$QUARN_SOURCE" "$work/build" \
    -DCMAKE_INSTALL_PREFIX="$work/prefix" -DCMAKE_INSTALL_BINDIR="$folders/bin" \
    -DCMAKE_INSTALL_LIBDIR="$folders/lib64" -DCMAKE_INSTALL_INCLUDEDIR="$folders/include" >/dev/null &&
    cmake --install "$work/build" >"$work/install.log" 2>&1
  echo $? >"$work/status"
}
setup() { need_compiler "$QUARN_C_COMPILER"; }

@test "with absolute install folders, the project configures, builds and installs" {
  [[ $(<"$work/status") == 0 ]] || fail "$(cat "$work/build.log" "$work/install.log" 2>/dev/null)"
}

@test "with absolute install folders, each file lands in its folder" {
  local file missing=()
  for file in bin/quarn2_version bin/quarn_vadel_version include/orvek_memory.h lib64/liborvek_memory_debug.so.0 \
    lib64/pkgconfig/orvek_memory_debug.pc; do
    [[ -e $folders/$file ]] || missing+=("$file")
  done
  ((${#missing[@]} == 0)) || fail "not installed in $folders: ${missing[*]}"
}

@test "with absolute install folders, the installed tools carry no run path" {
  run bash -c 'readelf -d "$@" | grep -E "R(UN)?PATH"' _ "$folders/bin/quarn2_version" "$folders/bin/quarn_vadel_version"
  assert_output ""
}

@test "with absolute install folders, the example, built through the installed pkg-config file, runs" {
  need pkg-config pkgconf
  local flags
  PKG_CONFIG_PATH=$folders/lib64/pkgconfig pkg_config_words flags --cflags --libs orvek_memory_debug
  run "$QUARN_C_COMPILER" "$example" "${flags[@]}" -o "$BATS_TEST_TMPDIR/example"
  assert_success
  LD_LIBRARY_PATH=$folders/lib64 run "$BATS_TEST_TMPDIR/example"
  assert_output "$expected"
}

@test "with absolute install folders, the example, built through the installed CMake package, runs" {
  local build=$BATS_TEST_TMPDIR/consumer
  # CMake looks in lib64 only where the platform asks it to (not on
  # Debian): the package's folder is named, as for any package in a folder
  # of its own.
  run bash -c 'cmake -S "$1" -B "$2" -DCMAKE_C_COMPILER="$3" -Dorvek_memory_debug_DIR="$4" -DEXAMPLE_SOURCE="$5" &&
    cmake --build "$2"' _ "$QUARN_SOURCE/tests/install/consumer" "$build" "$QUARN_C_COMPILER" \
    "$folders/lib64/cmake/orvek_memory_debug" "$example"
  assert_success
  run "$build/consumer"
  assert_output "$expected"
}
