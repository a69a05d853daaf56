#!/bin/bash
# SPDX-License-Identifier: MIT
# Every file that the project ships says its license in an SPDX line near
# its top; a file that can hold no comment is named in REUSE.toml instead.
# What a user, an editor or a packager adds to the tree is theirs, and not
# read; a new file is read once git tracks it, as in CI's clean checkout.
#   license_lines.sh SOURCE
set -uo pipefail
# shellcheck source=../support/expect.sh
source "$(dirname "$0")/../support/expect.sh"
source=$1
shipped_files "$source"

expect "LICENSE is the MIT license" grep -q '^MIT License$' "$source/LICENSE"
expect "LICENSE names the copyright holders" grep -qE '^Copyright \(c\) [0-9]{4} .+' "$source/LICENSE"
covered=$(sed -n 's/^path = \[\(.*\)\]/\1/p' "$source/REUSE.toml" | tr -d '",')
expect "REUSE.toml names the files that hold no comment ($covered)" test -n "$covered"
missing=()
for file in "${shipped[@]}"; do
  [[ $file == LICENSE || " $covered " == *" $file "* ]] && continue
  grep -q 'SPDX-License-Identifier: MIT' <<<"$(head -n 5 "$source/$file")" || missing+=("$file")
done
expect "the project's files were read (${#shipped[@]})" test "${#shipped[@]}" -gt 10
expect "every file carries its license line${missing:+ (missing: ${missing[*]})}" test ${#missing[@]} -eq 0
finish "license lines"
