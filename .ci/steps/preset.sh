#!/bin/bash
# SPDX-License-Identifier: MIT
# One workflow preset of CMakePresets.json, by name, as root in the system
# after its set-up: it configures, builds and runs that preset's tests.
#
#   .ci/steps/preset.sh ROOT NAME
# shellcheck source=../step.sh
source "$(dirname "$0")/../step.sh"
step_system "$@"
preset=${2:-}
command -v jq >/dev/null || fails "jq is not installed (Debian: jq): it reads the presets"
jq -r '.workflowPresets[].name' CMakePresets.json | grep -qxF -- "$preset" ||
  fails "'$preset' is no workflow preset in CMakePresets.json"
echo "\$ cmake --workflow --preset $preset"
in_system "cmake --workflow --preset $preset"
