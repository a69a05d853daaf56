# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# For a test that is a plain script (run_bats.sh, memory/memcheck.sh), what
# `missing` in quarn.bash is for a check (`source missing_tool.sh`):
#
#   missing_tool REASON   ends the script: a skip that ctest sees (status
#                         77) with a line `skip: REASON`, which the
#                         set-ups read; a failure instead where
#                         QUARN_REQUIRE_TEST_TOOLS=1
missing_tool() {
  if [[ ${QUARN_REQUIRE_TEST_TOOLS:-} == 1 ]]; then
    echo "FAIL: $1 (QUARN_REQUIRE_TEST_TOOLS=1 makes a missing tool fail)"
    exit 1
  fi
  echo "skip: $1"
  exit 77
}
