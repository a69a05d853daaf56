#!/bin/bash
# SPDX-License-Identifier: MIT
# The README's two quick-start commands, as typed, as root in the system
# after its set-up: the first builds everything and must print both tools'
# lines; the second builds and runs the whole test suite.
#
#   .ci/steps/quick-start.sh ROOT
# shellcheck source=../step.sh
source "$(dirname "$0")/../step.sh"
step_system "$@"
quick=$(quick_start)
mapfile -t commands < <(tail -n 2 <<<"$quick")
echo "\$ ${commands[0]}"
printed=$(in_system "${commands[0]}") || { printf '%s\n' "$printed"; fails "the first command failed"; }
printf '%s\n' "$printed"
grep -q '^QUARN-client-.' <<<"$printed" && grep -qx 'quarn-vadel--1.24.3' <<<"$printed" ||
  fails "the first command did not print both tools' lines"
echo "\$ ${commands[1]}"
in_system "${commands[1]}"
