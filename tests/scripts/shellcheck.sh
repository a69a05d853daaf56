#!/bin/bash
# SPDX-License-Identifier: MIT
# Every shell script that the project ships passes shellcheck at warning
# level, sourced helpers followed.
# Usage: shellcheck.sh SOURCE
set -uo pipefail
source=$1
# shellcheck source=../support/expect.sh
source "$(dirname "$0")/../support/expect.sh"
need shellcheck shellcheck
shipped_files "$source"
cd "$source" || exit 1
mapfile -t scripts < <(printf '%s\n' "${shipped[@]}" | grep -E '\.sh$|^\.ci/run$' | sort)
expect "the project's shell scripts are found (${#scripts[@]})" test "${#scripts[@]}" -gt 10
# One run for all, its findings one a line as "FILE:LINE:COLUMN: ...".
findings=$(shellcheck --format=gcc --severity=warning --external-sources --source-path=SCRIPTDIR "${scripts[@]}")
for script in "${scripts[@]}"; do
  mine=$(grep -F -- "$script:" <<<"$findings" | awk -v f="$script:" 'index($0, f) == 1')
  expect "$script passes shellcheck${mine:+:$'\n'$mine}" test -z "$mine"
done
finish "shell scripts"
