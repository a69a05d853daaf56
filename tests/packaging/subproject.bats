# SPDX-License-Identifier: MIT
# Taken in by a parent project through FetchContent, the project builds its
# deliverables and their targets, and no test or benchmark of its own: the
# parent's ctest lists the parent's test alone, and it passes. The parent
# keeps CMake's empty build type, as many do, and its deliverables are still
# hardened as every build that ships: read off the built files, they are
# optimised (-O2), fortified (level 2), with the stack protector and debug
# info. The parent's own switches of common names (SANITIZE,
# EXPECT_FORTIFY, ...) reach nothing here: the library needs the C library
# alone, no sanitizer runtime.
load ../support/quarn

parent=$BATS_FILE_TMPDIR/parent

setup_file() {
  command -v "$QUARN_C_COMPILER" >/dev/null || return 0
  cmake -S "$BATS_TEST_DIRNAME/parent" -B "$parent" -DCMAKE_C_COMPILER="$QUARN_C_COMPILER" \
    -DCMAKE_CXX_COMPILER="$QUARN_CXX_COMPILER" -DQUARN_ORVEK_SOURCE="$QUARN_SOURCE" >"$parent.log" 2>&1 &&
    cmake --build "$parent" --parallel 2 >>"$parent.log" 2>&1 || echo "the parent project did not build" >>"$parent.log"
}
setup() {
  need_compiler "$QUARN_C_COMPILER"
  ! grep -q 'the parent project did not build' "$parent.log" || fail "$(cat "$parent.log")"
}

@test "the parent's ctest lists the parent's own test alone" {
  run bash -c 'ctest --test-dir "$1" -N | sed -n "s/^ *Test *#[0-9]*: //p"' _ "$parent"
  assert_output "parent_example"
}

@test "the parent's test, which links orvek_memory_debug::orvek_memory_debug, passes" {
  # Only the parent's own: this project's tests, wrongly listed, would take
  # in a parent again.
  run ctest --test-dir "$parent" -R '^parent_example$' --output-on-failure
  assert_success
}

@test "the library built by the parent needs libc.so.6 alone" {
  run bash -c 'readelf -d "$(find "$1" -name liborvek_memory_debug.so.0)" | sed -n "s/.*(NEEDED).*\[\(.*\)\]/\1/p"' _ "$parent"
  assert_output "libc.so.6"
}

@test "the parent keeps CMake's empty build type" {
  run grep '^CMAKE_BUILD_TYPE:' "$parent/CMakeCache.txt"
  assert_output "CMAKE_BUILD_TYPE:STRING="
}

# The deliverables, as this project's build lists them in the parent's
# build folder, read by the checks of every built deliverable
# (tests/artifacts/deliverable.bats) against the hardening that ships.
@test "the deliverables built by the parent are hardened as shipped" {
  local list
  list=$(find "$parent" -type d -name deliverables -path '*/quarn_orvek-build/*')
  [[ -n $list ]] || fail "the parent's build holds no list of this project's deliverables"
  # The check filter, if any, is this file's, not the inner file's; a
  # failure is rerun as this test.
  run env -u QUARN_CHECK "$QUARN_SOURCE/tests/support/run_bats.sh" "$QUARN_TEST" \
    "$QUARN_SOURCE/tests/artifacts/deliverable.bats" QUARN_DELIVERABLES="$list" \
    QUARN_EXPECT_OPTIMISATION=-O2 QUARN_EXPECT_FORTIFY=2
  assert_success
}

@test "the parent's build has the deliverables' targets" {
  local targets target missing=()
  targets=$(cmake --build "$parent" --target help)
  for target in orvek_memory_debug quarn2_version quarn_vadel_version; do
    grep -qw "$target" <<<"$targets" || missing+=("$target")
  done
  ((${#missing[@]} == 0)) || fail "no target: ${missing[*]}"
}

@test "the parent's build has no test or benchmark of this project" {
  local targets target found=()
  targets=$(cmake --build "$parent" --target help)
  for target in memory_test version_tools_test memory_bench; do
    ! grep -qw "$target" <<<"$targets" || found+=("$target")
  done
  ((${#found[@]} == 0)) || fail "targets of this project's own: ${found[*]}"
}
