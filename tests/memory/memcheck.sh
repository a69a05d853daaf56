#!/bin/bash
# SPDX-License-Identifier: MIT
# valgrind's memcheck with the arguments given, where valgrind is installed:
# without it, the test is skipped (status 77), or fails where
# QUARN_REQUIRE_TEST_TOOLS=1.
# shellcheck source=../support/missing_tool.sh
source "${BASH_SOURCE[0]%/*}/../support/missing_tool.sh"
command -v valgrind >/dev/null || missing_tool "valgrind is not installed (Debian: valgrind)"
exec valgrind "$@"
