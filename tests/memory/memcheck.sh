#!/bin/bash
# SPDX-License-Identifier: MIT
# valgrind's memcheck with the arguments given, where valgrind is installed:
# without it, the test is skipped (status 77), or fails where
# QUARN_REQUIRE_TEST_TOOLS=1.
if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed (Debian: valgrind)"
  [[ ${QUARN_REQUIRE_TEST_TOOLS:-} == 1 ]] && exit 1
  exit 77
fi
exec valgrind "$@"
