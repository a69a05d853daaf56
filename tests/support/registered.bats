# SPDX-License-Identifier: MIT
# Every .bats file of the suite runs somewhere: ctest's own list of its
# tests, in a build with every optional registration on (the set-ups) and in
# the harness's fixtures' project, runs each one. A file that no
# CMakeLists.txt registers would run nowhere, and nothing else would say so.
load quarn

lists=$BATS_FILE_TMPDIR
setup_file() {
  command -v jq >/dev/null || return 0
  cmake -S "$QUARN_SOURCE" -B "$lists/all" -DBUILD_TESTING=ON -DQUARN_BUILD_BENCHMARKS=OFF \
    -DQUARN_TEST_SETUPS=ON >"$lists/all.log" 2>&1 &&
    cmake -S "$QUARN_SOURCE/tests/support/fixtures" -B "$lists/fixtures" >>"$lists/all.log" 2>&1 ||
    echo "configuring failed" >>"$lists/all.log"
}
setup() {
  need jq jq
  ! grep -q '^configuring failed' "$lists/all.log" || fail "$(cat "$lists/all.log")"
}

# The .bats files that the tests of BUILD run, relative to the source.
run_by() {
  ctest --test-dir "$1" --show-only=json-v1 | jq -r '.tests[].command[]?' | grep '\.bats$' |
    xargs -r -d '\n' realpath --relative-to="$QUARN_SOURCE"
}

@test "ctest's list names the suite's .bats files" {
  run run_by "$lists/all"
  assert_output --partial tests/artifacts/deliverable.bats
}

@test "every .bats file under tests/ is run by a ctest test" {
  run comm -23 <(project_files "$QUARN_SOURCE" | grep -E '^tests/.*\.bats$' | sort) \
    <({ run_by "$lists/all"; run_by "$lists/fixtures"; } | sort -u)
  assert_output ""
}
