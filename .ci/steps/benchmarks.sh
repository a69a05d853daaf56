#!/bin/bash
# SPDX-License-Identifier: MIT
# The benchmarks, on the build that the README's quick start made in the
# system.
#
#   .ci/steps/benchmarks.sh ROOT
# shellcheck source=../step.sh
source "$(dirname "$0")/../step.sh"
step_system "$@"
[[ -f build/default/CMakeCache.txt ]] ||
  fails "no build/default in the system's clone: .ci/steps/quick-start.sh makes it"
echo "\$ cmake --build build/default --target run-benchmarks"
in_system "cmake --build build/default --target run-benchmarks"
