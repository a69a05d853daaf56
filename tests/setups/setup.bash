# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# What the set-ups share (`load setup`). Each .bats file of this folder is a
# set-up: it builds the project where others build it and runs the suite
# there, and passes where the suite passes there with only the skips that
# it may show, each saying why: a check of a test that the set-up cannot
# show (its file's may_skip), or a missing tool, but where
# QUARN_REQUIRE_TEST_TOOLS=1.
#
#   SETUP_WORK          the set-up's folder, which the user nobody may
#                       enter; what the suite printed is suite.log there
#   JUNIT               ctest's JUnit report of the suite: the checks read
#                       each test's result and output from it
#   JUNIT_OPTIONS       ctest's options that write it, each test's whole
#                       output in it
#   suite_run BUILDER   in setup(), after the set-up's `need` lines: the
#                       first check to ask runs BUILDER, a function of the
#                       set-up's own that builds the project and runs the
#                       suite as that builder does; the others read what
#                       it left
#   readme_test_command TREE
#                       the README's test command in TREE, as typed; its
#                       report is kept as JUNIT
#   suite_passes, suite_summarised, skips_expected MAY_SKIP...,
#   listed_skipped MAY_SKIP...
#                       the checks that every set-up makes
load ../packaging/sub_build

# shellcheck disable=SC2034 # read by the files that load this one
{
  JUNIT=${SETUP_WORK:-}/suite.xml
  # ctest keeps 1 kB of a passed test's output unless told otherwise: a
  # skip line past it would go unread.
  JUNIT_OPTIONS=(--output-junit "$JUNIT" --test-output-size-passed 10000000 --test-output-size-failed 10000000)
}

setup_file() {
  SETUP_WORK=$(mktemp -d)
  export SETUP_WORK
}
teardown_file() {
  [[ -z ${SETUP_WORK:-} ]] || { chmod -R u+w "$SETUP_WORK"; rm -rf "$SETUP_WORK"; }
}

suite_run() {
  [[ ! -e $SETUP_WORK/status ]] || return 0
  local status=0
  # Without bats' own descriptor: the suite runs bats too.
  "$1" >"$SETUP_WORK/suite.log" 2>&1 3>&- || status=$?
  echo "$status" >"$SETUP_WORK/status"
}

# The README's test command, as typed, in TREE: its test preset writes
# ctest's report into the build folder (CMakePresets.json), kept as JUNIT.
readme_test_command() {
  local command
  # shellcheck source=../../.ci/readme.sh
  source "$QUARN_SOURCE/.ci/readme.sh"
  command=$(cd "$1" && quick_start | tail -n 1) || return
  (cd "$1" && bash -c "$command")
  local status=$?
  cp "$1/build/default/junit.xml" "$JUNIT" 2>/dev/null
  return "$status"
}

suite_results() { # tests|skips: what the report says (suite_results.py)
  python3 "$BATS_TEST_DIRNAME/suite_results.py" "$1" "$JUNIT" 2>&1
}

suite_passes() {
  local status
  status=$(<"$SETUP_WORK/status")
  ((status == 0)) || fail "$(printf '%s\n' "the suite's status: $status; its tests that did not pass:" \
    "$(suite_results tests | grep -vE $'\t(passed|skipped)$')" \
    "its log's last lines:" "$(tail -n 60 "$SETUP_WORK/suite.log")")"
}

# ctest's summary, and a report that holds as many tests as it counts.
# shellcheck disable=SC2154 # output and lines: set by bats' run
suite_summarised() {
  run grep -oE '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$SETUP_WORK/suite.log"
  assert_success
  local counted=${output##* }
  run suite_results tests
  assert_success
  assert_equal "${#lines[@]} tests in the report" "$counted tests in the report"
}

# Each skip once a test, as "VERDICT<tab>TEST<tab>COUNT<tab>REASON": the
# VERDICT is "cannot show" for a test that MAY_SKIP names, "missing tool",
# or "unexpected" (another reason, or none).
judged_skips() {
  local skips
  skips=$(suite_results skips) || { echo "$skips"; return 1; }
  [[ -n $skips ]] || return 0
  sort <<<"$skips" | uniq -c | awk -v listed=" $* " -v strict="${QUARN_REQUIRE_TEST_TOOLS:-}" '{
    count = $1; sub(/^ *[0-9]+ /, ""); split($0, field, "\t"); test = field[1]; why = field[2]
    if (why == "") verdict = "unexpected"
    else if (index(listed, " " test " ")) verdict = "cannot show"
    else if (strict != 1 && why ~ / is not installed \(Debian: /) verdict = "missing tool"
    else verdict = "unexpected"
    print verdict "\t" test "\t" count "\t" (why == "" ? "skipped without saying why" : why)
  }'
}
# shellcheck disable=SC2154 # output: set by bats' run
skips_expected() { # MAY_SKIP...
  run judged_skips "$@"
  assert_success
  # What was skipped, and why, shown beside the check.
  awk -F '\t' '$1 == "cannot show" {print "# " $2 ": " $3 " skipped, as this set-up cannot show it: " $4}
    $1 == "missing tool" {print "# " $2 ": " $3 " skipped: " $4}' <<<"$output" >&3
  run grep -E $'^unexpected\t' <<<"$output"
  assert_output ""
}
# shellcheck disable=SC2154 # output: set by bats' run
listed_skipped() { # MAY_SKIP...: the tests that did not skip
  run suite_results skips
  assert_success
  run comm -23 <(printf '%s\n' "$@" | sort -u) <(cut -f1 <<<"$output" | sort -u)
  assert_output ""
}
