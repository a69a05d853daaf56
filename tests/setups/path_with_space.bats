# SPDX-License-Identifier: MIT
# The README's test command in a user's checkout, with the source and build
# folders at a path with a space, and the tools built there run.
load ../support/quarn
load setup

# The tests whose checks this set-up may skip: it cannot show them.
may_skip=()

tree="$SETUP_WORK/with space/quarn_orvek"

setup() {
  need git git
  need python3 python3
  suite_run build
}
build() {
  checkout "$QUARN_SOURCE" "$tree" && readme_test_command "$tree"
}

@test "the suite passes where this set-up builds the project" {
  suite_passes
}

@test "the suite ran there, and printed its summary" {
  suite_summarised
}

@test "every check that the suite skipped there is one that the set-up cannot show, or lacks a tool" {
  skips_expected "${may_skip[@]}"
}

@test "every test whose checks the set-up cannot show skipped them there" {
  listed_skipped "${may_skip[@]}"
}

# The README's lines of the tools, from the build folder below the space,
# where the tools find the stand-ins through their run path.
@test "the tools built there print their lines" {
  run "$tree/build/default/version/quarn2_version"
  assert_success
  assert_output --regexp '^QUARN-client-[0-9][^[:space:]]*$'
  run "$tree/build/default/version/quarn_vadel_version"
  assert_success
  assert_output 'quarn-vadel--1.24.3'
}
