#!/bin/bash
# SPDX-License-Identifier: MIT
# Writes the library's ABI description, which abi.bats holds the library
# to: for a change of the ABI that is meant.
#
#   update_abi_baseline.sh LIBRARY HEADERS_DIR BASELINE
#
# The record behind the handle is opaque to callers, so only what the public
# headers show counts: private types are dropped.
set -uo pipefail
library=$1 headers=$2 baseline=$3
command -v abidw >/dev/null || { echo "abidw is not installed (Debian: abigail-tools)"; exit 1; }
# Without debug info abidw describes symbols only, and the check would pass
# a changed type unnoticed.
if ! grep -q '\.debug_info' <<<"$(readelf -SW "$library")"; then
  echo "$library has no debug info; its ABI cannot be described"
  exit 1
fi
# abidiff reads no comment before the corpus: REUSE.toml gives its license.
abidw --headers-dir "$headers" --drop-private-types --no-corpus-path --no-comp-dir-path \
  --no-show-locs "$library" |
  sed "s|path='[^']*/\(memory/[^/']*\)'|path='\1'|" >"$baseline" || exit 1
echo "wrote $baseline"
