# SPDX-License-Identifier: MIT
# The library's ABI (QUARN_ABI_LIBRARY, with its public headers in
# QUARN_ABI_HEADERS) is locked against a committed description
# (QUARN_ABI_BASELINE), which update_abi_baseline.sh writes. The record
# behind the handle is opaque to callers, so only what the public headers
# show counts: private types are dropped.
load ../support/quarn

setup() {
  need abidw abigail-tools
  need abidiff abigail-tools
  need readelf binutils
}

# Without debug info abidiff compares symbols only, and would pass a changed
# type unnoticed.
@test "the library carries debug info, without which its types cannot be compared" {
  run readelf -SW "$QUARN_ABI_LIBRARY"
  assert_output --partial .debug_info
}

# Any difference fails, an added or a removed export too. The names of the
# exports, of every deliverable, are also read by the checks of the built
# files against what each declares (artifacts/deliverable.bats); here the
# types and signatures behind them are compared as well.
@test "the library's ABI is the committed one, each export and each public type" {
  run abidiff --fail-no-debug-info --drop-private-types --hd2 "$QUARN_ABI_HEADERS" "$QUARN_ABI_BASELINE" \
    "$QUARN_ABI_LIBRARY"
  ((status == 0)) || fail "$(printf '%s\n' "$output" "the ABI differs from $QUARN_ABI_BASELINE (abidiff status $status)." \
    "If the change is meant, refresh the baseline (see CONTRIBUTING.md) and say so in the commit.")"
}
