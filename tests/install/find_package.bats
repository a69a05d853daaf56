# SPDX-License-Identifier: MIT
# A library user's project finds the moved install through find_package.
load ../support/quarn
load installed

setup_file() { [[ -n $(absolute_folders) ]] || move_installed; }
setup() { movable; }

@test "the example, built through find_package from the moved install, runs" {
  local build=$BATS_TEST_TMPDIR/consumer
  if ! cmake -S "$QUARN_SOURCE/tests/install/consumer" -B "$build" -DCMAKE_PREFIX_PATH="$MOVED" \
    -DEXAMPLE_SOURCE="$EXAMPLE" >"$build.log" 2>&1 || ! cmake --build "$build" >>"$build.log" 2>&1; then
    fail "the example does not build through find_package: $(cat "$build.log")"
  fi
  run "$build/consumer"
  assert_output "$EXPECTED"
}
