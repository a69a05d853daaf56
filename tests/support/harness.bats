# SPDX-License-Identifier: MIT
# The harness: a missing tool skips its check, naming the tool and its
# Debian package, and QUARN_REQUIRE_TEST_TOOLS=1 turns that skip into a
# failure; a failure names its fact and shows how to rerun it alone.
load quarn

run_fixture() { # FIXTURE: run_bats.sh on fixtures/FIXTURE, as ctest runs a test
  run env -u QUARN_CHECK QUARN_BUILD=/the/build "$BATS_TEST_DIRNAME/run_bats.sh" a_test \
    "$BATS_TEST_DIRNAME/fixtures/$1"
}

@test "a check whose tool is missing is skipped, naming the tool and its package, and ctest sees a skip" {
  QUARN_REQUIRE_TEST_TOOLS=0 run_fixture needs_missing_tool.bats
  assert_equal "$status" 77
  assert_line "ok 1 a check that needs a tool that no system has # skip quarn-no-such-tool is not installed (Debian: quarn-no-such-package)"
}

@test "with QUARN_REQUIRE_TEST_TOOLS=1 a missing tool fails its check" {
  QUARN_REQUIRE_TEST_TOOLS=1 run_fixture needs_missing_tool.bats
  assert_equal "$status" 1
  assert_line "not ok 1 a check that needs a tool that no system has"
  assert_output --partial "quarn-no-such-tool is not installed (Debian: quarn-no-such-package)"
}

@test "a failed check is named, with the commands that rerun its test and itself alone" {
  run_fixture fails_one_check.bats
  assert_equal "$status" 1
  assert_line "ok 1 a fact that holds"
  assert_line "not ok 2 the user's fact that does not hold"
  assert_line "#   \`assert_output 'as expected'' failed"
  assert_line "# To rerun this test alone:   ctest --test-dir '/the/build' -R '^a_test\$' --output-on-failure"
  assert_line "# To rerun one failed check:  QUARN_CHECK='^the user.s fact that does not hold\$' ctest --test-dir '/the/build' -R '^a_test\$' -V"
}

@test "QUARN_CHECK runs only the checks it matches" {
  QUARN_CHECK='^a fact' run "$BATS_TEST_DIRNAME/run_bats.sh" a_test "$BATS_TEST_DIRNAME/fixtures/fails_one_check.bats"
  assert_equal "$status" 0
  assert_line "1..1"
  assert_line "ok 1 a fact that holds"
}
