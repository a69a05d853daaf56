# SPDX-License-Identifier: MIT
# Every shell file that the project ships (.sh, .bash and .bats files, and
# CI's .ci/run) passes shellcheck at warning level, sourced files followed.
load ../support/quarn

setup() {
  need shellcheck shellcheck
  shipped_files "$QUARN_SOURCE"
  # shellcheck disable=SC2154 # shipped: filled by shipped_files
  mapfile -t scripts < <(printf '%s\n' "${shipped[@]}" | grep -E '\.(sh|bash|bats)$|^\.ci/run$' | sort)
}

# A listing gone wrong would find nothing, and pass.
@test "the project's shell files are found" {
  ((${#scripts[@]} > 10)) || fail "only ${#scripts[@]} shell files found: ${scripts[*]}"
}

@test "every shipped shell file passes shellcheck" {
  cd "$QUARN_SOURCE"
  # One run for all, its findings one a line as "FILE:LINE:COLUMN: ...".
  run shellcheck --format=gcc --severity=warning --external-sources --source-path=SCRIPTDIR "${scripts[@]}"
  assert_output ""
}
