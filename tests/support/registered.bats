# SPDX-License-Identifier: MIT
# Every .bats file of the suite runs somewhere: ctest's own list of the
# tests of this build (QUARN_BUILD) and of the harness's fixtures
# (QUARN_FIXTURES) runs each one. A file that no CMakeLists.txt registers
# would run nowhere, and nothing else would say so. The set-ups are
# registered only where QUARN_TEST_SETUPS is on, as in the preset setups,
# whose run of this test reads them too.
load quarn

setup() { need jq jq; }

# The .bats files that the tests of BUILD run, relative to the source.
run_by() {
  ctest --test-dir "$1" --show-only=json-v1 | jq -r '.tests[].command[]?' | grep '\.bats$' |
    xargs -r -d '\n' realpath --relative-to="$QUARN_SOURCE"
}
# The .bats files of the project that this build registers.
to_run() {
  if [[ ${QUARN_TEST_SETUPS:-} == 1 ]]; then
    project_files "$QUARN_SOURCE" | grep -E '^tests/.*\.bats$'
  else
    echo "# not read: tests/setups/*.bats, registered where QUARN_TEST_SETUPS is on (the preset setups)" >&3
    project_files "$QUARN_SOURCE" | grep -E '^tests/.*\.bats$' | grep -v '^tests/setups/'
  fi
}

@test "ctest's list names the suite's .bats files" {
  run run_by "$QUARN_BUILD"
  assert_output --partial tests/artifacts/deliverable.bats
}

@test "every .bats file under tests/ is run by a ctest test" {
  run comm -23 <(to_run | sort) <({ run_by "$QUARN_BUILD"; run_by "$QUARN_FIXTURES"; } | sort -u)
  assert_output ""
}
