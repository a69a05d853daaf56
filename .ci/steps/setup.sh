#!/bin/bash
# SPDX-License-Identifier: MIT
# The README's set-up command, as typed, as root in the system: it installs
# the one package list, and nothing else is installed there.
#
#   .ci/steps/setup.sh ROOT
# shellcheck source=../step.sh
source "$(dirname "$0")/../step.sh"
step_system "$@"
quick=$(quick_start)
setup=$(head -n 1 <<<"$quick")
echo "\$ $setup"
in_system "$setup"
