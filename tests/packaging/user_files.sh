#!/bin/bash
# SPDX-License-Identifier: MIT
# The checks of the project's own files read what the project ships, not
# what a user, an editor or a packager adds to the tree: an editor's
# settings, a Debian packager's debian/ folder (even one that git tracks,
# as a packaging branch does), the user's own script, a build folder and a
# program built in the tree leave the license check and shellcheck passing. A new source without
# its license line is caught once git tracks it, as CI's clean checkout
# does.
#   user_files.sh SOURCE
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=sub_build.sh
source "$here/sub_build.sh"
source=$1
need git git
need shellcheck shellcheck
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree=$work/tree
checkout "$source" "$tree" || exit 1
mkdir -p "$tree/.vscode" "$tree/debian/tests" "$tree/build/mine" "$tree/mine"
echo '{"cmake.buildDirectory": "${workspaceFolder}/build/mine"}' >"$tree/.vscode/settings.json"
printf '%s\n' 'Source: quarn-orvek' 'Maintainer: A Packager <packager@example.org>' >"$tree/debian/control"
# Scripts that shellcheck warns about (SC2086, an unquoted $1): a
# packager's test, tracked by git as in a packaging branch, and the user's
# own, untracked.
for script in debian/tests/smoke.sh mine/run.sh; do
  printf '%s\n' '#!/bin/sh' 'set -e' 'if [ $1 = run ]; then true; fi' >"$tree/$script"
done
git -C "$tree" add debian
touch "$tree/build/mine/CMakeCache.txt"
cp /bin/true "$tree/docs/a.out"
printf '%s\n' 'int new_source(void) { return 0; }' >"$tree/memory/new_source.cpp"
lines() { "$here/license_lines.sh" "$tree" >"$work/lines.log" 2>&1; }
lines_fail() { ! lines; }
scripts() { "$here/../scripts/shellcheck.sh" "$tree" >"$work/scripts.log" 2>&1; }
expect "with the user's, an editor's and a packager's files, and a new source not yet tracked: the license lines pass" lines
expect "... and shellcheck passes" scripts
git -C "$tree" add memory/new_source.cpp
expect "the new source tracked, without its license line: the license check fails" lines_fail
expect "... naming it" grep -q 'missing: memory/new_source.cpp' "$work/lines.log"
[[ $(failures_so_far) == 0 ]] || cat "$work/lines.log" "$work/scripts.log"
finish "the user's files in the tree"
