#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs one .bats file as one ctest test, with the facts of the build under
# test in its environment, and prints its TAP.
#
#   run_bats.sh TEST FILE [NAME=VALUE]...
#
# TEST is the ctest name, FILE the .bats file; each NAME=VALUE is exported
# (QUARN_SOURCE, QUARN_INSTALLED, ...: see tests/README.md). QUARN_CHECK, in
# the environment, runs only the checks whose names match that regular
# expression. The status is bats' own, except where every check that ran
# was skipped: 77, which ctest lists as skipped. A failure ends with the
# commands that rerun the test and the failed check alone.
set -uo pipefail
test_name=$1 file=$2
shift 2
for assignment in "$@"; do
  export "${assignment?}"
done
export QUARN_TEST=$test_name
filter=()
[[ -z ${QUARN_CHECK:-} ]] || filter=(--filter "$QUARN_CHECK")
# The harness itself, as any tool a test needs: missing, it skips the test,
# or fails it where QUARN_REQUIRE_TEST_TOOLS=1.
# shellcheck source=missing_tool.sh
source "${BASH_SOURCE[0]%/*}/missing_tool.sh"
command -v bats >/dev/null || missing_tool "bats is not installed (Debian: bats)"
for library in bats-support bats-assert; do
  [[ -f ${BATS_LIB_PATH:-/usr/lib/bats}/$library/load.bash ]] ||
    missing_tool "$library is not installed (Debian: $library)"
done
tap=$(mktemp)
trap 'rm -f "$tap"' EXIT
bats --tap "${filter[@]}" "$file" | tee "$tap"
status=${PIPESTATUS[0]}
ran=$(grep -cE '^(not )?ok ' "$tap")
skipped=$(grep -cE '^ok .* # skip( |$)' "$tap")
if ((status == 0 && ran > 0 && skipped == ran)); then
  exit 77
fi
if ((status != 0)); then
  build=${QUARN_BUILD:-<build folder>}
  echo "# To rerun this test alone:   ctest --test-dir '$build' -R '^$test_name\$' --output-on-failure"
  sed -nE 's/^not ok [0-9]+ (.*)$/\1/p' "$tap" | while IFS= read -r check; do
    # The check's name as a regular expression, a quote standing for any
    # character, so that the line pastes as it is.
    pattern=$(sed "s/[][\\.*^\$(){}?+|/]/\\\\&/g; s/'/./g" <<<"$check")
    echo "# To rerun one failed check:  QUARN_CHECK='^$pattern\$' ctest --test-dir '$build' -R '^$test_name\$' -V"
  done
fi
exit "$status"
