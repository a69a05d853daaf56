#!/bin/bash
# SPDX-License-Identifier: MIT
# valgrind's memcheck with the arguments given, where valgrind is installed:
# without it, the test is skipped (status 77), or fails where
# QUARN_REQUIRE_TEST_TOOLS=1.
if ! command -v valgrind >/dev/null; then
  reason="valgrind is not installed (Debian: valgrind)"
  if [[ ${QUARN_REQUIRE_TEST_TOOLS:-} == 1 ]]; then
    echo "FAIL: $reason (QUARN_REQUIRE_TEST_TOOLS=1 makes a missing tool fail)"
    exit 1
  fi
  echo "skip: $reason"
  exit 77
fi
exec valgrind "$@"
