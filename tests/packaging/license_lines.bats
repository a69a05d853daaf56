# SPDX-License-Identifier: MIT
# Every file that the project ships says its license in an SPDX line near
# its top; a file that can hold no comment is named in REUSE.toml instead.
# What a user, an editor or a packager adds to the tree is theirs, and not
# read; a new file is read once git tracks it, as in CI's clean checkout.
load ../support/quarn

# The files that REUSE.toml covers, as words.
covered() { sed -n 's/^path = \[\(.*\)\]/\1/p' "$QUARN_SOURCE/REUSE.toml" | tr -d '",'; }

@test "LICENSE is the MIT license" {
  run grep -x 'MIT License' "$QUARN_SOURCE/LICENSE"
  assert_success
}

@test "LICENSE names the copyright holders" {
  run grep -E '^Copyright \(c\) [0-9]{4} .+' "$QUARN_SOURCE/LICENSE"
  assert_success
}

@test "REUSE.toml names the files that can hold no comment" {
  run covered
  refute_output ""
}

@test "git's list of the files that the project ships is read" {
  local shipped
  shipped_files "$QUARN_SOURCE"
  ((${#shipped[@]} > 10)) || fail "only ${#shipped[@]} files: ${shipped[*]}"
}

@test "every file that the project ships carries its license line in its first 5 lines" {
  local file covered listed=() shipped
  shipped_files "$QUARN_SOURCE"
  covered=" $(covered | tr '\n' ' ') "
  for file in "${shipped[@]}"; do
    [[ $file == LICENSE || $covered == *" $file "* ]] || listed+=("$file")
  done
  # One reader for all: each file whose first 5 lines lack the line.
  run awk -v source="$QUARN_SOURCE/" 'BEGIN {
    for (i = 1; i < ARGC; i++) {
      found = 0
      for (n = 0; n < 5 && (getline line < (source ARGV[i])) > 0; n++)
        if (line ~ /SPDX-License-Identifier: MIT/) found = 1
      close(source ARGV[i])
      if (!found) print ARGV[i]
    }
  }' "${listed[@]}"
  assert_success
  [[ -z $output ]] || fail "no license line in: ${output//$'\n'/ }"
}
